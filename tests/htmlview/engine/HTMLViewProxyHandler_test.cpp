// The proxy handler's rules: which requests are taken over, the redirect decision and the answer
// to an authentication challenge.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "htmlview/engine/HTMLViewProxyHandler.h"

namespace {

using zivo::engine::HTMLViewProxyHandler;
using Challenge = HTMLViewProxyHandler::Challenge;
using ChallengeDecision = HTMLViewProxyHandler::ChallengeDecision;
using RedirectDecision = HTMLViewProxyHandler::RedirectDecision;
using RedirectResponse = HTMLViewProxyHandler::RedirectResponse;

TEST(HTMLViewProxyHandler, TakesOverOnlyHttpAndHttpsRequestsNotYetProcessed) {
    const struct {
        const char* url;
        bool alreadyProcessed;
        bool takenOver;
    } cases[] = {
        {"http://example.test/", false, true},
        {"https://example.test/a?b=c", false, true},
        {"http://", false, true},
        {"https://", false, true},
        {"http://example.test/", true, false},
        {"https://example.test/", true, false},
        {"HTTP://example.test/", false, false},
        {"Https://example.test/", false, false},
        {"ftp://example.test/file", false, false},
        {"file:///etc/hosts", false, false},
        {"file:", false, false},
        {"about:blank", false, false},
        {"data:text/html,<p>", false, false},
        {"http:/example.test/", false, false},
        {"https:example.test", false, false},
        {" http://example.test/", false, false},
        {"httpx://example.test/", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HTMLViewProxyHandler::canInitWithRequest(c.url, c.alreadyProcessed), c.takenOver)
            << '"' << c.url << "\" processed=" << c.alreadyProcessed;
    }
}

TEST(HTMLViewProxyHandler, UrlTextIsComparedByteForByte) {
    // A NUL inside the text is a byte like any other, not an end of text.
    const std::string withNul("http://\0x", 9);
    EXPECT_TRUE(HTMLViewProxyHandler::canInitWithRequest(withNul, false));
    const std::string nulFirst("\0http://x", 9);
    EXPECT_FALSE(HTMLViewProxyHandler::canInitWithRequest(nulFirst, false));
}

TEST(HTMLViewProxyHandler, OnlyHttpRedirectStatusesAreReportedAsRedirects) {
    const struct {
        std::optional<RedirectResponse> response;
        RedirectDecision decision;
        const char* label;
    } cases[] = {
        {std::nullopt, RedirectDecision::SendUnchanged, "first send, no response"},
        {RedirectResponse{true, 300}, RedirectDecision::ReportRedirect, "300"},
        {RedirectResponse{true, 301}, RedirectDecision::ReportRedirect, "301"},
        {RedirectResponse{true, 302}, RedirectDecision::ReportRedirect, "302"},
        {RedirectResponse{true, 307}, RedirectDecision::ReportRedirect, "307"},
        {RedirectResponse{true, 399}, RedirectDecision::ReportRedirect, "399"},
        {RedirectResponse{true, 299}, RedirectDecision::SendUnchanged, "299"},
        {RedirectResponse{true, 400}, RedirectDecision::SendUnchanged, "400"},
        {RedirectResponse{true, 200}, RedirectDecision::SendUnchanged, "200"},
        {RedirectResponse{true, 0}, RedirectDecision::SendUnchanged, "no status"},
        {RedirectResponse{true, -301}, RedirectDecision::SendUnchanged, "negative status"},
        {RedirectResponse{false, 301}, RedirectDecision::SendUnchanged, "non-HTTP response with 301"},
        {RedirectResponse{false, 0}, RedirectDecision::SendUnchanged, "non-HTTP response"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HTMLViewProxyHandler::decideRedirect(c.response), c.decision) << c.label;
    }
}

TEST(HTMLViewProxyHandler, ProxyChallengesGetTheStoredPairOnceAndServerChallengesNoCredentials) {
    const struct {
        Challenge challenge;
        ChallengeDecision decision;
        const char* label;
    } cases[] = {
        {{true, false, false}, ChallengeDecision::UseStoredCredentials, "proxy, first challenge"},
        // A new request whose challenge meets a pair that worked before: offered again.
        {{true, false, true}, ChallengeDecision::UseStoredCredentials, "proxy, first challenge, pair offered before"},
        {{true, true, true}, ChallengeDecision::Decline, "proxy rejected the stored pair"},
        // The host replaced the pair since the rejected attempt: the new pair gets its one try.
        {{true, true, false}, ChallengeDecision::UseStoredCredentials, "proxy rejected an older pair"},
        {{false, false, false}, ChallengeDecision::Decline, "server"},
        {{false, true, false}, ChallengeDecision::Decline, "server retry"},
        {{false, false, true}, ChallengeDecision::Decline, "server, pair offered to the proxy"},
        {{false, true, true}, ChallengeDecision::Decline, "server retry, pair offered to the proxy"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HTMLViewProxyHandler::decideChallenge(c.challenge), c.decision) << c.label;
    }
}

}  // namespace
