// Line formats of zivo-host's output.
#include "EventPrinter.h"

#include <cstdio>

namespace zivo::host {

namespace {

// Works byte by byte. The backslash itself is doubled, so a literal backslash followed by n in the
// text stays distinct from an escaped newline. Bytes from 0x80 up pass unchanged, which keeps
// UTF-8 text readable.
std::string escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // The cast matters where char is signed: a byte such as 0xc3 would otherwise be
                // negative, count as below 0x20 and be escaped, breaking up UTF-8 characters.
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                    // Room for the backslash, the x, two hex digits and the closing NUL: the byte
                    // 0x1b becomes \x1b.
                    char code[5];
                    std::snprintf(code, sizeof code, "\\x%02x", static_cast<unsigned char>(c));
                    out += code;
                } else {
                    out += c;
                }
        }
    }
    return out;
}

std::string pointerText(const void* pointer) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", pointer);
    return text;
}

// The leading space lets calls be chained without separators. std::to_string prints the uint8_t as
// a number, where streaming it directly would write a raw character.
std::string flag(const char* name, uint8_t value) { return std::string(" ") + name + "=" + std::to_string(value); }

}  // namespace

// Null is printed without quotes, so an absent text differs from an empty one, "", and from the
// text "null", which keeps its quotes.
std::string quoted(const OptionalText& text) { return text ? "\"" + escaped(*text) + "\"" : "null"; }

std::string describeFields(const MessageFields& f) {
    std::string line = "message=" + quoted(f.message);
    line += " targetType=" + quoted(f.targetType) + " targetID=" + quoted(f.targetID) +
            " targetVersion=" + quoted(f.targetVersion) + " targetInstanceID=" + quoted(f.targetInstanceID);
    line += " sourceID=" + quoted(f.sourceID) + " sourceVersion=" + quoted(f.sourceVersion) +
            " sourceInstanceID=" + quoted(f.sourceInstanceID) + " requestID=" + quoted(f.requestID);
    line += flag("isAsync", f.isAsync) + flag("enableLog", f.enableLog) + flag("mainThread", f.mainThread) +
            flag("isMsgExternal", f.isMsgExternal) + flag("isInterProcessMsg", f.isInterProcessMsg) +
            flag("isInterCoreMsg", f.isInterCoreMsg);
    line += " version=" + std::to_string(f.version) + " xmlData=" + quoted(f.xmlData);
    return line;
}

void EventPrinter::onMessage(const RecordedMessage& message) {
    // A null record has no fields or reply to describe, so this case must return before they are
    // read.
    if (message.recordWasNull) {
        printLine("  library -> host: null message record; host answered null");
        return;
    }
    std::string line =
        "  library -> host: " + describeFields(message.fields) + "; host answered " + quoted(message.reply);
    if (message.freeFunctionHanded) line += " with a free function";
    // Printed only when the slot did not arrive as null, so an ordinary message line carries no
    // remark about it.
    if (!message.freeSlotWasNull) line += " (the free slot was not preset to null)";
    printLine(line);
}

void EventPrinter::onLog(const RecordedLog& log) {
    // Module and component may be absent and are then shown as (null). They are escaped but not
    // quoted, like the log text, so a newline in any of them cannot split the line.
    printLine("  log [" + std::to_string(log.level) + "] " + (log.module ? escaped(*log.module) : "(null)") + "/" +
              (log.component ? escaped(*log.component) : "(null)") + ": " + escaped(log.text));
}

void EventPrinter::onFreeCall(const RecordedFreeCall& call) {
    // A reply that was recognised is named by the message it answered; otherwise the pointer value
    // is all there is to identify the call.
    if (call.knownReply) {
        printLine("  library freed the host's reply to \"" + escaped(call.message) + "\"");
    } else {
        printLine("  library called the host's free function on an unknown pointer " + pointerText(call.pointer));
    }
}

void EventPrinter::printReplySet(const ScenarioStep& step) {
    std::string line = "host reply to \"" + escaped(step.replyName) + "\": " + quoted(step.reply.text);
    // A null reply has nothing to free, so the free function is mentioned only when there is a
    // text, even if the step asks for one.
    if (step.reply.text && step.reply.handFreeFunction) line += " with a free function";
    printLine(line);
}

void EventPrinter::printCommand(std::size_t number, const ScenarioStep& step) {
    printLine("> command " + std::to_string(number) + " (line " + std::to_string(step.line) +
              "): " + describeFields(step.command));
}

void EventPrinter::printReply(std::size_t number, const SendResult& result) {
    std::string line = "< reply " + std::to_string(number) + ": ";
    // When nothing was sent, the error is the whole outcome and the reply and free fields are left
    // unread.
    if (!result.delivered) {
        printLine(line + "not sent: " + result.error);
        return;
    }
    line += result.replyWasNull ? std::string("null") : quoted(result.reply);
    // The order of the tests decides the wording: an untouched slot is reported first, then the
    // result of a free call, and what remains is a slot that was set but led to no call.
    if (result.slotUntouched) {
        line += " (the library did not set the free slot)";
    } else if (result.freeCalled) {
        line += result.freeResult ? " (freed)" : " (free function returned false)";
    } else {
        line += " (no free function)";
    }
    // A command that was delivered can still carry an error, which is added after the reply and
    // its free status.
    if (!result.error.empty()) line += "; " + result.error;
    printLine(line);
}

void EventPrinter::printLine(const std::string& line) {
    // Callers finish building the line first, so the lock covers only the write and the flush, and
    // lines from different threads cannot mix. The mutex is not recursive: code holding it must
    // not call printLine.
    std::lock_guard lock(mMutex);
    mOut << line << std::endl;  // flushed: a crash in the library must not swallow what came before
}

}  // namespace zivo::host
