// Reads standard input line by line from the main loop, without ever blocking it: each wake-up
// reads what is there and hands over the complete lines. The handlers must not destroy the reader;
// they run from its main-loop source.
#pragma once

#include <glib.h>

#include <functional>
#include <string>

namespace zivo::host {

class StdinLines {
public:
    using LineHandler = std::function<void(const std::string&)>;
    using EndHandler = std::function<void()>;

    StdinLines(LineHandler onLine, EndHandler onEnd);
    ~StdinLines();
    StdinLines(const StdinLines&) = delete;
    StdinLines& operator=(const StdinLines&) = delete;

private:
    static gboolean onReadable(gint fd, GIOCondition condition, gpointer self);
    void finish();

    LineHandler mOnLine;
    EndHandler mOnEnd;
    std::string mPending;
    unsigned mSource = 0;
};

}  // namespace zivo::host
