// Option parsing for zivo-host.
#include "HostOptions.h"

#include <array>
#include <charconv>
#include <filesystem>
#include <functional>
#include <system_error>

namespace zivo::host {

namespace {

using Apply = std::function<bool(HostOptions&, const std::string&, std::string&)>;

// One row of the table drives both sides: parseHostOptions matches the name, looks at valueName to
// decide whether to take a value, and calls apply; usageText prints the same row as help. A new
// option therefore needs a row and a field to store into, and no change to the parser.
struct OptionRule {
    const char* name;
    const char* valueName;  // null: a switch without value
    const char* help;
    // Gets the options, the value (empty for a switch) and the error text. Returning false ends
    // the parse, so it has to set the error first.
    Apply apply;
};

// The member pointer lets one function serve the plain text options. The value is stored
// unchecked, so "--junit=" stores an empty path, which reads as no report.
Apply setText(std::string HostOptions::*member) {
    return [member](HostOptions& o, const std::string& v, std::string&) {
        o.*member = v;
        return true;
    };
}

// Works as setText does, one level down in the identity. The memory limit goes through here too
// and stays text, passed on as typed.
Apply setIdentity(std::string AppletIdentity::*member) {
    return [member](HostOptions& o, const std::string& v, std::string&) {
        o.identity.*member = v;
        return true;
    };
}

// A switch can be turned on but not off again, so giving it twice changes nothing.
Apply setSwitch(bool HostOptions::*member) {
    return [member](HostOptions& o, const std::string&, std::string&) {
        o.*member = true;
        return true;
    };
}

// Accepts whole numbers from 1 to 16384. from_chars skips no spaces and ignores the locale; the
// check against end rejects trailing text, so "12px" fails at the p. A number out of range is
// still written to value, so use value only after true.
bool parsePositive(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end && value > 0 && value <= 16384;
}

// For "800x600" the x is at 3, so the parts are "800" and "600". For "800x600x2" the second part
// is "600x2", which parsePositive rejects.
bool applySize(HostOptions& o, const std::string& v, std::string& error) {
    const std::size_t x = v.find('x');
    int width = 0;
    int height = 0;
    if (x == std::string::npos || !parsePositive(v.substr(0, x), width) || !parsePositive(v.substr(x + 1), height)) {
        error = "--size wants WIDTHxHEIGHT in pixels, such as 800x600, not '" + v + "'";
        return false;
    }
    // Stored only once both parts are good, so a bad size leaves the earlier width and height as
    // they were.
    o.windowWidth = width;
    o.windowHeight = height;
    return true;
}

bool applyTimeout(HostOptions& o, const std::string& v, std::string& error) {
    double seconds = 0;
    const char* end = v.data() + v.size();
    const auto result = std::from_chars(v.data(), end, seconds);
    // Written as !(seconds > 0) because from_chars also reads "nan", for which every comparison is
    // false; seconds <= 0 would let it through. The upper bound stops "inf" as well.
    if (result.ec != std::errc() || result.ptr != end || !(seconds > 0) || seconds > 86400) {
        error = "--timeout wants a number of seconds above 0, not '" + v + "'";
        return false;
    }
    o.timeoutSeconds = seconds;
    return true;
}

bool applyInspect(HostOptions& o, const std::string& v, std::string& error) {
    int port = 0;
    const char* end = v.data() + v.size();
    const auto result = std::from_chars(v.data(), end, port);
    // Reading into an int lets 70000 parse and then fail the range check. Port 0 is refused
    // because an inspectPort of 0 means that the inspector is off.
    if (v.empty() || result.ec != std::errc() || result.ptr != end || port < 1 || port > 65535) {
        error = "--inspect wants a port number from 1 to 65535, not '" + v + "'";
        return false;
    }
    o.inspectPort = port;
    return true;
}

const std::vector<OptionRule>& optionRules() {
    // Built on the first call and kept until the program ends, so the rule pointer in
    // parseHostOptions stays valid. The row order is the order of the help text.
    static const std::vector<OptionRule> rules{
        {"--library", "PATH",
         ZIVO_LIBRARY_SONAME " to load (default: the installed one, else the one built with this host)",
         setText(&HostOptions::libraryPath)},
        {"--applet-id", "ID", "applet id on the command line (default: ZIVO_Applet)",
         setIdentity(&AppletIdentity::appletID)},
        {"--applet-version", "VERSION", "applet version (default: 1.0.0)", setIdentity(&AppletIdentity::appletVersion)},
        {"--applet-instance-id", "ID", "applet instance id (default: ZIVO_Applet_1)",
         setIdentity(&AppletIdentity::appletInstanceID)},
        {"--applet-dir", "DIR", "applet folder (default: the current directory)",
         setIdentity(&AppletIdentity::appletDIR)},
        {"--high-dpi", nullptr, "tell the applet the display is high-resolution",
         [](HostOptions& o, const std::string&, std::string&) {
             // This flag lives in the identity, out of reach of setSwitch, which takes members of
             // HostOptions.
             o.identity.isHighDPI = true;
             return true;
         }},
        {"--web-process-memory-limit", "MIB",
         "memory limit of each web process, in MiB, at least 256 (default: the smaller of 4096 and half the "
         "machine's memory)",
         setIdentity(&AppletIdentity::webProcessMemoryLimitMiB)},
        {"--json", nullptr, "show, run, demo: print one JSON object per line", setSwitch(&HostOptions::json)},
        {"--screenshot", "FILE", "show, run, demo: write a PNG of the view", setText(&HostOptions::screenshotPath)},
        {"--size", "WxH", "show, run, demo: size of the window's content (default: 800x600)", applySize},
        {"--timeout", "SECONDS", "run, demo: time-out of a step without its own (default: 10)", applyTimeout},
        {"--view-id", "ID", "show: instance id of the view (default: view-1)", setText(&HostOptions::viewID)},
        {"--examples", "DIR", "demo: the examples folder (default: the shipped one)",
         setText(&HostOptions::examplesDir)},
        {"--keep-open", nullptr, "run, demo: keep the window open after the last step, reading commands",
         setSwitch(&HostOptions::keepOpen)},
        {"--update-references", nullptr,
         "run: <compareScreenshot> steps write their pictures as the references and pass",
         setSwitch(&HostOptions::updateReferences)},
        {"--exit", nullptr, "demo: end after the last step, also on a desktop", setSwitch(&HostOptions::exitAtEnd)},
        {"--junit", "FILE", "run: write a JUnit XML report of the scenarios to FILE", setText(&HostOptions::junitPath)},
        {"--inspect", "PORT",
         "show, run, demo: the web inspector for the views, also in a browser at http://127.0.0.1:PORT/ "
         "(development only: anyone on this machine can reach the port)",
         applyInspect},
        {"--help", nullptr, "show this help", setSwitch(&HostOptions::help)},
        {"--version", nullptr, "print the version", setSwitch(&HostOptions::version)},
    };
    return rules;
}

// The library installed beside this host (its SONAME in the installed library folder), else the one
// built with it; when neither is there, the installed place, so the error names where it belongs.
std::string defaultLibraryPath() {
    std::vector<std::string> candidates;
#if defined(ZIVO_INSTALL_LIBDIR) && defined(ZIVO_LIBRARY_SONAME)
    std::error_code error;
    // The link names the running executable itself, so the lookup depends neither on the current
    // directory nor on how the program was called.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        // Two steps up from the executable is the install prefix: /usr/bin/zivo-host gives /usr,
        // to which the library folder is added. An absolute library folder replaces the prefix, as
        // path's / operator does.
        candidates.push_back((self.parent_path().parent_path() / ZIVO_INSTALL_LIBDIR / ZIVO_LIBRARY_SONAME).string());
    }
#endif
#ifdef ZIVO_DEFAULT_LIBRARY_PATH
    candidates.emplace_back(ZIVO_DEFAULT_LIBRARY_PATH);
#endif
    for (const std::string& candidate : candidates) {
        std::error_code missing;
        // The overload with an error code does not throw for a path that cannot be examined; that
        // candidate counts as absent and the next one is tried.
        if (std::filesystem::exists(candidate, missing)) return candidate;
    }
    return candidates.empty() ? std::string() : candidates.front();
}

}  // namespace

