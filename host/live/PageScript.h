// Running script in a page. The host has no way into the page but messages, so a page that wants
// to be scripted includes examples/demo/zivo-host-script.js, which answers an "EvaluateScript"
// message (payload <script>CODE</script>) with a "ScriptResult" message carrying the same
// requestID and <scriptResult><value>TEXT</value></scriptResult>, or <error>TEXT</error> when the
// code threw.
#pragma once

#include <optional>
#include <string>

namespace zivo::host {

inline constexpr const char* kEvaluateScriptMessage = "EvaluateScript";
inline constexpr const char* kScriptResultMessage = "ScriptResult";

std::string evaluateScriptPayload(const std::string& code);

struct ScriptResult {
    bool failed = false;  // the code threw; `text` is the error
    std::string text;
};

// Nullopt when `payload` is not a <scriptResult> document.
std::optional<ScriptResult> readScriptResult(const std::string& payload);

}  // namespace zivo::host
