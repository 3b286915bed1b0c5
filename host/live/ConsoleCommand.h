// The short commands a person types at `zivo-host show`, one per line:
//
//   send NAME [PAYLOAD]     a message NAME to the view; the page gets it as JSON
//   url URL                 "ChangeURL"
//   show | hide             "ShowView" | "HideView"
//   resize W H              the window's content becomes W x H; the view follows it
//   resize W H X Y          the view gets the size W x H at X, Y in the window
//   resize fill             the view fills the window again
//   proxy USER PASSWORD     "SetProxyCredentials" (the password is never printed)
//   raw <command>...</command>   any message, as a <command/> document
//   create [URL]            "CreateView" again (after delete), by default with the first URL
//   delete                  "DeleteView"
//   script CODE             runs CODE in a page that uses zivo-host-script.js
//   screenshot FILE         writes a PNG of the view
//   inspect                 opens the view's web inspector in a window of its own (F12, Ctrl+Shift+I)
//   help                    lists the commands
//   quit                    finalises the library and ends
//
// Empty lines and lines starting with # are ignored.
#pragma once

#include <string>

namespace zivo::host {

struct ConsoleCommand {
    enum class Kind {
        Nothing,
        Send,
        Url,
        Show,
        Hide,
        Resize,
        Place,
        Fill,
        Proxy,
        Raw,
        Create,
        Delete,
        Script,
        Screenshot,
        Inspect,
        Help,
        Quit
    };
    Kind kind = Kind::Nothing;
    std::string name;  // Send: message name; Proxy: user
    std::string text;  // Send: payload; Url/Create: URL; Proxy: password; Raw: document; Script: code;
                       // Screenshot: file
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
};

struct ConsoleParse {
    bool ok = false;
    ConsoleCommand command;
    std::string error;  // what was expected, when !ok
};

ConsoleParse parseConsoleLine(const std::string& line);

const char* consoleHelp();

}  // namespace zivo::host
