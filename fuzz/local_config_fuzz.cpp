// Any text as a local configuration file: reading it never crashes, the summary always parses, and
// reading the same text again adds nothing (the first value of every key stays).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "clients/LocalConfigReaderInternal.h"
#include "utils/xml/XMLParser2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    zivo::clients::ConfigTable configs;
    zivo::clients::RedirectionTable redirections;
    std::string summary;
    const bool read = zivo::clients::ReadLocalConfig(text, configs, redirections, summary);

    NorvUtils::XMLParser2 parser;
    if (!parser.initWithXMLString(summary)) std::abort();

    const zivo::clients::ConfigTable firstConfigs = configs;
    const zivo::clients::RedirectionTable firstRedirections = redirections;
    std::string again;
    if (zivo::clients::ReadLocalConfig(text, configs, redirections, again) != read) std::abort();
    if (again != summary || configs != firstConfigs || redirections != firstRedirections) std::abort();
    return 0;
}
