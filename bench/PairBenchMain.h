// The command line the pair benchmarks share: "<program> raw|library [pairs]", raw needing a display.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "WebViewBenchSupport.h"

namespace zivo::bench {

// Calls run(raw, pairs) for a valid command line; 2 for a wrong one, 1 when raw has no display.
template <typename Run>
int RunPairBench(int argc, char** argv, const char* program, long defaultPairs, Run run) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const long pairs = argc > 2 ? std::atol(argv[2]) : defaultPairs;
    if ((mode != "raw" && mode != "library") || pairs <= 0) {
        std::fprintf(stderr, "usage: %s raw|library [pairs]\n", program);
        return 2;
    }
    if (mode == "raw" && !initToolkit()) {
        std::fprintf(stderr, "%s needs a display: run it under xvfb-run\n", program);
        return 1;
    }
    return run(mode == "raw", pairs);
}

}  // namespace zivo::bench
