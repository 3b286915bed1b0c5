// What an XMLParser1 keeps alive, and helpers shared by its units; not part of the exported interface.
#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

#include "utils/GuardedInternal.h"
#include "utils/log/UtilsLog.h"
#include "utils/xml/XMLParser1.h"
#include "utils/xml/XmlEngineInternal.h"

#define XMLPARSER1_LOG_TO(logger, level, ...) NORV_UTILS_LOG(logger, level, "XMLParser", __VA_ARGS__)
#define XMLPARSER1_LOG(level, ...) XMLPARSER1_LOG_TO(mLogger, level, __VA_ARGS__)

namespace NorvUtils {

class XMLParser1NodeList {
public:
    std::vector<XMLNodePtr> nodes;
    zivo::utils::xml::engine::XPathObjectPtr source;  // kept when it owns some of the nodes (namespace copies)
};

namespace detail {

struct XMLParser1Owned {
    XMLParser1Owned() = default;
    XMLParser1Owned(const XMLParser1Owned&) = delete;
    XMLParser1Owned& operator=(const XMLParser1Owned&) = delete;
    // Lists and results go first: freeing a namespace copy reads the element it came from. The
    // nodes without a parent go before the document, which their attributes' ID entries live in.
    ~XMLParser1Owned();

    ZQNodeList keep(std::unique_ptr<XMLParser1NodeList> list);
    // Created elements and nodes taken out of a tree. Ones that have a parent again when the parser
    // ends are freed with that tree.
    void keep(xmlNodePtr node) { freeStanding.insert(node); }
    // Created elements made before the document existed move into it.
    void adoptInto(xmlDocPtr document) noexcept;

    std::vector<std::unique_ptr<XMLParser1NodeList>> lists;
    std::vector<zivo::utils::xml::engine::XPathObjectPtr> results;
    std::unordered_set<xmlNodePtr> freeStanding;
};

using zivo::utils::Guarded;

}  // namespace detail
}  // namespace NorvUtils
