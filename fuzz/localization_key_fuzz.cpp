// Any text as a localization key ("Key=Default", markup, "{n}" placeholders) with any arguments:
// without a host to ask, the text or its default comes back, placeholders filled, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "clients/LocalizationManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first line is the key, every further line an argument.
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string text = input.substr(0, newline);
    std::vector<std::string> arguments;
    for (std::size_t start = newline; start != std::string::npos && arguments.size() < 16;) {
        const std::size_t end = input.find('\n', start + 1);
        arguments.push_back(input.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1));
        start = end;
    }

    LocalizationManager manager(nullptr);
    const std::string plain = manager.LocalizeString(text);
    if (manager.LocalizeString(text) != plain) std::abort();  // the cached answer is the first one
    (void)manager.LocalizeString(text, arguments);
    (void)manager.replacePlaceholderInString(text, arguments.empty() ? std::string() : arguments[0],
                                             static_cast<int>(size % 12));
    return 0;
}
