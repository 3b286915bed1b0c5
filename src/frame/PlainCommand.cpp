// A plain <command/> document read from its text: what the parsed tree would give, without building
// it. A field reads as its text (nothing when it holds none), the payload as its first child written
// out as the tree's printer writes it; a field that holds elements sends the document the long way.
#include <cstddef>
#include <string>
#include <vector>

#include "frame/CommandDocumentInternal.h"
#include "frame/MessageObject.h"
#include "utils/xml/PlainXmlInternal.h"
#include "utils/xml/XmlRawWriterInternal.h"

namespace zivo::frame {

namespace {

using zivo::utils::xml::plain::Token;

// Deeper documents go the long way, whose printer walks without recursion.
constexpr std::size_t kPlainDepthLimit = 1024;

std::size_t fieldIndex(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kCommandFieldNames); ++i) {
        if (kCommandFieldNames[i] == name) return i;
    }
    return std::size(kCommandFieldNames);
}

// Writes tokens[begin, end), one whole element or one text, as pugixml prints it.
void printNode(const std::vector<Token>& tokens, std::size_t begin, std::size_t end, std::string& out) {
    for (std::size_t i = begin; i < end; ++i) {
        const Token& token = tokens[i];
        switch (token.kind) {
            case Token::Kind::Open:
                out += '<';
                out += token.text;
                if (tokens[i + 1].kind == Token::Kind::Close) {
                    out += "/>";
                    ++i;
                } else {
                    out += '>';
                }
                break;
            case Token::Kind::Close:
                out += "</";
                out += token.text;
                out += '>';
                break;
            case Token::Kind::Text:
                zivo::utils::xml::raw_writer::AppendEscapedText(out, token.text);
                break;
        }
    }
}

std::vector<Token>& tokenBuffer() {
    thread_local std::vector<Token> tTokens;
    return tTokens;
}

}  // namespace

bool ReadPlainCommand(std::string_view document, MessageObject& message) {
    std::vector<Token>& tokens = tokenBuffer();
    if (!zivo::utils::xml::plain::Tokenize(document, tokens, kPlainDepthLimit)) return false;
    if (tokens.front().text != "command") return false;

    constexpr std::size_t kFields = std::size(kCommandFieldNames);
    // Per field: where its content lies in `tokens`, for the first element of that name.
    std::size_t begin[kFields] = {};
    std::size_t end[kFields] = {};
    bool found[kFields] = {};
    const std::size_t last = tokens.size() - 1;  // the root's Close
    for (std::size_t i = 1; i < last;) {
        if (tokens[i].kind == Token::Kind::Text) {
            ++i;  // text beside the fields is no field
            continue;
        }
        const std::size_t next = zivo::utils::xml::plain::SkipElement(tokens, i);
        const std::size_t field = fieldIndex(tokens[i].text);
        if (field < kFields && !found[field]) {
            found[field] = true;
            begin[field] = i + 1;
            end[field] = next - 1;
            // A field reads as its first text even beside elements: those are left to the tree.
            const bool holdsText = begin[field] == end[field] ||
                                   (end[field] == begin[field] + 1 && tokens[begin[field]].kind == Token::Kind::Text);
            if (field != kCommandPayloadField && !holdsText) return false;
        }
        i = next;
    }

    auto textOf = [&](std::size_t field) {
        return begin[field] == end[field] ? std::string_view() : tokens[begin[field]].text;
    };
    for (std::size_t i = 0; i < kCommandTextFields; ++i) {
        if (found[i]) (message.*kMessageTexts[i].member).assign(textOf(i));
    }
    if (found[kCommandPayloadField] && begin[kCommandPayloadField] < end[kCommandPayloadField]) {
        const std::size_t first = begin[kCommandPayloadField];
        const std::size_t stop =
            tokens[first].kind == Token::Kind::Text ? first + 1 : zivo::utils::xml::plain::SkipElement(tokens, first);
        message.xmlData.reserve(document.size());
        printNode(tokens, first, stop, message.xmlData);
    }
    if (found[kCommandAsyncField]) message.isAsync = textOf(kCommandAsyncField) == "true";
    if (found[kCommandLogField]) message.enableLog = textOf(kCommandLogField) != "false";
    if (found[kCommandMainThreadField]) message.mainThread = textOf(kCommandMainThreadField) == "true";
    return true;
}

}  // namespace zivo::frame
