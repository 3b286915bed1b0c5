// The scenario reader checks the whole document before anything runs, so a fault near the end
// does not leave a half-played scenario behind.
#include "core/ScenarioDocument.h"

#include <cstring>
#include <exception>

#include <pugixml.hpp>

#include "core/CommandDocument.h"
#include "core/SourceLines.h"
#include "core/XmlErrors.h"

namespace zivo::host {

namespace {

bool readSwitch(const pugi::xml_attribute& attribute, bool& value, std::string& error) {
    const std::string text = attribute.value();
    if (text == "true" || text == "1") {
        value = true;
    } else if (text == "false" || text == "0") {
        value = false;
    } else {
        error = "<reply " + std::string(attribute.name()) + "> must be true or false, not '" + text + "'";
        return false;
    }
    return true;
}

// Steps only `zivo-host run` can play.
bool isLiveStep(const char* name) {
    static const char* const kLiveSteps[] = {
        "createView", "changeURL", "showView",   "hideView",    "deleteView",     "send",      "setProxyCredentials",
        "resize",     "script",    "screenshot", "waitForLoad", "waitForMessage", "waitForLog"};
    for (const char* step : kLiveSteps) {
        if (std::strcmp(step, name) == 0) return true;
    }
    return false;
}

}  // namespace

bool readReplyElement(const pugi::xml_node& element, ScenarioStep& step, std::string& error) {
    step.kind = ScenarioStep::Kind::Reply;
    bool hasName = false;
    bool answerNull = false;
    for (const pugi::xml_attribute& attribute : element.attributes()) {
        const char* name = attribute.name();
        if (std::strcmp(name, "name") == 0) {
            hasName = true;
            step.replyName = attribute.value();
        } else if (std::strcmp(name, "free") == 0) {
            if (!readSwitch(attribute, step.reply.handFreeFunction, error)) return false;
        } else if (std::strcmp(name, "null") == 0) {
            if (!readSwitch(attribute, answerNull, error)) return false;
        } else {
            error = "unknown attribute '" + std::string(name) + "' of <reply>";
            return false;
        }
    }
    if (!hasName) {
        error = "<reply> needs a name attribute";
        return false;
    }
    if (!answerNull) step.reply.text = payloadOf(element);
    return true;
}

ScenarioParseResult parseScenario(const std::string& source) {
    ScenarioParseResult result;
    try {
        pugi::xml_document document;
        const pugi::xml_parse_result parsed = document.load_buffer(source.data(), source.size());
        if (!parsed) {
            result.error = "not XML: " + describeParseError(source, parsed);
            return result;
        }
        const pugi::xml_node root = document.document_element();
        if (std::strcmp(root.name(), "scenario") != 0) {
            result.error = "the root element is <" + std::string(root.name()) + ">, not <scenario>";
            return result;
        }
        const SourceLines lines(source);
        for (const pugi::xml_node& element : root.children()) {
            if (element.type() != pugi::node_element) continue;
            ScenarioStep step;
            step.line = lines.lineAt(element.offset_debug());
            std::string error;
            std::ptrdiff_t errorOffset = element.offset_debug();
            bool read = false;
            if (std::strcmp(element.name(), "reply") == 0) {
                read = readReplyElement(element, step, error);
            } else if (std::strcmp(element.name(), "command") == 0) {
                CommandParseResult command = parseCommandNode(element);
                read = command.ok;
                error = std::move(command.error);
                if (command.errorOffset >= 0) errorOffset = command.errorOffset;
                step.kind = ScenarioStep::Kind::Command;
                step.command = std::move(command.fields);
            } else if (isLiveStep(element.name())) {
                error = "<" + std::string(element.name()) +
                        "> needs a window and views: run this scenario with "
                        "'zivo-host run', not 'play'";
            } else {
                error = "unknown element <" + std::string(element.name()) + "> in <scenario>";
            }
            if (!read) {
                result.error = error + " at " + describePosition(source, errorOffset);
                return result;
            }
            result.steps.push_back(std::move(step));
        }
        result.ok = true;
    } catch (const std::exception& e) {
        result.steps.clear();
        result.error = std::string("cannot read the scenario: ") + e.what();
    }
    return result;
}

}  // namespace zivo::host
