// The host session: entry-point calls, the reply table and the records.
#include "core/HostSession.h"

#include <cstring>
#include <exception>

#include "core/CommandDocument.h"
#include "core/SessionCallbacks.h"

namespace zivo::host {

namespace {

// Preset in the free slot of processMessage, so a library that leaves the slot alone is noticed
// instead of its reply being freed with whatever the slot held.
bool presetSlotMarker(const void*) { return false; }

const EntryPoints kNoEntryPoints{};

template <typename Record, typename Method>
void notify(SessionObserver* observer, Method method, const Record& record) {
    if (!observer) return;
    try {
        (observer->*method)(record);
    } catch (...) {
        // The observer's fault must not travel back into the library.
    }
}

}  // namespace

HostSession::HostSession(std::shared_ptr<ZivoLibrary> library) : mLibrary(std::move(library)) {}

HostSession::~HostSession() { detail::SessionCallbacks::forget(this); }

const EntryPoints& HostSession::entryPoints() const noexcept {
    return mLibrary ? mLibrary->entryPoints() : kNoEntryPoints;
}

void HostSession::makeCurrent() noexcept { detail::SessionCallbacks::makeCurrent(this); }

bool HostSession::isCurrent() const noexcept { return detail::SessionCallbacks::isCurrent(this); }

InitializationStructure HostSession::callbackRecord() noexcept {
    InitializationStructure record{};
    record.sendMessageFn = &detail::SessionCallbacks::sendMessage;
    record.logMessageFn = &detail::SessionCallbacks::logMessage;
    return record;
}

bool HostSession::initialize(const std::string& commandLine) {
    if (!mLibrary) return false;
    makeCurrent();
    InitializationStructure record = callbackRecord();
    return entryPoints().initialize(commandLine.c_str(), &record);
}

bool HostSession::initialize(const AppletIdentity& identity) { return initialize(buildCommandLine(identity)); }

bool HostSession::finalize(const char* argument) {
    if (!mLibrary) return false;
    return entryPoints().finalize(argument);
}

SendResult HostSession::send(const MessageFields& message) {
    SendResult result;
    if (!mLibrary) {
        result.error = "no library loaded";
        return result;
    }
    const MessageRecord record(message);
    FreeFn slot = &presetSlotMarker;
    const char* reply = entryPoints().processMessage(record.get(), &slot);
    result.delivered = true;
    result.replyPointer = reply;
    result.replyWasNull = reply == nullptr;
    result.slotUntouched = slot == &presetSlotMarker;
    result.freeFn = result.slotUntouched ? nullptr : slot;
    try {
        if (reply) result.reply = reply;
    } catch (const std::exception& e) {
        result.error = std::string("cannot copy the reply: ") + e.what();
    }
    if (result.freeFn) {
        result.freeResult = result.freeFn(reply);
        result.freeCalled = true;
    }
    return result;
}

SendResult HostSession::sendCommand(const std::string& commandXml) {
    const CommandParseResult parsed = parseCommandDocument(commandXml);
    if (!parsed.ok) {
        SendResult result;
        result.error = parsed.error;
        return result;
    }
    return send(parsed.fields);
}

void HostSession::setReply(const std::string& name, const HostReply& reply) {
    std::lock_guard lock(mMutex);
    ReplyEntry entry;
    if (reply.text) entry.text = &mReplyTexts.emplace_back(*reply.text);
    entry.handFreeFunction = reply.handFreeFunction || reply.alsoCall;
    entry.alsoCall = reply.alsoCall;
    mReplies[name] = entry;
}

void HostSession::removeReply(const std::string& name) {
    std::lock_guard lock(mMutex);
    mReplies.erase(name);
}

void HostSession::clearReplies() {
    std::lock_guard lock(mMutex);
    mReplies.clear();
}

std::vector<RecordedMessage> HostSession::messages() const {
    std::lock_guard lock(mMutex);
    return mMessages;
}

std::vector<RecordedLog> HostSession::logs() const {
    std::lock_guard lock(mMutex);
    return mLogs;
}

std::vector<RecordedFreeCall> HostSession::freeCalls() const {
    std::lock_guard lock(mMutex);
    return mFreeCalls;
}

void HostSession::clearRecords() {
    std::lock_guard lock(mMutex);
    mMessages.clear();
    mLogs.clear();
    mFreeCalls.clear();
}

void HostSession::setKeepRecords(bool keep) {
    std::lock_guard lock(mMutex);
    mKeepRecords = keep;
}

void HostSession::setObserver(SessionObserver* observer) {
    std::lock_guard lock(mMutex);
    mObserver = observer;
}

const char* HostSession::answer(const MessageStruct* message, FreeFn* freeSlot) {
    RecordedMessage recorded;
    recorded.recordWasNull = message == nullptr;
    if (message) recorded.fields = readMessageStruct(*message);
    recorded.freeSlotWasNull = freeSlot && *freeSlot == nullptr;
    const char* senderInstanceID = nullptr;
    const char* senderOrigin = nullptr;
    if (entryPoints().getPageMessageSender && entryPoints().getPageMessageSender(&senderInstanceID, &senderOrigin)) {
        recorded.senderInstanceID = senderInstanceID ? senderInstanceID : "";
        recorded.senderOrigin = senderOrigin ? senderOrigin : "";
    }

    SessionObserver* observer = nullptr;
    const char* reply = nullptr;
    {
        std::lock_guard lock(mMutex);
        recorded.sequence = ++mSequence;
        const auto found = recorded.fields.message ? mReplies.find(*recorded.fields.message) : mReplies.end();
        if (found != mReplies.end() && found->second.text) {
            const ReplyEntry& entry = found->second;
            recorded.reply = *entry.text;
            if (entry.handFreeFunction && freeSlot) {
                auto block = std::make_unique<char[]>(entry.text->size() + 1);
                std::memcpy(block.get(), entry.text->c_str(), entry.text->size() + 1);
                reply = block.get();
                mOutstanding[reply] = OutstandingReply{std::move(block), *recorded.fields.message, entry.alsoCall};
                *freeSlot = &detail::SessionCallbacks::freeReply;
                recorded.freeFunctionHanded = true;
            } else {
                reply = entry.text->c_str();
            }
        }
        recorded.replyPointer = reply;
        if (mKeepRecords) mMessages.push_back(recorded);
        observer = mObserver;
    }
    notify(observer, &SessionObserver::onMessage, recorded);
    return reply;
}

void HostSession::recordLog(RecordedLog log) {
    SessionObserver* observer = nullptr;
    {
        std::lock_guard lock(mMutex);
        log.sequence = ++mSequence;
        if (mKeepRecords) mLogs.push_back(log);
        observer = mObserver;
    }
    notify(observer, &SessionObserver::onLog, log);
}

bool HostSession::releaseReply(const void* pointer) {
    RecordedFreeCall call;
    call.pointer = pointer;
    SessionObserver* observer = nullptr;
    OutstandingReply released;
    {
        std::lock_guard lock(mMutex);
        call.sequence = ++mSequence;
        const auto found = mOutstanding.find(pointer);
        if (found != mOutstanding.end()) {
            call.knownReply = true;
            call.message = found->second.message;
            released = std::move(found->second);
            mOutstanding.erase(found);
        }
        if (mKeepRecords) mFreeCalls.push_back(call);
        observer = mObserver;
    }
    // The block lives until here, so the chained function still sees valid text.
    if (released.alsoCall) released.alsoCall(pointer);
    notify(observer, &SessionObserver::onFreeCall, call);
    return call.knownReply;
}

}  // namespace zivo::host
