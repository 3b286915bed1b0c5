// The XML-to-JSON conversion on arbitrary text: a result or a clean refusal, never a crash, and a
// result is always JSON that a page reads whole: valid UTF-8 and no object with two equal members.
#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "htmlview/applet/Xml2Json.h"
#include "utils/xml/XmlNesting.h"

namespace {

bool membersUnique(const rapidjson::Value& value) {
    if (value.IsArray()) {
        for (const rapidjson::Value& item : value.GetArray()) {
            if (!membersUnique(item)) return false;
        }
    }
    if (!value.IsObject()) return true;
    std::set<std::string_view> names;
    for (const auto& member : value.GetObject()) {
        if (!names.emplace(member.name.GetString(), member.name.GetStringLength()).second) return false;
        if (!membersUnique(member.value)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string json;
    if (xml2jsonNoThrow(text, json, nullptr)) {
        rapidjson::Document document;
        document.Parse<rapidjson::kParseValidateEncodingFlag>(json.c_str(), json.size());
        if (document.HasParseError() || !membersUnique(document)) std::abort();
    }
    (void)NorvUtils::XmlNestingExceeds(text, 8);
    return 0;
}
