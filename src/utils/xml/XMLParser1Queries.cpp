// XMLParser1: queries, node lists and the maps of a node.
#include "utils/xml/XMLParser1Internal.h"

namespace xml = zivo::utils::xml;

namespace NorvUtils {

namespace {

bool IsTextKind(xmlElementType type) {
    return type == XML_TEXT_NODE || type == XML_CDATA_SECTION_NODE || type == XML_COMMENT_NODE;
}

// Without a document isInvalidAccess logs "XML Not initialized"; the query's own line follows.
template <typename Report>
bool Unloaded(const XMLParser1& parser, const Report& report) {
    if (!parser.isInvalidAccess()) return false;
    report();
    return true;
}

// A query of the loaded document: no exception leaves it, and without a document it gives failure.
template <typename Result, typename Report, typename Body>
Result DocumentQuery(const XMLParser1& parser, Result failure, const Report& unloaded, const Body& body) noexcept {
    return detail::Guarded(failure, [&]() -> Result {
        if (Unloaded(parser, unloaded)) return failure;
        return body();
    });
}

// A query of one node: as DocumentQuery, and a null node is logged and gives failure too.
template <typename Result, typename Report, typename Body>
Result NodeQuery(const XMLParser1& parser, Logger* logger, XMLNodePtr node, Result failure, const Report& unloaded,
                 const Body& body) noexcept {
    return DocumentQuery(parser, failure, unloaded, [&]() -> Result {
        if (node) return body();
        XMLPARSER1_LOG_TO(logger, kLogDebug, "getMapFromNode ... node is null");
        return failure;
    });
}

}  // namespace

bool XMLParser1::nodeExistsXQuery(const std::string& query) const {
    const auto unloaded = [&] { XMLPARSER1_LOG(kLogDebug, "Error in nodeExistsXQuery for query - %s", query.c_str()); };
    return DocumentQuery(*this, false, unloaded, [&] {
        if (xml::engine::Evaluate(mDocument, query).nodeCount() > 0) return true;
        XMLPARSER1_LOG(kLogDebug, "Node count < 0 in nodeExistsXQuery for query - %s", query.c_str());
        return false;
    });
}

XMLNodePtr XMLParser1::getNodeForXQuery(const std::string& query) const {
    const auto unloaded = [&] { XMLPARSER1_LOG(kLogDebug, "Error in getNodeForXQuery for query - %s", query.c_str()); };
    return DocumentQuery<XMLNodePtr>(*this, nullptr, unloaded, [&]() -> XMLNodePtr {
        xml::engine::QueryResult result = xml::engine::Evaluate(mDocument, query);
        if (result.nodeCount() == 0) {
            XMLPARSER1_LOG(kLogDebug, "Node count < 0 in getNodeForXQuery for query - %s", query.c_str());
            return nullptr;
        }
        XMLNodePtr node = result.nodeAt(0);
        if (xml::engine::TypeOf(node) == XML_NAMESPACE_DECL) mOwned->results.push_back(std::move(result.object));
        return node;
    });
}

bool XMLParser1::stringValueForXQuery(const std::string& query, std::string& out) const {
    const auto unloaded = [&] {
        XMLPARSER1_LOG(kLogDebug, "Error in stringValueForXQuery for query - %s", query.c_str());
    };
    return DocumentQuery(*this, false, unloaded, [&] {
        const xml::engine::QueryResult result = xml::engine::Evaluate(mDocument, query);
        if (result.resultCount() == 0) {
            XMLPARSER1_LOG(kLogDebug, "Node count < 0 in stringValueForXQuery for query - %s", query.c_str());
            return false;
        }
        std::string value;
        if (!result.valueAt(0, value)) {
            XMLPARSER1_LOG(kLogDebug, "Error is accessing property value in stringValueForXQuery for query - %s",
                           query.c_str());
            return false;
        }
        out = std::move(value);
        return true;
    });
}

bool XMLParser1::stringValueListForXQuery(const std::string& query, std::vector<std::string>& out, int* count) const {
    const auto unloaded = [&] { XMLPARSER1_LOG(kLogDebug, "Error in stringValueListForXQuery - %s", query.c_str()); };
    return DocumentQuery(*this, false, unloaded, [&] {
        const xml::engine::QueryResult result = xml::engine::Evaluate(mDocument, query);
        if (result.failed()) {
            XMLPARSER1_LOG(kLogWarning, "Node count < 0 in getNodeForXQuery for query - %s. or got error %s",
                           query.c_str(), result.error.c_str());
            return false;
        }
        int appended = 0;
        for (int i = 0; i < result.resultCount(); ++i) {
            std::string value;
            if (!result.valueAt(i, value)) {
                XMLPARSER1_LOG(kLogWarning, "stringValueListForXQuery - %s - NULL at %d", query.c_str(), i);
                continue;
            }
            out.push_back(std::move(value));
            ++appended;
        }
        if (count) *count = appended;
        return true;
    });
}

ZQNodeList XMLParser1::getNodeListForXQuery(const std::string& query, int* count) const {
    const auto unloaded = [&] {
        XMLPARSER1_LOG(kLogDebug, "Error in getNodeListForXQuery for query - %s", query.c_str());
    };
    return DocumentQuery<ZQNodeList>(*this, nullptr, unloaded, [&]() -> ZQNodeList {
        if (count) *count = 0;
        xml::engine::QueryResult result = xml::engine::Evaluate(mDocument, query);
        if (result.failed()) {
            XMLPARSER1_LOG(kLogDebug, "Node Not found in getNodeListForXQuery for query - %s - err( %s )",
                           query.c_str(), result.error.c_str());
            return nullptr;
        }
        if (result.nodeCount() == 0) return nullptr;
        auto list = std::make_unique<XMLParser1NodeList>();
        for (int i = 0; i < result.nodeCount(); ++i) list->nodes.push_back(result.nodeAt(i));
        if (result.ownsNodes()) list->source = std::move(result.object);
        const int size = static_cast<int>(list->nodes.size());
        ZQNodeList kept = mOwned->keep(std::move(list));
        if (count) *count = size;
        return kept;
    });
}

bool XMLParser1::listEntry(ZQNodeList list, int index, XMLNodePtr& node) const {
    if (Unloaded(*this, [&] { XMLPARSER1_LOG(kLogDebug, "Error in getNodeAtIndexFromNodeList"); })) return false;
    if (!list) {
        XMLPARSER1_LOG(kLogDebug, "Error in getNodeAtIndexFromNodeList, ZQNodeList is NULL");
        return false;
    }
    if (index < 0 || static_cast<size_t>(index) >= list->nodes.size()) {
        XMLPARSER1_LOG(kLogDebug, "Error in getNodeAtIndexFromNodeList, invalid index - %d ", index);
        return false;
    }
    node = list->nodes[static_cast<size_t>(index)];
    return true;
}

XMLNodePtr XMLParser1::getNodeAtIndexFromNodeList(ZQNodeList list, int index) const {
    XMLNodePtr node = nullptr;
    return listEntry(list, index, node) ? node : nullptr;
}

bool XMLParser1::getNodeValueAtIndexFromNodeList(ZQNodeList list, int index, std::string& out) const {
    return detail::Guarded(false, [&] {
        XMLNodePtr node = nullptr;
        if (!listEntry(list, index, node)) return false;
        std::string value;
        if (xml::engine::ValueOf(node, value)) out = std::move(value);
        return true;
    });
}

ZQNodeList XMLParser1::getChildrenNodeList(XMLNodePtr node, int* count) const {
    return detail::Guarded<ZQNodeList>(nullptr, [&]() -> ZQNodeList {
        if (!count) return nullptr;
        if (!node) {
            *count = 0;
            return nullptr;
        }
        auto list = std::make_unique<XMLParser1NodeList>();
        for (xmlNodePtr child : xml::engine::ChildrenOf(node)) {
            if (child->type != XML_COMMENT_NODE) list->nodes.push_back(child);
        }
        const int size = static_cast<int>(list->nodes.size());
        ZQNodeList kept = mOwned->keep(std::move(list));
        *count = size;
        return kept;
    });
}

bool XMLParser1::getRootNode(XMLNodePtr& out) const {
    if (!mDocument) {
        XMLPARSER1_LOG(kLogDebug, "Error in getRootNode");
        return false;
    }
    out = xmlDocGetRootElement(mDocument);
    return true;
}

bool XMLParser1::getNodeTag(XMLNodePtr node, std::string& out) const {
    const auto unloaded = [&] { XMLPARSER1_LOG(kLogDebug, "Error in getMapOfNode"); };
    return NodeQuery(*this, mLogger, node, false, unloaded, [&] {
        out = xml::engine::NameOf(node);
        return true;
    });
}

XMLStringMap XMLParser1::getMapFromNode(XMLNodePtr node) const {
    const auto unloaded = [&] { XMLPARSER1_LOG(kLogDebug, "Error in getMapFromNode"); };
    return NodeQuery(*this, mLogger, node, XMLStringMap{}, unloaded, [&] {
        XMLStringMap map;
        for (xmlNodePtr child : xml::engine::ChildrenOf(node)) {
            map.emplace(xml::engine::NameOf(child), xml::engine::ValueOrEmpty(child));
        }
        return map;
    });
}

XMLStringMap XMLParser1::getMapOfNode(XMLNodePtr node) const {
    const auto unloaded = [&] { XMLPARSER1_LOG(kLogDebug, "Error in getMapOfNode"); };
    return NodeQuery(*this, mLogger, node, XMLStringMap{}, unloaded, [&] {
        XMLStringMap map;
        if (!IsTextKind(xml::engine::TypeOf(node)))
            map.emplace(xml::engine::NameOf(node), xml::engine::ValueOrEmpty(node));
        return map;
    });
}

XMLStringMap XMLParser1::getAttrsMapOfNode(XMLNodePtr node) const {
    const auto unloaded = [&] { XMLPARSER1_LOG(kLogDebug, "Error in getMapFromNode"); };
    return NodeQuery(*this, mLogger, node, XMLStringMap{}, unloaded, [&] {
        XMLStringMap map;
        if (xml::engine::TypeOf(node) != XML_ELEMENT_NODE) return map;
        for (xmlAttrPtr attribute = xml::engine::AsNode(node)->properties; attribute; attribute = attribute->next) {
            map.emplace(xml::engine::NameOf(attribute), xml::engine::ValueOrEmpty(attribute));
        }
        return map;
    });
}

}  // namespace NorvUtils
