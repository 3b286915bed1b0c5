#include "clients/LocalConfigReaderInternal.h"

#include "utils/xml/XMLParser2.h"
#include "utils/xml/XmlName.h"

namespace zivo::clients {

namespace {

using NorvUtils::XMLNodeList;
using NorvUtils::XMLNodePtr;
using NorvUtils::XMLParser2;

std::string NameAttribute(const XMLParser2& document, XMLNodePtr node) {
    const NorvUtils::XMLStringMap attributes = document.getAttrsMapOfNode(node);
    const auto name = attributes.find("name");
    return name == attributes.end() ? std::string() : name->second;
}

// A child of the summary node, or null when the name cannot be an element name or there is no parent.
// Summary elements are named after attribute values of the file; a value that is no XML name would
// make the summary unreadable, so such an element is left out.
XMLNodePtr AddSummaryChild(XMLParser2& summary, XMLNodePtr parent, const std::string& name, const std::string& text) {
    XMLNodePtr child = nullptr;
    if (parent && NorvUtils::IsXmlName(name)) summary.addChildToNode(name, text, parent, child);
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
