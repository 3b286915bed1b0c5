// The arguments of a self-update the container starts.
#pragma once

#include <map>
#include <string>

#include "ZivoExport.h"

class ZIVO_EXPORT SelfUpdateData {
public:
    std::map<std::string, std::string> arguments;

    // One "argument" with "key" and "value" per entry, in key order.
    std::string toXmlString() const;
};
