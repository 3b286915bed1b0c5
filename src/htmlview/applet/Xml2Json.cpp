// XML to JSON over RapidXML (in-place parsing, default flags) and RapidJSON (pool allocator, compact
// writer). Names and texts are referenced in the parsed buffer, never copied; both trees live in
// pools released in one step, drawing on per-thread memory that the next conversion reuses.
#include "htmlview/applet/Xml2Json.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <vector>

#include "htmlview/applet/ConversionArena.h"
#include "htmlview/applet/Utf8Decoding.h"
#include "utils/xml/XmlName.h"

using zivo::applet::add_attributes;
using zivo::applet::ConversionArena;
using zivo::applet::kXml2JsonMaxDepth;
using zivo::applet::ReplaceInvalidUtf8;
using zivo::applet::to_array_form;

namespace {

constexpr int kParseFlags = 0;

using Tables = rapidxml::internal::lookup_tables<0>;

bool isWhitespace(char c) { return Tables::lookup_whitespace[static_cast<unsigned char>(c)] != 0; }
bool isNodeNameChar(char c) { return Tables::lookup_node_name[static_cast<unsigned char>(c)] != 0; }
bool isAttributeNameChar(char c) { return Tables::lookup_attribute_name[static_cast<unsigned char>(c)] != 0; }

const char* skipWhitespace(const char* p) {
    while (isWhitespace(*p)) ++p;
    return p;
}

const char* skipNodeName(const char* p) {
    while (isNodeNameChar(*p)) ++p;
    return p;
}

// Position just after the first occurrence of pattern at or after p, or null at the end of the text.
const char* skipPast(const char* p, const char* end, std::string_view pattern) {
    std::string_view rest(p, static_cast<std::size_t>(end - p));
    std::size_t at = rest.find(pattern);
    return at == std::string_view::npos ? nullptr : p + at + pattern.size();
}

// Past the '>' of a DOCTYPE whose keyword has been read; brackets nest as the parser counts them.
const char* skipDoctype(const char* p) {
    while (*p != '>') {
        if (*p == '\0') return nullptr;
        if (*p == '[') {
            ++p;
            for (int depth = 1; depth > 0; ++p) {
                if (*p == '\0') return nullptr;
                if (*p == '[') ++depth;
                if (*p == ']') --depth;
            }
        } else {
            ++p;
        }
    }
    return p + 1;
}

// Past the markup that starts with "<!" at p.
const char* skipBang(const char* p, const char* end) {
    std::string_view rest(p, static_cast<std::size_t>(end - p));
    if (rest.starts_with("<!--")) return skipPast(p + 4, end, "-->");
    if (rest.starts_with("<![CDATA[")) return skipPast(p + 9, end, "]]>");
    if (rest.starts_with("<!DOCTYPE") && isWhitespace(p[9])) return skipDoctype(p + 10);
    return skipPast(p + 2, end, ">");
}

// Past the attributes and whitespace of a start tag, at its '>' or '/', or null where the parser
// would stop with an error.
const char* skipAttributes(const char* p) {
    while (isAttributeNameChar(*p)) {
        while (isAttributeNameChar(*p)) ++p;
        p = skipWhitespace(p);
        if (*p != '=') return nullptr;
        p = skipWhitespace(p + 1);
        const char quote = *p;
        if (quote != '\'' && quote != '"') return nullptr;
        for (++p; *p != quote; ++p) {
            if (*p == '\0') return nullptr;
        }
        p = skipWhitespace(p + 1);
    }
    return p;
}

// Walks the markup exactly as the parser will and reports the first start tag that would open an
// element deeper than the limit. The walk stops (reporting nothing) wherever the parser itself stops
// with an error, since the parser never gets deeper than that point. Needs *end == '\0'.
bool findTooDeep(const char* begin, const char* end, std::size_t& offset) {
    int depth = 0;
    const char* p = begin;
    while (p) {
        // Texts between tags are short: a plain loop beats a library search here.
        while (*p != '<') {
            if (*p == '\0') return false;
            ++p;
        }
        const char* tag = p;
        switch (tag[1]) {
            case '/':
                if (depth == 0) return false;
                p = skipWhitespace(skipNodeName(tag + 2));
                if (*p != '>') return false;
                --depth;
                ++p;
                break;
            case '?':
                p = skipPast(tag + 2, end, "?>");
                break;
            case '!':
                p = skipBang(tag, end);
                break;
            default:
                p = skipNodeName(tag + 1);
                if (p == tag + 1) return false;
                if (++depth > kXml2JsonMaxDepth) {
                    offset = static_cast<std::size_t>(tag - begin);
                    return true;
                }
                p = skipAttributes(skipWhitespace(p));
                if (!p) return false;
                if (*p == '/' && p[1] == '>') {
                    --depth;
                    p += 2;
                } else if (*p == '>') {
                    ++p;
                } else {
                    return false;
                }
                break;
        }
    }
    return false;
}

std::string_view nameOf(const rapidxml::xml_base<>* node) { return {node->name(), node->name_size()}; }

std::string_view textOf(const rapidxml::xml_base<>* node) { return {node->value(), node->value_size()}; }

// A document refused after parsing, at a name in the parsed buffer.
struct MalformedName {
    const char* message;
    const char* where;
};

bool sameName(const rapidxml::xml_attribute<>* a, const rapidxml::xml_attribute<>* b) {
    return a->name_size() == b->name_size() && std::memcmp(a->name(), b->name(), a->name_size()) == 0;
}

// Many attributes: sorted by name (and, among equal names, by place), so that the check does not
// grow with the square of their number.
const rapidxml::xml_attribute<>* repeatedAmongMany(const rapidxml::xml_node<>* element) {
    std::vector<const rapidxml::xml_attribute<>*> attributes;
    for (const rapidxml::xml_attribute<>* a = element->first_attribute(); a; a = a->next_attribute()) {
        attributes.push_back(a);
    }
    std::sort(attributes.begin(), attributes.end(), [](const auto* a, const auto* b) {
        const std::string_view x = nameOf(a), y = nameOf(b);
        return x != y ? x < y : std::less<const char*>()(a->name(), b->name());
    });
    const auto twice = std::adjacent_find(attributes.begin(), attributes.end(), sameName);
    return twice == attributes.end() ? nullptr : *(twice + 1);
}

// The parser keeps an attribute given twice, which would give an object two equal members.
const rapidxml::xml_attribute<>* repeatedAttribute(const rapidxml::xml_node<>* element) {
    constexpr std::size_t kPairwiseLimit = 8;
    std::size_t count = 0;
    for (const rapidxml::xml_attribute<>* a = element->first_attribute(); a; a = a->next_attribute(), ++count) {
        if (count == kPairwiseLimit) return repeatedAmongMany(element);
        for (const rapidxml::xml_attribute<>* b = element->first_attribute(); b != a; b = b->next_attribute()) {
            if (sameName(a, b)) return a;
        }
    }
    return nullptr;
}

// The parser takes nearly any bytes as a name, but member names must not collide ("@a" from an
// element <@a> would meet the attribute a), so names are held to XML's Name production.
void checkNames(const rapidxml::xml_node<>* element) {
    if (!NorvUtils::IsXmlName(nameOf(element))) throw MalformedName{"element name is not an XML name", element->name()};
    for (const rapidxml::xml_attribute<>* a = element->first_attribute(); a; a = a->next_attribute()) {
        if (!NorvUtils::IsXmlName(nameOf(a))) throw MalformedName{"attribute name is not an XML name", a->name()};
    }
    if (const rapidxml::xml_attribute<>* a = repeatedAttribute(element)) {
        throw MalformedName{"attribute given twice", a->name()};
    }
}

rapidjson::Value reference(std::string_view text) {
    return rapidjson::Value(rapidjson::StringRef(text.data(), static_cast<rapidjson::SizeType>(text.size())));
}

bool isText(const rapidxml::xml_node<>* node) {
    return node->type() == rapidxml::node_data || node->type() == rapidxml::node_cdata;
}

constexpr std::string_view kTextMember = "#text";

std::string_view memberNameOf(const rapidxml::xml_node<>* child) { return isText(child) ? kTextMember : nameOf(child); }

// Whether an earlier sibling already gave a member of the same name: the per-element name count
// without keeping one.
bool nameSeenBefore(const rapidxml::xml_node<>* child, std::string_view name) {
    for (const rapidxml::xml_node<>* p = child->previous_sibling(); p; p = p->previous_sibling()) {
        if (memberNameOf(p) == name) return true;
    }
    return false;
}

bool convertNode(const rapidxml::xml_node<>* node, rapidjson::Value& value, rapidjson::MemoryPoolAllocator<>& allocator,
                 int level) {
    if (isText(node)) {
        value = reference(textOf(node));
        return true;
    }
    if (node->type() != rapidxml::node_element) {
        value.SetObject();
        return true;
    }
    if (level > kXml2JsonMaxDepth) return false;
    checkNames(node);

    const rapidxml::xml_node<>* first = node->first_node();
    const bool hasAttributes = node->first_attribute() != nullptr;
    if (!first) {
        if (hasAttributes) {
            value.SetObject();
            add_attributes(node, value, allocator);
        } else {
            value.SetNull();
        }
        return true;
    }
    // A lone CDATA child is not a plain text and goes the long way.
    if (first->type() == rapidxml::node_data && !first->next_sibling()) {
        if (!hasAttributes) {
            value = reference(textOf(first));
            return true;
        }
        value.SetObject();
        rapidjson::Value name = reference(kTextMember);
        rapidjson::Value text = reference(textOf(first));
        value.AddMember(name, text, allocator);
        add_attributes(node, value, allocator);
        return true;
    }

    value.SetObject();
    if (hasAttributes) add_attributes(node, value, allocator);
    for (const rapidxml::xml_node<>* child = first; child; child = child->next_sibling()) {
        const std::string_view name = memberNameOf(child);
        rapidjson::Value childValue;
        if (!convertNode(child, childValue, allocator, level + 1)) return false;
        if (nameSeenBefore(child, name)) {
            to_array_form(name, value, childValue, allocator);
        } else {
            rapidjson::Value memberName = reference(name);
            value.AddMember(memberName, childValue, allocator);
        }
    }
    return true;
}

// Per-thread memory of both trees and of the output, kept between conversions.
struct Scratch {
    ConversionArena xml;
    ConversionArena json;
    rapidjson::StringBuffer output;
};

Scratch& scratch() {
    thread_local Scratch tScratch;
    return tScratch;
}

void* takeXmlMemory(std::size_t size) { return scratch().xml.take(size); }
void giveXmlMemory(void* block) { scratch().xml.give(block); }

Xml2JsonError tooDeep(std::size_t offset) {
    return Xml2JsonError("elements nested deeper than " + std::to_string(kXml2JsonMaxDepth) + " levels", offset);
}

// Parses text (NUL-terminated, altered in place) and writes the JSON text; throws as documented.
std::string convert(char* text, std::size_t length) {
    std::size_t tooDeepAt = 0;
    if (findTooDeep(text, text + length, tooDeepAt)) throw tooDeep(tooDeepAt);

    Scratch& memory = scratch();
    memory.xml.begin();
    rapidxml::xml_document<> document;
    document.set_allocator(&takeXmlMemory, &giveXmlMemory);
    try {
        document.parse<kParseFlags>(text);
    } catch (const rapidxml::parse_error& error) {
        // where() points into the caller's buffer: keep an offset instead.
        throw Xml2JsonError(error.what(), static_cast<std::size_t>(error.where<char>() - text));
    }

    memory.json.begin();
    rapidjson::MemoryPoolAllocator<> allocator(memory.json.buffer(), memory.json.capacity());
    rapidjson::Value root(rapidjson::kObjectType);
    if (const rapidxml::xml_node<>* node = document.first_node()) {
        // The parser accepts more than one root element, which is not one document.
        if (const rapidxml::xml_node<>* second = node->next_sibling()) {
            throw Xml2JsonError("more than one root element", static_cast<std::size_t>(second->name() - text));
        }
        rapidjson::Value value;
        try {
            if (!convertNode(node, value, allocator, 1)) throw tooDeep(static_cast<std::size_t>(node->name() - text));
        } catch (const MalformedName& malformed) {
            throw Xml2JsonError(malformed.message, static_cast<std::size_t>(malformed.where - text));
        }
        rapidjson::Value name = reference(nameOf(node));
        root.AddMember(name, value, allocator);
    }
    memory.json.noteNeed(allocator.Size());

    rapidjson::StringBuffer& output = memory.output;
    output.Clear();
    rapidjson::Writer<rapidjson::StringBuffer> writer(output);
    root.Accept(writer);
    // The writer copies bytes as they are; the page must get text that decodes as it is written.
    std::string json = ReplaceInvalidUtf8({output.GetString(), output.GetSize()});
    if (output.GetSize() > ConversionArena::kMaxKeptBytes) {
        output.Clear();
        output.ShrinkToFit();
    }
    return json;
}

}  // namespace

