// What the two web view programs share, so that they measure the same thing: the window the views
// live in and the clock (BenchToolkit.h of the toolkit's folder, BenchLoop.h), the statistics, the
// page files and the way results are printed.
#pragma once

#include <glib/gstdio.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BenchToolkit.h"
#include "ProcessMemory.h"

namespace zivo::bench {

inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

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
    appendToBox(window.box, area);
    runUntil([&] { return widgetHeight(area) > 0; }, std::chrono::seconds(10));
    return area;
}

// The pages' folder: a temporary one, removed with its pages when the program ends (also after a
// failed run).
struct PageFolder {
    std::string path;
    std::vector<std::string> files;

    PageFolder() {
        std::string pattern = std::string(g_get_tmp_dir()) + "/zivo-bench-XXXXXX";
        if (g_mkdtemp(pattern.data())) path = pattern;
    }
    ~PageFolder() {
        for (const std::string& file : files) g_remove(file.c_str());
        if (!path.empty()) g_rmdir(path.c_str());
    }
};

// A page in the temporary folder; returns its file URL ("" when it cannot be written).
inline std::string writePage(const std::string& name, const std::string& html) {
    static PageFolder folder;
    if (folder.path.empty()) return "";
    const std::string path = folder.path + "/" + name;
    folder.files.push_back(path);
    if (!g_file_set_contents(path.c_str(), html.c_str(), gssize(html.size()), nullptr)) return "";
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

// The ratio script's two payloads, or with `sweep` the size sweep's five.
inline const std::vector<PayloadCase>& payloadCases(bool sweep = false) {
    static const std::vector<PayloadCase> cases = {{"100B", 100, 2000, 5000}, {"100KB", 100 * 1024, 300, 500}};
    static const std::vector<PayloadCase> sweepCases = {{"16B", 16, 2000, 5000},
                                                        {"256B", 256, 2000, 5000},
                                                        {"4KB", 4 * 1024, 1000, 3000},
                                                        {"64KB", 64 * 1024, 300, 500},
                                                        {"1MB", 1024 * 1024, 40, 60}};
    return sweep ? sweepCases : cases;
}

// One line per figure, "<program> <measure> <value> <unit>", for scripts to read.
inline void report(const char* program, const std::string& measure, double value, const char* unit) {
    std::printf("%s %s %.1f %s\n", program, measure.c_str(), value, unit);
    std::fflush(stdout);
}

// Round trips: `send` starts one, `received` counts the answers that came back. False, with the
// reason on standard error, when answers stop coming.
inline bool measureRoundTrips(const char* program, const PayloadCase& c, const std::function<void()>& send,
                              const std::function<long()>& received) {
    for (int i = 0; i < 20; ++i) {
        const long before = received();
        send();
        if (!runUntil([&] { return received() > before; })) {
            std::fprintf(stderr, "failed: no answer to a %s message within 60 s\n", c.label);
            return false;
        }
    }
    std::vector<double> latencies;
    latencies.reserve(size_t(c.sequential));
    for (int i = 0; i < c.sequential; ++i) {
        const long before = received();
        const auto start = Clock::now();
        send();
        if (!runUntil([&] { return received() > before; })) {
            std::fprintf(stderr, "failed: no answer to a %s message within 60 s\n", c.label);
            return false;
        }
        latencies.push_back(microseconds(Clock::now() - start));
    }
    const long before = received();
    const auto start = Clock::now();
    for (int i = 0; i < c.pipelined; ++i) send();
    if (!runUntil([&] { return received() >= before + c.pipelined; }, std::chrono::seconds(300))) {
        std::fprintf(stderr, "failed: %ld of %d pipelined %s messages answered within 300 s\n", received() - before,
                     c.pipelined, c.label);
        return false;
    }
    const double seconds = microseconds(Clock::now() - start) / 1e6;
    report(program, std::string("roundtrip_") + c.label + "_median_latency", median(latencies), "us");
    report(program, std::string("roundtrip_") + c.label + "_rate", double(received() - before) / seconds, "msg/s");
    return true;
}

// The resident size of this process in MB (VmRSS).
inline double residentMegabytes() {
    gchar* status = nullptr;
    double kilobytes = 0;
    if (g_file_get_contents("/proc/self/status", &status, nullptr, nullptr)) {
        if (const char* line = std::strstr(status, "VmRSS:")) kilobytes = std::strtod(line + 6, nullptr);
        g_free(status);
    }
    return kilobytes / 1024;
}

// Many round trips with a bounded number in flight, and the resident size before, halfway and
// after: what the delivery path keeps per message shows as growth.
inline bool measureLongRun(const char* program, int total, const std::function<void()>& send,
                           const std::function<long()>& received) {
    constexpr int kInFlight = 500;
    const long base = received();
    report(program, "memory_rss_start", residentMegabytes(), "MB");
    int sent = 0;
    while (sent < total) {
        while (sent < total && sent - (received() - base) < kInFlight) {
            send();
            ++sent;
            // Early points show the warm-up, the later ones whether anything grows per message.
            if (sent == 1000 || sent == 10000 || sent == total / 2) {
                if (!runUntil([&] { return received() - base >= sent; })) return false;
                report(program, sent == total / 2 ? "memory_rss_middle" : "memory_rss_after_" + std::to_string(sent),
                       residentMegabytes(), "MB");
            }
        }
        if (!runUntil([&] { return sent - (received() - base) < kInFlight; })) {
            std::fprintf(stderr, "failed: answers stopped after %ld of %d messages\n", received() - base, total);
            return false;
        }
    }
    if (!runUntil([&] { return received() - base >= total; })) return false;
    report(program, "memory_rss_end", residentMegabytes(), "MB");
    return true;
}

inline constexpr int kLoads = 30;

// Says why a run failed, for the script that runs it, and gives the exit status.
inline int fail(const char* why) {
    std::fprintf(stderr, "failed: %s\n", why);
    return 1;
}

// Once every view has loaded: the pages are drawn and the figures settle before they are read.
inline void reportMemory(const char* program, const std::string& mode, ViewLayout layout, int views) {
    runFor(std::chrono::seconds(3));
    report(program, std::string("pss_") + layoutName(layout) + "_" + mode + "_" + std::to_string(views),
           processTreePssMegabytes(), "MB");
}

// "memory N MODE [row|full]" on a program's command line: N views, at least one.
inline int memoryViewCount(int argc, char** argv) { return argc > 2 ? std::max(1, std::atoi(argv[2])) : 1; }

}  // namespace zivo::bench
