#include "utils/xml/XmlRawWriterInternal.h"

#include <emmintrin.h>

#include <cstring>

namespace zivo::utils::xml::raw_writer {

namespace {

enum class Context { Text, Attribute };

// Element text escapes '&', '<', '>' and the control bytes other than tab, line feed and carriage
// return; attribute values (in double quotes) escape '&', '<', '"' and every control byte.
bool needsEscape(unsigned char c, Context context) {
    if (context == Context::Text)
        return c < 32 ? (c != '\t' && c != '\n' && c != '\r') : (c == '&' || c == '<' || c == '>');
    return c < 32 || c == '&' || c == '<' || c == '"';
}

// Where the next byte that needs an escape is, at or after `at`; `size` when there is none.
size_t nextEscape(const char* text, size_t size, size_t at, Context context) {
    const __m128i ampersand = _mm_set1_epi8('&');
    const __m128i less = _mm_set1_epi8('<');
    const __m128i third = _mm_set1_epi8(context == Context::Text ? '>' : '"');
    // Bytes below 0x20, compared as signed numbers after flipping the top bit.
    const __m128i flip = _mm_set1_epi8(char(0x80));
    const __m128i below = _mm_set1_epi8(char(0x20 ^ 0x80));
    for (; at + 16 <= size; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        const __m128i marked =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, ampersand), _mm_cmpeq_epi8(bytes, less)),
                         _mm_or_si128(_mm_cmpeq_epi8(bytes, third), _mm_cmplt_epi8(_mm_xor_si128(bytes, flip), below)));
        // Tab, line feed and carriage return are marked too; in text they stay as they are.
        for (unsigned mask = unsigned(_mm_movemask_epi8(marked)); mask != 0; mask &= mask - 1) {
            const size_t hit = at + size_t(__builtin_ctz(mask));
            if (needsEscape(static_cast<unsigned char>(text[hit]), context)) return hit;
        }
    }
    for (; at < size; ++at) {
        if (needsEscape(static_cast<unsigned char>(text[at]), context)) return at;
    }
    return size;
}

void appendEscaped(std::string& out, const char* text, size_t size, Context context) {
    size_t done = 0;
    while (done < size) {
        const size_t at = nextEscape(text, size, done, context);
        out.append(text + done, at - done);
        if (at == size) return;
        const auto c = static_cast<unsigned char>(text[at]);
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default: {
                const char code[] = {'&', '#', char('0' + c / 10), char('0' + c % 10), ';'};
                out.append(code, sizeof code);
            }
        }
        done = at + 1;
    }
}

// A node or attribute without a name is written under pugixml's placeholder.
void appendName(std::string& out, const char* name) { out += *name ? name : ":anonymous"; }

// The start tag of an element that has children.
void appendStartTag(std::string& out, pugi::xml_node element) {
    out += '<';
    appendName(out, element.name());
    for (pugi::xml_attribute attribute : element.attributes()) {
        out += ' ';
        appendName(out, attribute.name());
        out += "=\"";
        appendEscaped(out, attribute.value(), std::strlen(attribute.value()), Context::Attribute);
        out += '"';
    }
    out += '>';
}

void appendEndTag(std::string& out, pugi::xml_node element) {
    out += "</";
    appendName(out, element.name());
    out += '>';
}

// Comments, declarations, CDATA and the like are rare here: pugixml writes those itself. In the
// raw form a node's text does not depend on where it stands, so its part of the whole is the same.
void appendByPugixml(pugi::xml_node node, std::string& out) {
    StringWriter writer(out);
    node.print(writer, "", pugi::format_raw, pugi::encoding_auto);
}

}  // namespace

void AppendEscapedText(std::string& out, const char* text) {
    appendEscaped(out, text, std::strlen(text), Context::Text);
}

void AppendEscapedText(std::string& out, std::string_view text) {
    appendEscaped(out, text.data(), text.size(), Context::Text);
}

void AppendNode(pugi::xml_node root, std::string& out) {
    if (!root) return;
    // A walk in document order without recursion: documents may nest deeply.
    pugi::xml_node node = root;
    for (;;) {
        const pugi::xml_node_type type = node.type();
        if (type == pugi::node_element && !*node.value() && node.first_child()) {
            appendStartTag(out, node);
            node = node.first_child();
            continue;
        }
        // An element without children goes to pugixml as well: an empty text embedded in it (which
        // only the tree's own printer can tell from none) makes it "<a></a>" rather than "<a/>".
        if (type == pugi::node_pcdata) {
            appendEscaped(out, node.value(), std::strlen(node.value()), Context::Text);
        } else {
            appendByPugixml(node, out);
        }
        // Close the elements this node ends, then go on with the next sibling.
        while (node != root && !node.next_sibling()) {
            node = node.parent();
            appendEndTag(out, node);
        }
        if (node == root) return;
        node = node.next_sibling();
    }
}

}  // namespace zivo::utils::xml::raw_writer
