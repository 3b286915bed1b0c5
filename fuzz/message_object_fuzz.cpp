// Any text a page or a host may send as a <command/> document: reading it, writing it back and
// reading that again must never crash, and the second reading must keep what the first one read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frame/MessageObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const MessageObject first(text);
    const std::string written = first.ConvertToXMLString(false);
    const MessageObject second(written);
    if (second.message != first.message || second.targetType != first.targetType || second.isAsync != first.isAsync ||
        second.enableLog != first.enableLog) {
        std::abort();
    }
    (void)first.ConvertToXMLString(true);
    return 0;
}
