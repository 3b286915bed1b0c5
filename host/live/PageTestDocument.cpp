// The reader is strict: an unknown element or attribute, a bad number or a bad pattern is reported
// with its line before anything runs, so a typo never turns into a step that silently passes.
#include "live/PageTestDocument.h"

#include <charconv>
#include <cstring>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <regex>

#include <glib.h>
#include <pugixml.hpp>

#include "core/CommandDocument.h"
#include "core/ScenarioDocument.h"
#include "core/SourceLines.h"
#include "core/XmlErrors.h"

namespace zivo::host {

namespace {

// The C++ library's regular expression compiler overflows on a repetition count of many digits;
// counts past this one are refused before it sees them.
constexpr unsigned long kMaxRepetition = 10000;

// The first count of a {n}, {n,} or {n,m} repetition above kMaxRepetition, as written; "" when none.
std::string repetitionOverLimit(const std::string& pattern) {
    // Walks the raw pattern text without parsing the expression. In "a{2,20000}" it passes over
    // the 2 and returns "20000", while the brace in "a\{20000}" is skipped along with its
    // backslash.
    for (size_t at = 0; at < pattern.size(); ++at) {
        if (pattern[at] == '\\') {
            ++at;  // an escaped character is never a repetition
            continue;
        }
        if (pattern[at] != '{') continue;
        // Reads the counts between commas one after another. For "{5,}" the second count is empty
        // and the closing brace ends the loop; a brace followed by something other than digits or
        // a comma ends it at once.
        for (size_t digits = at + 1; digits < pattern.size();) {
            const size_t end = pattern.find_first_not_of("0123456789", digits);
            const std::string count =
                pattern.substr(digits, (end == std::string::npos ? pattern.size() : end) - digits);
            // The length is tested first, so std::stoul sees at most five digits and can't throw
            // for a number out of range. A refused count always has a digit in it, which keeps ""
            // free to mean that none was found.
            if (count.size() > 5 || (!count.empty() && std::stoul(count) > kMaxRepetition)) return count;
            if (end == std::string::npos || pattern[end] != ',') break;
            digits = end + 1;
        }
    }
    return {};
}

// Thrown from anywhere below to give up on the scenario; parsePageTest catches it and turns the
// byte offset into a line and column. It doesn't derive from std::exception, so that function's
// handler for other exceptions doesn't take it.
struct ParseFault {
    std::ptrdiff_t offset;
    std::string message;
};

// Puts the separator before each name but the first: "view" and "reply" become "view, reply".
std::string joined(std::initializer_list<const char*> names) {
    std::string text;
    for (const char* name : names) text += std::string(text.empty() ? "" : ", ") + name;
    return text;
}

// The attributes of one step element, checked against the ones the step knows.
class Attributes {
public:
    // Constructing the object is the check: an attribute outside the known list throws here. Step
    // branches therefore create it before they read values, and a new attribute has to be added to
    // the list as well as read.
    Attributes(const pugi::xml_node& element, std::initializer_list<const char*> known) : mElement(element) {
        for (const pugi::xml_attribute& attribute : element.attributes()) {
            bool isKnown = false;
            for (const char* name : known) isKnown = isKnown || std::strcmp(name, attribute.name()) == 0;
            if (!isKnown) {
                fail("<" + std::string(element.name()) + "> has no attribute '" + attribute.name() + "'" +
                     (known.size() ? " (it knows " + joined(known) + ")" : std::string(" (it takes none)")));
            }
        }
    }

