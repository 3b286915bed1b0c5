#include "frame/MessageObject.h"

#include <iterator>
#include <string_view>
#include <vector>

#include "frame/CommandDocumentInternal.h"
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

MessageObject::MessageObject(std::string_view commandXML) : MessageObject() {
    if (commandXML.empty()) return;
    if (!ReadPlainCommand(commandXML, *this)) ReadCommandTree(commandXML, *this);
}

void ReadCommandTree(std::string_view commandXML, MessageObject& m) {
    XMLParser2 parser;
    if (!parser.initWithXMLString(commandXML)) return;

    // The fields are the direct children of the first command element: a payload that holds a
    // command of its own never supplies one. One pass over those children finds them all.
    static const std::vector<std::string> kNames(std::begin(kCommandFieldNames), std::end(kCommandFieldNames));
    const NorvUtils::XMLNodeList nodes =
        parser.getFirstChildElementsNamed(parser.getFirstElementNamed("command"), kNames);
    std::string* const texts[] = {&m.requestID,     &m.targetType,       &m.targetID,
                                  &m.targetVersion, &m.targetInstanceID, &m.sourceID,
                                  &m.sourceVersion, &m.sourceInstanceID, &m.message};
    static_assert(std::size(texts) == kCommandTextFields);
    for (size_t i = 0; i < std::size(texts); ++i) parser.getNodeValue(nodes[i], *texts[i]);

    if (XMLNodePtr payload = nodes[kCommandPayloadField]) {
        // The payload is written out again from the tree; it is never longer than the document by
        // much, so one block of that size takes it without regrowing (and copying) as it is written.
        m.xmlData.reserve(commandXML.size());
        parser.getNodeFirstChildString(payload, m.xmlData);
    }

    std::string flag;
    if (parser.getNodeValue(nodes[kCommandAsyncField], flag)) m.isAsync = flag == "true";
    flag.clear();
    if (parser.getNodeValue(nodes[kCommandLogField], flag)) m.enableLog = flag != "false";
    flag.clear();
    if (parser.getNodeValue(nodes[kCommandMainThreadField], flag)) m.mainThread = flag == "true";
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

// The document is written directly as the raw serializer would write it: one element per member
// with its text escaped the same way, and an XML payload's root written by the serializer itself.
std::string MessageObject::ConvertToXMLString(bool withXmlData) const {
    try {
        std::string text;
        text.reserve(512 + (withXmlData ? xmlData.size() + xmlData.size() / 8 : 0));
        text += "<?xml version=\"1.0\"?><command>";
        auto element = [&text](std::string_view name, const std::string& value) {
            text += '<';
            text += name;
            text += '>';
            XMLParser2::appendEscapedText(text, value);
            text += "</";
            text += name;
            text += '>';
        };
        element("requestID", requestID);
        element("targetType", targetType);
        element("targetID", targetID);
        element("targetVersion", targetVersion);
        element("targetInstanceID", targetInstanceID);
        element("sourceID", sourceID);
        element("sourceVersion", sourceVersion);
        element("sourceInstanceID", sourceInstanceID);
        element("message", message);
        const std::pair<std::string_view, bool> flags[] = {
            {"isAsync", isAsync},
            {"enableLog", enableLog},
            {"mainThread", mainThread},
            {"isMsgExternal", isMsgExternal},
            {"isInterProcessMsg", isInterProcessMsg},
            {"isInterCoreMsg", isInterCoreMsg},
        };
        for (const auto& [name, value] : flags) {
            text += '<';
            text += name;
            text += '>';
            text += boolText(value);
            text += "</";
            text += name;
            text += '>';
        }

        text += "<xmlData>";
        if (withXmlData && !xmlData.empty()) {
            XMLParser2 payload;
            XMLNodePtr payloadRoot = nullptr;
            if (!payload.initWithXMLString(xmlData) || !payload.getRootNode(payloadRoot) ||
                !payload.appendXMLStringOfNode(payloadRoot, text)) {
                XMLParser2::appendEscapedText(text, xmlData);
            }
        }
        text += "</xmlData></command>";
        return text;
    } catch (...) {
        return "<undefined/>";
    }
}

bool MessageObject::IsValidMessageStruct(const MessageStruct* record) {
    if (!record) return false;
    const char* const required[] = {record->targetType,       record->targetID, record->targetVersion,
                                    record->targetInstanceID, record->sourceID, record->sourceVersion,
                                    record->sourceInstanceID, record->message,  record->xmlData};
    for (const char* text : required) {
        if (!text) return false;
    }
    // A record that declares the request id must carry it; reading through a null pointer is never safe.
    if (record->version >= 2 && !record->requestID) return false;
    return true;
}
