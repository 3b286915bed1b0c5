// Follows what the long way does to each part of the message:
// - a field is written as escaped element text and read back as the same text, except that text
//   which is only white space reads back as no text at all (null), and a field ends at a NUL;
// - a payload that parses is written out from its parsed tree (so only what that tree keeps
//   counts), and the converter reads comments and processing instructions as nothing and a CDATA
//   section that held "]]>" as two sections, split as the writer splits it;
// - any other payload is text, as a field is.
#include "htmlview/applet/MessageJson.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "frame/MessageFieldsInternal.h"
#include "frame/MessageObject.h"
#include "htmlview/applet/ConversionArena.h"
#include "htmlview/applet/JsonText.h"
#include "htmlview/applet/PlainPayloadJson.h"
#include "htmlview/applet/Utf8Decoding.h"
#include "htmlview/applet/Xml2Json.h"
#include "utils/xml/XMLParser2.h"
#include "utils/xml/XmlName.h"

using zivo::applet::AppendJsonString;
using zivo::applet::AppendJsonValue;
using zivo::applet::AppendPlainPayloadJson;
using zivo::applet::ConversionArena;
using zivo::applet::kXml2JsonMaxDepth;
using zivo::applet::ReplaceInvalidUtf8InPlace;
using zivo::applet::to_array_form;
using zivo::frame::kMessageFlags;
using zivo::frame::kMessagePayloadText;
using zivo::frame::kMessageTexts;
using zivo::frame::MessageFlag;

namespace {

using Allocator = rapidjson::MemoryPoolAllocator<>;

constexpr std::string_view kTextMember = "#text";
// The payload's root sits below <command> and <xmlData>.
constexpr int kPayloadRootLevel = 3;

struct Refused {};

bool onlyWhiteSpace(std::string_view text) {
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    }
    return true;
}

// The field as the converter reads it back: cut at a NUL, absent when only white space is left.
void appendText(std::string& out, const std::string& value) {
    const std::string_view text(value.c_str(), std::strlen(value.c_str()));
    if (onlyWhiteSpace(text)) {
        out += "null";
    } else {
        AppendJsonString(out, text);
    }
}

void appendField(std::string& out, std::string_view name, const std::string& value) {
    AppendJsonString(out, name);
    out += ':';
    appendText(out, value);
    out += ',';
}

rapidjson::Value reference(std::string_view text) {
    return rapidjson::Value(rapidjson::StringRef(text.data(), static_cast<rapidjson::SizeType>(text.size())));
}

// One child as the converter sees it: an element, or a piece of text.
struct Child {
    pugi::xml_node element;  // empty for text
    std::string_view text;
    bool plainText = false;  // character data, not a CDATA section
};

// Character data that the tree holds as several pieces (around a comment it did not keep) is
// written out as one text and read back as one.
std::string_view joinedText(pugi::xml_node& child, Allocator& allocator) {
    pugi::xml_node next = child.next_sibling();
    if (!next || next.type() != pugi::node_pcdata) return child.value();
    std::string joined = child.value();
    for (; next && next.type() == pugi::node_pcdata; next = next.next_sibling()) {
        joined += next.value();
        child = next;
    }
    char* copy = static_cast<char*>(allocator.Malloc(joined.size() + 1));
    if (!copy) throw std::bad_alloc();
    std::memcpy(copy, joined.c_str(), joined.size() + 1);
    return {copy, joined.size()};
}

void collectChildren(pugi::xml_node node, std::vector<Child>& children, Allocator& allocator) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        switch (child.type()) {
            case pugi::node_element:
                children.push_back({child, {}, false});
                break;
            case pugi::node_pcdata: {
                // White space alone between two tags is read back as nothing.
                const std::string_view text = joinedText(child, allocator);
                if (!onlyWhiteSpace(text)) children.push_back({{}, text, true});
                break;
            }
            case pugi::node_cdata: {
                // Written as sections that end before each "]]>"'s ">", which starts the next one.
                const std::string_view value = child.value();
                std::size_t start = 0;
                do {
                    const std::size_t stop = value.find("]]>", start);
                    const std::size_t end = stop == std::string_view::npos ? value.size() : stop + 2;
                    children.push_back({{}, value.substr(start, end - start), false});
                    start = end;
                } while (start < value.size());
                break;
            }
            default:
                break;  // nothing else is written inside an element
        }
    }
}

// Names as the converter holds them: XML names, no attribute given twice (pairwise for a few,
// sorted for many, so a hostile payload costs no more than it does there).
void checkNames(pugi::xml_node element) {
    if (!NorvUtils::IsXmlName(element.name())) throw Refused{};
    constexpr std::size_t kPairwiseLimit = 8;
    std::size_t count = 0;
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute(), ++count) {
        if (!NorvUtils::IsXmlName(a.name())) throw Refused{};
        if (count >= kPairwiseLimit) continue;
        for (pugi::xml_attribute b = element.first_attribute(); b != a; b = b.next_attribute()) {
            if (std::strcmp(a.name(), b.name()) == 0) throw Refused{};
        }
    }
    if (count <= kPairwiseLimit) return;
    std::vector<std::string_view> names;
    names.reserve(count);
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) names.push_back(a.name());
    std::sort(names.begin(), names.end());
    if (std::adjacent_find(names.begin(), names.end()) != names.end()) throw Refused{};
}

