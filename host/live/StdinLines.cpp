// One read() per wake-up: poll said there is data, so it returns at once with what there is. The
// descriptor is not switched to non-blocking mode, as it may be the terminal shared with the shell.
#include "live/StdinLines.h"

#include <glib-unix.h>
#include <unistd.h>

#include <cerrno>

namespace zivo::host {

StdinLines::StdinLines(LineHandler onLine, EndHandler onEnd) : mOnLine(std::move(onLine)), mOnEnd(std::move(onEnd)) {
    mSource = g_unix_fd_add(STDIN_FILENO, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                            &StdinLines::onReadable, this);
}

StdinLines::~StdinLines() {
    if (mSource != 0) g_source_remove(mSource);
}

gboolean StdinLines::onReadable(gint fd, GIOCondition, gpointer data) {
    auto* self = static_cast<StdinLines*>(data);
    char buffer[4096];
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return G_SOURCE_CONTINUE;
    if (count <= 0) {
        self->mSource = 0;
        self->finish();
        return G_SOURCE_REMOVE;
    }
    self->mPending.append(buffer, static_cast<std::size_t>(count));
    for (std::size_t end; (end = self->mPending.find('\n')) != std::string::npos;) {
        std::string line = self->mPending.substr(0, end);
        self->mPending.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (self->mOnLine) self->mOnLine(line);
    }
    return G_SOURCE_CONTINUE;
}

void StdinLines::finish() {
    if (!mPending.empty() && mOnLine) {
        std::string line;
        line.swap(mPending);
        mOnLine(line);
    }
    if (mOnEnd) mOnEnd();
}

}  // namespace zivo::host
