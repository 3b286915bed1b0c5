// Helpers shared by the preferences and command-center clients; not installed.
#pragma once

#include <string>
#include <vector>

namespace zivo::clients {

struct RequestChild {
    const char* name;
    std::string text;
};

// The skeleton's root with one text child per entry, in order, as getXMLString writes it (the
// serializer escapes the texts); "" when the document cannot be built.
std::string BuildRequestDocument(const char* skeleton, const std::vector<RequestChild>& children);

inline const char* BoolText(bool value) { return value ? "true" : "false"; }

}  // namespace zivo::clients
