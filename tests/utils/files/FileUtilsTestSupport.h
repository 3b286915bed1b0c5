// Shared fixtures of the FileUtils tests: a temporary folder with helpers to fill it, and a logger that
// records what it receives.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "utils/log/UtilsLog.h"

namespace zivo::test::files {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "fileutils-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        mPath = std::filesystem::canonical(pattern).string();
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::permissions(mPath, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(mPath, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return mPath; }
    std::string at(const std::string& relative) const { return mPath + "/" + relative; }

    std::string file(const std::string& relative, const std::string& content = "") const {
        const std::string full = at(relative);
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream(full, std::ios::binary) << content;
        return full;
    }
    std::string folder(const std::string& relative) const {
        const std::string full = at(relative);
        std::filesystem::create_directories(full);
        return full;
    }
    std::string link(const std::string& relative, const std::string& target) const {
        const std::string full = at(relative);
        std::filesystem::create_symlink(target, full);
        return full;
    }

private:
    std::string mPath;
};

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct LogLine {
    int level;
    std::string component;
    std::string text;
};

class RecordingLogger : public NorvUtils::Logger {
public:
    void log(int level, const char* /*module*/, const char* component, const char* format, ...) override {
        char buffer[1024];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        lines.push_back({level, component ? component : "", buffer});
    }
    std::vector<LogLine> lines;
};

}  // namespace zivo::test::files
