// A host built only against the installed headers: it loads the installed libzivo.so with dlopen,
// initialises it, sends one message and finalises it.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "frame/HostInterface.h"
#include "frame/MessageObject.h"

using Initialize = bool (*)(const char*, InitializationStructure*);
using Process = const char* (*)(const MessageStruct*, FreeFn*);
using Finalize = bool (*)(const char*);

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    auto initialize = reinterpret_cast<Initialize>(dlsym(library, "initialize"));
    auto process = reinterpret_cast<Process>(dlsym(library, "processMessage"));
    auto finalize = reinterpret_cast<Finalize>(dlsym(library, "finalize"));
    if (!initialize || !process || !finalize || !dlsym(library, "_Z17GetMessageManagerv")) return 1;

    InitializationStructure init{};
    if (!initialize("<CommandLineArguments><appletID>Consumer</appletID></CommandLineArguments>", &init)) return 1;
    MessageStruct record{};
    record.version = 3;
    record.targetType = "Applet";
    record.targetID = record.targetVersion = record.targetInstanceID = "";
    record.sourceID = record.sourceVersion = record.sourceInstanceID = record.requestID = "";
    record.message = "UserContextData";
    record.xmlData = "<context/>";
    FreeFn slot = nullptr;
    const char* reply = process(&record, &slot);
    const bool ok = reply && std::strcmp(reply, "Success") == 0;
    if (slot) slot(reply);
    std::printf("reply: %s\n", ok ? "Success" : "unexpected");
    return ok && finalize("") ? 0 : 1;
}
