// Reads a <command/> document into the fields of a message for the library.
//
//   <command version="3">            version: 1, 2 or 3 (default 3)
//     <targetType>Applet</targetType> ... one element per text field; a missing one is ""
//     <isAsync>true</isAsync>         flags: "true"/"1" or "false"/"0"; enableLog defaults to true
//     <xmlData><payload/></xmlData>   the first child element, serialised raw; else the text (CDATA too)
//   </command>
#pragma once

#include <cstddef>
#include <string>

#include <pugixml.hpp>

#include "core/MessageFields.h"

namespace zivo::host {

struct CommandParseResult {
    bool ok = false;
    MessageFields fields;
    std::string error;                // set when !ok
    std::ptrdiff_t errorOffset = -1;  // where in the source the fault lies, when known
};

// `command` must be a <command> element; the error names no position, only `errorOffset`.
CommandParseResult parseCommandNode(const pugi::xml_node& command);

// A whole document whose root element is <command>.
CommandParseResult parseCommandDocument(const std::string& xml);

// The raw form of a node: an element serialised without declaration or indentation, else its text.
std::string payloadOf(const pugi::xml_node& container);

}  // namespace zivo::host
