// A host built only against the installed library: headers, zivo.pc or the CMake package, and the
// SONAME at run time. It loads the library it is linked to (libzivo.so.0, or the SONAME given as its
// argument: libzivo-gtk3.so.0) with dlopen as hosts do, initialises it, passes a message
// in through processMessage, has the manager from GetMessageManager send one out to its callback,
// and finalises it. The message record is built with the linked MessageObject.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "frame/AppletMessageManager.h"
#include "frame/HostInterface.h"
#include "frame/MessageObject.h"

namespace {

using Initialize = bool (*)(const char*, InitializationStructure*);
using Process = const char* (*)(const MessageStruct*, FreeFn*);
using Finalize = bool (*)(const char*);
using GetManager = AppletMessageManager* (*)();

std::string gReceived;

const char* receive(const MessageStruct* message, FreeFn* freeSlot) {
    if (freeSlot) *freeSlot = nullptr;
    if (message && message->message) gReceived = message->message;
    return "Success";
}

bool fail(const char* what) {
    std::fprintf(stderr, "consumer: %s\n", what);
    return false;
}

bool run(const char* soname) {
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library) return fail(dlerror());
    auto initialize = reinterpret_cast<Initialize>(dlsym(library, "initialize"));
    auto process = reinterpret_cast<Process>(dlsym(library, "processMessage"));
    auto finalize = reinterpret_cast<Finalize>(dlsym(library, "finalize"));
    auto getManager = reinterpret_cast<GetManager>(dlsym(library, "_Z17GetMessageManagerv"));
    if (!initialize || !process || !finalize || !getManager) return fail("an entry point is missing");

    InitializationStructure init{};
    init.sendMessageFn = receive;
    if (!initialize("<CommandLineArguments><appletID>Consumer</appletID></CommandLineArguments>", &init)) {
        return fail("initialize failed");
    }
    MessageObject message;
    message.targetType = "Applet";
    message.message = "UserContextData";
    message.xmlData = "<context/>";
    FreeFn slot = nullptr;
    const char* reply = process(message.convertToMessageStruct(), &slot);
    const bool accepted = reply && std::strcmp(reply, "Success") == 0;
    if (slot) slot(reply);
    if (!accepted) return fail("processMessage did not answer \"Success\"");

    AppletMessageManager* manager = getManager();
    if (!manager) return fail("GetMessageManager gave no manager");
    manager->sendAsyncMessageToContainer("ConsumerHello", "<hello/>");
    if (gReceived != "ConsumerHello") return fail("the host callback did not get the library's message");
    if (!finalize("")) return fail("finalize failed");
    std::printf("consumer: initialize, processMessage, GetMessageManager, finalize: ok\n");
    return true;
}

}  // namespace

int main(int argc, char** argv) { return run(argc > 1 ? argv[1] : "libzivo.so.0") ? 0 : 1; }
