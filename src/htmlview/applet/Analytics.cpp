// The analytics records' XML forms, built with XMLParser2 from a one-element skeleton.
#include "htmlview/applet/Analytics.h"

#include "utils/xml/XMLParser2.h"

namespace Analytics {

namespace {

using NorvUtils::XMLNodePtr;
using NorvUtils::XMLParser2;

using FieldList = std::vector<std::pair<const char*, const std::string*>>;

bool appendPair(AttributeList& list, const char* name, const char* value) {
    if (!name || !value) return false;
    try {
        list.emplace_back(name, value);
        return true;
    } catch (...) {
        return false;
    }
}

bool loadSkeleton(XMLParser2& document, const char* skeleton, XMLNodePtr& root) {
    return document.initWithXMLString(skeleton) && document.getRootNode(root);
}

// One child per field; fields that are empty are left out unless keepEmpty.
bool addFields(XMLParser2& document, XMLNodePtr root, const FieldList& fields, bool keepEmpty) {
    for (const auto& [name, value] : fields) {
        if (!keepEmpty && value->empty()) continue;
        if (!document.addChildToNode(name, *value, root)) return false;
    }
    return true;
}

// The "eventParamData" element, created with an empty text so that it never collapses to <x/>.
bool addParamData(XMLParser2& document, XMLNodePtr root, XMLNodePtr& paramData) {
    return document.addChildToNode("eventParamData", "", root, paramData);
}

bool addParams(XMLParser2& document, XMLNodePtr paramData, const AttributeList& pairs, const std::string& prefix) {
    for (const auto& [name, value] : pairs) {
        XMLNodePtr param = nullptr;
        if (!document.addChildToNode("eventParam", value, paramData, param)) return false;
        if (!document.addAttributeToNode(param, "name", prefix + name)) return false;
    }
    return true;
}

// The out text changes only when the whole document was written.
bool writeDocument(const XMLParser2& document, std::string& out) {
    std::string text;
    if (!document.getXMLString(text) || text.empty()) return false;
    out = std::move(text);
    return true;
}

}  // namespace

bool ULMEvent::addEventAttribute(const char* name, const char* value) {
    return appendPair(eventAttributes, name, value);
}

bool ULMEvent::addIngestAttribute(const char* name, const char* value) {
    return appendPair(ingestAttributes, name, value);
}

bool ULMEvent::toXMLString(std::string& out) const {
    try {
        XMLParser2 document;
        XMLNodePtr root = nullptr;
        if (!loadSkeleton(document, "<event/>", root)) return false;
        if (!addFields(document, root, {{"eventCode", &eventCode}}, true)) return false;
        const FieldList optional = {{"eventSubCode", &eventSubCode},
                                    {"userGuid", &userGuid},
                                    {"eventReqActionCode", &eventReqActionCode},
                                    {"userTID", &userTID},
                                    {"blob", &blob}};
        if (!addFields(document, root, optional, false)) return false;
        XMLNodePtr paramData = nullptr;
        if (!addParamData(document, root, paramData) || !addParams(document, paramData, eventAttributes, ""))
            return false;
        return writeDocument(document, out);
    } catch (...) {
        return false;
    }
}

bool ULMEvent::toIngestXMLString(std::string& out) {
    try {
        XMLParser2 document;
        XMLNodePtr root = nullptr;
        const bool loaded = loadSkeleton(document, "<event/>", root);

        // The ingest form has no field elements: the code fields travel as parameters.
        eventAttributes.emplace_back("event_code", eventCode);
        const FieldList codes = {{"event_subcode", &eventSubCode},
                                 {"userGuid", &userGuid},
                                 {"eventReqActionCode", &eventReqActionCode},
                                 {"userTID", &userTID},
                                 {"blob", &blob}};
        for (const auto& [name, value] : codes) {
            if (!value->empty()) eventAttributes.emplace_back(name, *value);
        }
        if (!loaded) return false;

        XMLNodePtr paramData = nullptr;
        if (!addParamData(document, root, paramData) || !addParams(document, paramData, eventAttributes, "rdx."))
            return false;
        if (ingestAttributes.size() < 4) {
            ingestAttributes.emplace_back("event.workflow", "Debug");
            ingestAttributes.emplace_back("event.subtype", "log");
            ingestAttributes.emplace_back("event.subcategory", "RDX");
            ingestAttributes.emplace_back("event.type", "debug");
        }
        if (!addParams(document, paramData, ingestAttributes, "")) return false;
        return writeDocument(document, out);
    } catch (...) {
        return false;
    }
}

bool IngestEvent::addEventAttribute(const char* name, const char* value) {
    return appendPair(eventAttributes, name, value);
}

bool IngestEvent::toXMLString(std::string& out) const {
    try {
        XMLParser2 document;
        XMLNodePtr root = nullptr;
        if (!loadSkeleton(document, "<event/>", root)) return false;
        if (!addFields(document, root, {{"projectName", &projectName}}, false)) return false;
        XMLNodePtr paramData = nullptr;
        if (!addParamData(document, root, paramData) || !addParams(document, paramData, eventAttributes, ""))
            return false;
        return writeDocument(document, out);
    } catch (...) {
        return false;
    }
}

bool ClientAppDescriptor::toXMLString(std::string& out) const {
    try {
        XMLParser2 document;
        XMLNodePtr root = nullptr;
        if (!loadSkeleton(document, "<ClientAppDescriptor/>", root)) return false;
        const FieldList fields = {
            {"clientAppName", &clientAppName}, {"clientAppVersion", &clientAppVersion}, {"ulmPrefix", &ulmPrefix}};
        if (!addFields(document, root, fields, true)) return false;
        return writeDocument(document, out);
    } catch (...) {
        return false;
    }
}

}  // namespace Analytics
