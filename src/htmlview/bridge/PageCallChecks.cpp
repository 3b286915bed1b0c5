/*
 * Names the first fault found as a string literal, so a hand-over can carry the pointer without
 * owning it.
 */
#include "htmlview/bridge/PageCallChecks.h"

#include "utils/xml/XMLParser2.h"

namespace zivo::bridge {

// The count goes first because an argument left out also arrives as no text: one string alone
// gives "one argument", not "the second argument is not a string".
const char* WhyNotACommandCall(unsigned argumentCount, bool firstWasText, bool secondWasText, std::string_view second) {
    if (argumentCount == 0) return "no arguments (a name and a <command/> document are expected)";
    if (argumentCount == 1) return "one argument (a name and a <command/> document are expected)";
    if (!firstWasText) return "the first argument is not a string";
    if (!secondWasText) return "the second argument is not a string";
    if (second.empty()) return "the second argument is empty";
    return nullptr;
}

const char* WhyNotACommandDocument(std::string_view text) {
    NorvUtils::XMLParser2 parser;
    // Parsing comes first, so the missing-element answer is given only for text that parsed.
    if (!parser.initWithXMLString(text)) return "the second argument is not XML";
    if (!parser.getFirstElementNamed("command")) return "the second argument has no <command> element";
    return nullptr;
}

}  // namespace zivo::bridge
