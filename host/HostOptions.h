// zivo-host's command-line options. One option table serves every subcommand; each subcommand
// takes its own positional arguments.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/CommandLine.h"

namespace zivo::host {

struct HostOptions {
    std::string libraryPath;
    AppletIdentity identity;
    bool help = false;
    bool version = false;
    bool json = false;           // live subcommands: one JSON object per trace line
    std::string screenshotPath;  // live subcommands: write a PNG of the view
    int windowWidth = 800;
    int windowHeight = 600;
    std::optional<double> timeoutSeconds;  // run/demo: the default time-out of a step
    std::string viewID = "view-1";         // show: the instance id of the view
    std::string examplesDir;               // demo: where the demo page lives; empty: the shipped one
    bool keepOpen = false;                 // run/demo: keep the window open after the last step
    bool exitAtEnd = false;                // demo: never keep the window open
    bool updateReferences = false;         // run: <compareScreenshot> writes its reference
    std::string junitPath;                 // run: where the JUnit report goes; empty: none
    int inspectPort = 0;                   // show, run, demo: the web inspector's loopback port; 0: off
    std::vector<std::string> positionals;  // "-" stays a positional: standard input
};

HostOptions defaultHostOptions();

// Accepts "--name value" and "--name=value"; "--" ends the options. False with `error` set on an
// unknown option, a missing value or a value that is out of range.
bool parseHostOptions(const std::vector<std::string>& arguments, HostOptions& options, std::string& error);

std::string usageText(const std::string& program);

// The name this host runs under: zivo-host, or zivo-host-gtk3, its build for GTK 3.
const char* hostProgram();

// "zivo-host 0.1.0": the name and the project's version, as --version prints it.
std::string versionText(const std::string& program);

}  // namespace zivo::host