// Fills in the defaults that have to be found at run time; the fixed ones are initialisers in
// HostOptions. Parsing into the result overwrites only what the command line names.
HostOptions defaultHostOptions() {
    HostOptions options;
    options.libraryPath = defaultLibraryPath();
    options.identity.appletDIR = currentDirectory();
    return options;
}

// Works from left to right, so a repeated option keeps its last value, and positionals may stand
// between options. On false, the options before the bad one have already been applied.
bool parseHostOptions(const std::vector<std::string>& arguments, HostOptions& options, std::string& error) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // rfind from position 0 is a prefix test. An empty argument has no leading dash and so is
        // a positional. Testing optionsEnded first makes everything after "--" a positional, a
        // second "--" included.
        if (optionsEnded || argument == "-" || argument.rfind("-", 0) != 0) {
            options.positionals.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "-h") {
            options.help = true;
            continue;
        }
        const std::size_t equals = argument.find('=');
        // Without an equals sign the position is npos and substr takes the whole argument. Only
        // the first one splits: "--junit=a=b.xml" gives the name "--junit" and the value
        // "a=b.xml".
        const std::string name = argument.substr(0, equals);
        const OptionRule* rule = nullptr;
        for (const OptionRule& candidate : optionRules()) {
            if (name == candidate.name) rule = &candidate;
        }
        if (!rule) {
            error = "unknown option '" + name + "'";
            return false;
        }
        std::string value;
        if (!rule->valueName) {
            // The sign alone is enough to fail, so "--json=" is refused too.
            if (equals != std::string::npos) {
                error = "option '" + name + "' takes no value";
                return false;
            }
        } else if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // Advancing i keeps the loop from reading the value again as an argument. The next
            // argument is taken whatever it looks like, even with a leading dash.
            value = arguments[++i];
        } else {
            error = "option '" + name + "' needs a value (" + rule->valueName + ")";
            return false;
        }
        if (!rule->apply(options, value, error)) return false;
    }
    return true;
}