    bool has(const char* name) const { return static_cast<bool>(mElement.attribute(name)); }
    // The fallback stands in for a missing attribute only. One that is present but empty gives "",
    // so callers that can't use an empty value test for it themselves.
    std::string text(const char* name, const std::string& fallback = "") const {
        const pugi::xml_attribute attribute = mElement.attribute(name);
        return attribute ? attribute.value() : fallback;
    }
    // Asks for presence, not content: password="" passes. `what` is the placeholder shown in the
    // message, as in url="URL".
    std::string required(const char* name, const char* what) const {
        if (!has(name)) fail("<" + std::string(mElement.name()) + "> needs " + name + "=\"" + what + "\"");
        return text(name);
    }
    // Exactly four spellings are accepted, in lower case; "yes" or "TRUE" is a fault and doesn't
    // fall back to the default.
    bool flag(const char* name, bool fallback) const {
        if (!has(name)) return fallback;
        const std::string value = text(name);
        if (value == "true" || value == "1") return true;
        if (value == "false" || value == "0") return false;
        fail(attributeName(name) + " must be true or false, not '" + value + "'");
        return fallback;
    }
    // The attribute is mandatory here, unlike in seconds(), so optional numbers need a has() test
    // before the call.
    int number(const char* name, int minimum) const {
        const std::string value = required(name, "a number");
        int result = 0;
        const char* end = value.data() + value.size();
        const auto parsed = std::from_chars(value.data(), end, result);
        // std::from_chars stops at the first character that doesn't fit, so "12px" parses as 12
        // and is caught only by the comparison with the end. An empty value fails with an error
        // code.
        if (parsed.ec != std::errc() || parsed.ptr != end || result < minimum || result > 16384) {
            fail(attributeName(name) + " must be a whole number from " + std::to_string(minimum) + " to 16384, not '" +
                 value + "'");
        }
        return result;
    }
    // nullopt means the attribute is missing, which lets the caller pick the default; a value that
    // is present but unusable throws instead.
    std::optional<double> seconds(const char* name) const {
        if (!has(name)) return std::nullopt;
        const std::string value = text(name);
        double result = 0;
        const char* end = value.data() + value.size();
        const auto parsed = std::from_chars(value.data(), end, result);
        // Written as !(result > 0) so that NaN, which std::from_chars can read from "nan", is
        // refused too. The upper bound of 86400 also keeps out infinity.
        if (parsed.ec != std::errc() || parsed.ptr != end || !(result > 0) || result > 86400) {
            fail(attributeName(name) + " must be a number of seconds above 0, not '" + value + "'");
        }
        return result;
    }

    // Reports at the element's own position, not the attribute's. As it never returns, callers may
    // go on as if the value were good, for instance by dereferencing an optional right after the
    // test.
    [[noreturn]] void fail(const std::string& message) const { throw ParseFault{mElement.offset_debug(), message}; }

private:
    std::string attributeName(const char* name) const { return "<" + std::string(mElement.name()) + " " + name + ">"; }

    // A reference, not a copy: the node passed to the constructor has to outlive this object. Both
    // uses here keep it in the same call.
    const pugi::xml_node& mElement;
};

bool hasScheme(const std::string& url) {
    static const std::regex scheme("^[A-Za-z][A-Za-z0-9+.-]*:");
    return std::regex_search(url, scheme);
}

// Turns elements into steps one at a time and remembers the last view created, so read() has to be
// called in document order. The scenario's timeout has to be set before the first read(), because
// it is copied into steps as they are read.
class StepReader {
public:
    StepReader(std::string folder, std::optional<double> optionTimeout)
        : mFolder(std::move(folder)), mOptionTimeout(optionTimeout) {}

    void setScenarioTimeout(std::optional<double> seconds) { mScenarioTimeout = seconds; }
    // The timeout given by the caller beats the one on the scenario element, and 10 seconds is the
    // last resort. With 30 from the caller and timeout="5" on the scenario, a step without its own
    // timeout gets 30.
    double defaultTimeout() const {
        if (mOptionTimeout) return *mOptionTimeout;
        return mScenarioTimeout.value_or(10.0);
    }

