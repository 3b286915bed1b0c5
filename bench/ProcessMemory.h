// What the web view programs cost in memory: the proportional set size (PSS) of this process and of
// every process under it (the engine's network and web processes, their sandbox), read from /proc.
// PSS shares each page among the processes that map it, so the sum counts shared libraries once.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace zivo::bench {

// Each process's parent, from the fourth field of /proc/<pid>/stat (after the name in brackets).
inline std::map<pid_t, pid_t> parentsOfAllProcesses() {
    std::map<pid_t, pid_t> parents;
    DIR* proc = opendir("/proc");
    if (!proc) return parents;
    while (dirent* entry = readdir(proc)) {
        const pid_t pid = pid_t(std::atoi(entry->d_name));
        if (pid <= 0) continue;
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        const size_t nameEnd = line.rfind(')');
        if (nameEnd == std::string::npos) continue;
        std::istringstream fields(line.substr(nameEnd + 1));
        std::string state;
        pid_t parent = 0;
        if (fields >> state >> parent) parents[pid] = parent;
    }
    closedir(proc);
    return parents;
}

// 0 when the process is gone or its figures cannot be read.
inline long pssKilobytes(pid_t pid) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    for (std::string line; std::getline(rollup, line);) {
        if (line.rfind("Pss:", 0) == 0) return std::atol(line.c_str() + 4);
    }
    return 0;
}

inline double processTreePssMegabytes(pid_t root = getpid()) {
    const std::map<pid_t, pid_t> parents = parentsOfAllProcesses();
    std::set<pid_t> tree{root};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [pid, parent] : parents) {
            if (tree.count(parent) && tree.insert(pid).second) grew = true;
        }
    }
    long kilobytes = 0;
    for (pid_t pid : tree) kilobytes += pssKilobytes(pid);
    return double(kilobytes) / 1024.0;
}

}  // namespace zivo::bench
