// The functions a host finds in libzivo.so: three plain C symbols, the free function, and the
// mangled accessor of the library's message processor.
#pragma once

#include "ZivoExport.h"
#include "frame/HostInterface.h"

class AppletMessageManager;

extern "C" {
ZIVO_EXPORT bool initialize(const char* commandLine, InitializationStructure* init);
ZIVO_EXPORT const char* processMessage(const MessageStruct* message, FreeFn* freeSlot);
ZIVO_EXPORT bool finalize(const char* argument);
ZIVO_EXPORT bool DeallocateMemoryFn(const void* block);
}

ZIVO_EXPORT AppletMessageManager* GetMessageManager();