Xml2JsonError::Xml2JsonError(const std::string& message, std::size_t offset)
    : std::runtime_error(message + " at offset " + std::to_string(offset)), mOffset(offset) {}

std::string xml2json(std::string xml) {
    // The parser stops at the first NUL anyway; sizes beyond RapidJSON's 32-bit lengths are refused.
    const std::size_t length = std::strlen(xml.c_str());
    if (length >= std::numeric_limits<rapidjson::SizeType>::max()) throw Xml2JsonError("text too large", 0);
    // Parsing is in place, in this private copy.
    return convert(xml.data(), length);
}

bool xml2jsonNoThrow(const std::string& xml, std::string& json, std::string* error) noexcept {
    try {
        json = xml2json(xml);
        return true;
    } catch (const std::exception& e) {
        if (error) {
            try {
                *error = e.what();
            } catch (...) {
            }
        }
    } catch (...) {
        if (error) error->clear();
    }
    return false;
}

namespace zivo::applet {

bool traverse_node(const rapidxml::xml_node<>* node, rapidjson::Value& value,
                   rapidjson::MemoryPoolAllocator<>& allocator) {
    if (!node) {
        value.SetObject();
        return true;
    }
    try {
        return convertNode(node, value, allocator, 1);
    } catch (const MalformedName&) {
        return false;
    }
}

void add_attributes(const rapidxml::xml_node<>* element, rapidjson::Value& object,
                    rapidjson::MemoryPoolAllocator<>& allocator) {
    for (const rapidxml::xml_attribute<>* a = element->first_attribute(); a; a = a->next_attribute()) {
        const std::size_t size = a->name_size() + 1;
        char* name = static_cast<char*>(allocator.Malloc(size));
        if (!name) throw std::bad_alloc();
        name[0] = '@';
        std::memcpy(name + 1, a->name(), a->name_size());
        rapidjson::Value memberName = reference({name, size});
        rapidjson::Value memberValue = reference(textOf(a));
        object.AddMember(memberName, memberValue, allocator);
    }
}

void to_array_form(std::string_view name, rapidjson::Value& object, rapidjson::Value& value,
                   rapidjson::MemoryPoolAllocator<>& allocator) {
    rapidjson::Value key = reference(name);
    rapidjson::Value::MemberIterator member = object.FindMember(key);
    rapidjson::Value array;
    if (member == object.MemberEnd()) {
        key.SetString(name.data(), static_cast<rapidjson::SizeType>(name.size()), allocator);
        array.SetArray();
    } else {
        key = member->name;
        if (member->value.IsArray()) {
            array = member->value;
        } else {
            array.SetArray();
            array.PushBack(member->value, allocator);
        }
        // RemoveMember moves the last member into the gap, which is the order pages see.
        object.RemoveMember(member);
    }
    array.PushBack(value, allocator);
    object.AddMember(key, array, allocator);
}

}  // namespace zivo::applet
