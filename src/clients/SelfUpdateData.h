// The arguments of a self-update the container starts.
#pragma once

#include <map>
#include <string>

#include "ZivoExport.h"

// A self-update's arguments, written as the <SelfUpdateData/> payload.
class ZIVO_EXPORT SelfUpdateData {
public:
    std::map<std::string, std::string> arguments;  // <arguments>: argument name to value

    // One "argument" with "key" and "value" per entry, in key order.
    std::string toXmlString() const;
};
