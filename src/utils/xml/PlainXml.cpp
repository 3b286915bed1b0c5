#include "utils/xml/PlainXmlInternal.h"

#include <emmintrin.h>

namespace zivo::utils::xml::plain {

namespace {

bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; }

// pugixml's white space: a run of only these is not kept as text.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Where the text starting at `at` ends: at the next '<', '&', carriage return or NUL (the last
// three are not plain), or at the end. Long texts are scanned 16 bytes at a time.
std::size_t textEnd(std::string_view text, std::size_t at) {
    const char* data = text.data();
    const std::size_t size = text.size();
    const __m128i less = _mm_set1_epi8('<');
    const __m128i ampersand = _mm_set1_epi8('&');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i nul = _mm_setzero_si128();
    for (; at + 16 <= size; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        const __m128i marked =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, less), _mm_cmpeq_epi8(bytes, ampersand)),
                         _mm_or_si128(_mm_cmpeq_epi8(bytes, carriageReturn), _mm_cmpeq_epi8(bytes, nul)));
        if (const unsigned mask = unsigned(_mm_movemask_epi8(marked))) return at + std::size_t(__builtin_ctz(mask));
    }
    for (; at < size; ++at) {
        const char c = data[at];
        if (c == '<' || c == '&' || c == '\r' || c == '\0') return at;
    }
    return size;
}

bool onlySpace(std::string_view text) {
    for (const char c : text) {
        if (!isSpace(c)) return false;
    }
    return true;
}

// The name at `at`; empty when there is none.
std::string_view nameAt(std::string_view text, std::size_t at) {
    if (at >= text.size() || !isNameStart(text[at])) return {};
    std::size_t end = at + 1;
    while (end < text.size() && isNameChar(text[end])) ++end;
    return text.substr(at, end - at);
}

}  // namespace

bool Tokenize(std::string_view document, std::vector<Token>& tokens, std::size_t maxDepth) {
    tokens.clear();
    // The elements open at the current point, kept between calls.
    thread_local std::vector<std::string_view> tOpen;
    std::vector<std::string_view>& open = tOpen;
    open.clear();
    std::size_t at = 0;
    const std::size_t size = document.size();
    while (at < size) {
        if (document[at] != '<') {
            if (open.empty()) return false;  // text outside the root
            const std::size_t end = textEnd(document, at);
            if (end == size || document[end] != '<') return false;
            const std::string_view text = document.substr(at, end - at);
            if (!onlySpace(text)) tokens.push_back({Token::Kind::Text, text});
            at = end;
            continue;
        }
        if (at + 1 < size && document[at + 1] == '/') {
            const std::string_view name = nameAt(document, at + 2);
            const std::size_t close = at + 2 + name.size();
            if (name.empty() || open.empty() || open.back() != name || close >= size || document[close] != '>') {
                return false;
            }
            tokens.push_back({Token::Kind::Close, name});
            open.pop_back();
            at = close + 1;
            if (open.empty()) return at == size;  // the root has ended: nothing may follow
            continue;
        }
        if (open.empty() && !tokens.empty()) return false;  // a second top-level element
        const std::string_view name = nameAt(document, at + 1);
        const std::size_t end = at + 1 + name.size();
        if (name.empty() || end >= size) return false;
        if (document[end] == '>') {
            if (open.size() >= maxDepth) return false;
            tokens.push_back({Token::Kind::Open, name});
            open.push_back(name);
            at = end + 1;
        } else if (document[end] == '/' && end + 1 < size && document[end + 1] == '>') {
            if (open.size() >= maxDepth) return false;
            tokens.push_back({Token::Kind::Open, name});
            tokens.push_back({Token::Kind::Close, name});
            at = end + 2;
            if (open.empty()) return at == size;
        } else {
            return false;  // attributes, or not a tag at all
        }
    }
    return false;  // the document ended inside an element, or was empty
}

std::size_t SkipElement(const std::vector<Token>& tokens, std::size_t open) {
    std::size_t depth = 0;
    std::size_t i = open;
    for (; i < tokens.size(); ++i) {
        if (tokens[i].kind == Token::Kind::Open) {
            ++depth;
        } else if (tokens[i].kind == Token::Kind::Close && --depth == 0) {
            return i + 1;
        }
    }
    return i;
}

}  // namespace zivo::utils::xml::plain
