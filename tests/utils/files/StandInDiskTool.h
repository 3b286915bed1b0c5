// A stand-in for the disk-image tool that speaks its protocol: it records every argument list and answers
// each subcommand ("attach", "detach", "info") as the test scripts it, with an exit status, standard output
// (the "-plist" listing), standard error, or a hang.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "utils/files/DiskImages.h"
#include "utils/files/FileUtilsTestSupport.h"

namespace zivo::test::files {

class StandInDiskTool {
public:
    StandInDiskTool() {
        mTool = mFolder.file("hdiutil",
                             "#!/bin/sh\n"
                             "dir=$(dirname \"$0\")\n"
                             "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"$dir/calls\"\n"
                             "echo '--' >> \"$dir/calls\"\n"
                             "[ -f \"$dir/$1.hang\" ] && exec sleep 600\n"
                             "[ -f \"$dir/$1.err\" ] && cat \"$dir/$1.err\" >&2\n"
                             "[ -f \"$dir/$1.out\" ] && cat \"$dir/$1.out\"\n"
                             "exit $(cat \"$dir/$1.status\" 2>/dev/null || echo 0)\n");
        chmod(mTool.c_str(), 0755);
        mPrevious = NorvUtils::FileUtils::GetDiskImageSettings();
        NorvUtils::FileUtils::DiskImageSettings settings = mPrevious;
        settings.toolPath = mTool;
        settings.toolTimeout = std::chrono::milliseconds(5000);
        NorvUtils::FileUtils::SetDiskImageSettings(settings);
    }
    ~StandInDiskTool() { NorvUtils::FileUtils::SetDiskImageSettings(mPrevious); }
    StandInDiskTool(const StandInDiskTool&) = delete;
    StandInDiskTool& operator=(const StandInDiskTool&) = delete;

    void answer(const std::string& subcommand, int status, const std::string& output = "") {
        mFolder.file(subcommand + ".status", std::to_string(status));
        mFolder.file(subcommand + ".out", output);
    }
    void answerOnErrorOutput(const std::string& subcommand, const std::string& text) {
        mFolder.file(subcommand + ".err", text);
    }
    void hang(const std::string& subcommand) { mFolder.file(subcommand + ".hang"); }

    // Every run so far, each as its argument list.
    std::vector<std::vector<std::string>> calls() const {
        std::vector<std::vector<std::string>> runs(1);
        const std::string text = ReadText(mFolder.at("calls"));
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            const std::string line = text.substr(start, end - start);
            start = end == std::string::npos ? text.size() : end + 1;
            if (line == "--") {
                runs.emplace_back();
            } else {
                runs.back().push_back(line);
            }
        }
        runs.pop_back();
        return runs;
    }

    const std::string& path() const { return mTool; }

private:
    TempFolder mFolder;
    std::string mTool;
    NorvUtils::FileUtils::DiskImageSettings mPrevious;
};

// A listing as the tool prints it with "info -plist": one record per image with its path and entities.
struct ListedImageText {
    std::string imagePath;
    std::vector<std::pair<std::string, std::string>> mountPointAndDevice;
};

inline std::string DiskToolListing(const std::vector<ListedImageText>& images) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        "<key>framework</key><string>0</string>\n<key>images</key>\n<array>\n";
    for (const ListedImageText& image : images) {
        text += "<dict>\n<key>image-path</key><string>" + image.imagePath +
                "</string>\n<key>system-entities</key>\n<array>\n";
        for (const auto& [mountPoint, device] : image.mountPointAndDevice) {
            text += "<dict><key>dev-entry</key><string>" + device + "</string>";
            if (!mountPoint.empty()) text += "<key>mount-point</key><string>" + mountPoint + "</string>";
            text += "</dict>\n";
        }
        text += "</array>\n</dict>\n";
    }
    return text + "</array>\n</dict>\n</plist>\n";
}

}  // namespace zivo::test::files
