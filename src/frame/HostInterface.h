// The records and function types exchanged with the host across the C boundary (64-bit layout): the
// C declarations of zivo.h, with checks that their layout stays the one hosts were built against.
#pragma once

#include <cstddef>
#include <type_traits>

#include "utils/log/UtilsLog.h"
#include "zivo.h"

// The log function type is declared twice (for C hosts and for the utility library): they must agree.
static_assert(std::is_same_v<LogMessageFn, NorvUtils::HostLogFn>);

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
