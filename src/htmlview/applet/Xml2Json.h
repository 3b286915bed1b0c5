// Converts the <command/> XML form of a message into the JSON text a page receives. Schema-free: element
// names become member names, attributes "@name" members, text a string or a "#text" member, and a name
// that repeats among siblings becomes an array. Every value is a string, null, an object or an array.
#pragma once

#include <rapidjson/document.h>
#include <rapidxml/rapidxml.hpp>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ZivoExport.h"

namespace zivo::applet {

// Deepest element nesting accepted. The parser, the conversion and the writer all recurse once per
// level, so deeper documents are refused before parsing instead of exhausting the stack.
inline constexpr int kXml2JsonMaxDepth = 256;

}  // namespace zivo::applet

// Why a text could not be converted: the parser's message (or the nesting limit) and the byte offset
// in the input where it was detected. what() holds both.
class ZIVO_EXPORT Xml2JsonError : public std::runtime_error {
public:
    Xml2JsonError(const std::string& message, std::size_t offset);
    std::size_t offset() const noexcept { return mOffset; }

private:
    std::size_t mOffset;
};

// The JSON text of an XML text; empty or whitespace-only text gives "{}". Throws Xml2JsonError when
// the text is not one well-formed document (more than one root element, an element or attribute name
// that is not an XML name and an attribute given twice included) or nests deeper than
// kXml2JsonMaxDepth elements (std::bad_alloc when memory runs out). Bytes that are not UTF-8 come out
// as U+FFFD, one for each maximal subpart of an ill-formed sequence, as a browser decodes them. The input is read up to
// its first NUL, as the text would arrive from the host; it is parsed in place, so a caller that no longer needs it may
// move it in.
ZIVO_EXPORT std::string xml2json(std::string xml);

// Same conversion for callers that must not throw: false (json untouched, the reason in *error when
// given) instead of an exception.
ZIVO_EXPORT bool xml2jsonNoThrow(const std::string& xml, std::string& json, std::string* error = nullptr) noexcept;

namespace zivo::applet {

// The building blocks. Values refer to the names and texts of the parsed buffer without copying them,
// so that buffer must outlive the values.

// Fills value from one node; false when elements below it (the node itself counting as level 1) nest
// deeper than kXml2JsonMaxDepth or carry a name that xml2json refuses, value then being incomplete.
bool traverse_node(const rapidxml::xml_node<>* node, rapidjson::Value& value,
                   rapidjson::MemoryPoolAllocator<>& allocator);

// Appends one "@name" string member per attribute of the element, in document order.
void add_attributes(const rapidxml::xml_node<>* element, rapidjson::Value& object,
                    rapidjson::MemoryPoolAllocator<>& allocator);

// Makes the member called name an array of its previous value(s) followed by value (moved in) and
// moves it to the end of object; the member that was last takes its former place.
void to_array_form(std::string_view name, rapidjson::Value& object, rapidjson::Value& value,
                   rapidjson::MemoryPoolAllocator<>& allocator);

}  // namespace zivo::applet
