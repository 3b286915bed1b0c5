#include "live/ConsoleCommand.h"

#include <charconv>
#include <vector>

namespace zivo::host {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t'; }

// The next word of `line` from `at`, which is moved past it and the blanks after it.
std::string nextWord(const std::string& line, std::size_t& at) {
    while (at < line.size() && isSpace(line[at])) ++at;
    const std::size_t start = at;
    while (at < line.size() && !isSpace(line[at])) ++at;
    std::string word = line.substr(start, at - start);
    while (at < line.size() && isSpace(line[at])) ++at;
    return word;
}

std::string restOf(const std::string& line, std::size_t at) {
    std::string rest = line.substr(std::min(at, line.size()));
    while (!rest.empty() && isSpace(rest.back())) rest.pop_back();
    return rest;
}

bool readInt(const std::string& text, int& value, bool positive) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end && (positive ? value > 0 : value >= 0) &&
           value <= 16384;
}

ConsoleParse fail(std::string error) {
    ConsoleParse parse;
    parse.error = std::move(error);
    return parse;
}

ConsoleParse done(ConsoleCommand command) {
    ConsoleParse parse;
    parse.ok = true;
    parse.command = std::move(command);
    return parse;
}

ConsoleParse parseResize(const std::vector<std::string>& words) {
    ConsoleCommand command;
    if (words.size() == 1 && words[0] == "fill") {
        command.kind = ConsoleCommand::Kind::Fill;
        return done(command);
    }
    if (words.size() != 2 && words.size() != 4) return fail("resize wants W H, W H X Y or fill");
    if (!readInt(words[0], command.width, true) || !readInt(words[1], command.height, true)) {
        return fail("resize wants a width and a height in pixels (1 to 16384)");
    }
    command.kind = ConsoleCommand::Kind::Resize;
    if (words.size() == 4) {
        if (!readInt(words[2], command.x, false) || !readInt(words[3], command.y, false)) {
            return fail("resize wants X and Y as pixels from the window's top left corner (0 or more)");
        }
        command.kind = ConsoleCommand::Kind::Place;
    }
    return done(command);
}

}  // namespace

ConsoleParse parseConsoleLine(const std::string& line) {
    std::size_t at = 0;
    const std::string verb = nextWord(line, at);
    ConsoleCommand command;
    if (verb.empty() || verb[0] == '#') return done(command);

    if (verb == "send") {
        command.name = nextWord(line, at);
        if (command.name.empty()) return fail("send wants a message name, then the payload (send Hello <hi/>)");
        command.kind = ConsoleCommand::Kind::Send;
        command.text = restOf(line, at);
        return done(command);
    }
    if (verb == "url") {
        command.text = restOf(line, at);
        if (command.text.empty()) return fail("url wants the URL to load");
        command.kind = ConsoleCommand::Kind::Url;
        return done(command);
    }
    if (verb == "proxy") {
        command.name = nextWord(line, at);
        command.text = restOf(line, at);
        if (command.name.empty() || command.text.empty()) return fail("proxy wants a user name and a password");
        command.kind = ConsoleCommand::Kind::Proxy;
        return done(command);
    }
    if (verb == "raw") {
        command.text = restOf(line, at);
        if (command.text.empty()) return fail("raw wants a <command>...</command> document on the same line");
        command.kind = ConsoleCommand::Kind::Raw;
        return done(command);
    }
    if (verb == "script") {
        command.text = restOf(line, at);
        if (command.text.empty()) return fail("script wants the code to run");
        command.kind = ConsoleCommand::Kind::Script;
        return done(command);
    }
    if (verb == "create") {
        command.text = restOf(line, at);
        command.kind = ConsoleCommand::Kind::Create;
        return done(command);
    }
    if (verb == "screenshot") {
        command.text = restOf(line, at);
        if (command.text.empty()) return fail("screenshot wants the PNG file to write");
        command.kind = ConsoleCommand::Kind::Screenshot;
        return done(command);
    }

    std::vector<std::string> words;
    for (std::string word = nextWord(line, at); !word.empty(); word = nextWord(line, at)) words.push_back(word);
    if (verb == "resize") return parseResize(words);

    struct Bare {
        const char* verb;
        ConsoleCommand::Kind kind;
    };
    static const Bare kBare[] = {{"show", ConsoleCommand::Kind::Show},     {"hide", ConsoleCommand::Kind::Hide},
                                 {"delete", ConsoleCommand::Kind::Delete}, {"inspect", ConsoleCommand::Kind::Inspect},
                                 {"help", ConsoleCommand::Kind::Help},     {"quit", ConsoleCommand::Kind::Quit},
                                 {"exit", ConsoleCommand::Kind::Quit}};
    for (const Bare& bare : kBare) {
        if (verb != bare.verb) continue;
        if (!words.empty()) return fail(verb + " takes nothing after it");
        command.kind = bare.kind;
        return done(command);
    }
    return fail("unknown command '" + verb + "' (type help for the list)");
}

const char* consoleHelp() {
    return "commands:\n"
           "  send NAME [PAYLOAD]          a message to the view (the page gets it as JSON), e.g. send Hi <hi/>\n"
           "  url URL                      load URL in the view (ChangeURL)\n"
           "  show | hide                  ShowView | HideView\n"
           "  resize W H                   resize the window's content; the view follows it\n"
           "  resize W H X Y               give the view the size W x H at X, Y in the window\n"
           "  resize fill                  let the view fill the window again\n"
           "  proxy USER PASSWORD          SetProxyCredentials (the password is never printed)\n"
           "  raw <command>...</command>   any message as a <command/> document\n"
           "  create [URL] | delete        CreateView again | DeleteView\n"
           "  script CODE                  run CODE in a page that includes zivo-host-script.js\n"
           "  screenshot FILE              write a PNG of the view\n"
           "  inspect                      open the view's web inspector in its own window (or F12, Ctrl+Shift+I)\n"
           "  quit                         finalise the library and end (after the screenshots being taken)\n";
}

}  // namespace zivo::host
