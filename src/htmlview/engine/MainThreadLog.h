// Log lines written on the library's own threads reach the host on the main thread, as everything
// else the library sends it does. Lines are queued and handed to the host log function by one posted
// delivery; after `Close` (finalize) nothing more is queued and what waits is dropped, so no line
// reaches a host that has finalised the library.
#pragma once

#include <string>

namespace zivo::engine::main_thread_log {

// Any thread. The line is already formatted; it goes out with the format "%s".
void Post(int level, const char* component, std::string line);

// Main thread: `Open` at initialize (and open before it), `Close` at finalize.
void Open();
void Close();

}  // namespace zivo::engine::main_thread_log
