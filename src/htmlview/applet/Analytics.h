// Records an applet fills and turns into XML for the host's analytics service. They hold no
// connection and send nothing themselves.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ZivoExport.h"

namespace Analytics {

// Ordered (name, value) pairs; duplicates are kept.
using AttributeList = std::vector<std::pair<std::string, std::string>>;

// An analytics event, written either in the event form or in the ingest form.
class ZIVO_EXPORT ULMEvent {
public:
    AttributeList eventAttributes;
    AttributeList ingestAttributes;  // only the ingest form carries these
    std::string eventCode;
    std::string eventSubCode;
    std::string userGuid;
    std::string eventReqActionCode;
    std::string userTID;
    std::string blob;

    // false, changing nothing, when either text is null.
    bool addEventAttribute(const char* name, const char* value);
    bool addIngestAttribute(const char* name, const char* value);

    // <event/> with the code fields and the event attributes.
    bool toXMLString(std::string& out) const;

    // <event/> holding only parameters: the event attributes and the code fields as "rdx." names, then
    // the ingest attributes. Records the code fields in eventAttributes and, while ingestAttributes
    // holds fewer than four pairs, the four default ingest pairs in ingestAttributes.
    bool toIngestXMLString(std::string& out);
};

// A plain ingest event of a project.
class ZIVO_EXPORT IngestEvent {
public:
    AttributeList eventAttributes;
    std::string projectName;

    bool addEventAttribute(const char* name, const char* value);
    bool toXMLString(std::string& out) const;
};

// The identity of the client application.
class ZIVO_EXPORT ClientAppDescriptor {
public:
    std::string clientAppName;
    std::string clientAppVersion;
    std::string ulmPrefix;

    bool toXMLString(std::string& out) const;
};

}  // namespace Analytics
