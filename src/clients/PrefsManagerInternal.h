// Helpers shared by the preferences, command-center and localization clients; not installed.
#pragma once

#include <string>
#include <utility>
#include <vector>

class ExternalGatewayBase;

namespace zivo::clients {

// Runs a public operation so that nothing thrown leaves it; the caller gets `failure` instead.
template <typename Result, typename Body>
Result Guarded(Result failure, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        return failure;
    }
}

// A gateway that can carry a message: present and holding the host's send callback. Without one a
// request has no answer at all, which must not be mistaken for an empty one.
bool CanReachHost(const ExternalGatewayBase* gateway) noexcept;

struct RequestChild {
    const char* name;
    std::string text;
};

// The skeleton's root with one text child per entry, in order, as getXMLString writes it (the
// serializer escapes the texts); "" when the document cannot be built.
std::string BuildRequestDocument(const char* skeleton, const std::vector<RequestChild>& children);

inline const char* BoolText(bool value) { return value ? "true" : "false"; }

}  // namespace zivo::clients
