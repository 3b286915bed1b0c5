#include "frame/MessageObject.h"

#include "utils/xml/XMLParser2.h"

using NorvUtils::XMLNodePtr;
using NorvUtils::XMLParser2;

namespace {

const char* boolText(bool value) { return value ? "true" : "false"; }

}  // namespace

MessageObject::MessageObject() : mRecord(new MessageStruct{}) {}

MessageObject::MessageObject(const MessageStruct* record) : MessageObject() {
    targetType = record->targetType;
    targetID = record->targetID;
    targetVersion = record->targetVersion;
    targetInstanceID = record->targetInstanceID;
    sourceID = record->sourceID;
    sourceVersion = record->sourceVersion;
    sourceInstanceID = record->sourceInstanceID;
    message = record->message;
    xmlData = record->xmlData;
    isAsync = record->isAsync != 0;
    enableLog = record->enableLog != 0;
    mainThread = record->mainThread != 0;
    if (record->version >= 2) {
        if (record->requestID) requestID = record->requestID;
        isMsgExternal = record->isMsgExternal != 0;
    }
    if (record->version >= 3) {
        isInterProcessMsg = record->isInterProcessMsg != 0;
        isInterCoreMsg = record->isInterCoreMsg != 0;
    }
}

MessageObject::MessageObject(const std::string& commandXML) : MessageObject() {
    if (commandXML.empty()) return;
    XMLParser2 parser;
    if (!parser.initWithXMLString(commandXML)) return;

    struct Field {
        const char* query;
        std::string* member;
    };
    const Field fields[] = {
        {"//command/requestID", &requestID},
        {"//command/targetType", &targetType},
        {"//command/targetID", &targetID},
        {"//command/targetVersion", &targetVersion},
        {"//command/targetInstanceID", &targetInstanceID},
        {"//command/sourceID", &sourceID},
        {"//command/sourceVersion", &sourceVersion},
        {"//command/sourceInstanceID", &sourceInstanceID},
        {"//command/message", &message},
    };
    for (const Field& field : fields) parser.stringValueForXQuery(field.query, *field.member);

    if (XMLNodePtr payload = parser.getNodeForXQuery("//command/xmlData")) {
        parser.getNodeFirstChildString(payload, xmlData);
    }

    std::string flag;
    if (parser.stringValueForXQuery("//command/isAsync", flag)) isAsync = flag == "true";
    flag.clear();
    if (parser.stringValueForXQuery("//command/enableLog", flag)) enableLog = flag != "false";
    flag.clear();
    if (parser.stringValueForXQuery("//command/mainThread", flag)) mainThread = flag == "true";
}

MessageObject::MessageObject(const MessageObject& other) : MessageObject() { copyMembers(other); }

MessageObject& MessageObject::operator=(const MessageObject& other) {
    if (this != &other) copyMembers(other);
    return *this;
}

MessageObject::~MessageObject() = default;

void MessageObject::copyMembers(const MessageObject& other) {
    targetType = other.targetType;
    targetID = other.targetID;
    targetVersion = other.targetVersion;
    targetInstanceID = other.targetInstanceID;
    sourceID = other.sourceID;
    sourceVersion = other.sourceVersion;
    sourceInstanceID = other.sourceInstanceID;
    requestID = other.requestID;
    message = other.message;
    xmlData = other.xmlData;
    isAsync = other.isAsync;
    enableLog = other.enableLog;
    mainThread = other.mainThread;
    isMsgExternal = other.isMsgExternal;
    isInterProcessMsg = other.isInterProcessMsg;
    isInterCoreMsg = other.isInterCoreMsg;
}

const MessageStruct* MessageObject::convertToMessageStruct() const {
    MessageStruct& record = *mRecord;
    record.version = 3;
    record.targetType = targetType.c_str();
    record.targetID = targetID.c_str();
    record.targetVersion = targetVersion.c_str();
    record.targetInstanceID = targetInstanceID.c_str();
    record.sourceID = sourceID.c_str();
    record.sourceVersion = sourceVersion.c_str();
    record.sourceInstanceID = sourceInstanceID.c_str();
    record.message = message.c_str();
    record.xmlData = xmlData.c_str();
    record.isAsync = isAsync;
    record.enableLog = enableLog;
    record.mainThread = mainThread;
    record.requestID = requestID.c_str();
    record.isMsgExternal = isMsgExternal;
    record.isInterProcessMsg = isInterProcessMsg;
    record.isInterCoreMsg = isInterCoreMsg;
    return &record;
}

std::string MessageObject::ConvertToXMLString(bool withXmlData) const {
    try {
        XMLParser2 parser;
        XMLNodePtr root = nullptr;
        if (!parser.initWithXMLString("<command/>") || !parser.getRootNode(root)) return "<undefined/>";

        const std::pair<const char*, const std::string*> texts[] = {
            {"requestID", &requestID},
            {"targetType", &targetType},
            {"targetID", &targetID},
            {"targetVersion", &targetVersion},
            {"targetInstanceID", &targetInstanceID},
            {"sourceID", &sourceID},
            {"sourceVersion", &sourceVersion},
            {"sourceInstanceID", &sourceInstanceID},
            {"message", &message},
        };
        for (const auto& [name, value] : texts) parser.addChildToNode(name, *value, root);
        const std::pair<const char*, bool> flags[] = {
            {"isAsync", isAsync},
            {"enableLog", enableLog},
            {"mainThread", mainThread},
            {"isMsgExternal", isMsgExternal},
            {"isInterProcessMsg", isInterProcessMsg},
            {"isInterCoreMsg", isInterCoreMsg},
        };
        for (const auto& [name, value] : flags) parser.addChildToNode(name, boolText(value), root);
        XMLNodePtr payloadNode = nullptr;
        parser.addChildToNode("xmlData", "", root, payloadNode);

        if (withXmlData && !xmlData.empty() && payloadNode) {
            XMLParser2 payload;
            XMLNodePtr payloadRoot = nullptr;
            if (payload.initWithXMLString(xmlData) && payload.getRootNode(payloadRoot)) {
                parser.addChildToNode(payloadRoot, payloadNode);
            } else {
                parser.setValueForXQuery("//command/xmlData", xmlData);
            }
        }

        std::string text;
        parser.getXMLString(text);
        return text;
    } catch (...) {
        return "<undefined/>";
    }
}

bool MessageObject::IsValidMessageStruct(const MessageStruct* record) {
    if (!record) return false;
    const char* const required[] = {record->targetType,       record->targetID,      record->targetVersion,
                                    record->targetInstanceID, record->sourceID,      record->sourceVersion,
                                    record->sourceInstanceID, record->message,       record->xmlData};
    for (const char* text : required) {
        if (!text) return false;
    }
    // A record that declares the request id must carry it; reading through a null pointer is never safe.
    if (record->version >= 2 && !record->requestID) return false;
    return true;
}
