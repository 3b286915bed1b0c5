// Gives zivo-host a display: the one of the session it runs in, or, when there is none, an Xvfb it
// starts on a free display number and stops again when it is done.
#pragma once

#include <sys/types.h>

#include <string>

namespace zivo::host {

class HeadlessDisplay {
public:
    HeadlessDisplay() = default;
    ~HeadlessDisplay();
    HeadlessDisplay(const HeadlessDisplay&) = delete;
    HeadlessDisplay& operator=(const HeadlessDisplay&) = delete;

    // True when the process has a display afterwards; `description` says which one, `error` what
    // to do when there is none. Must run before GTK is initialised and before threads are started.
    bool ensure(int minimumWidth, int minimumHeight, std::string& description, std::string& error);

    bool startedXvfb() const { return mServer > 0; }

private:
    void stop() noexcept;

    pid_t mServer = -1;
};

}  // namespace zivo::host
