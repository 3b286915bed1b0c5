// XMLParser1: its lifetime, the load from text and the "not initialized" guard.
#include "utils/xml/XMLParser1.h"

#include <exception>

#include "utils/xml/XMLParser1Internal.h"
#include "utils/xml/XmlLimitsInternal.h"

namespace xml = zivo::utils::xml;

namespace NorvUtils {

XMLParser1::XMLParser1() : mOwned(std::make_unique<detail::XMLParser1Owned>()) {}

XMLParser1::XMLParser1(Logger* logger) : XMLParser1() { mLogger = logger; }

XMLParser1::~XMLParser1() {
    mOwned.reset();  // before the document: the kept nodes still point into it
    xmlFreeDoc(mDocument);
}

bool XMLParser1::isInvalidAccess() const {
    if (mDocument) return false;
    XMLPARSER1_LOG(kLogDebug, "XML Not initialized");
    return true;
}

void XMLParser1::takeDocument(_xmlDoc* document) noexcept {
    mOwned->adoptInto(document);
    mDocument = document;
}

bool XMLParser1::initWithXMLString(const std::string& text) {
    if (mDocument) {
        XMLPARSER1_LOG(kLogWarning, "Error Description : XML is already initialized, tring to initilize again.");
        return false;
    }
    try {
        if (xml::limits::AttributesExceed(text, xml::limits::kMaxAttributesPerElement)) {
            XMLPARSER1_LOG(kLogWarning, "Refused the XML text: an element has more than %zu attributes",
                           xml::limits::kMaxAttributesPerElement);
            return false;
        }
        std::string error;
        xml::engine::DocumentPtr document = xml::engine::ParseDocument(text.data(), text.size(), false, error);
        if (!document) {
            XMLPARSER1_LOG(kLogDebug, "Error in initWithXMLString, error description - %s", error.c_str());
            return false;
        }
        takeDocument(document.release());
        return true;
    } catch (const std::exception& e) {
        XMLPARSER1_LOG(kLogDebug, "Exception in initWithXMLString, error description - %s", e.what());
    } catch (...) {
        XMLPARSER1_LOG(kLogDebug, "Exception in initWithXMLString, error description - %s", "unknown");
    }
    return false;
}

bool XMLParser1::ownsNode(XMLNodePtr node) const {
    xmlNodePtr root = xml::engine::AsNode(node);
    while (root->parent) root = root->parent;
    return root == reinterpret_cast<xmlNodePtr>(mDocument) || mOwned->freeStanding.count(root) != 0;
}

}  // namespace NorvUtils
