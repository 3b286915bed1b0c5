// XML's Name production (XML 1.0, fifth edition), for names that a lenient parser let through.
#pragma once

#include <string_view>

// True when the UTF-8 text is one XML name: a name start character followed by name characters.
bool IsXmlName(std::string_view name);
