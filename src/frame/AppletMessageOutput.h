// The result of a message handler: an owned text or a borrowed one, and how it is handed to the host.
#pragma once

#include <string>

#include "ZivoExport.h"
#include "frame/HostInterface.h"

// A message handler's result text, owned or borrowed, as the host receives it.
class ZIVO_EXPORT AppletMessageOutput {
public:
    std::string mOutputStr;            // the owned text, used when there is no borrowed one
    const char* mOutputPtr = nullptr;  // a borrowed text, handed to the host as it is; wins when set

    // An empty result.
    AppletMessageOutput() = default;
    // A borrowed text, which must outlive the host's use of it.
    explicit AppletMessageOutput(const char* borrowed) : mOutputPtr(borrowed) {}
    // An owned text, copied into a block of its own for the host.
    explicit AppletMessageOutput(std::string owned) : mOutputStr(std::move(owned)) {}

    // The text for the host; *freeSlot receives DeallocateMemoryFn when the host must free the block.
    // An owned text without a free slot comes back as "".
    const char* GetOutput(FreeFn* freeSlot) const;
    // True when the borrowed or the owned text is not empty.
    bool HasOutputData() const;
    // A copy of the borrowed text when it is not empty, else of the owned one.
    std::string GetOutputStr() const;
};
