#include "clients/LocalConfigReaderInternal.h"

#include <utf8proc.h>

#include <cstdint>

#include "utils/xml/XMLParser2.h"

namespace zivo::clients {

namespace {

using NorvUtils::XMLNodeList;
using NorvUtils::XMLNodePtr;
using NorvUtils::XMLParser2;

bool IsNameStart(std::int32_t c) {
    return c == ':' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameCharacter(std::int32_t c) {
    return IsNameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// Summary elements are named after attribute values of the file; a value that is no XML name would
// make the summary unreadable, so such an element is left out.
bool IsSummaryElementName(const std::string& name) {
    if (name.empty()) return false;
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(name.data());
    utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(name.size());
    bool first = true;
    while (left > 0) {
        utf8proc_int32_t c = 0;
        const utf8proc_ssize_t used = utf8proc_iterate(bytes, left, &c);
        if (used <= 0) return false;
        if (first ? !IsNameStart(c) : !IsNameCharacter(c)) return false;
        first = false;
        bytes += used;
        left -= used;
    }
    return true;
}

std::string NameAttribute(const XMLParser2& document, XMLNodePtr node) {
    const NorvUtils::XMLStringMap attributes = document.getAttrsMapOfNode(node);
    const auto name = attributes.find("name");
    return name == attributes.end() ? std::string() : name->second;
}

// A child of the summary node, or null when the name cannot be an element name or there is no parent.
XMLNodePtr AddSummaryChild(XMLParser2& summary, XMLNodePtr parent, const std::string& name, const std::string& text) {
    XMLNodePtr child = nullptr;
    if (parent && IsSummaryElementName(name)) summary.addChildToNode(name, text, parent, child);
    return child;
}

void ReadNamespaces(const XMLParser2& file, ConfigTable& configs, XMLParser2& summary, XMLNodePtr summaryConfigs) {
    int count = 0;
    for (XMLNodePtr space : file.getNodeListForXQuery("//WEXAConfig/config/namespace", &count)) {
        const std::string spaceName = NameAttribute(file, space);
        XMLNodePtr summarySpace = AddSummaryChild(summary, summaryConfigs, spaceName, "");
        int entryCount = 0;
        const XMLNodeList entries = file.getChildrenNodeList(space, &entryCount);
        if (entries.empty()) continue;
        std::map<std::string, std::string>& values = configs[spaceName];
        for (XMLNodePtr entry : entries) {
            // Text between entries, comments and empty elements have no first child and are skipped.
            std::string value;
            if (!file.getNodeXMLString(entry, value) || value.empty()) continue;
            const std::string entryName = NameAttribute(file, entry);
            values.emplace(entryName, value);
            AddSummaryChild(summary, summarySpace, entryName, value);
        }
    }
}

void ReadRedirections(const XMLParser2& file, RedirectionTable& redirections, XMLParser2& summary,
                      XMLNodePtr summaryRoot) {
    if (XMLNodePtr section = file.getNodeForXQuery("//WEXAConfig/redirections")) {
        summary.addChildToNode(section, summaryRoot);
    }
    int count = 0;
    for (XMLNodePtr link : file.getNodeListForXQuery("//WEXAConfig/redirections/hostRedirections/link", &count)) {
        std::string from;
        std::string to;
        if (!file.stringValueForXQuery("from", from, link) || !file.stringValueForXQuery("to", to, link)) continue;
        if (from.empty() || to.empty()) continue;
        redirections.emplace(from, to);
    }
}

// Keys already present keep their values.
void MergeInto(ConfigTable& configs, ConfigTable&& read) {
    for (auto& [space, values] : read) {
        std::map<std::string, std::string>& target = configs[space];
        for (auto& [name, value] : values) target.emplace(name, std::move(value));
    }
}

}  // namespace

bool ReadLocalConfig(const std::string& text, ConfigTable& configs, RedirectionTable& redirections,
                     std::string& summary) {
    summary = kEmptyLocalConfigSummary;
    XMLParser2 file;
    if (!file.initWithXMLString(text)) return false;

    XMLParser2 summaryDocument;
    XMLNodePtr summaryRoot = nullptr;
    XMLNodePtr summaryConfigs = nullptr;
    if (!summaryDocument.initWithXMLString("<data/>") || !summaryDocument.getRootNode(summaryRoot) ||
        !summaryDocument.addChildToNode("configs", "", summaryRoot, summaryConfigs)) {
        return false;
    }

    // Read into fresh tables first, so that a failure half-way leaves the caller's tables as they were.
    ConfigTable readConfigs;
    RedirectionTable readRedirections;
    ReadNamespaces(file, readConfigs, summaryDocument, summaryConfigs);
    ReadRedirections(file, readRedirections, summaryDocument, summaryRoot);

    std::string written;
    if (!summaryDocument.getXMLString(written)) return false;
    MergeInto(configs, std::move(readConfigs));
    redirections.merge(readRedirections);
    summary = std::move(written);
    return true;
}

}  // namespace zivo::clients
