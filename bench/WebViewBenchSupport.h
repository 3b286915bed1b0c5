// What the two web view programs share, so that they measure the same thing: the window the views
// live in, the clock, the statistics, the page files and the way results are printed.
#pragma once

#include <glib/gstdio.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ProcessMemory.h"

namespace zivo::bench {

using Clock = std::chrono::steady_clock;

inline double microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Runs the default main context until `done` holds; false after `limit`.
inline bool runUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto end = Clock::now() + limit;
    // Wakes the loop now and then, so that the limit holds when nothing else happens.
    const guint waker = g_timeout_add(100, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    bool met = true;
    while (!done()) {
        if (Clock::now() > end) {
            met = false;
            break;
        }
        g_main_context_iteration(nullptr, TRUE);
    }
    g_source_remove(waker);
    return met;
}

struct BenchWindow {
    GtkWidget* window = nullptr;
    GtkWidget* box = nullptr;

    BenchWindow() {
        window = gtk_window_new();
        gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
        box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        gtk_window_set_child(GTK_WINDOW(window), box);
        gtk_window_present(GTK_WINDOW(window));
        runUntil([&] { return gtk_widget_get_width(box) > 0; }, std::chrono::seconds(10));
    }
    ~BenchWindow() { gtk_window_destroy(GTK_WINDOW(window)); }
};

// Runs the default main context for that long.
inline void runFor(std::chrono::milliseconds span) {
    const auto end = Clock::now() + span;
    const auto limit = std::chrono::duration_cast<std::chrono::seconds>(span) + std::chrono::seconds(1);
    runUntil([&] { return Clock::now() >= end; }, limit);
}

// How the views of the memory figures share the window: side by side in one row, as zivo-host
// places them, or each filling all of it, as stacked panels or tabs do.
enum class ViewLayout { Row, Full };

inline ViewLayout viewLayout(int argc, char** argv) {
    return argc > 4 && std::string(argv[4]) == "full" ? ViewLayout::Full : ViewLayout::Row;
}

inline const char* layoutName(ViewLayout layout) { return layout == ViewLayout::Row ? "row" : "full"; }

// The container the views go in: a box of equal shares for a row, a fixed area otherwise.
inline GtkWidget* addViewArea(BenchWindow& window, ViewLayout layout) {
    GtkWidget* area = nullptr;
    if (layout == ViewLayout::Row) {
        area = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
        gtk_box_set_homogeneous(GTK_BOX(area), TRUE);
    } else {
        area = gtk_fixed_new();
    }
    gtk_widget_set_vexpand(area, TRUE);
    gtk_box_append(GTK_BOX(window.box), area);
    runUntil([&] { return gtk_widget_get_height(area) > 0; }, std::chrono::seconds(10));
    return area;
}

// A page in a temporary folder; returns its file URL.
inline std::string writePage(const std::string& name, const std::string& html) {
    static std::string folder = [] {
        char pattern[] = "/tmp/zivo-bench-XXXXXX";
        return std::string(g_mkdtemp(pattern) ? pattern : "/tmp");
    }();
    const std::string path = folder + "/" + name;
    g_file_set_contents(path.c_str(), html.c_str(), gssize(html.size()), nullptr);
    char* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    std::string url = uri ? uri : "";
    g_free(uri);
    return url;
}

struct PayloadCase {
    const char* label;
    size_t bytes;
    int sequential;  // round trips timed one by one, for the latency
    int pipelined;   // round trips in flight together, for the rate
};

inline const std::vector<PayloadCase>& payloadCases() {
    static const std::vector<PayloadCase> cases = {{"100B", 100, 2000, 5000}, {"100KB", 100 * 1024, 300, 500}};
    return cases;
}

// One line per figure, "<program> <measure> <value> <unit>", for scripts to read.
inline void report(const char* program, const std::string& measure, double value, const char* unit) {
    std::printf("%s %s %.1f %s\n", program, measure.c_str(), value, unit);
    std::fflush(stdout);
}

// Round trips: `send` starts one, `received` counts the answers that came back.
inline void measureRoundTrips(const char* program, const PayloadCase& c, const std::function<void()>& send,
                              const std::function<long()>& received) {
    for (int i = 0; i < 20; ++i) {
        const long before = received();
        send();
        runUntil([&] { return received() > before; });
    }
    std::vector<double> latencies;
    latencies.reserve(size_t(c.sequential));
    for (int i = 0; i < c.sequential; ++i) {
        const long before = received();
        const auto start = Clock::now();
        send();
        if (!runUntil([&] { return received() > before; })) break;
        latencies.push_back(microseconds(Clock::now() - start));
    }
    const long before = received();
    const auto start = Clock::now();
    for (int i = 0; i < c.pipelined; ++i) send();
    runUntil([&] { return received() >= before + c.pipelined; }, std::chrono::seconds(300));
    const double seconds = microseconds(Clock::now() - start) / 1e6;
    report(program, std::string("roundtrip_") + c.label + "_median_latency", median(latencies), "us");
    report(program, std::string("roundtrip_") + c.label + "_rate", double(received() - before) / seconds, "msg/s");
}

inline constexpr int kLoads = 30;

// Once every view has loaded: the pages are drawn and the figures settle before they are read.
inline void reportMemory(const char* program, const std::string& mode, ViewLayout layout, int views) {
    runFor(std::chrono::seconds(3));
    report(program, std::string("pss_") + layoutName(layout) + "_" + mode + "_" + std::to_string(views),
           processTreePssMegabytes(), "MB");
}

// "memory N MODE [row|full]" on a program's command line: N views, at least one.
inline int memoryViewCount(int argc, char** argv) { return argc > 2 ? std::max(1, std::atoi(argv[2])) : 1; }

}  // namespace zivo::bench
