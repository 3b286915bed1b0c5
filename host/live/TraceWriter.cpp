// Line formats of the live trace. A readable line starts with the seconds since the start, so
// waits and their progress can be read off the trace.
#include "live/TraceWriter.h"

#include <cstdio>

#include "HostOptions.h"
#include "live/LoadDetails.h"

namespace zivo::host {

namespace {

const char* levelName(int level) {
    switch (level) {
        case 10:
            return "trace";
        case 20:
            return "debug";
        case 30:
            return "info";
        case 40:
            return "warn";
        case 50:
            return "error";
        default:
            return "level";
    }
}

// Control characters shown as escapes, so every event stays on one line.
std::string oneLine(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            char code[6];
            std::snprintf(code, sizeof code, "\\x%02x", static_cast<unsigned char>(c));
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

// "[  1.234] ": the seconds since the trace began, in front of every readable line.
std::string timeStamp(double seconds) {
    char stamp[24];
    std::snprintf(stamp, sizeof stamp, "[%7.3f] ", seconds);
    return stamp;
}

std::string text(const OptionalText& value) { return value ? *value : std::string(); }

JsonLine& addOptional(JsonLine& line, const char* name, const OptionalText& value) {
    return value ? line.add(name, *value) : line.addNull(name);
}

void addFields(JsonLine& line, const MessageFields& f, const std::string& payload) {
    addOptional(line, "message", f.message);
    addOptional(line, "targetType", f.targetType);
    addOptional(line, "targetID", f.targetID);
    addOptional(line, "targetVersion", f.targetVersion);
    addOptional(line, "targetInstanceID", f.targetInstanceID);
    addOptional(line, "sourceID", f.sourceID);
    addOptional(line, "sourceVersion", f.sourceVersion);
    addOptional(line, "sourceInstanceID", f.sourceInstanceID);
    addOptional(line, "requestID", f.requestID);
    line.add("isAsync", f.isAsync != 0).add("enableLog", f.enableLog != 0).add("mainThread", f.mainThread != 0);
    line.add("version", f.version);
    if (f.xmlData) {
        line.add("xmlData", payload);
    } else {
        line.addNull("xmlData");
    }
}

// What a person can do about a failed load, by its code (and type, where that tells more).
std::string loadErrorHint(const std::string& code, const std::string& type) {
    if (code == "401" && type == "proxyError") return "the proxy refused the credentials: send SetProxyCredentials";
    static const std::pair<const char*, const char*> kHints[] = {
        {"-1004", "cannot connect: is the server running, and is a proxy needed?"},
        {"-1003", "the host name does not resolve"},
        {"-1001", "the server did not answer in time"},
        {"-1009", "there is no network"},
        {"-1200", "the secure connection failed (certificate?)"},
        {"-1100", "no such file"},
        {"-999", "the load was cancelled"},
        {"401", "the server wants credentials"},
        {"403", "the server refuses access"},
        {"404", "the server has no such page"},
        {"407", "the proxy wants credentials: send SetProxyCredentials"},
        {"-2001", "the view's web process ended: ChangeURL loads the page again"},
        {"-2002", "no web view could be made for the view"},
    };
    for (const auto& [known, hint] : kHints) {
        if (code == known) return hint;
    }
    if (code.size() == 3 && code[0] == '5') return "the server failed";
    return "";
}

std::string describeTarget(const MessageFields& f) {
    std::string target = text(f.targetType);
    if (!text(f.targetID).empty()) target += " " + text(f.targetID);
    if (!text(f.targetInstanceID).empty()) target += " (" + text(f.targetInstanceID) + ")";
    return target.empty() ? std::string("no target") : target;
}

std::string describeLoad(const LoadDetails& d) {
    std::string line;
    if (d.status == "success") {
        line = "load complete";
    } else {
        line = "load " + d.status + " " + d.errorCode;
        if (!d.errorType.empty()) line += " (" + d.errorType + ")";
    }
    line += ", view \"" + d.browserInstanceID + "\": " + d.url();
    const std::string hint = loadErrorHint(d.errorCode, d.errorType);
    if (d.status != "success" && !hint.empty()) line += " [" + hint + "]";
    return line;
}

}  // namespace

std::string maskPasswordElement(const std::string& messageName, const std::string& payload) {
    if (messageName != "SetProxyCredentials") return payload;
    std::string out = payload;
    for (std::size_t open = out.find("<password>"); open != std::string::npos;
         open = out.find("<password>", open + 1)) {
        const std::size_t start = open + 10;
        const std::size_t close = out.find("</password>", start);
        if (close == std::string::npos) {
            out.replace(start, std::string::npos, "****");
            break;
        }
        out.replace(start, close - start, "****");
    }
    return out;
}

TraceWriter::TraceWriter(std::ostream& out, bool json)
    : mOut(out), mJson(json), mStart(std::chrono::steady_clock::now()) {}

double TraceWriter::elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - mStart).count();
}

void TraceWriter::addSecret(const std::string& secret) {
    if (secret.size() < 3) return;
    std::lock_guard lock(mMutex);
    mSecrets.insert(secret);
}

std::string TraceWriter::maskText(const std::string& value) const {
    std::string out = value;
    const auto replaceAll = [&out](const std::string& secret) {
        for (std::size_t at = out.find(secret); at != std::string::npos; at = out.find(secret, at + 4)) {
            out.replace(at, secret.size(), "****");
        }
    };
    for (const std::string& secret : mSecrets) {
        replaceAll(secret);
        // The forms a line may hold it in: JSON-escaped, or with control characters escaped.
        const std::string quoted = jsonQuoted(secret);
        replaceAll(quoted.substr(1, quoted.size() - 2));
        replaceAll(oneLine(secret));
    }
    return out;
}

