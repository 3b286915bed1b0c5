// One session for the whole test process: the library keeps the callbacks it was given for as
// long as it is loaded, and it is never unloaded.
#include "support/StandInHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace zivo::test {

namespace {

// Filled once inside shared(). The pointer stays valid for the rest of the process, so methods
// dereference it without a check.
struct SharedSession {
    std::string loadError;
    host::HostSession* session = nullptr;
};

// C++ runs a static local's initialiser once even when threads race, so the library is opened by
// whichever call comes first.
SharedSession& shared() {
    // Never destroyed: the library may still call back while the process exits.
    static SharedSession* instance = [] {
        auto* created = new SharedSession;
        std::shared_ptr<host::ZivoLibrary> library = host::ZivoLibrary::open(ZIVO_LIBRARY_PATH, created->loadError);
        // The session is created even when the library did not load. loaded() can then ask it for
        // a null library, and loadError keeps the reason.
        created->session = new host::HostSession(std::move(library));
        return created;
    }();
    return *instance;
}

// Takes the records by value, so the filters below work on a copy and the session's own recordings
// stay complete.
template <typename Record, typename Predicate>
std::vector<Record> filtered(std::vector<Record> records, Predicate keep) {
    // remove_if moves the kept records to the front in their old order and erase cuts off the
    // rest: for names A, B, A and a filter on A, two records remain, oldest first.
    records.erase(std::remove_if(records.begin(), records.end(), [&](const Record& r) { return !keep(r); }),
                  records.end());
    return records;
}

}  // namespace

MessageFields makeMessage(const std::string& name, const std::string& xmlData, const std::string& targetType) {
    MessageFields fields;
    fields.targetType = targetType;
    fields.message = name;
    fields.xmlData = xmlData;
    return fields;
}

StandInHost::StandInHost() {
    // ADD_FAILURE does not stop the test, so one that needs the library has to check loaded()
    // itself.
    if (!loaded()) ADD_FAILURE() << "the stand-in host cannot load the library: " << loadError();
    reset();
}

bool StandInHost::loaded() const { return shared().session->library() != nullptr; }

const std::string& StandInHost::loadError() const { return shared().loadError; }

const host::EntryPoints& StandInHost::entryPoints() const { return shared().session->entryPoints(); }

InitializationStructure StandInHost::callbackRecord() { return host::HostSession::callbackRecord(); }

bool StandInHost::initialize(const std::string& commandLine) { return session().initialize(commandLine); }

bool StandInHost::initialize(const host::AppletIdentity& identity) { return session().initialize(identity); }

bool StandInHost::finalize(const char* argument) { return session().finalize(argument); }

SendResult StandInHost::send(const MessageFields& message) { return session().send(message); }

SendResult StandInHost::send(const std::string& name, const std::string& xmlData, const std::string& targetType) {
    return session().send(makeMessage(name, xmlData, targetType));
}

SendResult StandInHost::sendCommand(const std::string& commandXml) { return session().sendCommand(commandXml); }

// Both free function fields follow from `freeFn`: null means none is handed over.
void StandInHost::setReply(const std::string& name, const std::string& text, FreeFn freeFn) {
    host::HostReply reply;
    reply.text = text;
    reply.handFreeFunction = freeFn != nullptr;
    reply.alsoCall = freeFn;
    session().setReply(name, reply);
}

// Passes an untouched HostReply whose text is never assigned, unlike setReply(name, ""), which
// assigns an empty text.
void StandInHost::setNullReply(const std::string& name) { session().setReply(name, host::HostReply{}); }

void StandInHost::clearReplies() { session().clearReplies(); }

bool StandInHost::acceptFree(const void*) { return true; }

std::vector<RecordedMessage> StandInHost::messages() const { return shared().session->messages(); }

std::vector<RecordedLog> StandInHost::logs() const { return shared().session->logs(); }

std::vector<RecordedFreeCall> StandInHost::freeCalls() const { return shared().session->freeCalls(); }

std::vector<RecordedMessage> StandInHost::messagesNamed(const std::string& name) const {
    return filtered(messages(), [&](const RecordedMessage& m) { return m.fields.message == name; });
}

std::vector<RecordedLog> StandInHost::logsWithFormat(const std::string& format) const {
    return filtered(logs(), [&](const RecordedLog& l) { return l.format == format; });
}

// Compares the whole text, so a fragment of a log line finds nothing.
std::vector<RecordedLog> StandInHost::logsWithText(const std::string& text) const {
    return filtered(logs(), [&](const RecordedLog& l) { return l.text == text; });
}

// Separates one test from the next, since the session outlives every StandInHost. It does not call
// finalize(): a test that initialised the library has to do that itself.
void StandInHost::reset() {
    session().clearRecords();
    session().clearReplies();
    session().makeCurrent();
}

host::HostSession& StandInHost::session() { return *shared().session; }

}  // namespace zivo::test
