// The JUnit XML report of a `zivo-host run`, the form CI systems read test results in: one
// <testsuite> per scenario, one <testcase> per step, failures with what was expected and what
// arrived, and the trace as each case's <system-out>.
#pragma once

#include <string>
#include <vector>

#include "ScenarioRecord.h"

namespace zivo::host {

// `name` names the root, <testsuites>.
std::string junitReport(const std::string& name, const std::vector<ScenarioRecord>& scenarios);

// `text` as XML 1.0 character data or attribute value: markup characters escaped, line breaks and
// tabs as character references where `attribute`, characters XML does not allow dropped, and bytes
// that are not UTF-8 replaced by U+FFFD.
std::string xmlEscaped(const std::string& text, bool attribute);

// Writes `content` to a file beside `path` and renames it to `path`: a reader finds the whole
// report or none. False with `error` set.
bool writeWholeFile(const std::string& path, const std::string& content, std::string& error);

}  // namespace zivo::host
