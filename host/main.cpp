// zivo-host: the reference host. It loads libzivo.so the way a host application does and prints the
// traffic between host and library: as a player of scenario files (play), as a window with a view
// driven by hand (show), as a page test runner (run), and with the demo page (demo).
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "HostOptions.h"
#include "PlayCommand.h"
#include "Subcommands.h"
#include "WebInspectorOption.h"

int main(int argc, char** argv) {
    const std::string program = zivo::host::hostProgram();
    try {
        zivo::host::HostOptions options = zivo::host::defaultHostOptions();
        const std::vector<std::string> arguments =
            argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
        std::string error;
        if (!zivo::host::parseHostOptions(arguments, options, error)) {
            std::cerr << program << ": " << error << " (see --help)\n";
            return 2;
        }
        if (options.help) {
            std::cout << zivo::host::usageText(program);
            return 0;
        }
        if (options.version) {
            std::cout << zivo::host::versionText(program);
            return 0;
        }
        // The first word names the subcommand; a bare scenario is played, as before there were others.
        std::string subcommand = "play";
        if (!options.positionals.empty()) {
            const std::string& first = options.positionals.front();
            if (first == "play" || first == "show" || first == "run" || first == "demo" || first == "help") {
                subcommand = first;
                options.positionals.erase(options.positionals.begin());
            }
        }
        if (subcommand == "help") {
            std::cout << zivo::host::usageText(program);
            return 0;
        }
        if (options.inspectPort != 0) {
            if (subcommand == "play") {
                std::cerr << program << ": --inspect goes with show, run and demo (play makes no views)\n";
                return 2;
            }
            if (!zivo::host::switchOnWebInspector(options.inspectPort, error)) {
                std::cerr << program << ": " << error << "\n";
                return 2;
            }
        }
        if (subcommand == "show") return zivo::host::showCommand(options, program, std::cout, std::cerr);
        if (subcommand == "run") return zivo::host::runCommand(options, program, std::cout, std::cerr);
        if (subcommand == "demo") return zivo::host::demoCommand(options, program, std::cout, std::cerr);
        return zivo::host::playCommand(options, program, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << program << ": " << e.what() << "\n";
    } catch (...) {
        std::cerr << program << ": unexpected failure\n";
    }
    return 1;
}
