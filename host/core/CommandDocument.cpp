// The <command/> reader: strict about names and flag values, so a typo in a scenario is reported
// instead of silently sending an empty field.
#include "core/CommandDocument.h"

#include <array>
#include <cstring>
#include <exception>
#include <sstream>
#include <utility>

#include "core/XmlErrors.h"

namespace zivo::host {

namespace {

using TextMember = OptionalText MessageFields::*;
using FlagMember = uint8_t MessageFields::*;

// One rule per element; exactly one of the two members is set.
struct ElementRule {
    const char* name;
    TextMember text;
    FlagMember flag;
};

constexpr std::array<ElementRule, 16> kElementRules{{
    {"requestID", &MessageFields::requestID, nullptr},
    {"targetType", &MessageFields::targetType, nullptr},
    {"targetID", &MessageFields::targetID, nullptr},
    {"targetVersion", &MessageFields::targetVersion, nullptr},
    {"targetInstanceID", &MessageFields::targetInstanceID, nullptr},
    {"sourceID", &MessageFields::sourceID, nullptr},
    {"sourceVersion", &MessageFields::sourceVersion, nullptr},
    {"sourceInstanceID", &MessageFields::sourceInstanceID, nullptr},
    {"message", &MessageFields::message, nullptr},
    {"xmlData", &MessageFields::xmlData, nullptr},
    {"isAsync", nullptr, &MessageFields::isAsync},
    {"enableLog", nullptr, &MessageFields::enableLog},
    {"mainThread", nullptr, &MessageFields::mainThread},
    {"isMsgExternal", nullptr, &MessageFields::isMsgExternal},
    {"isInterProcessMsg", nullptr, &MessageFields::isInterProcessMsg},
    {"isInterCoreMsg", nullptr, &MessageFields::isInterCoreMsg},
}};

bool readFlag(const pugi::xml_node& element, uint8_t& flag, std::string& error) {
    const std::string text = element.text().get();
    if (text == "true" || text == "1") {
        flag = 1;
    } else if (text == "false" || text == "0") {
        flag = 0;
    } else {
        error = "<" + std::string(element.name()) + "> must be true or false, not '" + text + "'";
        return false;
    }
    return true;
}

bool readVersion(const pugi::xml_node& command, int32_t& version, std::string& error) {
    const pugi::xml_attribute attribute = command.attribute("version");
    if (!attribute) return true;
    const std::string text = attribute.value();
    if (text != "1" && text != "2" && text != "3") {
        error = "<command version> must be 1, 2 or 3, not '" + text + "'";
        return false;
    }
    version = text[0] - '0';
    return true;
}

CommandParseResult failure(const pugi::xml_node& node, std::string error) {
    CommandParseResult result;
    result.error = std::move(error);
    result.errorOffset = node.offset_debug();
    return result;
}

}  // namespace

std::string payloadOf(const pugi::xml_node& container) {
    const pugi::xml_node element =
        container.find_child([](const pugi::xml_node& child) { return child.type() == pugi::node_element; });
    if (!element) return container.text().get();
    std::ostringstream out;
    element.print(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

CommandParseResult parseCommandNode(const pugi::xml_node& command) {
    try {
        if (std::strcmp(command.name(), "command") != 0) {
            return failure(command, "expected <command>, found <" + std::string(command.name()) + ">");
        }
        CommandParseResult result;
        if (!readVersion(command, result.fields.version, result.error)) {
            return failure(command, std::move(result.error));
        }
        // The first occurrence of an element counts, as a path query would find it.
        std::array<bool, kElementRules.size()> seen{};
        for (const pugi::xml_node& element : command.children()) {
            if (element.type() != pugi::node_element) continue;
            std::size_t index = 0;
            while (index < kElementRules.size() && std::strcmp(kElementRules[index].name, element.name()) != 0) {
                ++index;
            }
            if (index == kElementRules.size()) {
                return failure(element, "unknown element <" + std::string(element.name()) + "> in <command>");
            }
            if (seen[index]) continue;
            seen[index] = true;
            const ElementRule& rule = kElementRules[index];
            if (rule.text == &MessageFields::xmlData) {
                result.fields.xmlData = payloadOf(element);
            } else if (rule.text) {
                result.fields.*rule.text = element.text().get();
            } else if (std::string error; !readFlag(element, result.fields.*rule.flag, error)) {
                return failure(element, std::move(error));
            }
        }
        result.ok = true;
        return result;
    } catch (const std::exception& e) {
        CommandParseResult result;
        result.error = std::string("cannot read <command>: ") + e.what();
        return result;
    }
}

CommandParseResult parseCommandDocument(const std::string& xml) {
    CommandParseResult result;
    try {
        pugi::xml_document document;
        const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
        if (!parsed) {
            result.error = describeParseError(xml, parsed);
            return result;
        }
        result = parseCommandNode(document.document_element());
        if (!result.ok && result.errorOffset >= 0) {
            result.error += " at " + describePosition(xml, result.errorOffset);
        }
        return result;
    } catch (const std::exception& e) {
        result.error = std::string("cannot read <command>: ") + e.what();
    }
    return result;
}

}  // namespace zivo::host
