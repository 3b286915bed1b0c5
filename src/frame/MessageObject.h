// The in-memory message and its two external forms: the MessageStruct record of the host boundary
// and the <command/> document used with pages.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ZivoExport.h"
#include "frame/HostInterface.h"

class ZIVO_EXPORT MessageObject {
public:
    std::string targetType = "Invalid";
    std::string targetID;
    std::string targetVersion;
    std::string targetInstanceID;
    std::string sourceID;
    std::string sourceVersion;
    std::string sourceInstanceID;
    std::string requestID;
    std::string message;
    std::string xmlData;
    bool isAsync = false;
    bool enableLog = true;
    bool mainThread = false;
    bool isMsgExternal = false;
    bool isInterProcessMsg = false;
    bool isInterCoreMsg = false;

    MessageObject();
    explicit MessageObject(std::string_view commandXML);
    explicit MessageObject(const MessageStruct* record);
    MessageObject(const MessageObject& other);
    MessageObject& operator=(const MessageObject& other);
    ~MessageObject();

    // Fills the object's own record; its pointers stay valid until the object or one of its strings changes.
    const MessageStruct* convertToMessageStruct() const;
    // The <command/> document as text; "<undefined/>" if it cannot be built.
    std::string ConvertToXMLString(bool withXmlData) const;

    static bool IsValidMessageStruct(const MessageStruct* record);

private:
    void copyMembers(const MessageObject& other);

    std::unique_ptr<MessageStruct> mRecord;
};
