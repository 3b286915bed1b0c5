// The records and function types exchanged with the host across the C boundary (64-bit layout).
#pragma once

#include <cstddef>
#include <cstdint>

#include "utils/log/UtilsLog.h"

extern "C" {

// Releases a block handed over with a text; the type of every free-function slot, in both directions.
typedef bool (*FreeFn)(const void* block);

struct MessageStruct {
    int32_t version;  // 1, 2 or 3: the reader never looks past the fields of the declared version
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
    const char* requestID;      // from version 2
    uint8_t isMsgExternal;      // from version 2
    uint8_t isInterProcessMsg;  // from version 3
    uint8_t isInterCoreMsg;     // from version 3
};

// The host's send callback: a filled record valid during the call, and a free slot preset to null.
typedef const char* (*SendMessageFn)(const MessageStruct* message, FreeFn* freeSlot);

typedef NorvUtils::HostLogFn LogMessageFn;

struct InitializationStructure {
    void* reserved0;
    SendMessageFn sendMessageFn;
    LogMessageFn logMessageFn;
    void* hostCallback3;
    void* hostCallback4;
};

}  // extern "C"

static_assert(sizeof(MessageStruct) == 104);
static_assert(offsetof(MessageStruct, targetType) == 8);
static_assert(offsetof(MessageStruct, xmlData) == 72);
static_assert(offsetof(MessageStruct, isAsync) == 80);
static_assert(offsetof(MessageStruct, mainThread) == 82);
static_assert(offsetof(MessageStruct, requestID) == 88);
static_assert(offsetof(MessageStruct, isMsgExternal) == 96);
static_assert(offsetof(MessageStruct, isInterCoreMsg) == 98);
static_assert(sizeof(InitializationStructure) == 40);
static_assert(offsetof(InitializationStructure, sendMessageFn) == 8);
static_assert(offsetof(InitializationStructure, hostCallback4) == 32);
