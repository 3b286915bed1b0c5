// Release of what an XMLParser1 kept alive, in the one order that never reads freed memory.
#include "utils/xml/XMLParser1Internal.h"

namespace NorvUtils::detail {

XMLParser1Owned::~XMLParser1Owned() {
    lists.clear();
    results.clear();
    // Only the roots of the free-standing trees are freed; the others go with the tree they are in.
    // Decided before anything is freed, since freeing a root frees what hangs below it.
    for (auto it = freeStanding.begin(); it != freeStanding.end();) {
        it = (*it)->parent ? freeStanding.erase(it) : std::next(it);
    }
    for (xmlNodePtr root : freeStanding) xmlFreeNode(root);
}

ZQNodeList XMLParser1Owned::keep(std::unique_ptr<XMLParser1NodeList> list) {
    lists.push_back(std::move(list));
    return lists.back().get();
}

void XMLParser1Owned::adoptInto(xmlDocPtr document) noexcept {
    for (xmlNodePtr node : freeStanding) {
        if (!node->parent && !node->doc) xmlSetTreeDoc(node, document);
    }
}

}  // namespace NorvUtils::detail
