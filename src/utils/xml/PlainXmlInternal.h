// Most messages are plain XML: elements without attributes and text without references. For
// those, the tree pugixml builds with its default options is known from the text alone, so the
// readers of messages can skip building it. Not part of the exported interface.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace zivo::utils::xml::plain {

struct Token {
    enum class Kind { Open, Close, Text };
    Kind kind;
    // Open and Close: the element's name; Text: the bytes as they stand.
    std::string_view text;
};

// True when `document` is one element and nothing else, in plain form:
// - tags are "<name>", "</name>" or "<name/>" (read as an Open and a Close), with names of ASCII
//   letters, digits, '_', '.' and '-' that start with a letter or '_', and each Close matches;
// - text holds no '&', no carriage return and no NUL; nothing starts with "<!" or "<?";
// - no element lies deeper than `maxDepth` (the root is at depth 1).
// `tokens` then holds the document in order, without the text runs that are only white space
// (pugixml drops those); each view points into `document`. On false, `tokens` holds nothing of use.
bool Tokenize(std::string_view document, std::vector<Token>& tokens, std::size_t maxDepth);

// The index just past the Close that ends the element opened at tokens[open].
std::size_t SkipElement(const std::vector<Token>& tokens, std::size_t open);

}  // namespace zivo::utils::xml::plain
