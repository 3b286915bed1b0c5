// JSON text written as RapidJSON's compact writer writes it (the same escapes, byte for byte: '"',
// '\\', the short forms \b \t \n \f \r and \u00XX for the other control bytes, every other byte as
// it is), only faster: runs of bytes that need no escape are copied in one go.
#pragma once

#include <rapidjson/document.h>

#include <string>
#include <string_view>

namespace zivo::applet {

// Appends the text as one JSON string, quotes included.
void AppendJsonString(std::string& out, std::string_view text);

// Appends the value: null, strings, arrays and objects as the converter makes them; any other kind
// through RapidJSON's writer.
void AppendJsonValue(std::string& out, const rapidjson::Value& value);

}  // namespace zivo::applet
