// The result of a message handler: an owned text or a borrowed one, and how it is handed to the host.
#pragma once

#include <string>

#include "ZivoExport.h"
#include "frame/HostInterface.h"

class ZIVO_EXPORT AppletMessageOutput {
public:
    std::string mOutputStr;
    const char* mOutputPtr = nullptr;

    AppletMessageOutput() = default;
    explicit AppletMessageOutput(const char* borrowed) : mOutputPtr(borrowed) {}
    explicit AppletMessageOutput(std::string owned) : mOutputStr(std::move(owned)) {}

    // The text for the host; *freeSlot receives DeallocateMemoryFn when the host must free the block.
    const char* GetOutput(FreeFn* freeSlot) const;
    bool HasOutputData() const;
    std::string GetOutputStr() const;
};
