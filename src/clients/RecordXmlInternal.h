// The one writer and reader behind every UI record of the container client: a fresh document per
// payload, one child per field in the record's order, booleans "true"/"false", enumerations by text,
// and reading by query where a missing element reads as "". Not part of the exported interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "clients/ActionReceiverClientInfo.h"
#include "utils/GuardedInternal.h"
#include "utils/xml/XMLParser2.h"

namespace zivo::clients::records {

using NorvUtils::XMLNodePtr;

class Writer {
public:
    // Starts the document from the skeleton "<rootName/>".
    explicit Writer(const char* rootName);

    XMLNodePtr root() const { return mRoot; }

    // Each appends one element holding a text child (also when empty) to the parent, or to the root,
    // and gives the new element.
    XMLNodePtr text(const char* name, const std::string& value, XMLNodePtr parent);
    XMLNodePtr text(const char* name, const std::string& value) { return text(name, value, mRoot); }
    XMLNodePtr flag(const char* name, bool value) { return text(name, value ? "true" : "false"); }
    XMLNodePtr number(const char* name, int32_t value);
    // "ActionReceiverClientInfo" with "id", "version" and "instanceId".
    void receiver(const ActionReceiverClientInfo& info);

    // The declaration followed by the document, without whitespace.
    std::string result() const;

private:
    NorvUtils::XMLParser2 mDocument;
    XMLNodePtr mRoot = nullptr;
};

class Reader {
public:
    explicit Reader(const std::string& xml);

    bool parsed() const { return mParsed; }
    // The first match's value; "" when nothing matches.
    std::string text(const char* query) const;
    // True exactly for "true".
    bool flag(const char* query) const;
    int32_t number(const char* query) const;
    // From the first "ActionReceiverClientInfo" anywhere in the document.
    void receiver(ActionReceiverClientInfo& info) const;

    const NorvUtils::XMLParser2& document() const { return mDocument; }

private:
    NorvUtils::XMLParser2 mDocument;
    bool mParsed = false;
};

// Builds a record's payload; "" if memory runs out, so no exception leaves toXmlString.
template <typename Build>
std::string Write(const char* rootName, Build&& build) noexcept {
    return zivo::utils::Guarded(std::string(), [&] {
        Writer out(rootName);
        build(out);
        return out.result();
    });
}

// Fills a record from a payload. Text that does not parse, or memory running out halfway, leaves
// the record at its defaults.
template <typename Record, typename Fill>
void Read(Record& record, const std::string& xml, Fill&& fill) noexcept {
    try {
        Reader in(xml);
        if (in.parsed()) fill(in);
    } catch (...) {
        record = Record();
    }
}

// One row of an enumeration's text table.
template <typename Enum>
struct EnumText {
    Enum value;
    const char* text;
};

// The value of the first row with the text, else the fallback.
template <typename Enum, size_t N>
Enum FromText(const EnumText<Enum> (&table)[N], const std::string& text, Enum fallback) noexcept {
    for (const EnumText<Enum>& row : table) {
        if (text == row.text) return row.value;
    }
    return fallback;
}

// The text of the first row with the value, else the fallback; "" if memory runs out.
template <typename Enum, size_t N>
std::string ToText(const EnumText<Enum> (&table)[N], Enum value, const char* fallback) noexcept {
    const char* text = fallback;
    for (const EnumText<Enum>& row : table) {
        if (value == row.value) {
            text = row.text;
            break;
        }
    }
    try {
        return text;
    } catch (...) {
        return {};
    }
}

}  // namespace zivo::clients::records
