// The XML-to-JSON conversion on arbitrary text: a result or a clean refusal, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "htmlview/applet/Xml2Json.h"
#include "utils/xml/XmlNesting.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string json;
    (void)xml2jsonNoThrow(text, json, nullptr);
    (void)NorvUtils::XmlNestingExceeds(text, 8);
    return 0;
}
