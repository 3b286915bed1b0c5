// Cheap scans of XML text from outside: how deeply its elements nest and how many attributes a start
// tag carries, so that it can be refused before a recursive or quadratic parser sees it.
#include "utils/xml/XmlNesting.h"

#include "utils/xml/XmlLimitsInternal.h"

namespace NorvUtils {

namespace {

// Index just past `terminator` at or after `from`, or the end of the text.
size_t skipPast(std::string_view text, size_t from, std::string_view terminator) {
    const size_t at = text.find(terminator, from);
    return at == std::string_view::npos ? text.size() : at + terminator.size();
}

// A tag as the scan sees it.
struct Tag {
    bool closing = false;      // "</name>"
    bool selfClosing = false;  // "<name/>"
    size_t attributes = 0;     // "=" signs outside quoted values: one per attribute
};

// Calls visit(tag) for every start and end tag until it returns true; true when it did. Comments,
// CDATA sections and declarations are skipped; the text need not be well-formed.
template <typename Visit>
bool anyTag(std::string_view text, Visit visit) {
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
            if (visit(Tag{true, false, 0})) return true;
            i = skipPast(text, open + 2, ">");
        } else {
            // An opening tag: find its end outside quoted attribute values.
            Tag tag;
            size_t j = open + 1;
            char quote = 0;
            while (j < n && (quote || text[j] != '>')) {
                if (quote) {
                    if (text[j] == quote) quote = 0;
                } else if (text[j] == '"' || text[j] == '\'') {
                    quote = text[j];
                } else if (text[j] == '=') {
                    ++tag.attributes;
                }
                ++j;
            }
            tag.selfClosing = j < n && text[j - 1] == '/';
            if (visit(tag)) return true;
            i = j < n ? j + 1 : n;
        }
    }
    return false;
}

}  // namespace

bool XmlNestingExceeds(std::string_view text, size_t limit) noexcept {
    size_t depth = 0;
    return anyTag(text, [&](const Tag& tag) {
        if (tag.closing) {
            if (depth > 0) --depth;
            return false;
        }
        return !tag.selfClosing && ++depth > limit;
    });
}

}  // namespace NorvUtils

namespace zivo::utils::xml::limits {

bool AttributesExceed(std::string_view text, std::size_t limit) noexcept {
    return NorvUtils::anyTag(text, [&](const NorvUtils::Tag& tag) { return tag.attributes > limit; });
}

}  // namespace zivo::utils::xml::limits