void addAttributes(pugi::xml_node element, rapidjson::Value& object, Allocator& allocator) {
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        const std::size_t length = std::strlen(a.name());
        char* name = static_cast<char*>(allocator.Malloc(length + 1));
        if (!name) throw std::bad_alloc();
        name[0] = '@';
        std::memcpy(name + 1, a.name(), length);
        rapidjson::Value memberName = reference({name, length + 1});
        rapidjson::Value memberValue = reference(a.value());
        object.AddMember(memberName, memberValue, allocator);
    }
}

// The children of the elements being converted, one range per level, kept between conversions.
std::vector<Child>& childStack() {
    thread_local std::vector<Child> tStack;
    return tStack;
}

void convertElement(pugi::xml_node node, rapidjson::Value& value, Allocator& allocator, int level) {
    if (level > kXml2JsonMaxDepth) throw Refused{};
    checkNames(node);
    std::vector<Child>& stack = childStack();
    const std::size_t base = stack.size();
    collectChildren(node, stack, allocator);
    const std::size_t count = stack.size() - base;
    const bool hasAttributes = node.first_attribute();
    if (count == 0) {
        if (hasAttributes) {
            value.SetObject();
            addAttributes(node, value, allocator);
        } else {
            value.SetNull();
        }
        return;
    }
    if (count == 1 && stack[base].plainText) {
        const std::string_view only = stack[base].text;
        stack.resize(base);
        if (!hasAttributes) {
            value = reference(only);
            return;
        }
        value.SetObject();
        rapidjson::Value name = reference(kTextMember);
        rapidjson::Value text = reference(only);
        value.AddMember(name, text, allocator);
        addAttributes(node, value, allocator);
        return;
    }
    value.SetObject();
    if (hasAttributes) addAttributes(node, value, allocator);
    std::unordered_set<std::string_view> names;
    // By index: converting a child grows the stack.
    for (std::size_t i = base; i < base + count; ++i) {
        const Child child = stack[i];
        const std::string_view name = child.element ? std::string_view(child.element.name()) : kTextMember;
        rapidjson::Value childValue;
        if (child.element) {
            convertElement(child.element, childValue, allocator, level + 1);
        } else {
            childValue = reference(child.text);
        }
        if (!names.insert(name).second) {
            to_array_form(name, value, childValue, allocator);
        } else {
            rapidjson::Value memberName = reference(name);
            value.AddMember(memberName, childValue, allocator);
        }
    }
    stack.resize(base);
}

ConversionArena& scratch() {
    thread_local ConversionArena tArena;
    return tArena;
}

// The payload through its parsed tree; text that does not parse is written as a field is.
void appendParsedPayload(std::string& out, const std::string& xmlData) {
    NorvUtils::XMLParser2 payload;
    NorvUtils::XMLNodePtr root = nullptr;
    if (!xmlData.empty() && payload.initWithXMLString(xmlData) && payload.getRootNode(root) && root) {
        const pugi::xml_node element(static_cast<pugi::xml_node_struct*>(root));
        ConversionArena& memory = scratch();
        memory.begin();
        childStack().clear();
        Allocator allocator(memory.buffer(), memory.capacity());
        rapidjson::Value value;
        convertElement(element, value, allocator, kPayloadRootLevel);
        out += '{';
        AppendJsonString(out, element.name());
        out += ':';
        AppendJsonValue(out, value);
        out += '}';
        memory.noteNeed(allocator.Size());
    } else {
        appendText(out, xmlData);
    }
}

const char* boolText(bool value) { return value ? "true" : "false"; }

std::string convert(const MessageObject& m) {
    std::string out;
    out.reserve(512 + m.xmlData.size() + m.xmlData.size() / 8);
    out += "{\"command\":{";
    for (std::size_t i = 0; i < kMessagePayloadText; ++i) {
        appendField(out, kMessageTexts[i].name, m.*kMessageTexts[i].member);
    }
    for (const MessageFlag& field : kMessageFlags) {
        out += '"';
        out += field.name;
        out += "\":\"";
        out += boolText(m.*field.member);
        out += "\",";
    }

    out += "\"xmlData\":";
    if (m.xmlData.empty() || !AppendPlainPayloadJson(out, m.xmlData, kPayloadRootLevel))
        appendParsedPayload(out, m.xmlData);
    out += "}}";
    // The converter copies bytes as they are; the page must get text that decodes as it is written.
    ReplaceInvalidUtf8InPlace(out);
    return out;
}

}  // namespace

bool MessageToPageJson(const MessageObject& message, std::string& json) noexcept {
    try {
        json = convert(message);
        return true;
    } catch (...) {
        return false;
    }
}
