// Where the utility library's lines go after initialize, a manager's initialize and SetLogger calls:
// the host function initialize delivered, one a manager was given, or the pair SetLogger stored.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "utils/log/UtilsLog.h"
#include "utils/log/UtilsLogInternal.h"
#include "utils/log/ZivoLog.h"

namespace {

// The bodies are empty because the tests only compare which function was chosen. Two functions are
// needed to tell a replaced sink from the earlier one.
void hostA(int, const char*, const char*, const char*, const char*, const char*, ...) {}
void hostB(int, const char*, const char*, const char*, const char*, const char*, ...) {}

class SilentLogger : public NorvUtils::Logger {
public:
    void log(int, const char*, const char*, const char*, ...) override {}
};

// Two objects with different roles: gObject is the one stored through SetLogger, and gHandle is
// passed by the caller to ChooseLogSink. Telling them apart by address shows which source won.
SilentLogger gObject;
SilentLogger gHandle;

// One step: initialize() delivering a function, a manager initialized with a record's function, or
// a SetLogger call.
struct Step {
    // The kind comes first and the rest default to null, so {kDeliver, hostA} is a complete step,
    // and a logger object needs an explicit null or function before it.
    enum Kind { kDeliver, kAdopt, kSetLogger } kind;
    NorvUtils::HostLogFn function = nullptr;
    NorvUtils::Logger* object = nullptr;
};

// Carries out one step on the library's process-wide state. Delivering only stores the pointer;
// adopting is a separate call with its own function, which is how a case can deliver hostA and
// adopt hostB.
void run(const Step& step) {
    switch (step.kind) {
        case Step::kDeliver:
            kLogMessageFnPtr.store(step.function, std::memory_order_release);
            break;
        case Step::kAdopt:
            NorvUtils::detail::AdoptHostLogFunction(step.function);
            break;
        case Step::kSetLogger:
            // SetLogger takes its function as an untyped pointer, hence the cast. A null function
            // stays null through it.
            NorvUtils::SetLogger(reinterpret_cast<void*>(step.function), step.object);
            break;
    }
}

class UtilsLogSinks : public ::testing::Test {
protected:
    // The delivered pointer and the stored pair outlive the fixture, so both are cleared to keep
    // them from reaching other tests in the same program.
    void TearDown() override {
        kLogMessageFnPtr.store(nullptr, std::memory_order_release);
        NorvUtils::SetLogger(nullptr, nullptr);
    }
};

TEST_F(UtilsLogSinks, EachSequenceEndsAtItsSink) {
    using S = Step;
    // In these cases the last step decides. Adopting a function replaces a logger object stored
    // earlier, and SetLogger replaces an adopted function. Adopting null clears both stored
    // values, so "a record without function" ends with no sink although SetLogger had given two.
    // No row expects a function and a logger together.
    const struct Case {
        const char* name;
        std::vector<Step> steps;
        NorvUtils::HostLogFn function;
        NorvUtils::Logger* logger;
    } cases[] = {
        {"initialize's function", {{S::kDeliver, hostA}, {S::kAdopt, hostA}}, hostA, nullptr},
        {"a manager's own record", {{S::kDeliver, hostA}, {S::kAdopt, hostB}}, hostB, nullptr},
        {"a record without function", {{S::kSetLogger, hostB, &gObject}, {S::kAdopt, nullptr}}, nullptr, nullptr},
        {"SetLogger after initialize",
         {{S::kDeliver, hostA}, {S::kAdopt, hostA}, {S::kSetLogger, hostB}},
         hostB,
         nullptr},
        {"a logger object after initialize",
         {{S::kDeliver, hostA}, {S::kAdopt, hostA}, {S::kSetLogger, nullptr, &gObject}},
         nullptr,
         &gObject},
        {"initialize drops the logger object",
         {{S::kSetLogger, nullptr, &gObject}, {S::kDeliver, hostA}, {S::kAdopt, hostA}},
         hostA,
         nullptr},
        {"initialized again",
         {{S::kDeliver, hostA}, {S::kAdopt, hostA}, {S::kDeliver, hostB}, {S::kAdopt, hostB}},
         hostB,
         nullptr},
        {"initialized again without function",
         {{S::kDeliver, hostA}, {S::kAdopt, hostA}, {S::kDeliver, nullptr}, {S::kAdopt, nullptr}},
         nullptr,
         nullptr},
    };
    for (const Case& c : cases) {
        // Every case starts from the same empty state, so the sink left by the previous row cannot
        // make this one pass.
        kLogMessageFnPtr.store(nullptr, std::memory_order_release);
        NorvUtils::SetLogger(nullptr, nullptr);
        for (const Step& step : c.steps) run(step);
        // A null handle means that the caller brought no logger, so the choice falls to the stored
        // state the steps produced.
        const NorvUtils::LogSink sink = NorvUtils::ChooseLogSink(nullptr);
        EXPECT_EQ(sink.function, c.function) << c.name;
        EXPECT_EQ(sink.logger, c.logger) << c.name;
        // A caller's handle always wins.
        const NorvUtils::LogSink handled = NorvUtils::ChooseLogSink(&gHandle);
        EXPECT_EQ(handled.logger, &gHandle) << c.name;
        // The handle replaces the stored sink as a whole: the function is null even when the steps
        // left one behind.
        EXPECT_EQ(handled.function, nullptr) << c.name;
    }
}

}  // namespace
