// What the programs that drive the library through its C ABI share: the library loaded with dlopen
// as a host loads it, a session that only counts (no records kept), the window for the views and
// the messages a host sends to them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "WebViewBenchSupport.h"
#include "core/HostSession.h"

namespace zivo::bench {

inline zivo::host::MessageFields toView(const std::string& name, const std::string& xmlData,
                                        const std::string& instanceID = "") {
    zivo::host::MessageFields fields;
    fields.targetType = "Applet";
    fields.targetID = "ZIVO";
    fields.targetInstanceID = instanceID;
    fields.sourceID = "Bench";
    fields.sourceVersion = "1.0";
    fields.sourceInstanceID = "bench-1";
    fields.message = name;
    fields.xmlData = xmlData;
    return fields;
}

class LibraryBenchHost {
public:
    // Null, with the reason on standard error, when GTK, the library or its initialize fail.
    static std::unique_ptr<LibraryBenchHost> start(const char* program, zivo::host::SessionObserver& observer) {
        if (!initToolkit()) {
            std::fprintf(stderr, "%s needs a display: run it under xvfb-run\n", program);
            return nullptr;
        }
        std::string error;
        auto library = zivo::host::ZivoLibrary::open(ZIVO_LIBRARY_PATH, error);
        if (!library) {
            std::fprintf(stderr, "cannot load %s: %s\n", ZIVO_LIBRARY_PATH, error.c_str());
            return nullptr;
        }
        auto host = std::unique_ptr<LibraryBenchHost>(new LibraryBenchHost(library, observer));
        zivo::host::AppletIdentity identity;
        identity.appletID = "ZIVO";
        if (!host->session.initialize(identity)) {
            std::fprintf(stderr, "failed: the library's initialize returned false\n");
            return nullptr;
        }
        host->window.emplace();
        std::snprintf(host->parent, sizeof host->parent, "0x%llx",
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(host->window->box)));
        return host;
    }

    ~LibraryBenchHost() {
        session.finalize("");
        session.setObserver(nullptr);
    }

    void createView(const std::string& id, const std::string& url) {
        session.send(toView("CreateView", "<data><instanceID>" + id + "</instanceID><parentViewPtr>" +
                                              std::string(parent) + "</parentViewPtr><initURL>" + url +
                                              "</initURL><callbackMessageName>ViewEvent</callbackMessageName></data>"));
    }
    void deleteView(const std::string& id) {
        session.send(toView("DeleteView", "<data><instanceID>" + id + "</instanceID></data>"));
    }

    zivo::host::HostSession session;

private:
    LibraryBenchHost(std::shared_ptr<zivo::host::ZivoLibrary> library, zivo::host::SessionObserver& observer)
        : session(std::move(library)) {
        session.setKeepRecords(false);
        session.setObserver(&observer);
    }

    std::optional<BenchWindow> window;
    char parent[32] = {};
};

}  // namespace zivo::bench
