// What a page cannot change of the bridge: window.JSObject stays, its methods stay, and the bridge
// keeps relaying and forwarding the console when the page replaces the builtins scripts call.
#include <string>
#include <vector>

#include "htmlview/engine/gtk/LiveViewFixture.h"

namespace zivo::test {
namespace {

// A replacement for whatever the page bends, and a way to keep a prototype's setter while bending
// its getter (the page still sets script and image sources).
const char* const kBendTools =
    "var Fault = Error, define = Object.defineProperty, describeOwn = Object.getOwnPropertyDescriptor;"
    "var bent = function () { throw new Fault('bent'); };"
    "var bendGetter = function (type, name) {"
    "  var found = describeOwn(type.prototype, name);"
    "  define(type.prototype, name, {get: bent, set: found && found.set, configurable: true});"
    "};";

// Opens pages that overwrite window.JSObject or the JavaScript builtins, and checks at the
// recording host that messages, log calls and console lines still arrive. Each test serves a page
// through server, opens it as view-1, waits for lines the page causes and then counts what the
// host recorded. The pages that replace builtins begin with kBendTools, which keeps Error and
// defineProperty in variables before anything is replaced. Its stub throws an error with the text
// 'bent', so that word in a log line would betray a call of a replaced function.
class ScriptBridgeBends : public LiveViewFixture {
protected:
    // The view name is fixed, so a test that uses this text has to create its view as view-1. The
    // argument is a path such as /page, which server.url completes to the address in the log line.
    std::string replacedWarning(const std::string& path) const {
        return "bridge (view \"view-1\") " + server.url(path) +
               ": the page tried to replace window.JSObject: the assignment was ignored";
    }

    // The log lines that start with `start` and end with `end`.
    std::vector<RecordedLog> linesLike(const std::string& start, const std::string& end) const {
        // Start and end are tested separately and the text between them is not looked at, so a
        // test can leave open the numbers that follow the page's address.
        std::vector<RecordedLog> found;
        for (const RecordedLog& line : host.logs()) {
            if (line.text.starts_with(start) && line.text.ends_with(end)) found.push_back(line);
        }
        return found;
    }

