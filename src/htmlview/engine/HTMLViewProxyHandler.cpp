#include "htmlview/engine/HTMLViewProxyHandler.h"

namespace zivo::engine {

namespace {

constexpr std::string_view kHttpPrefix = "http://";
constexpr std::string_view kHttpsPrefix = "https://";

}  // namespace

bool HTMLViewProxyHandler::canInitWithRequest(std::string_view absoluteUrl, bool alreadyProcessed) {
    if (alreadyProcessed) return false;
    return absoluteUrl.starts_with(kHttpPrefix) || absoluteUrl.starts_with(kHttpsPrefix);
}

HTMLViewProxyHandler::RedirectDecision HTMLViewProxyHandler::decideRedirect(
    const std::optional<RedirectResponse>& response) {
    if (!response || !response->isHttp) return RedirectDecision::SendUnchanged;
    if (response->statusCode >= 300 && response->statusCode <= 399) return RedirectDecision::ReportRedirect;
    return RedirectDecision::SendUnchanged;
}

HTMLViewProxyHandler::ChallengeDecision HTMLViewProxyHandler::decideChallenge(const Challenge& challenge) {
    // A server's challenge never sees the proxy's pair, and never reaches a prompt: without
    // credentials the server's refusal arrives as the response and is reported as such.
    if (!challenge.isForProxy) return ChallengeDecision::Decline;
    // A retry with a pair the host has replaced since is a first attempt for that pair.
    if (challenge.isRetry && challenge.storedPairAlreadyOffered) return ChallengeDecision::Decline;
    return ChallengeDecision::UseStoredCredentials;
}

}  // namespace zivo::engine
