// Parsing documents from outside with libxml2. The parser context is our own and so are its error
// handler and options; the process-wide handlers and defaults stay as the host set them.
#include <libxml/entities.h>
#include <libxml/parser.h>

#include <climits>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "utils/xml/XmlEngineInternal.h"

namespace zivo::utils::xml::engine {

namespace {

// Never XML_PARSE_NOENT, DTDLOAD, DTDATTR, DTDVALID, XINCLUDE, HUGE or COMPACT: each either reaches
// outside the bytes given, lifts a safety limit, or (COMPACT) stores text where edits do not expect it.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NODICT | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// Entity declarations nest at most this deep in a measured document; libxml2 allows far less.
constexpr int kMaxEntityNesting = 64;

struct ParserContextDeleter {
    void operator()(xmlParserCtxtPtr context) const noexcept { xmlFreeParserCtxt(context); }
};

// Keeps the first error of a parse as its description. The parser passes its own context, whose
// application field points at the text to fill.
void KeepFirstError(void* userData, xmlErrorPtr error) noexcept {
    const auto* context = static_cast<xmlParserCtxtPtr>(userData);
    auto* first = context ? static_cast<std::string*>(context->_private) : nullptr;
    if (!first || !first->empty() || !error || !error->message || error->level < XML_ERR_ERROR) return;
    try {
        first->assign(error->message);
        while (!first->empty() && (first->back() == '\n' || first->back() == ' ')) first->pop_back();
    } catch (...) {
        first->clear();
    }
}

std::size_t SaturatingAdd(std::size_t a, std::size_t b) { return b > SIZE_MAX - a ? SIZE_MAX : a + b; }

// Measures the text that entity references stand for, each declaration once; a declaration that
// refers back to itself counts as unlimited.
class ExpansionMeter {
public:
    explicit ExpansionMeter(std::size_t limit) : mLimit(limit) {}

    // Text of the nodes in the list and below them (attribute values included), counting the text
    // itself only when countText; references count with what they stand for.
    std::size_t measure(xmlNodePtr first, bool countText, int nesting) {
        std::size_t total = 0;
        std::vector<xmlNodePtr> pending;
        for (xmlNodePtr node = first; node; node = node->next) pending.push_back(node);
        while (!pending.empty() && total <= mLimit) {
            xmlNodePtr node = pending.back();
            pending.pop_back();
            switch (node->type) {
                case XML_TEXT_NODE:
                case XML_CDATA_SECTION_NODE:
                    if (countText && node->content) {
                        total = SaturatingAdd(total, std::strlen(reinterpret_cast<const char*>(node->content)));
                    }
                    break;
                case XML_ENTITY_REF_NODE:
                    // Its children are the shared declaration: measured once, by name as string values look it up.
                    total = SaturatingAdd(total, entitySize(xmlGetDocEntity(node->doc, node->name), nesting));
                    break;
                case XML_ELEMENT_NODE:
                    for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
                        for (xmlNodePtr part = attribute->children; part; part = part->next) pending.push_back(part);
                    }
                    for (xmlNodePtr child = node->children; child; child = child->next) pending.push_back(child);
                    break;
                default:
                    break;  // the DTD's declarations are not references; comments and instructions hold no text
            }
        }
        return total;
    }

private:
    std::size_t entitySize(xmlEntityPtr entity, int nesting) {
        if (!entity) return 0;
        const auto known = mMeasured.find(entity);
        if (known != mMeasured.end()) return known->second;
        if (nesting >= kMaxEntityNesting) return SIZE_MAX;
        mMeasured[entity] = SIZE_MAX;  // while measuring: reaching it again is a loop
        const std::size_t size = measure(entity->children, true, nesting + 1);
        mMeasured[entity] = size;
        return size;
    }

    std::size_t mLimit;
    std::unordered_map<xmlEntityPtr, std::size_t> mMeasured;
};

}  // namespace

DocumentPtr ParseDocument(const void* data, std::size_t size, bool honourDeclaredEncoding, std::string& error) {
    static std::once_flag initialized;
    std::call_once(initialized, xmlInitParser);
    if (size > static_cast<std::size_t>(INT_MAX)) {
        error = "the document is too large";
        return nullptr;
    }
    std::unique_ptr<xmlParserCtxt, ParserContextDeleter> context(xmlNewParserCtxt());
    if (!context || !context->sax) {
        error = "out of memory";
        return nullptr;
    }
    std::string firstError;
    context->_private = &firstError;
    context->sax->serror = KeepFirstError;  // this context's own copy of the handler table
    const int options = kParseOptions | (honourDeclaredEncoding ? 0 : XML_PARSE_IGNORE_ENC);
    static const char kNothing[] = "";
    DocumentPtr document(xmlCtxtReadMemory(context.get(), size ? static_cast<const char*>(data) : kNothing,
                                           static_cast<int>(size), nullptr, nullptr, options));
    context->_private = nullptr;
    if (!document) {
        error = firstError.empty() ? "the text is not a well-formed XML document" : firstError;
        return nullptr;
    }
    ExpansionMeter meter(kMaxEntityExpansionBytes);
    if (meter.measure(document->children, false, 0) > kMaxEntityExpansionBytes) {
        error = "entity references stand for more than " + std::to_string(kMaxEntityExpansionBytes) + " bytes of text";
        return nullptr;
    }
    return document;
}

}  // namespace zivo::utils::xml::engine