    // Looks through all recorded lines, whatever their level or component. The tests use it to
    // prove a text absent, so it has to run after the lines that could hold it have arrived.
    bool anyLogMentions(const std::string& text) const {
        for (const RecordedLog& line : host.logs()) {
            if (line.text.find(text) != std::string::npos) return true;
        }
        return false;
    }
};

// Each bend, then a message, a console line that goes through the bridge's text making and a log
// call: all reach the host. Only an assignment of something else to window.JSObject is warned about.
TEST_F(ScriptBridgeBends, NoBendOfTheObjectOrOfTheBuiltinsItCallsStopsIt) {
    // In strict mode an assignment to a read-only property throws, and a throw would end the
    // script before it logs 'bend done'. The two strict rows therefore also check that assigning
    // and deleting pass quietly; only the define calls on the bridge stand in a try. The first row
    // assigns two foreign values and still expects a single warning.
    const struct {
        const char* bend;
        const char* script;
        bool warned;
    } cases[] = {
        {"assigned twice", "window.JSObject = {logInfo: bent, messageFromHtml: bent}; JSObject = null;", true},
        {"strict fallback", "(function () { 'use strict'; window.JSObject = window.JSObject || {}; })();", false},
        {"var fallback", "var JSObject = window.JSObject || {};", false},
        {"deleted", "delete window.JSObject;", false},
        {"redefined", "try { define(window, 'JSObject', {value: {}}); } catch (e) {}", false},
        {"methods replaced in strict mode",
         "(function () { 'use strict'; JSObject.messageFromHtml = bent; JSObject.logInfo = bent;"
         "  delete JSObject.logInfo; })();"
         "try { define(JSObject, 'logInfo', {value: bent}); } catch (e) {}",
         false},
        {"second argument from Object.prototype", "define(Object.prototype, '1', {get: bent, configurable: true});",
         false},
        {"Function.prototype.apply", "Function.prototype.apply = Function.prototype.call = Reflect.apply = bent;",
         false},
        {"Array.prototype.map", "Array.prototype.map = Array.prototype.join = Array.prototype.forEach = bent;", false},
        {"JSON.stringify", "JSON.stringify = bent;", false},
        {"Map.prototype.get", "Map.prototype.get = Map.prototype.set = Set.prototype.has = bent;", false},
        {"String.prototype and Error",
         "String.prototype.split = String.prototype.slice = String.prototype.lastIndexOf = bent;"
         "String.prototype.indexOf = String.prototype.replace = RegExp.prototype.exec = bent;"
         "window.Error = window.String = bent;",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bend);
        // All cases share one host, so its records are dropped first: with the Bent message of the
        // case before still there, the count of one below would be two.
        host.reset();
        // The bend stands in the same script as the calls and ahead of them, so each call meets
        // what was replaced.
        server.addPage("/page", page(std::string("<script>") + kBendTools + c.script +
                                     "send('Bent', '<p/>'); console.log('after', {n: 1});"
                                     "JSObject.logInfo('bend done');</script>"));
        ASSERT_EQ(createView("view-1", server.url("/page")), "Success");
        // This is the script's last call. The counts below are read without a wait of their own,
        // so they rest on the message and the console line arriving before it.
        ASSERT_TRUE(waitForPageLog("bend done"));
        EXPECT_EQ(host.messagesNamed("Bent").size(), 1u);
        // The object {n: 1} has to appear as {"n":1}, so the bridge must turn it into JSON even in
        // the row that replaces JSON.stringify.
        const std::vector<RecordedLog> console =
            linesLike("console.log " + server.url("/page") + ":", ": after {\"n\":1}");
        ASSERT_EQ(console.size(), 1u);
        EXPECT_EQ(console[0].level, 20);
        EXPECT_EQ(host.logsWithText(replacedWarning("/page")).size(), c.warned ? 1u : 0u);
        EXPECT_FALSE(anyLogMentions("bent"));
        ASSERT_EQ(viewCommand("DeleteView", "view-1"), "Success");
    }
}

TEST_F(ScriptBridgeBends, AReplacementIsWarnedAboutOncePerPageLoad) {
    // Three ways of writing the same global, each with another value. The logInfo call after them
    // only works if none of the three took effect.
    server.addPage("/page", page("<script>JSObject = 1; window.JSObject = 2; window['JSObject'] = 3;"
                                 "JSObject.logInfo('assigned');</script>"));
    ASSERT_EQ(createView("view-1", server.url("/page")), "Success");
    ASSERT_TRUE(waitForPageLog("assigned"));
    const std::vector<RecordedLog> warnings = host.logsWithText(replacedWarning("/page"));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].level, 40);
    EXPECT_EQ(warnings[0].component, "JS");

    ASSERT_EQ(viewCommand("ChangeURL", "view-1", "<initURL>" + server.url("/page") + "</initURL>"), "Success");
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return host.logsWithText("assigned").size() == 2; }));
    // Nothing was reset between the loads, so two in total means one for each: the second load
    // warns afresh, and its three assignments again make one line.
    EXPECT_EQ(host.logsWithText(replacedWarning("/page")).size(), 2u);
}

