// Option parsing for zivo-host.
#include "HostOptions.h"

#include <array>
#include <functional>

namespace zivo::host {

namespace {

struct OptionRule {
    const char* name;
    const char* valueName;  // null: a switch without value
    const char* help;
    std::function<void(HostOptions&, const std::string&)> apply;
};

const std::array<OptionRule, 7>& optionRules() {
    static const std::array<OptionRule, 7> rules{{
        {"--library", "PATH", "libzivo.so to load (default: the one built with this host)",
         [](HostOptions& o, const std::string& v) { o.libraryPath = v; }},
        {"--applet-id", "ID", "applet id on the command line (default: ZIVO_Applet)",
         [](HostOptions& o, const std::string& v) { o.identity.appletID = v; }},
        {"--applet-version", "VERSION", "applet version (default: 1.0.0)",
         [](HostOptions& o, const std::string& v) { o.identity.appletVersion = v; }},
        {"--applet-instance-id", "ID", "applet instance id (default: ZIVO_Applet_1)",
         [](HostOptions& o, const std::string& v) { o.identity.appletInstanceID = v; }},
        {"--applet-dir", "DIR", "applet folder (default: the current directory)",
         [](HostOptions& o, const std::string& v) { o.identity.appletDIR = v; }},
        {"--high-dpi", nullptr, "tell the applet the display is high-resolution",
         [](HostOptions& o, const std::string&) { o.identity.isHighDPI = true; }},
        {"--help", nullptr, "show this help", [](HostOptions& o, const std::string&) { o.help = true; }},
    }};
    return rules;
}

}  // namespace

HostOptions defaultHostOptions() {
    HostOptions options;
#ifdef ZIVO_DEFAULT_LIBRARY_PATH
    options.libraryPath = ZIVO_DEFAULT_LIBRARY_PATH;
#endif
    options.identity.appletDIR = currentDirectory();
    return options;
}

bool parseHostOptions(const std::vector<std::string>& arguments, HostOptions& options, std::string& error) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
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
            if (equals != std::string::npos) {
                error = "option '" + name + "' takes no value";
                return false;
            }
        } else if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            error = "option '" + name + "' needs a value (" + rule->valueName + ")";
            return false;
        }
        rule->apply(options, value);
    }
    return true;
}

std::string usageText(const std::string& program) {
    std::string text = "Usage: " + program + " [options] SCENARIO|-\n\n"
                       "Loads libzivo.so, initialises it, sends the <command/> documents of the scenario file\n"
                       "(or standard input for -) one by one and prints every reply, every message the library\n"
                       "sends to the host and every log line. Finalises the library at the end.\n\nOptions:\n";
    for (const OptionRule& rule : optionRules()) {
        std::string left = std::string("  ") + rule.name + (rule.valueName ? std::string(" ") + rule.valueName : "");
        if (left.size() < 30) left.resize(30, ' ');
        text += left + " " + rule.help + "\n";
    }
    return text;
}

}  // namespace zivo::host
