// Why a page's message call is not a well-formed <command/> call, for the one warning the host log gets
// about it. The call is relayed all the same, as it always was.
#pragma once

#include <string_view>

namespace zivo::bridge {

// What is wrong with the arguments of a message call; null when nothing is. The texts' contents are
// not looked at beyond being empty.
const char* WhyNotACommandCall(unsigned argumentCount, bool firstWasText, bool secondWasText, std::string_view second);

// What is wrong with a non-empty second argument; null when it is XML with a <command> element.
const char* WhyNotACommandDocument(std::string_view text);

}  // namespace zivo::bridge
