#include "htmlview/applet/PlainPayloadJson.h"

#include <cstddef>
#include <vector>

#include "htmlview/applet/JsonText.h"
#include "htmlview/applet/Xml2Json.h"
#include "utils/xml/PlainXmlInternal.h"

namespace zivo::applet {

namespace {

using zivo::utils::xml::plain::Token;

constexpr std::string_view kTextMember = "#text";
// Up to this many children, names are compared pairwise.
constexpr std::size_t kPairwiseLimit = 16;

struct Repeated {};

std::vector<Token>& tokenBuffer() {
    thread_local std::vector<Token> tTokens;
    return tTokens;
}

// The direct children of the elements being written, one range per level.
std::vector<std::size_t>& childStack() {
    thread_local std::vector<std::size_t> tStack;
    return tStack;
}

std::string_view memberName(const Token& child) { return child.kind == Token::Kind::Text ? kTextMember : child.text; }

// Members of one object must differ in name: the converter gathers repeated ones into an array, a
// form left to it.
void checkDistinct(const std::vector<Token>& tokens, const std::size_t* children, std::size_t count) {
    if (count > kPairwiseLimit) throw Repeated{};
    for (std::size_t a = 1; a < count; ++a) {
        for (std::size_t b = 0; b < a; ++b) {
            if (memberName(tokens[children[a]]) == memberName(tokens[children[b]])) throw Repeated{};
        }
    }
}

// Writes the value of the element opened at tokens[open]; returns the index after its Close.
std::size_t writeElement(const std::vector<Token>& tokens, std::size_t open, std::string& out) {
    std::vector<std::size_t>& stack = childStack();
    const std::size_t base = stack.size();
    std::size_t i = open + 1;
    while (tokens[i].kind != Token::Kind::Close) {
        stack.push_back(i);
        i = tokens[i].kind == Token::Kind::Text ? i + 1 : zivo::utils::xml::plain::SkipElement(tokens, i);
    }
    const std::size_t end = i + 1;
    const std::size_t count = stack.size() - base;
    if (count == 0) {
        out += "null";
    } else if (count == 1 && tokens[stack[base]].kind == Token::Kind::Text) {
        AppendJsonString(out, tokens[stack[base]].text);
    } else {
        checkDistinct(tokens, stack.data() + base, count);
        out += '{';
        // By index: writing a child grows the stack.
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t child = stack[base + k];
            if (k > 0) out += ',';
            AppendJsonString(out, memberName(tokens[child]));
            out += ':';
            if (tokens[child].kind == Token::Kind::Text) {
                AppendJsonString(out, tokens[child].text);
            } else {
                writeElement(tokens, child, out);
            }
        }
        out += '}';
    }
    stack.resize(base);
    return end;
}

}  // namespace

bool AppendPlainPayloadJson(std::string& out, std::string_view payload, int rootLevel) {
    if (rootLevel < 1 || rootLevel > kXml2JsonMaxDepth) return false;
    std::vector<Token>& tokens = tokenBuffer();
    // The root counts as depth 1 there and as `rootLevel` here.
    const auto deepest = static_cast<std::size_t>(kXml2JsonMaxDepth - rootLevel) + 1;
    if (!zivo::utils::xml::plain::Tokenize(payload, tokens, deepest)) return false;
    const std::size_t before = out.size();
    childStack().clear();
    try {
        out += '{';
        AppendJsonString(out, tokens.front().text);
        out += ':';
        writeElement(tokens, 0, out);
        out += '}';
        return true;
    } catch (const Repeated&) {
        out.resize(before);
        return false;
    }
}

}  // namespace zivo::applet
