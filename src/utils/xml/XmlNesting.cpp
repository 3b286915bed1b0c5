/*
 * Scans the text once, jumping from one '<' to the next and adjusting a single depth counter, with
 * no recursion or allocation of its own. Tag names are not compared, so a closing tag of whatever
 * name ends one level. The scan stops at the first opening tag that passes the limit.
 */
#include "utils/xml/XmlNesting.h"

namespace NorvUtils {

namespace {

// Index just past `terminator` at or after `from`, or the end of the text.
size_t skipPast(std::string_view text, size_t from, std::string_view terminator) {
    const size_t at = text.find(terminator, from);
    return at == std::string_view::npos ? text.size() : at + terminator.size();
}

}  // namespace

bool XmlNestingExceeds(std::string_view text, size_t limit) noexcept {
    size_t depth = 0;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const size_t open = text.find('<', i);
        if (open == std::string_view::npos || open + 1 >= n) break;
        const char next = text[open + 1];
        if (text.compare(open, 4, "<!--") == 0) {
            i = skipPast(text, open + 4, "-->");
        } else if (text.compare(open, 9, "<![CDATA[") == 0) {
            i = skipPast(text, open + 9, "]]>");
        } else if (next == '?' || next == '!') {
            i = skipPast(text, open + 2, ">");
        } else if (next == '/') {
            // A stray closing tag at depth 0 must not wrap the unsigned counter, or the next
            // opening tag would bring it back to 0 and go uncounted.
            if (depth > 0) --depth;
            i = skipPast(text, open + 2, ">");
        } else {
            // An opening tag: find its end outside quoted attribute values.
            size_t j = open + 1;
            char quote = 0;
            while (j < n && (quote || text[j] != '>')) {
                if (quote) {
                    if (text[j] == quote) quote = 0;
                } else if (text[j] == '"' || text[j] == '\'') {
                    quote = text[j];
                }
                ++j;
            }
            const bool selfClosing = j < n && text[j - 1] == '/';
            // With limit 2, the third tag of "<a><b><c>" raises depth to 3 and returns true;
            // "<a/>" leaves depth alone.
            if (!selfClosing && ++depth > limit) return true;
            i = j < n ? j + 1 : n;
        }
    }
    return false;
}

}  // namespace NorvUtils
