// Loads libzivo.so into this process and finds the functions a host calls.
#pragma once

#include <memory>
#include <string>

#include "frame/EntryPoints.h"

namespace zivo::host {

using InitializeFn = decltype(&::initialize);
using ProcessMessageFn = decltype(&::processMessage);
using FinalizeFn = decltype(&::finalize);
using GetMessageManagerFn = decltype(&::GetMessageManager);
using GetPageMessageSenderFn = decltype(&::getPageMessageSender);

// The raw entry points; all set once a library has loaded, but for those an older library may lack
// (null then).
struct EntryPoints {
    InitializeFn initialize = nullptr;
    ProcessMessageFn processMessage = nullptr;
    FinalizeFn finalize = nullptr;
    FreeFn deallocateMemory = nullptr;
    GetMessageManagerFn getMessageManager = nullptr;
    GetPageMessageSenderFn getPageMessageSender = nullptr;  // may be null
};

inline constexpr const char* kGetMessageManagerSymbol = "_Z17GetMessageManagerv";

class ZivoLibrary {
public:
    // Null with `error` set when the file does not load or a symbol is missing. A path without "/" is
    // taken relative to the current directory, never searched for on the system's library path.
    static std::shared_ptr<ZivoLibrary> open(const std::string& path, std::string& error);

    ZivoLibrary(const ZivoLibrary&) = delete;
    ZivoLibrary& operator=(const ZivoLibrary&) = delete;
    // Keeps the library mapped: it and the toolkits it pulls in start threads and register types that
    // cannot be unloaded safely.
    ~ZivoLibrary() = default;

    const EntryPoints& entryPoints() const noexcept { return mEntryPoints; }
    const std::string& path() const noexcept { return mPath; }
    // The dlopen handle, for looking up further exported symbols.
    void* handle() const noexcept { return mHandle; }

private:
    ZivoLibrary(std::string path, void* handle, EntryPoints entryPoints)
        : mPath(std::move(path)), mHandle(handle), mEntryPoints(entryPoints) {}

    std::string mPath;
    void* mHandle = nullptr;
    EntryPoints mEntryPoints;
};

}  // namespace zivo::host