// The listeners read events through the engine's own getters and the console's text through the
// builtins of the page's start: a page that replaces all of them, its platform getters included,
// still has each kind of line forwarded (the events come after the script that bends).
TEST_F(ScriptBridgeBends, EveryKindOfConsoleLineOutlivesReplacedBuiltins) {
    // The order inside the script matters. The image, the missing script, the rejection and the
    // timer are set up while the builtins still work, and their events are handled after the
    // script has ended, with the replacements in place. The getters are bent through forEach, so
    // that comes before Array.prototype.forEach is replaced. Fault keeps the real Error for the
    // timer, which throws after window.Error has gone. The console.error call comes last and so
    // meets all the replacements at once.
    server.addPage("/page",
                   std::string("<!DOCTYPE html><html><head>"
                               "<meta http-equiv=\"Content-Security-Policy\" content=\"img-src 'none'\">"
                               "</head><body><script>") +
                       kBendTools +
                       "var picture = document.createElement('img');"
                       "picture.src = '/pic.png';"
                       "document.body.appendChild(picture);"
                       "var missing = document.createElement('script');"
                       "missing.src = '/missing.js';"
                       "document.head.appendChild(missing);"
                       "Promise.reject(new Fault('rejected'));"
                       "setTimeout(function () { throw new Fault('thrown'); }, 0);"
                       "[[Event, 'target'], [ErrorEvent, 'message'], [ErrorEvent, 'filename'],"
                       " [ErrorEvent, 'lineno'], [ErrorEvent, 'error'], [PromiseRejectionEvent, 'reason'],"
                       " [HTMLScriptElement, 'src'], [HTMLLinkElement, 'href'],"
                       " [PerformanceResourceTiming, 'transferSize'], [SecurityPolicyViolationEvent, 'blockedURI'],"
                       " [SecurityPolicyViolationEvent, 'violatedDirective'],"
                       " [SecurityPolicyViolationEvent, 'disposition'], [SecurityPolicyViolationEvent, 'sourceFile'],"
                       " [SecurityPolicyViolationEvent, 'lineNumber']].forEach(function (getter) {"
                       "  bendGetter(getter[0], getter[1]);"
                       "});"
                       "Performance.prototype.getEntriesByName = bent;"
                       "Function.prototype.apply = Function.prototype.call = Function.prototype.bind = bent;"
                       "Reflect.apply = Object.create = Object.getOwnPropertyDescriptor = bent;"
                       "Object.prototype.isPrototypeOf = bent;"
                       "Array.prototype.map = Array.prototype.join = Array.prototype.forEach = bent;"
                       "Array.prototype.pop = bent;"
                       "String.prototype.split = String.prototype.slice = String.prototype.lastIndexOf = bent;"
                       "String.prototype.indexOf = String.prototype.replace = bent;"
                       "RegExp.prototype.exec = RegExp.prototype[Symbol.replace] = bent;"
                       "Map.prototype.get = Map.prototype.set = Set.prototype.has = Set.prototype.add = bent;"
                       "JSON.stringify = bent;"
                       "window.Error = window.String = window.performance = bent;"
                       "console.error('e', {a: 1});"
                       "</script></body></html>");
    ASSERT_EQ(createView("view-1", server.url("/page")), "Success");
    const std::string url = server.url("/page");
    const struct {
        std::string start;
        std::string end;
    } expected[] = {
        {"console.error " + url + ":", ": e {\"a\":1}"},
        {"uncaught exception " + url + ":", "Error: thrown"},
        {"unhandled rejection " + url + ":", ": Error: rejected"},
        {"resource error " + url + ": the script " + server.url("/missing.js"),
         " was not used: it did not load or was blocked"},
        {"security error " + url,
         ": Content Security Policy refused " + server.url("/pic.png") + " (directive \"img-src\")"},
    };
    // The lines come from separate events in no order the test relies on, so the wait ends only
    // when each row has its line.
    const bool all = GtkTestWindow::runUntil([&] {
        for (const auto& e : expected) {
            if (linesLike(e.start, e.end).empty()) return false;
        }
        return true;
    });
    // The counts are checked even when the wait gave up, so the failure names the row that is
    // missing; a line logged twice fails too.
    for (const auto& e : expected) {
        EXPECT_EQ(linesLike(e.start, e.end).size(), 1u) << e.start << (all ? "" : " (not all lines came)");
    }
    EXPECT_FALSE(anyLogMentions("bent"));
}

}  // namespace
}  // namespace zivo::test
