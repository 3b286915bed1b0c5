/* The C interface of libzivo.so for C and C++ hosts: the records and function types exchanged
 * across the boundary (64-bit layout) and the plain C entry points. C99; docs/hosts.md says how a
 * host uses them. GetMessageManager(), the C++ accessor, is declared in frame/EntryPoints.h. */
#ifndef ZIVO_ZIVO_H
#define ZIVO_ZIVO_H

#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#if defined(__GNUC__)
#define ZIVO_C_API __attribute__((visibility("default")))
#else
#define ZIVO_C_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Releases a block handed over with a text; the type of every free-function slot, in both directions. */
typedef bool (*FreeFn)(const void* block);

typedef struct MessageStruct {
    int32_t version; /* 1, 2 or 3: the reader never looks past the fields of the declared version */
    const char* targetType;
    const char* targetID;
    const char* targetVersion;
    const char* targetInstanceID;
    const char* sourceID;
    const char* sourceVersion;
    const char* sourceInstanceID;
    const char* message;
    const char* xmlData;
    uint8_t isAsync;
    uint8_t enableLog;
    uint8_t mainThread;
    const char* requestID;     /* from version 2 */
    uint8_t isMsgExternal;     /* from version 2 */
    uint8_t isInterProcessMsg; /* from version 3 */
    uint8_t isInterCoreMsg;    /* from version 3 */
} MessageStruct;

/* The host's send callback: a filled record valid during the call, and a free slot preset to null. */
typedef const char* (*SendMessageFn)(const MessageStruct* message, FreeFn* freeSlot);

/* The host's log function: (level, module, component, "", "", printf format, arguments).
 * Levels: 10 trace, 20 debug, 30 information, 40 warning, 50 error. */
typedef void (*LogMessageFn)(int level, const char* module, const char* component, const char* reserved1,
                             const char* reserved2, const char* format, ...);

/* The callback record: the three unused slots must be null. */
typedef struct InitializationStructure {
    void* reserved0;
    SendMessageFn sendMessageFn;
    LogMessageFn logMessageFn;
    void* hostCallback3;
    void* hostCallback4;
} InitializationStructure;

/* `commandLine` is a <CommandLineArguments/> document; the record is copied. */
ZIVO_C_API bool initialize(const char* commandLine, InitializationStructure* init);
/* The reply text; when *freeSlot comes back set, the host passes the reply to it once done. */
ZIVO_C_API const char* processMessage(const MessageStruct* message, FreeFn* freeSlot);
ZIVO_C_API bool finalize(const char* argument);
/* The library's own free function, the one it puts into free slots. */
ZIVO_C_API bool DeallocateMemoryFn(const void* block);

/* The entry points' types, for dlsym. */
typedef bool (*ZivoInitializeFn)(const char* commandLine, InitializationStructure* init);
typedef const char* (*ZivoProcessMessageFn)(const MessageStruct* message, FreeFn* freeSlot);
typedef bool (*ZivoFinalizeFn)(const char* argument);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* ZIVO_ZIVO_H */
