// The in-memory message and its two external forms: the MessageStruct record of the host boundary
// and the <command/> document used with pages.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ZivoExport.h"
#include "frame/HostInterface.h"

// A message with its fields as strings and flags, readable from and convertible to both external forms.
class ZIVO_EXPORT MessageObject {
public:
    std::string targetType = "Invalid";  // the kind of receiver (frame/TargetTypes.h); "Invalid" until set
    std::string targetID;                // the receiving applet's id
    std::string targetVersion;           // the receiving applet's version
    std::string targetInstanceID;        // the receiving instance, such as a view's id
    std::string sourceID;                // the sender's id
    std::string sourceVersion;           // the sender's version
    std::string sourceInstanceID;        // the sender's instance id
    std::string requestID;               // pairs an answer with its request
    std::string message;                 // the message name
    std::string xmlData;                 // the payload, an XML text
    bool isAsync = false;                // an asynchronous message
    bool enableLog = true;               // the sender's logging flag
    bool mainThread = false;             // the sender asks for handling on the main thread
    bool isMsgExternal = false;          // the "external message" flag of MessageStruct
    bool isInterProcessMsg = false;      // the "inter-process" flag of MessageStruct
    bool isInterCoreMsg = false;         // the "inter-core" flag of MessageStruct

    MessageObject();
    // Reads a <command/> document; an empty or unreadable text leaves the defaults.
    explicit MessageObject(std::string_view commandXML);
    // Copies the texts and flags of a record (see IsValidMessageStruct).
    explicit MessageObject(const MessageStruct* record);
    // Copies every field; the copy has a record of its own.
    MessageObject(const MessageObject& other);
    // Copies every field of `other`.
    MessageObject& operator=(const MessageObject& other);
    ~MessageObject();

    // Fills the object's own record; its pointers stay valid until the object or one of its strings changes.
    const MessageStruct* convertToMessageStruct() const;
    // The <command/> document as text; "<undefined/>" if it cannot be built.
    std::string ConvertToXMLString(bool withXmlData) const;

    // True when `record` is not null and none of its texts is null (from version 2, requestID included).
    static bool IsValidMessageStruct(const MessageStruct* record);

private:
    void copyMembers(const MessageObject& other);

    std::unique_ptr<MessageStruct> mRecord;
};