std::string usageText(const std::string& program) {
    // "Usage:" then "  or:" lines, the form man page generators read as the synopsis.
    std::string text = "Usage: " + program + " [options] play SCENARIO|-\n";
    // "Usage: " and "  or:  " are both seven characters wide, which lines up the program names.
    for (const char* form : {"[options] SCENARIO|-          (the same as play)", "[options] show URL|FILE",
                             "[options] demo", "[options] run SCENARIO|FOLDER..."}) {
        text += "  or:  " + program + " " + form + "\n";
    }
    text +=
        "\n"
        "Loads " ZIVO_LIBRARY_SONAME
        " the way a host application does and prints every reply, every\n"
        "message the library sends to the host and every log line.\n\n"
        "  play   sends the <command/> documents of a scenario one by one, without a window.\n"
        "  show   opens a window with a view of URL and reads commands from standard input\n"
        "         (type 'help' there for the list).\n"
        "  demo   serves the demo page on a loopback port, shows it, runs its scenario and writes a\n"
        "         screenshot (zivo-demo.png unless --screenshot says otherwise).\n"
        "  run    runs a scenario with views: creates them, waits for notifications and page\n"
        "         messages, sends messages, takes screenshots and compares them with reference\n"
        "         pictures; exit status 0 only when every step passed. Several files, or folders of\n"
        "         *.scenario.xml files, run one after another and end with the line\n"
        "         \"N passed, N failed\"; --junit FILE writes a JUnit XML report for CI. The format is\n"
        "         described in examples/README.md.\n\n"
        "show, run and demo need a display; without DISPLAY or WAYLAND_DISPLAY they start Xvfb.\n\n"
        "Options:\n";
    for (const OptionRule& rule : optionRules()) {
        std::string left = std::string("  ") + rule.name + (rule.valueName ? std::string(" ") + rule.valueName : "");
        // Pads the left column to 28: "  --size WxH" has 12 characters and gets 16 spaces. The
        // test matters because resize would cut a longer entry, such as the one for
        // --web-process-memory-limit.
        if (left.size() < 28) left.resize(28, ' ');
        text += left + " " + rule.help + "\n";
    }
    return text;
}

const char* hostProgram() { return ZIVO_HOST_PROGRAM; }

std::string versionText(const std::string& program) { return program + " " + ZIVO_VERSION + "\n"; }

}  // namespace zivo::host
