// XPath evaluation for XMLParser1: a fresh context per query, so no limit counter, recursion depth or
// error of one query carries over to the next, and errors are read from that context only.
#include <libxml/xpathInternals.h>

#include "utils/xml/XmlEngineInternal.h"

namespace zivo::utils::xml::engine {

namespace {

struct XPathContextDeleter {
    void operator()(xmlXPathContextPtr context) const noexcept { xmlXPathFreeContext(context); }
};

// Errors are read from the context after the evaluation; without a handler of its own the context
// would pass them to the process-wide one.
void IgnoreError(void*, xmlErrorPtr) noexcept {}

// The context stores XPath errors shifted by XML_XPATH_EXPRESSION_OK, so that base is taken off
// first: XPATH_EXPR_ERROR is 7 and arrives as 1207. A code outside the XPath range, such as 0 when
// no error was recorded, ends in the default text.
const char* DescribeError(int code) {
    switch (static_cast<xmlXPathError>(code - XML_XPATH_EXPRESSION_OK)) {
        case XPATH_NUMBER_ERROR:
            return "invalid number";
        case XPATH_UNFINISHED_LITERAL_ERROR:
            return "unfinished literal";
        case XPATH_START_LITERAL_ERROR:
            return "expected a literal";
        case XPATH_VARIABLE_REF_ERROR:
            return "expected a variable name";
        case XPATH_UNDEF_VARIABLE_ERROR:
            return "undefined variable";
        case XPATH_INVALID_PREDICATE_ERROR:
            return "invalid predicate";
        case XPATH_EXPR_ERROR:
            return "invalid expression";
        case XPATH_UNCLOSED_ERROR:
            return "missing closing bracket";
        case XPATH_UNKNOWN_FUNC_ERROR:
            return "unknown function";
        case XPATH_INVALID_OPERAND:
            return "invalid operand";
        case XPATH_INVALID_TYPE:
            return "invalid type";
        case XPATH_INVALID_ARITY:
            return "wrong number of arguments";
        case XPATH_INVALID_CTXT_SIZE:
            return "invalid context size";
        case XPATH_INVALID_CTXT_POSITION:
            return "invalid context position";
        case XPATH_MEMORY_ERROR:
            return "out of memory";
        case XPATH_UNDEF_PREFIX_ERROR:
            return "undefined namespace prefix";
        case XPATH_ENCODING_ERROR:
            return "invalid encoding";
        case XPATH_INVALID_CHAR_ERROR:
            return "invalid character";
        case XPATH_OP_LIMIT_EXCEEDED:
            return "operation limit exceeded";
        case XPATH_RECURSION_LIMIT_EXCEEDED:
            return "expression nested too deeply";
        default:
            return "the expression could not be evaluated";
    }
}

bool IsNodeSet(const xmlXPathObject& object) { return object.type == XPATH_NODESET; }

}  // namespace

// Zero covers a failed evaluation, a scalar result and an empty set, whose nodesetval may be null.
int QueryResult::nodeCount() const {
    if (!object || !IsNodeSet(*object) || !object->nodesetval) return 0;
    return object->nodesetval->nodeNr;
}

// A string, number or boolean counts as one result. So "count(//a)" gives 1 here and 0 from
// nodeCount, while "//a" without a match gives 0 from both.
int QueryResult::resultCount() const {
    if (!object) return 0;
    return IsNodeSet(*object) ? nodeCount() : 1;
}

// The bounds check also rejects scalars and failed queries, as nodeCount is 0 for them. The entry
// may really be an xmlNs, so callers have to ask TypeOf before casting it.
void* QueryResult::nodeAt(int index) const {
    if (index < 0 || index >= nodeCount()) return nullptr;
    return object->nodesetval->nodeTab[index];
}

bool QueryResult::valueAt(int index, std::string& out) const {
    // Passing this check means that `object` is set, which the lines below rely on.
    if (index < 0 || index >= resultCount()) return false;
    if (IsNodeSet(*object)) return ValueOf(nodeAt(index), out);
    // Scalars are converted by the XPath string rules: true becomes "true" and the number 3
    // becomes "3". The returned string is ours to free.
    xmlChar* text = xmlXPathCastToString(object.get());
    if (!text) return false;
    out.assign(reinterpret_cast<const char*>(text));
    xmlFree(text);
    return true;
}

// XPath puts its own copies of namespace declarations into a node set and frees them with it. Such
// handles are valid only while this result lives, whereas other nodes belong to the document.
bool QueryResult::ownsNodes() const {
    for (int i = 0; i < nodeCount(); ++i) {
        if (TypeOf(nodeAt(i)) == XML_NAMESPACE_DECL) return true;
    }
    return false;
}

QueryResult Evaluate(xmlDocPtr document, const std::string& query) {
    QueryResult result;
    std::unique_ptr<xmlXPathContext, XPathContextDeleter> context(xmlXPathNewContext(document));
    if (!context) {
        result.error = "out of memory";
        return result;
    }
    // Relative paths start from the document itself, so "a" selects the same root element as "/a".
    context->node = reinterpret_cast<xmlNodePtr>(document);
    context->error = IgnoreError;
    // Caps the work of one query; going over it fails the evaluation with XPATH_OP_LIMIT_EXCEEDED.
    context->opLimit = kMaxQueryOperations;
    result.object.reset(xmlXPathEval(reinterpret_cast<const xmlChar*>(query.c_str()), context.get()));
    // The code must be read here, since the context and its lastError are freed on return. On
    // success `error` stays empty.
    if (!result.object) result.error = DescribeError(context->lastError.code);
    return result;
}

}  // namespace zivo::utils::xml::engine
