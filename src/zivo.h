/** \file zivo.h
 * The C interface of libzivo.so and libzivo-gtk3.so for C and C++ hosts: the records and function
 * types exchanged across the boundary (64-bit layout) and the plain C entry points. C99; the host
 * guide (the main page) says how a host uses them, and so does zivo(3). GetMessageManager(), the C++
 * accessor, is declared in frame/EntryPoints.h. */
#ifndef ZIVO_ZIVO_H
#define ZIVO_ZIVO_H

#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#if defined(__GNUC__)
/** Marks the entry points as exported from the library. */
#define ZIVO_C_API __attribute__((visibility("default")))
#else
#define ZIVO_C_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/** Releases a block handed over with a text; the type of every free-function slot, in both directions. */
typedef bool (*FreeFn)(const void* block);

/** One message in either direction; a host sets every text field, "" where there is nothing to say. */
typedef struct MessageStruct {
    int32_t version;        /**< 1, 2 or 3: the reader never looks past the fields of the declared version */
    const char* targetType; /**< the kind of receiver: "Applet" for the library and its views (frame/TargetTypes.h) */
    const char* targetID;   /**< the target applet's id: the library's appletID for a host's message */
    const char* targetVersion;    /**< the target applet's version */
    const char* targetInstanceID; /**< the target instance: a view's id for a message to its page */
    const char* sourceID;         /**< the sender's id; a view's notifications go back to the one of its "CreateView" */
    const char* sourceVersion;    /**< the sender's version */
    const char* sourceInstanceID; /**< the sender's instance id */
    const char* message;          /**< the message name, such as "CreateView" */
    const char* xmlData;          /**< the payload, an XML text */
    uint8_t isAsync;              /**< 1: an asynchronous message */
    uint8_t enableLog;            /**< the sender's logging flag, carried as it is */
    uint8_t mainThread;           /**< 1: the sender asks for the message to be handled on the main thread */
    const char* requestID;        /**< from version 2: pairs an answer with its request */
    uint8_t isMsgExternal;        /**< from version 2: the sender's "external message" flag, carried as it is */
    uint8_t isInterProcessMsg;    /**< from version 3: the sender's "inter-process" flag, carried as it is */
    uint8_t isInterCoreMsg;       /**< from version 3: the sender's "inter-core" flag, carried as it is */
} MessageStruct;

/** The host's send callback: a filled record valid during the call, and a free slot preset to null. */
typedef const char* (*SendMessageFn)(const MessageStruct* message, FreeFn* freeSlot);

/** The host's log function: (level, module, component, "", "", printf format, arguments).
 * Levels: 10 trace, 20 debug, 30 information, 40 warning, 50 error. */
typedef void (*LogMessageFn)(int level, const char* module, const char* component, const char* reserved1,
                             const char* reserved2, const char* format, ...);

/** A log function for hosts that cannot take a variadic one: (level, module, component, text), the text
 * one finished line of NUL-terminated UTF-8, valid during the call. Given with setLogLineFunction. */
typedef void (*LogLineFn)(int level, const char* module, const char* component, const char* text);

/** The callback record, copied by initialize: the three unused slots must be null. */
typedef struct InitializationStructure {
    void* reserved0;             /**< null */
    SendMessageFn sendMessageFn; /**< receives every message of the library; null: they are dropped */
    LogMessageFn logMessageFn;   /**< receives every log line; may be null */
    void* hostCallback3;         /**< null */
    void* hostCallback4;         /**< null */
} InitializationStructure;

/** Starts the library, once, on the main thread: `commandLine` is a \<CommandLineArguments/> document; the
 * record is copied. False when either is null or the library cannot start. */
ZIVO_C_API bool initialize(const char* commandLine, InitializationStructure* init);
/** Hands the library one message and returns the reply text; when *freeSlot comes back set, the host passes
 * the reply to it once done. Any thread. */
ZIVO_C_API const char* processMessage(const MessageStruct* message, FreeFn* freeSlot);
/** Deletes every view and stops the library, once, on the main thread; `argument` must not be null ("" will do). */
ZIVO_C_API bool finalize(const char* argument);
/** Gives the library a log line function before initialize: the library then formats every log line
 * itself (its own and the utility library's) and hands it to `function` instead of the record's
 * logMessageFn. NULL clears it. False, changing nothing, between an initialize that worked and
 * finalize. Main thread, like initialize. */
ZIVO_C_API bool setLogLineFunction(LogLineFn function);
/** Who sent the message the host's sendMessageFn is handling, when it is a page's message relayed by a
 * view: sets *instanceID to the view's instanceID and *origin to the sending page's origin (such as
 * "https://app.example:8443"; "null" for a page without one, "" when it is not known) and returns true;
 * the texts are valid until sendMessageFn returns. Outside such a call (the library's own messages and
 * notifications, another thread, after the callback) it sets both to NULL and returns false. Either
 * pointer may be NULL. */
ZIVO_C_API bool getPageMessageSender(const char** instanceID, const char** origin);
/** The library's own free function, the one it puts into free slots. */
ZIVO_C_API bool DeallocateMemoryFn(const void* block);

/** The type of initialize, for dlsym. */
typedef bool (*ZivoInitializeFn)(const char* commandLine, InitializationStructure* init);
/** The type of processMessage, for dlsym. */
typedef const char* (*ZivoProcessMessageFn)(const MessageStruct* message, FreeFn* freeSlot);
/** The type of finalize, for dlsym. */
typedef bool (*ZivoFinalizeFn)(const char* argument);
/** The type of setLogLineFunction, for dlsym. */
typedef bool (*ZivoSetLogLineFunctionFn)(LogLineFn function);
/** The type of getPageMessageSender, for dlsym. */
typedef bool (*ZivoGetPageMessageSenderFn)(const char** instanceID, const char** origin);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* ZIVO_ZIVO_H */
