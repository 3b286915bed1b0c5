// zivo-host show URL: one view of URL in a window, driven by hand from standard input.
#include <glib.h>

#include <filesystem>
#include <memory>
#include <regex>

#include "Subcommands.h"
#include "live/ConsoleSession.h"
#include "live/LiveHost.h"
#include "live/LoadDetails.h"

namespace zivo::host {

namespace {

constexpr const char* kCallbackMessage = "ViewEvent";

// A file that exists becomes its file:// URL; anything else must carry a scheme.
bool resolveURL(const std::string& argument, std::string& url, std::string& error) {
    std::error_code missing;
    if (std::filesystem::exists(argument, missing)) {
        const std::filesystem::path path = std::filesystem::absolute(argument).lexically_normal();
        gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
        if (!uri) {
            error = "cannot make a file URL of '" + argument + "'";
            return false;
        }
        url = uri;
        g_free(uri);
        return true;
    }
    static const std::regex scheme("^[A-Za-z][A-Za-z0-9+.-]*:");
    if (!std::regex_search(argument, scheme)) {
        error = "'" + argument + "' is neither an existing file nor a URL with a scheme (such as https://example.org/)";
        return false;
    }
    url = argument;
    return true;
}

}  // namespace

int showCommand(const HostOptions& options, const std::string& program, std::ostream& out, std::ostream& err) {
    if (options.positionals.size() != 1) {
        err << program << ": show wants one URL or file (see --help)\n";
        return 2;
    }
    std::string url;
    std::string error;
    if (!resolveURL(options.positionals.front(), url, error)) {
        err << program << ": " << error << "\n";
        return 2;
    }
    LiveHost host(options, out);
    if (!host.start(program + " show " + url, error)) {
        err << program << ": " << error << "\n";
        return 1;
    }
    const std::string viewID = options.viewID;

    // --screenshot: once the page has loaded and drawn.
    std::unique_ptr<ViewScreenshot> screenshot;
    std::size_t seen = 0;
    if (!options.screenshotPath.empty()) {
        host.events().setListener([&] {
            if (screenshot) return;
            for (const ReceivedEvent& event : host.events().from(seen)) {
                ++seen;
                if (event.kind != ReceivedEvent::Kind::Message) continue;
                const std::optional<LoadDetails> details = readLoadDetails(event.message.fields.xmlData.value_or(""));
                if (!details || details->status != "success" || details->browserInstanceID != viewID) continue;
                screenshot = std::make_unique<ViewScreenshot>(
                    host.window(), viewID, options.screenshotPath, 10, [&host](const ScreenshotOutcome& outcome) {
                        host.trace().note("screenshot", describeScreenshot(outcome));
                    });
                return;
            }
        });
    }

    const SendResult created = host.createView(viewID, url, kCallbackMessage);
    if (created.reply == "Success") {
        const std::string problem = host.viewProblem(viewID);
        if (!problem.empty()) host.trace().note("error", problem);
    }
    ConsoleSession console(host, viewID, url, kCallbackMessage);
    console.startReading();
    host.window().setInspectorKey([&console] {
        ConsoleCommand inspect;
        inspect.kind = ConsoleCommand::Kind::Inspect;
        console.execute(inspect);
    });
    const int status = host.run();
    host.window().setInspectorKey(nullptr);
    host.events().setListener(nullptr);
    host.finish();
    return status;
}

}  // namespace zivo::host