void TraceWriter::write(const std::string& textLine, JsonLine jsonLine) {
    std::lock_guard lock(mMutex);
    const double seconds = elapsed();
    const std::string stamp = timeStamp(seconds);
    const std::string line = mJson ? JsonLine().add("time", seconds).append(jsonLine).str() : stamp + oneLine(textLine);
    mOut << maskText(line) << std::endl;  // flushed: a crash in the library must not swallow what came before
    if (mTap && !textLine.empty()) tap(stamp, {textLine});
}

void TraceWriter::tap(const std::string& stamp, const std::vector<std::string>& textLines) {
    if (!mTap) return;
    for (const std::string& line : textLines) mTap(maskText(stamp + oneLine(line)));
}

void TraceWriter::setLineTap(std::function<void(const std::string&)> tap) {
    std::lock_guard lock(mMutex);
    mTap = std::move(tap);
}

std::string messageLine(const RecordedMessage& message) {
    if (message.recordWasNull) return "library -> host: null message record";
    const MessageFields& f = message.fields;
    const std::string name = text(f.message);
    const std::string payload = maskPasswordElement(name, text(f.xmlData));
    std::string line = "library -> host: " + (name.empty() ? std::string("(no name)") : name);
    if (const std::optional<LoadDetails> details = readLoadDetails(payload)) {
        line += ": " + describeLoad(*details);
    } else {
        line += " to " + describeTarget(f) + ": " + payload;
    }
    if (message.senderInstanceID) {
        line += " (from the page " + text(message.senderOrigin) + " of view \"" + *message.senderInstanceID + "\")";
    }
    if (message.reply) line += " (host answered \"" + *message.reply + "\")";
    return line;
}

std::string logLine(const RecordedLog& log) {
    std::string source = text(log.module);
    if (!text(log.component).empty()) source += "/" + text(log.component);
    return "log " + std::to_string(log.level) + " " + levelName(log.level) + " " + source + ": " + log.text;
}

void TraceWriter::onMessage(const RecordedMessage& message) {
    JsonLine json;
    json.add("event", "message");
    if (message.recordWasNull) {
        write(messageLine(message), std::move(json.add("nullRecord", true)));
        return;
    }
    const MessageFields& f = message.fields;
    const std::string name = text(f.message);
    const std::string payload = maskPasswordElement(name, text(f.xmlData));
    addFields(json, f, payload);
    if (const std::optional<LoadDetails> details = readLoadDetails(payload)) json.add("load", details->status);
    if (message.senderInstanceID) {
        json.add("senderInstanceID", *message.senderInstanceID).add("senderOrigin", text(message.senderOrigin));
    }
    if (message.reply) json.add("reply", *message.reply);
    write(messageLine(message), std::move(json));
}

void TraceWriter::onLog(const RecordedLog& log) {
    JsonLine json;
    json.add("event", "log").add("level", log.level);
    addOptional(json, "module", log.module);
    addOptional(json, "component", log.component);
    json.add("text", log.text);
    write(logLine(log), std::move(json));
}

void TraceWriter::onFreeCall(const RecordedFreeCall& call) {
    const std::string line = call.knownReply
                                 ? "library freed the host's reply to \"" + call.message + "\""
                                 : std::string("library called the host's free function on an unknown pointer");
    write(line, JsonLine().add("event", "free").add("knownReply", call.knownReply).add("message", call.message));
}

void TraceWriter::command(const MessageFields& f) {
    const std::string name = text(f.message);
    const std::string payload = maskPasswordElement(name, text(f.xmlData));
    JsonLine json;
    json.add("event", "command");
    addFields(json, f, payload);
    write("host -> library: " + (name.empty() ? std::string("(no name)") : name) + " to " + describeTarget(f) + ": " +
              payload,
          std::move(json));
}

void TraceWriter::reply(const std::string& messageName, const SendResult& result) {
    JsonLine json;
    json.add("event", "reply").add("message", messageName);
    if (!result.delivered) {
        json.add("error", result.error);
        write("reply to " + messageName + ": not sent: " + result.error, std::move(json));
        return;
    }
    if (result.replyWasNull) {
        json.addNull("reply");
    } else {
        json.add("reply", result.reply);
    }
    write("reply to " + messageName + ": " + (result.replyWasNull ? std::string("null") : "\"" + result.reply + "\""),
          std::move(json));
}

void TraceWriter::lines(const std::vector<std::string>& textLines, JsonLine json) {
    if (mJson) {
        write("", std::move(json));
        std::lock_guard lock(mMutex);
        tap(timeStamp(elapsed()), textLines);
        return;
    }
    for (const std::string& line : textLines) write(line, JsonLine());
}

void TraceWriter::note(const std::string& kind, const std::string& line) { note(kind, line, JsonLine()); }

void TraceWriter::note(const std::string& kind, const std::string& line, JsonLine fields) {
    JsonLine json;
    json.add("event", kind).add("text", line);
    const std::string extra = fields.str();
    if (extra.size() > 2) json.addRaw("details", extra);
    // Step lines name themselves ("step 3 ..."); host notes carry the program's name.
    const bool bare = kind == "step" || kind == "waiting";
    const std::string shown = bare             ? line
                              : kind == "info" ? std::string(hostProgram()) + ": " + line
                                               : kind + ": " + line;
    write(shown, std::move(json));
}

}  // namespace zivo::host
