// The scenario is read and checked in full before the library is loaded, so a bad file never
// leaves the library half driven.
#include "PlayCommand.h"

#include <optional>

#include "EventPrinter.h"
#include "SourceFile.h"
#include "core/HostSession.h"
#include "core/LocalConfigPath.h"
#include "core/ScenarioDocument.h"
#include "core/ZivoLibrary.h"

namespace zivo::host {

// Checks run from cheapest to most involved: argument count, file, syntax, library, initialize.
// Traffic is printed through the observer as it happens, while this function prints the steps
// themselves.
int playCommand(const HostOptions& options, const std::string& program, std::ostream& out, std::ostream& err) {
    if (options.positionals.size() != 1) {
        err << program << ": " << (options.positionals.empty() ? "no scenario given" : "more than one scenario given")
            << " (see --help)\n";
        return 2;
    }
    const std::string& scenarioPath = options.positionals.front();
    const std::string scenarioName = scenarioPath == "-" ? "standard input" : "'" + scenarioPath + "'";

    std::string error;
    const std::optional<std::string> source = readSource(scenarioPath, error);
    if (!source) {
        err << program << ": cannot read scenario " << scenarioName << ": " << error << "\n";
        return 1;
    }
    const ScenarioParseResult scenario = parseScenario(*source);
    if (!scenario.ok) {
        err << program << ": scenario " << scenarioName << ": " << scenario.error << "\n";
        return 1;
    }

    const std::shared_ptr<ZivoLibrary> library = ZivoLibrary::open(options.libraryPath, error);
    if (!library) {
        err << program << ": " << error << "\n";
        return 1;
    }

    // Declared before the session, which keeps only a raw pointer to it, so the printer is
    // destroyed after the session.
    EventPrinter printer(out);
    HostSession session(library);
    session.setKeepRecords(false);
    session.setObserver(&printer);
    // Done before initialize, because the library may already send requests from inside that call.
    answerLocalConfigPath(session);

    const std::string commandLine = buildCommandLine(options.identity);
    printer.printLine("initialize " + quoted(commandLine));
    if (!session.initialize(commandLine)) {
        session.setObserver(nullptr);
        err << program << ": the library's initialize returned false\n";
        return 1;
    }
    printer.printLine("initialize returned true");

    // Counts commands only: for the steps reply, command, command the numbers printed are 1 and 2.
    std::size_t commandNumber = 0;
    for (const ScenarioStep& step : scenario.steps) {
        if (step.kind == ScenarioStep::Kind::Reply) {
            // Nothing is sent here. The entry answers library requests that arrive from now on, so
            // its place among the commands matters.
            session.setReply(step.replyName, step.reply);
            printer.printReplySet(step);
            continue;
        }
        ++commandNumber;
        printer.printCommand(commandNumber, step);
        // The command is printed before send runs, so whatever the library calls back meanwhile
        // appears between the command and its reply.
        printer.printReply(commandNumber, session.send(step.command));
    }

    const bool finalized = session.finalize("");
    printer.printLine(std::string("finalize returned ") + (finalized ? "true" : "false"));
    // Detached only after finalize, so that callbacks made during finalize are still printed.
    session.setObserver(nullptr);
    return 0;
}

}  // namespace zivo::host
