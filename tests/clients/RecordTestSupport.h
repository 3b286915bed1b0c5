// Helpers shared by the record tests: texts that need escaping, and the checks every record shares.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "utils/xml/XMLParser2.h"

namespace zivo::test::records {

// Escaped characters, quotes, non-ASCII and an edge space; `tag` keeps fields apart.
inline std::string awkward(const std::string& tag) { return " &<>\"' grüße 日本 " + tag; }

inline bool reparses(const std::string& xml) {
    NorvUtils::XMLParser2 parser;
    return parser.initWithXMLString(xml);
}

// Reading a record's payload and writing it again gives the same payload, so nothing written is lost.
template <typename Record>
void expectRoundTrip(const Record& record) {
    const std::string written = record.toXmlString();
    ASSERT_TRUE(reparses(written)) << written;
    EXPECT_EQ(Record(written).toXmlString(), written);
}

// One row of an enumeration's mapping: text to value, or value to text.
template <typename Enum>
struct TextToValue {
    std::string text;
    Enum value;
};
template <typename Enum>
struct ValueToText {
    int value;
    const char* text;
};

template <typename Enum, typename FromText>
void expectFromText(FromText fromText, std::initializer_list<TextToValue<Enum>> rows) {
    for (const TextToValue<Enum>& row : rows) {
        SCOPED_TRACE("text \"" + row.text + "\"");
        // The mapping takes the text by reference: it must leave it as it was.
        std::string text = row.text;
        EXPECT_EQ(fromText(text), row.value);
        EXPECT_EQ(text, row.text);
    }
}

template <typename Enum, typename ToText>
void expectToText(ToText toText, std::initializer_list<ValueToText<Enum>> rows) {
    for (const ValueToText<Enum>& row : rows) {
        SCOPED_TRACE("value " + std::to_string(row.value));
        EXPECT_EQ(toText(static_cast<Enum>(row.value)), row.text);
    }
}

}  // namespace zivo::test::records
