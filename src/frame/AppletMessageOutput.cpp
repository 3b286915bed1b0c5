#include "frame/AppletMessageOutput.h"

#include <cstdlib>
#include <cstring>

#include "frame/EntryPoints.h"

namespace {
const char kEmptyText[] = "";
}

const char* AppletMessageOutput::GetOutput(FreeFn* freeSlot) const {
    if (freeSlot) *freeSlot = nullptr;
    if (mOutputPtr) return mOutputPtr;
    if (mOutputStr.empty()) return kEmptyText;
    // Without a slot the host could never free the block, so it gets nothing rather than a leak.
    if (!freeSlot) return kEmptyText;
    char* block = static_cast<char*>(std::malloc(mOutputStr.size() + 1));
    if (!block) return kEmptyText;
    std::memcpy(block, mOutputStr.c_str(), mOutputStr.size() + 1);
    *freeSlot = DeallocateMemoryFn;
    return block;
}

bool AppletMessageOutput::HasOutputData() const { return (mOutputPtr && *mOutputPtr) || !mOutputStr.empty(); }

std::string AppletMessageOutput::GetOutputStr() const {
    if (mOutputPtr && *mOutputPtr) return mOutputPtr;
    return mOutputStr;
}
