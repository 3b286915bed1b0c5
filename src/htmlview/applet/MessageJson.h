// The JSON a page receives for a host message, made straight from the message object: the same text,
// byte for byte, as converting the message's <command/> form (MessageObject::ConvertToXMLString) with
// xml2json, without writing that form out and parsing it back.
#pragma once

#include <string>

#include "ZivoExport.h"

class MessageObject;

// False (json untouched) exactly where the long way fails: a payload nested deeper than
// kXml2JsonMaxDepth elements, or with a name xml2json refuses.
ZIVO_EXPORT bool MessageToPageJson(const MessageObject& message, std::string& json) noexcept;
