#include "htmlview/engine/MainThreadLog.h"

#include <deque>
#include <mutex>
#include <utility>

#include "htmlview/engine/MainThread.h"
#include "utils/log/ZivoLog.h"

namespace zivo::engine::main_thread_log {

using NorvUtils::UIUtils::GetMainThreadExecutor;

namespace {

struct Line {
    int level = 0;
    const char* component = "";  // a literal of the library
    std::string text;
};

// A bound, so a thread that logs in a loop while the main loop is blocked cannot grow it for ever.
constexpr std::size_t kLinesKept = 256;

struct Queue {
    std::mutex mutex;  // guards everything below
    bool open = true;
    bool deliveryPosted = false;
    std::deque<Line> lines;
};

// Never freed: a delivery still queued on the main loop at exit finds it.
Queue& queue() {
    static Queue* const instance = new Queue();
    return *instance;
}

void deliver() {
    std::deque<Line> taken;
    {
        std::lock_guard<std::mutex> lock(queue().mutex);
        queue().deliveryPosted = false;
        if (!queue().open) return;
        taken.swap(queue().lines);
    }
    for (const Line& line : taken) ZIVO_LOG(line.level, line.component, "%s", line.text.c_str());
}

}  // namespace

void Post(int level, const char* component, std::string line) {
    Queue& q = queue();
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        if (!q.open || q.lines.size() >= kLinesKept) return;
        q.lines.push_back(Line{level, component ? component : "", std::move(line)});
        if (q.deliveryPosted) return;
        q.deliveryPosted = true;
    }
    try {
        GetMainThreadExecutor()->post(&deliver);
    } catch (...) {
        // Not posted: the next line tries again.
        std::lock_guard<std::mutex> lock(q.mutex);
        q.deliveryPosted = false;
    }
}

void Open() {
    std::lock_guard<std::mutex> lock(queue().mutex);
    queue().open = true;
}

void Close() {
    std::lock_guard<std::mutex> lock(queue().mutex);
    queue().open = false;
    queue().lines.clear();
    // A delivery still queued finds nothing; the next one after `Open` is posted anew.
    queue().deliveryPosted = false;
}

}  // namespace zivo::engine::main_thread_log
