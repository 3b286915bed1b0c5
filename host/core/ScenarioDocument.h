// A scenario: the host's answers to library requests and the commands it sends, in document order.
//
//   <scenario>
//     <reply name="GetAppletRelation"><r><relative_name>P</relative_name></r></reply>
//     <reply name="GetValue" free="true">42</reply>
//     <reply name="GetValue" null="true"/>
//     <command>...</command>
//   </scenario>
//
// <reply name="N"> sets the answer to every later library request named N: its first child element
// serialised raw, else its text (an empty element answers ""). free="true" hands a free function
// with each answer; null="true" answers with a null pointer again, as for any name without a reply.
// <command> is a <command/> document, sent with processMessage when its turn comes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "core/HostSession.h"
#include "core/MessageFields.h"

namespace zivo::host {

struct ScenarioStep {
    enum class Kind { Reply, Command };
    Kind kind = Kind::Command;
    std::size_t line = 0;   // where the step's element starts
    std::string replyName;  // Kind::Reply
    HostReply reply;        // Kind::Reply
    MessageFields command;  // Kind::Command
};

struct ScenarioParseResult {
    bool ok = false;
    std::vector<ScenarioStep> steps;
    std::string error;  // with its line and column when !ok
};

ScenarioParseResult parseScenario(const std::string& source);

// One <reply> element (name, free, null attributes) into `step`; false with `error` set.
bool readReplyElement(const pugi::xml_node& element, ScenarioStep& step, std::string& error);

}  // namespace zivo::host
