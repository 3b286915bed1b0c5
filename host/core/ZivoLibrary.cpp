// dlopen/dlsym with the loader's own description of what went wrong.
#include "core/ZivoLibrary.h"

#include <dlfcn.h>

#include <exception>

namespace zivo::host {

namespace {

std::string lastLoaderError() {
    const char* text = dlerror();
    return text ? text : "unknown loader error";
}

template <typename Fn>
bool lookUp(void* handle, const std::string& path, const char* symbol, Fn& target, std::string& error) {
    dlerror();  // a stale message must not be mistaken for this lookup's
    void* address = dlsym(handle, symbol);
    if (!address) {
        error = "library '" + path + "' does not export '" + symbol + "': " + lastLoaderError();
        return false;
    }
    target = reinterpret_cast<Fn>(address);
    return true;
}

}  // namespace

std::shared_ptr<ZivoLibrary> ZivoLibrary::open(const std::string& path, std::string& error) {
    try {
        if (path.empty()) {
            error = "no library path given";
            return nullptr;
        }
        const std::string loadPath = path.find('/') == std::string::npos ? "./" + path : path;
        void* handle = dlopen(loadPath.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            error = "cannot load library '" + path + "': " + lastLoaderError();
            return nullptr;
        }
        EntryPoints entryPoints;
        const bool complete = lookUp(handle, path, "initialize", entryPoints.initialize, error) &&
                              lookUp(handle, path, "processMessage", entryPoints.processMessage, error) &&
                              lookUp(handle, path, "finalize", entryPoints.finalize, error) &&
                              lookUp(handle, path, "DeallocateMemoryFn", entryPoints.deallocateMemory, error) &&
                              lookUp(handle, path, kGetMessageManagerSymbol, entryPoints.getMessageManager, error);
        if (!complete) return nullptr;  // left mapped: its constructors have run
        std::string optional;
        if (!lookUp(handle, path, "getPageMessageSender", entryPoints.getPageMessageSender, optional)) {
            entryPoints.getPageMessageSender = nullptr;
        }
        error.clear();
        return std::shared_ptr<ZivoLibrary>(new ZivoLibrary(path, handle, entryPoints));
    } catch (const std::exception& e) {
        error = "cannot load library '" + path + "': " + e.what();
        return nullptr;
    }
}

}  // namespace zivo::host