    PageTestStep read(const pugi::xml_node& element);

private:
    // Without a view attribute the step applies to the view of the nearest createView above it. A
    // deleteView in between doesn't change that, and a view that is named isn't checked against
    // the ones created.
    std::string viewOf(const Attributes& attributes) const {
        if (attributes.has("view")) return attributes.text("view");
        if (mLastView.empty())
            attributes.fail("<" + std::string(mElementName) +
                            "> needs view=\"ID\": no view has been created before it");
        return mLastView;
    }
    // A URL without a scheme is a file next to the scenario.
    std::string urlOf(const Attributes& attributes) const {
        const std::string url = attributes.required("url", "URL");
        if (url.empty()) attributes.fail("<" + std::string(mElementName) + " url> is empty");
        // A leading {server} has no scheme of its own, so without this test it would be taken for
        // a file name. It stays in the URL, since the address is filled in when the step runs.
        if (hasScheme(url) || url.rfind("{server}", 0) == 0) return url;
        const std::filesystem::path path = std::filesystem::path(url).is_absolute()
                                               ? std::filesystem::path(url)
                                               : std::filesystem::path(mFolder) / url;
        // GLib makes a URI from absolute paths only, which holds because parsePageTest makes the
        // scenario's folder absolute. The returned string belongs to the caller, hence the copy
        // before g_free.
        gchar* uri = g_filename_to_uri(path.lexically_normal().c_str(), nullptr, nullptr);
        if (!uri) attributes.fail("<" + std::string(mElementName) + " url> '" + url + "' is not a usable file name");
        std::string result = uri;
        g_free(uri);
        return result;
    }
    // Both "*" and a missing attribute with a null fallback leave expectedReply unset, so any
    // reply is accepted. An empty reply attribute is different: it expects an empty reply.
    void readExpectedReply(const Attributes& attributes, PageTestStep& step, const char* fallback) const {
        const std::string expected = attributes.text("reply", fallback ? fallback : "*");
        if (expected != "*") step.expectedReply = expected;
    }
    void readTextPatterns(const Attributes& attributes, EventPattern& pattern) const {
        pattern.contains = attributes.text("contains");
        if (!attributes.has("matches")) return;
        pattern.matchesSource = attributes.text("matches");
        // Has to come before the expression is compiled, since the compiler is what the limit
        // protects.
        if (const std::string bound = repetitionOverLimit(pattern.matchesSource); !bound.empty()) {
            attributes.fail("<" + std::string(mElementName) + " matches> repeats something " + bound +
                            " times; at most " + std::to_string(kMaxRepetition) + " are allowed");
        }
        // Catching the error here keeps the position: left to the general handler in
        // parsePageTest, it would be reported without a line.
        try {
            pattern.matches.emplace(pattern.matchesSource, std::regex::ECMAScript);
        } catch (const std::regex_error& e) {
            attributes.fail("<" + std::string(mElementName) + " matches> is not a regular expression: " + e.what());
        }
    }
    // An attribute left out keeps the default of PixelTolerance, a threshold of 16 and a share of
    // 0. The parsers return nullopt for a bad value, and the fault repeats the text as it was
    // written.
    void readTolerance(const Attributes& attributes, PixelTolerance& tolerance) const {
        if (attributes.has("threshold")) {
            const std::optional<int> threshold = parseChannelThreshold(attributes.text("threshold"));
            if (!threshold) {
                attributes.fail("<" + std::string(mElementName) +
                                " threshold> must be a whole number from 0 to 255, not '" +
                                attributes.text("threshold") + "'");
            }
            tolerance.threshold = *threshold;
        }
        if (attributes.has("maxDiffPixels")) {
            const std::optional<double> share = parsePixelShare(attributes.text("maxDiffPixels"));
            if (!share) {
                attributes.fail("<" + std::string(mElementName) +
                                " maxDiffPixels> must be a share of the pixels, a percentage such as 0.5% or a "
                                "fraction such as 0.005, not '" +
                                attributes.text("maxDiffPixels") + "'");
            }
            tolerance.maxDiffShare = *share;
        }
    }
    // The step's own timeout comes before every default, the caller's included. The result is
    // stored in the step, so nothing has to be looked up again at run time.
    void readTimeout(const Attributes& attributes, PageTestStep& step) const {
        step.timeoutSeconds = attributes.seconds("timeout").value_or(defaultTimeout());
    }

