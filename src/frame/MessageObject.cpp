#include "frame/MessageObject.h"

#include <iterator>
#include <string_view>
#include <vector>

#include "frame/CommandDocumentInternal.h"
#include "frame/MessageFieldsInternal.h"
#include "utils/xml/XMLParser2.h"

using NorvUtils::XMLNodePtr;
using NorvUtils::XMLParser2;
using zivo::frame::kMessageFlags;
using zivo::frame::kMessagePayloadText;
using zivo::frame::kMessageTexts;
using zivo::frame::MessageFlag;
using zivo::frame::MessageText;
using zivo::frame::ReadCommandTree;
using zivo::frame::ReadPlainCommand;
using zivo::frame::RecordCarries;

namespace {

const char* boolText(bool value) { return value ? "true" : "false"; }

}  // namespace

MessageObject::MessageObject() : mRecord(new MessageStruct{}) {}

MessageObject::MessageObject(const MessageStruct* record) : MessageObject() {
    // A field past the record's declared version is never read.
    for (const MessageText& field : kMessageTexts) {
        if (!RecordCarries(*record, field)) continue;
        if (const char* text = record->*field.recordMember) this->*field.member = text;
    }
    for (const MessageFlag& field : kMessageFlags) {
        if (RecordCarries(*record, field)) this->*field.member = record->*field.recordMember != 0;
    }
}

MessageObject::MessageObject(std::string_view commandXML) : MessageObject() {
    if (commandXML.empty()) return;
    if (!ReadPlainCommand(commandXML, *this)) ReadCommandTree(commandXML, *this);
}

void zivo::frame::ReadCommandTree(std::string_view commandXML, MessageObject& m) {
    XMLParser2 parser;
    if (!parser.initWithXMLString(commandXML)) return;

    // The fields are the direct children of the first command element: a payload that holds a
    // command of its own never supplies one. One pass over those children finds them all.
    static const std::vector<std::string> kNames(std::begin(kCommandFieldNames), std::end(kCommandFieldNames));
    const NorvUtils::XMLNodeList nodes =
        parser.getFirstChildElementsNamed(parser.getFirstElementNamed("command"), kNames);
    for (size_t i = 0; i < kCommandTextFields; ++i) parser.getNodeValue(nodes[i], m.*kMessageTexts[i].member);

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
    for (const MessageText& field : kMessageTexts) this->*field.member = other.*field.member;
    for (const MessageFlag& field : kMessageFlags) this->*field.member = other.*field.member;
}

const MessageStruct* MessageObject::convertToMessageStruct() const {
    MessageStruct& record = *mRecord;
    record.version = 3;
    for (const MessageText& field : kMessageTexts) record.*field.recordMember = (this->*field.member).c_str();
    for (const MessageFlag& field : kMessageFlags) record.*field.recordMember = this->*field.member;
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
        for (std::size_t i = 0; i < kMessagePayloadText; ++i) {
            element(kMessageTexts[i].name, this->*kMessageTexts[i].member);
        }
        for (const MessageFlag& field : kMessageFlags) {
            text += '<';
            text += field.name;
            text += '>';
            text += boolText(this->*field.member);
            text += "</";
            text += field.name;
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
    // Every text the record declares must be there (the request id from version 2 on): reading
    // through a null pointer is never safe.
    for (const MessageText& field : kMessageTexts) {
        if (RecordCarries(*record, field) && !(record->*field.recordMember)) return false;
    }
    return true;
}
