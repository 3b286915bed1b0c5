// Conversions between MessageFields and the C record.
#include "core/MessageFields.h"

#include <cstring>

namespace zivo::host {

namespace {

const char* pointerTo(const OptionalText& text) noexcept { return text ? text->c_str() : nullptr; }

}  // namespace

OptionalText copyText(const char* text) {
    if (!text) return std::nullopt;
    return std::string(text);
}

MessageFields readMessageStruct(const MessageStruct& record) {
    MessageFields fields;
    fields.version = record.version;
    fields.targetType = copyText(record.targetType);
    fields.targetID = copyText(record.targetID);
    fields.targetVersion = copyText(record.targetVersion);
    fields.targetInstanceID = copyText(record.targetInstanceID);
    fields.sourceID = copyText(record.sourceID);
    fields.sourceVersion = copyText(record.sourceVersion);
    fields.sourceInstanceID = copyText(record.sourceInstanceID);
    fields.message = copyText(record.message);
    fields.xmlData = copyText(record.xmlData);
    fields.isAsync = record.isAsync;
    fields.enableLog = record.enableLog;
    fields.mainThread = record.mainThread;
    fields.requestID = std::nullopt;
    fields.isMsgExternal = 0;
    fields.isInterProcessMsg = 0;
    fields.isInterCoreMsg = 0;
    if (record.version >= 2) {
        fields.requestID = copyText(record.requestID);
        fields.isMsgExternal = record.isMsgExternal;
    }
    if (record.version >= 3) {
        fields.isInterProcessMsg = record.isInterProcessMsg;
        fields.isInterCoreMsg = record.isInterCoreMsg;
    }
    return fields;
}

MessageRecord::MessageRecord(const MessageFields& fields) noexcept {
    std::memset(&mRecord, 0, sizeof mRecord);  // padding included, so records compare byte for byte
    mRecord.version = fields.version;
    mRecord.targetType = pointerTo(fields.targetType);
    mRecord.targetID = pointerTo(fields.targetID);
    mRecord.targetVersion = pointerTo(fields.targetVersion);
    mRecord.targetInstanceID = pointerTo(fields.targetInstanceID);
    mRecord.sourceID = pointerTo(fields.sourceID);
    mRecord.sourceVersion = pointerTo(fields.sourceVersion);
    mRecord.sourceInstanceID = pointerTo(fields.sourceInstanceID);
    mRecord.message = pointerTo(fields.message);
    mRecord.xmlData = pointerTo(fields.xmlData);
    mRecord.isAsync = fields.isAsync;
    mRecord.enableLog = fields.enableLog;
    mRecord.mainThread = fields.mainThread;
    // Fields past the declared version are written too: a reader must ignore them, and a test can
    // check that it does by filling them with values it would notice.
    mRecord.requestID = pointerTo(fields.requestID);
    mRecord.isMsgExternal = fields.isMsgExternal;
    mRecord.isInterProcessMsg = fields.isInterProcessMsg;
    mRecord.isInterCoreMsg = fields.isInterCoreMsg;
}

}  // namespace zivo::host
