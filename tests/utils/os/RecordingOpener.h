// A desktop opener that records what it is asked to open instead of opening it.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "utils/os/DesktopOpener.h"

namespace zivo::test::opener {

struct Call {
    std::string method;
    std::string path;
};

class RecordingOpener : public NorvUtils::DesktopOpener {
public:
    bool openUri(const std::string& uri) override { return record("openUri", uri); }
    bool showFolder(const std::string& path) override { return record("showFolder", path); }
    bool revealItem(const std::string& path) override { return record("revealItem", path); }

    std::vector<Call> calls;
    bool answer = true;
    bool fail = false;

private:
    bool record(const char* method, const std::string& path) {
        calls.push_back({method, path});
        if (fail) throw std::runtime_error("opener failed");
        return answer;
    }
};

}  // namespace zivo::test::opener
