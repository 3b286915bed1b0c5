// The pace at which a view hands new windows to the desktop, over a clock the test drives, and what
// a mail address may carry to the mail program.
#include "htmlview/engine/gtk/NewWindowPolicy.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace zivo::engine::gtk {
namespace {

using namespace std::chrono_literals;
using Clock = NewWindowPace::Clock;

TEST(NewWindowPace, AtMostOneASecondAndFiveAMinute) {
    const struct {
        const char* label;
        std::vector<Clock::duration> requests;  // from the start, in order
        std::vector<bool> launched;
        std::vector<unsigned> reported;  // the drops each request reports before its launch
    } rows[] = {
        {"one", {0s}, {true}, {0}},
        {"a burst", {0s, 0s, 1ms, 999ms}, {true, false, false, false}, {0, 0, 0, 0}},
        {"one a second", {0s, 1s, 2s}, {true, true, true}, {0, 0, 0}},
        {"the drops are reported at the next launch", {0s, 10ms, 20ms, 1s}, {true, false, false, true}, {0, 0, 0, 2}},
        {"the gap counts from the last launch, not the last drop", {0s, 900ms, 1100ms}, {true, false, true}, {0, 0, 1}},
        {"five a minute",
         {0s, 1s, 2s, 3s, 4s, 5s, 59s},
         {true, true, true, true, true, false, false},
         {0, 0, 0, 0, 0, 0, 0}},
        {"the minute slides",
         {0s, 1s, 2s, 3s, 4s, 60s, 60500ms, 61s},
         {true, true, true, true, true, true, false, true},
         {0, 0, 0, 0, 0, 0, 0, 1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        NewWindowPace pace;
        const Clock::time_point start{};
        for (size_t i = 0; i < row.requests.size(); ++i) {
            const NewWindowPace::Decision decision = pace.request(start + row.requests[i]);
            EXPECT_EQ(decision.launch, row.launched[i]) << "request " << i;
            EXPECT_EQ(decision.reportDropped, row.reported[i]) << "request " << i;
        }
    }
}

TEST(NewWindowPace, ABurstOfDropsIsReportedOnceWhenItHasBeenQuiet) {
    NewWindowPace pace;
    const Clock::time_point start{};
    EXPECT_FALSE(pace.reportDue());
    EXPECT_TRUE(pace.request(start).launch);
    for (int i = 1; i <= 19; ++i) EXPECT_FALSE(pace.request(start + i * 10ms).launch);
    ASSERT_TRUE(pace.reportDue());
    EXPECT_EQ(*pace.reportDue(), start + 190ms + NewWindowPace::kQuiet);
    EXPECT_EQ(pace.burstEnded(start + 190ms + NewWindowPace::kQuiet - 1ms), 0u);
    EXPECT_EQ(pace.burstEnded(start + 190ms + NewWindowPace::kQuiet), 19u);
    EXPECT_EQ(pace.burstEnded(start + 10s), 0u) << "reported twice";
    EXPECT_FALSE(pace.reportDue());
    // Reported drops are not reported again at the next launch.
    EXPECT_EQ(pace.request(start + 2s).reportDropped, 0u);
}

TEST(NewWindowPolicy, MailAddressesLoseTheirAttachments) {
    const struct {
        const char* url;
        const char* sent;
        unsigned removed;
    } rows[] = {
        {"mailto:a@b.test", "mailto:a@b.test", 0},
        {"mailto:a@b.test?subject=hi", "mailto:a@b.test?subject=hi", 0},
        {"mailto:a@b.test?attach=/etc/passwd", "mailto:a@b.test", 1},
        {"mailto:a@b.test?subject=hi&attach=/etc/passwd&body=x", "mailto:a@b.test?subject=hi&body=x", 1},
        {"mailto:a@b.test?ATTACHMENT=file:///etc/passwd&Attach=x&subject=s", "mailto:a@b.test?subject=s", 2},
        {"MAILTO:a@b.test?attach", "MAILTO:a@b.test", 1},
        {"mailto:a@b.test?%61ttach=/etc/passwd", "mailto:a@b.test", 1},
        {"mailto:a@b.test?attachments=x&attached=y", "mailto:a@b.test?attachments=x&attached=y", 0},
        {"mailto:a@b.test?subject=attach%3Dx", "mailto:a@b.test?subject=attach%3Dx", 0},
        {"mailto:a@b.test?attach=x#part", "mailto:a@b.test#part", 1},
        {"https://a.test/?attach=x", "https://a.test/?attach=x", 0},
    };
    for (const auto& row : rows) {
        const MailtoCleaning cleaned = WithoutMailAttachments(row.url);
        EXPECT_EQ(cleaned.url, row.sent) << row.url;
        EXPECT_EQ(cleaned.removed, row.removed) << row.url;
    }
}

}  // namespace
}  // namespace zivo::engine::gtk
