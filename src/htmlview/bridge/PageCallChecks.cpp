#include "htmlview/bridge/PageCallChecks.h"

#include "utils/log/ZivoLog.h"
#include "utils/xml/XMLParser2.h"

namespace zivo::bridge {

namespace {

thread_local CallFault* tPending = nullptr;
thread_local bool tTaken = false;

}  // namespace

const char* WhyNotACommandCall(unsigned argumentCount, bool firstWasText, bool secondWasText, std::string_view second) {
    if (argumentCount == 0) return "no arguments (a name and a <command/> document are expected)";
    if (argumentCount == 1) return "one argument (a name and a <command/> document are expected)";
    if (!firstWasText) return "the first argument is not a string";
    if (!secondWasText) return "the second argument is not a string";
    if (second.empty()) return "the second argument is empty";
    return nullptr;
}

const char* WhyNotACommandDocument(std::string_view text) {
    NorvUtils::XMLParser2 parser;
    if (!parser.initWithXMLString(text)) return "the second argument is not XML";
    if (!parser.getFirstElementNamed("command")) return "the second argument has no <command> element";
    return nullptr;
}

PendingCallFault::PendingCallFault(CallFault fault) : mFault(fault) {
    tPending = &mFault;
    tTaken = false;
}

PendingCallFault::~PendingCallFault() {
    tPending = nullptr;
    tTaken = false;
}

void PendingCallFault::logIfNotTaken() const {
    if (tTaken || !mFault.reason) return;
    ZIVO_LOG(NorvUtils::kLogWarning, "JS",
             "The page's %.*s call is not a well-formed <command/> call: %s; the view's message callback gets it as "
             "the page made it",
             static_cast<int>(mFault.method.size()), mFault.method.data(), mFault.reason);
}

CallFault TakePendingCallFault() {
    if (!tPending || tTaken) return {};
    tTaken = true;
    return *tPending;
}

}  // namespace zivo::bridge
