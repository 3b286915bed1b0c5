// A host session: drives a loaded libzivo.so through its entry points the way a host application
// does, answers the library's requests from a reply table and records everything the library does
// through the callbacks it was given.
//
// The callbacks are plain C functions without a context pointer, so they reach one process-wide
// current session: the one that last called initialize() or makeCurrent(). They may arrive on any
// thread; all state they touch is guarded.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/CommandLine.h"
#include "core/MessageFields.h"
#include "core/SessionRecords.h"
#include "core/ZivoLibrary.h"

namespace zivo::host {

namespace detail {
struct SessionCallbacks;
}

// The host's answer to a library request of one name.
struct HostReply {
    OptionalText text;              // null: answer with a null pointer
    bool handFreeFunction = false;  // put the session's free function in the slot with a fresh copy
    FreeFn alsoCall = nullptr;      // called by that free function on the same pointer, after recording
};

class HostSession {
public:
    // A null library gives a session whose calls fail with an error.
    explicit HostSession(std::shared_ptr<ZivoLibrary> library);
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    const std::shared_ptr<ZivoLibrary>& library() const noexcept { return mLibrary; }
    // All null when no library is loaded.
    const EntryPoints& entryPoints() const noexcept;

    void makeCurrent() noexcept;
    bool isCurrent() const noexcept;

    // The record initialize() hands over: this process's send callback and log function.
    static InitializationStructure callbackRecord() noexcept;

    // Makes this session current and calls `initialize`; false when it returns false or no library.
    bool initialize(const std::string& commandLine);
    bool initialize(const AppletIdentity& identity);
    // Null is passed through as null.
    bool finalize(const char* argument);

    SendResult send(const MessageFields& message);
    // Parses a <command/> document and sends it; a document that does not parse is not sent.
    SendResult sendCommand(const std::string& commandXml);

    void setReply(const std::string& name, const HostReply& reply);
    void removeReply(const std::string& name);
    void clearReplies();

    std::vector<RecordedMessage> messages() const;
    std::vector<RecordedLog> logs() const;
    std::vector<RecordedFreeCall> freeCalls() const;
    void clearRecords();
    // Off: records only reach the observer, so a long session does not grow.
    void setKeepRecords(bool keep);
    // Not owned; null stops notifications.
    void setObserver(SessionObserver* observer);

private:
    friend struct detail::SessionCallbacks;

    struct ReplyEntry {
        const std::string* text = nullptr;  // into mReplyTexts; null answers null
        bool handFreeFunction = false;
        FreeFn alsoCall = nullptr;
    };
    struct OutstandingReply {
        std::unique_ptr<char[]> block;
        std::string message;
        FreeFn alsoCall = nullptr;
    };

    // Called by the callbacks, with the routing lock held.
    const char* answer(const MessageStruct* message, FreeFn* freeSlot);
    void recordLog(RecordedLog log);
    bool releaseReply(const void* pointer);

    const std::shared_ptr<ZivoLibrary> mLibrary;
    mutable std::mutex mMutex;
    uint64_t mSequence = 0;
    bool mKeepRecords = true;
    SessionObserver* mObserver = nullptr;
    std::map<std::string, ReplyEntry> mReplies;
    // Reply texts stay put for the life of the session: the library reads a reply after the callback
    // has returned, possibly while the table changes.
    std::list<std::string> mReplyTexts;
    std::map<const void*, OutstandingReply> mOutstanding;
    std::vector<RecordedMessage> mMessages;
    std::vector<RecordedLog> mLogs;
    std::vector<RecordedFreeCall> mFreeCalls;
};

}  // namespace zivo::host
