// The functions a host finds in libzivo.so: three plain C symbols, the free function, and the
// mangled accessor of the library's message processor.
#pragma once

#include "ZivoExport.h"
#include "frame/HostInterface.h"

class AppletMessageManager;

// initialize, processMessage, finalize and DeallocateMemoryFn are declared by zivo.h (through
// HostInterface.h).
ZIVO_EXPORT AppletMessageManager* GetMessageManager();
