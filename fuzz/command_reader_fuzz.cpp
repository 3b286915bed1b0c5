// A <command/> document read from its text, when it is plain, must give the message its parsed tree
// gives, field by field; any difference is a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "frame/CommandDocumentInternal.h"
#include "frame/MessageObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    MessageObject direct;
    if (!zivo::frame::ReadPlainCommand(text, direct)) return 0;
    MessageObject tree;
    zivo::frame::ReadCommandTree(text, tree);
    if (direct.requestID != tree.requestID || direct.targetType != tree.targetType ||
        direct.targetID != tree.targetID || direct.targetVersion != tree.targetVersion ||
        direct.targetInstanceID != tree.targetInstanceID || direct.sourceID != tree.sourceID ||
        direct.sourceVersion != tree.sourceVersion || direct.sourceInstanceID != tree.sourceInstanceID ||
        direct.message != tree.message || direct.xmlData != tree.xmlData || direct.isAsync != tree.isAsync ||
        direct.enableLog != tree.enableLog || direct.mainThread != tree.mainThread) {
        std::abort();
    }
    return 0;
}