    std::string mFolder;
    std::optional<double> mOptionTimeout;
    std::optional<double> mScenarioTimeout;
    // Empty means that no createView has been read yet; createView refuses an empty view name so
    // that this stays true.
    std::string mLastView;
    // Points into the XML document, which has to stay alive while steps are read. It is set at the
    // start of read() because the helpers above put it in their messages.
    const char* mElementName = "";
};

// Each branch handles one element, or a few alike, and returns; a name that matches none reaches
// the fault at the end. The step's line is left for the caller to fill in. A new step needs a
// branch here and its name in that closing message.
PageTestStep StepReader::read(const pugi::xml_node& element) {
    PageTestStep step;
    step.element = element.name();
    mElementName = element.name();
    const std::string name = element.name();
    using Kind = PageTestStep::Kind;

    if (name == "reply") {
        ScenarioStep played;
        std::string error;
        // The shared reader reports failure as text without a position, so the fault is placed at
        // the element.
        if (!readReplyElement(element, played, error)) throw ParseFault{element.offset_debug(), error};
        step.kind = Kind::Reply;
        step.replyName = played.replyName;
        step.reply = played.reply;
        return step;
    }
    if (name == "command") {
        Attributes attributes(element, {"version", "reply"});
        CommandParseResult command = parseCommandNode(element);
        if (!command.ok) {
            // A negative offset means the command parser has no exact place to point to; the start
            // of the element is used then.
            throw ParseFault{command.errorOffset >= 0 ? command.errorOffset : element.offset_debug(), command.error};
        }
        step.kind = Kind::Command;
        step.command = std::move(command.fields);
        // A raw command accepts any reply unless one is given, whereas the steps for views,
        // messages and proxy credentials below expect "Success" by default.
        readExpectedReply(attributes, step, nullptr);
        return step;
    }
    if (name == "createView") {
        Attributes attributes(element, {"view", "url", "callback", "enableUIDelegate", "recreate", "reply"});
        step.kind = Kind::CreateView;
        step.view = attributes.text("view", "view-1");
        if (step.view.empty()) attributes.fail("<createView view> is empty");
        step.url = urlOf(attributes);
        step.callback = attributes.text("callback", "ViewEvent");
        step.enableUIDelegate = attributes.text("enableUIDelegate");
        step.recreate = attributes.flag("recreate", false);
        readExpectedReply(attributes, step, "Success");
        // From here on, steps that name no view mean this one. It is set last, once everything
        // else in the element has been accepted.
        mLastView = step.view;
        return step;
    }
    if (name == "changeURL") {
        Attributes attributes(element, {"view", "url", "reply"});
        step.kind = Kind::ChangeURL;
        step.view = viewOf(attributes);
        step.url = urlOf(attributes);
        readExpectedReply(attributes, step, "Success");
        return step;
    }
    if (name == "showView" || name == "hideView" || name == "deleteView") {
        Attributes attributes(element, {"view", "reply"});
        step.kind = name == "showView" ? Kind::ShowView : name == "hideView" ? Kind::HideView : Kind::DeleteView;
        step.view = viewOf(attributes);
        readExpectedReply(attributes, step, "Success");
        return step;
    }
    if (name == "send") {
        Attributes attributes(element, {"view", "message", "requestID", "reply"});
        step.kind = Kind::Send;
        step.view = viewOf(attributes);
        step.message = attributes.required("message", "NAME");
        step.requestID = attributes.text("requestID");
        step.payload = payloadOf(element);
        readExpectedReply(attributes, step, "Success");
        return step;
    }
    if (name == "setProxyCredentials") {
        Attributes attributes(element, {"user", "password", "reply"});
        step.kind = Kind::SetProxy;
        step.user = attributes.required("user", "NAME");
        step.password = attributes.required("password", "PASSWORD");
        readExpectedReply(attributes, step, "Success");
        return step;
    }
    if (name == "resize") {
        Attributes attributes(element, {"view", "width", "height", "x", "y", "fill"});
        // The element has three forms: fill makes the view fill, x and y place it, and neither
        // resizes the window. fill="false" is the same as leaving it out.
        if (attributes.flag("fill", false)) {
            if (attributes.has("width") || attributes.has("height") || attributes.has("x") || attributes.has("y")) {
                attributes.fail("<resize fill=\"true\"> takes no width, height, x or y");
            }
            step.kind = Kind::FillView;
            step.view = viewOf(attributes);
            return step;
        }
        step.width = attributes.number("width", 1);
        step.height = attributes.number("height", 1);
        // The inequality is true when exactly one of the two is present. After it, testing x alone
        // is enough to know about both.
        if (attributes.has("x") != attributes.has("y")) attributes.fail("<resize> needs both x and y, or neither");
        if (attributes.has("x")) {
            step.kind = Kind::PlaceView;
            step.view = viewOf(attributes);
            step.x = attributes.number("x", 0);
            step.y = attributes.number("y", 0);
        } else {
            // Refused, not ignored: a view named here suggests that x and y were forgotten, and
            // the window would be resized instead.
            if (attributes.has("view"))
                attributes.fail("<resize> without x and y resizes the window: it takes no view");
            step.kind = Kind::ResizeWindow;
        }
        return step;
    }
    if (name == "script") {
        Attributes attributes(element, {"view", "contains", "matches", "timeout"});
        step.kind = Kind::Script;
        step.view = viewOf(attributes);
        // The text is taken after XML parsing, so code with < or & in it has to be escaped or put
        // in a CDATA section.
        step.code = element.text().get();
        if (step.code.find_first_not_of(" \t\r\n") == std::string::npos) attributes.fail("<script> has no code");
        // For a script the pattern is the check of the value it yields, not of an event.
        readTextPatterns(attributes, step.pattern);
        readTimeout(attributes, step);
        return step;
    }
    if (name == "screenshot") {
        Attributes attributes(element, {"view", "file", "timeout"});
        step.kind = Kind::Screenshot;
        step.view = viewOf(attributes);
        step.file = attributes.required("file", "FILE.png");
        // required() lets an empty value through, so an empty file name is caught separately.
        if (step.file.empty()) attributes.fail("<screenshot file> is empty");
        readTimeout(attributes, step);
        return step;
    }
    if (name == "compareScreenshot") {
        Attributes attributes(element, {"view", "reference", "threshold", "maxDiffPixels", "timeout"});
        step.kind = Kind::CompareScreenshot;
        step.view = viewOf(attributes);
        const std::string reference = attributes.required("reference", "FILE.png");
        if (reference.empty()) attributes.fail("<compareScreenshot reference> is empty");
        // Made absolute here, so the working directory at run time doesn't matter: with the
        // scenario in /tests, "refs/a.png" becomes "/tests/refs/a.png". A reference that is
        // already absolute replaces the folder when the two are joined.
        step.reference = (std::filesystem::path(mFolder) / reference).lexically_normal().string();
        readTolerance(attributes, step.tolerance);
        readTimeout(attributes, step);
        return step;
    }
    if (name == "waitForLoad") {
        Attributes attributes(element, {"view", "status", "code", "contains", "matches", "timeout"});
        step.kind = Kind::Wait;
        step.pattern.kind = EventPattern::Kind::Load;
        // Doesn't go through viewOf(), so waiting for a load before any createView is no fault;
        // the view is then empty in the pattern.
        step.pattern.view = attributes.text("view", mLastView);
        step.pattern.status = attributes.text("status", "success");
        // Checked while reading, because a misspelt status could never match and would only show
        // up as a timeout.
        if (step.pattern.status != "success" && step.pattern.status != "warning" && step.pattern.status != "error") {
            attributes.fail("<waitForLoad status> must be success, warning or error, not '" + step.pattern.status +
                            "'");
        }
        step.pattern.code = attributes.text("code");
        readTextPatterns(attributes, step.pattern);
        readTimeout(attributes, step);
        return step;
    }
    if (name == "waitForMessage") {
        Attributes attributes(element, {"name", "requestID", "contains", "matches", "timeout"});
        step.kind = Kind::Wait;
        step.pattern.kind = EventPattern::Kind::Message;
        step.pattern.name = attributes.text("name");
        step.pattern.requestID = attributes.text("requestID");
        readTextPatterns(attributes, step.pattern);
        readTimeout(attributes, step);
        return step;
    }
    if (name == "waitForLog") {
        Attributes attributes(element, {"level", "component", "contains", "matches", "timeout"});
        step.kind = Kind::Wait;
        step.pattern.kind = EventPattern::Kind::Log;
        if (attributes.has("level")) {
            // number() rejects what isn't a whole number, and the test below narrows it to the
            // five levels: "15" passes the first and fails the second. Without the attribute the
            // pattern's level is left as it was.
            const int level = attributes.number("level", 0);
            if (level != 10 && level != 20 && level != 30 && level != 40 && level != 50) {
                attributes.fail("<waitForLog level> must be 10, 20, 30, 40 or 50, not '" + attributes.text("level") +
                                "'");
            }
            step.pattern.level = level;
        }
        step.pattern.component = attributes.text("component");
        readTextPatterns(attributes, step.pattern);
        readTimeout(attributes, step);
        return step;
    }
    throw ParseFault{
        element.offset_debug(),
        "unknown step <" + name +
            "> (a step is one of reply, command, createView, changeURL, showView, hideView, deleteView, "
            "send, setProxyCredentials, resize, script, screenshot, compareScreenshot, waitForLoad, waitForMessage, "
            "waitForLog)"};
}

}  // namespace

// Stops at the first fault and reports that one alone. `ok` is set only after the last check, so
// each early return and each exception leaves it false with `error` filled in.
PageTestParse parsePageTest(const std::string& source, const std::string& path, std::optional<double> defaultTimeout) {
    PageTestParse result;
    try {
        // Relative paths are resolved against the current directory: "demo/test.xml" read from
        // /work gives the folder /work/demo. File URLs, references and the served folder all build
        // on it.
        const std::filesystem::path file = std::filesystem::absolute(path);
        result.scenario.folder = file.parent_path().string();
        pugi::xml_document document;
        // load_buffer works on its own copy, so `source` stays unchanged and the offsets of nodes
        // can be turned into positions in it.
        const pugi::xml_parse_result parsed = document.load_buffer(source.data(), source.size());
        if (!parsed) {
            result.error = describePosition(source, parsed.offset) + ": not XML: " + parsed.description();
            return result;
        }
        const pugi::xml_node root = document.document_element();
        if (std::strcmp(root.name(), "scenario") != 0) {
            result.error = describePosition(source, root.offset_debug()) +
                           ": expected <scenario> as the root element, found <" + root.name() + ">";
            return result;
        }
        StepReader reader(result.scenario.folder, defaultTimeout);
        {
            // The root's attributes come before the steps because read() already needs the
            // timeout. Faults in them are reported at the root element.
            Attributes attributes(root, {"timeout", "serve"});
            reader.setScenarioTimeout(attributes.seconds("timeout"));
            if (attributes.has("serve")) {
                const std::filesystem::path served =
                    std::filesystem::path(result.scenario.folder) / attributes.text("serve");
                // Passing an error code keeps is_directory from throwing. A folder that can't be
                // examined then gives false and the same message, with its position, as one that
                // doesn't exist.
                std::error_code missing;
                if (!std::filesystem::is_directory(served, missing)) {
                    attributes.fail("<scenario serve> names '" + served.lexically_normal().string() +
                                    "', which is not a folder");
                }
                result.scenario.serveFolder = served.lexically_normal().string();
            }
        }
        const SourceLines lines(source);
        for (const pugi::xml_node& element : root.children()) {
            // Text between the steps is passed over without a fault; only elements are steps.
            if (element.type() != pugi::node_element) continue;
            PageTestStep step = reader.read(element);
            step.line = lines.lineAt(element.offset_debug());
            result.scenario.steps.push_back(std::move(step));
        }
        // Looks at the finished steps, so it covers file names and payloads alike. The placeholder
        // counts anywhere in the text, not just at the start, and without a served folder there
        // would be no address to put in its place.
        bool usesServer = false;
        for (const PageTestStep& step : result.scenario.steps) {
            usesServer = usesServer || step.url.find("{server}") != std::string::npos ||
                         step.payload.find("{server}") != std::string::npos;
        }
        if (usesServer && result.scenario.serveFolder.empty()) {
            result.error = describePosition(source, root.offset_debug()) +
                           ": a step uses {server}, so <scenario> needs serve=\"FOLDER\" (the folder to serve)";
            return result;
        }
        result.ok = true;
    } catch (const ParseFault& fault) {
        // Drops the steps read before the fault, so a caller never holds half a test.
        result.scenario.steps.clear();
        result.error = describePosition(source, fault.offset) + ": " + fault.message;
    } catch (const std::exception& e) {
        // Other exceptions, such as one from the file system, carry no offset, so this message has
        // no line.
        result.scenario.steps.clear();
        result.error = std::string("cannot read the scenario: ") + e.what();
    }
    return result;
}

}  // namespace zivo::host
