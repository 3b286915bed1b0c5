// The web processes of this test process's views, found through /proc: they run in a sandbox of
// their own, so their parent is not this process, but they inherit its environment.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace zivo::test {

inline constexpr const char* kProcessMarker = "ZIVO_TEST_PARENT";

// Set before the first view is made, so that every web process of this process carries it.
inline void markWebProcesses() { setenv(kProcessMarker, std::to_string(getpid()).c_str(), 1); }

inline std::vector<pid_t> webProcesses() {
    const std::string wanted = std::string(kProcessMarker) + "=" + std::to_string(getpid());
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    if (!proc) return found;
    while (dirent* entry = readdir(proc)) {
        const pid_t pid = pid_t(std::atoi(entry->d_name));
        if (pid <= 0) continue;
        const std::string folder = "/proc/" + std::string(entry->d_name);
        std::string name;
        std::getline(std::ifstream(folder + "/comm"), name);
        if (name != "WebKitWebProces") continue;
        std::ifstream environment(folder + "/environ");
        for (std::string variable; std::getline(environment, variable, '\0');) {
            if (variable == wanted) found.push_back(pid);
        }
    }
    closedir(proc);
    return found;
}

}  // namespace zivo::test
