// The rules of proxy authentication for the views' web traffic, free of platform types: which
// requests are taken over, what a redirect response means for the connection that received it,
// and how an authentication challenge is answered.
//
// WebKitGTK's network stack hands no request over and follows redirects itself, so there only the
// challenge rule is wired (to each view's "authenticate" signal); the other two are for a stack
// that lets the handler take requests over and re-issue them.
#pragma once

#include <optional>
#include <string_view>

namespace zivo::engine {

class HTMLViewProxyHandler {
public:
    // True exactly when the URL text begins with "http://" or "https://" (byte for byte, so
    // "HTTP://" does not count) and the request has not been taken over before (a request the
    // handler re-issues is marked as processed, so it is not taken a second time).
    static bool canInitWithRequest(std::string_view absoluteUrl, bool alreadyProcessed);

    struct RedirectResponse {
        bool isHttp = true;
        int statusCode = 0;
    };
    enum class RedirectDecision {
        SendUnchanged,   // send the request as it is
        ReportRedirect,  // tell the client about the redirect and let it issue the new request
    };
    // No response means the connection's first send.
    static RedirectDecision decideRedirect(const std::optional<RedirectResponse>& response);

    struct Challenge {
        bool isForProxy = false;
        // The platform says an earlier answer to this request's challenge was rejected.
        bool isRetry = false;
        // The pair stored now is the one this view last answered with.
        bool storedPairAlreadyOffered = false;
    };
    enum class ChallengeDecision {
        UseStoredCredentials,  // answer with the stored pair, even an empty one, kept in memory only
        // Go on without credentials, so the refusal ends the request as its response: a web
        // server's challenge (it never sees the proxy's pair, and no prompt is shown), or a proxy's
        // retry with the pair it rejected, which offering again would loop.
        Decline,
    };
    static ChallengeDecision decideChallenge(const Challenge& challenge);
};

}  // namespace zivo::engine
