#include "htmlview/engine/gtk/NewWindowPolicy.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "htmlview/engine/gtk/BoundaryGuard.h"
#include "utils/log/ZivoLog.h"
#include "utils/os/DesktopOpener.h"

namespace zivo::engine::gtk {

namespace {

constexpr const char* kComponent = "NewWindowPolicy";

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

bool hasScheme(std::string_view url, std::string_view scheme) {
    return url.size() > scheme.size() && url[scheme.size()] == ':' &&
           equalsIgnoringCase(url.substr(0, scheme.size()), scheme);
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Mail programs decode the names, so "%61ttach" is an attach parameter too.
std::string percentDecoded(std::string_view text) {
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

bool namesAttachment(std::string_view parameter) {
    const std::string name = percentDecoded(parameter.substr(0, parameter.find('=')));
    return equalsIgnoringCase(name, "attach") || equalsIgnoringCase(name, "attachment");
}

}  // namespace

bool OpensWithSystemOpener(std::string_view url) {
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view scheme = url.substr(0, colon);
    constexpr std::array<std::string_view, 3> kAllowed = {"http", "https", "mailto"};
    for (std::string_view allowed : kAllowed) {
        if (equalsIgnoringCase(scheme, allowed)) return true;
    }
    return false;
}

MailtoCleaning WithoutMailAttachments(std::string_view url) {
    MailtoCleaning result{std::string(url), 0};
    const size_t question = url.find('?');
    if (!hasScheme(url, "mailto") || question == std::string_view::npos) return result;
    const size_t hash = url.find('#', question);
    const std::string_view query =
        url.substr(question + 1, hash == std::string_view::npos ? hash : hash - question - 1);
    std::string kept;
    for (size_t start = 0; start <= query.size();) {
        size_t end = query.find('&', start);
        if (end == std::string_view::npos) end = query.size();
        const std::string_view parameter = query.substr(start, end - start);
        if (namesAttachment(parameter)) {
            ++result.removed;
        } else if (!parameter.empty()) {
            if (!kept.empty()) kept += '&';
            kept += parameter;
        }
        start = end + 1;
    }
    if (result.removed == 0) return result;
    result.url = std::string(url.substr(0, question));
    if (!kept.empty()) result.url += "?" + kept;
    if (hash != std::string_view::npos) result.url += url.substr(hash);
    return result;
}

NewWindowPace::Decision NewWindowPace::request(Clock::time_point now) {
    while (!mLaunches.empty() && now - mLaunches.front() >= kWindow) mLaunches.pop_front();
    const bool launch = mLaunches.size() < kPerWindow && (mLaunches.empty() || now - mLaunches.back() >= kGap);
    Decision decision;
    if (launch) {
        mLaunches.push_back(now);
        decision.launch = true;
        decision.reportDropped = mDropped;
        mDropped = 0;
    } else {
        ++mDropped;
        mLastDrop = now;
    }
    return decision;
}

unsigned NewWindowPace::burstEnded(Clock::time_point now) {
    if (mDropped == 0 || now - mLastDrop < kQuiet) return 0;
    return std::exchange(mDropped, 0u);
}

std::optional<NewWindowPace::Clock::time_point> NewWindowPace::reportDue() const {
    if (mDropped == 0) return std::nullopt;
    return mLastDrop + kQuiet;
}

NewWindowGate::~NewWindowGate() {
    if (mReportSource) g_source_remove(mReportSource);
}

bool NewWindowGate::open(std::string_view url, const std::string& pageUrl) {
    if (!OpensWithSystemOpener(url)) {
        ZIVO_LOG(NorvUtils::kLogInfo, kComponent, "A new window for a URL of another scheme was ignored");
        return false;
    }
    const NewWindowPace::Decision decision = mPace.request(NewWindowPace::Clock::now());
    if (decision.reportDropped) reportDropped(decision.reportDropped);
    if (!decision.launch) {
        mDroppingPage = pageUrl;
        scheduleReport();
        return false;
    }
    const MailtoCleaning cleaned = WithoutMailAttachments(url);
    if (cleaned.removed) {
        ZIVO_LOG(NorvUtils::kLogWarning, kComponent,
                 "%u attachment parameter(s) were removed from a mail address of the page %s: a page cannot attach "
                 "files to a message",
                 cleaned.removed, pageUrl.c_str());
    }
    return NorvUtils::GetDesktopOpener().openUri(cleaned.url);
}

void NewWindowGate::reportDropped(unsigned count) const {
    ZIVO_LOG(NorvUtils::kLogWarning, kComponent,
             "%u new-window requests of the view showing %s were dropped: a view opens at most one new window a "
             "second and %u a minute",
             count, mDroppingPage.c_str(), static_cast<unsigned>(NewWindowPace::kPerWindow));
}

void NewWindowGate::scheduleReport() {
    const std::optional<NewWindowPace::Clock::time_point> due = mPace.reportDue();
    if (!due) return;
    if (mReportSource) g_source_remove(mReportSource);
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*due - NewWindowPace::Clock::now());
    mReportSource = g_timeout_add(static_cast<guint>(std::max<std::chrono::milliseconds::rep>(wait.count(), 0)),
                                  &NewWindowGate::reportThunk, this);
}

gboolean NewWindowGate::reportThunk(gpointer self) noexcept {
    RunGuarded("Reporting dropped new windows", [&] {
        auto* gate = static_cast<NewWindowGate*>(self);
        gate->mReportSource = 0;
        if (const unsigned dropped = gate->mPace.burstEnded(NewWindowPace::Clock::now())) {
            gate->reportDropped(dropped);
        } else {
            gate->scheduleReport();
        }
    });
    return G_SOURCE_REMOVE;
}

}  // namespace zivo::engine::gtk
