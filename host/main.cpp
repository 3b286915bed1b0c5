// zivo-host: the reference host. It loads libzivo.so, drives it with scenario files and prints the
// traffic between host and library.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "HostOptions.h"
#include "ScenarioRun.h"

int main(int argc, char** argv) {
    const std::string program = "zivo-host";
    try {
        zivo::host::HostOptions options = zivo::host::defaultHostOptions();
        const std::vector<std::string> arguments = argc > 1 ? std::vector<std::string>(argv + 1, argv + argc)
                                                            : std::vector<std::string>();
        std::string error;
        if (!zivo::host::parseHostOptions(arguments, options, error)) {
            std::cerr << program << ": " << error << " (see --help)\n";
            return 2;
        }
        if (options.help) {
            std::cout << zivo::host::usageText(program);
            return 0;
        }
        return zivo::host::runScenario(options, program, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << program << ": " << e.what() << "\n";
    } catch (...) {
        std::cerr << program << ": unexpected failure\n";
    }
    return 1;
}
