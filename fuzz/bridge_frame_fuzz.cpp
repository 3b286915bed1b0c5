// What a page's process may post through the bridge, read and dispatched as a view does it, with
// the message method reaching the applet's callback and the host:
// - the input itself as a frame (any bytes, invalid UTF-8 included);
// - a page's call made of the input: the first byte picks the method and the arguments' kinds, the
//   rest is UTF-16 (lone surrogates included) cut by U+001E into method, first and second, framed
//   as the sender does it and turned into bytes as the engine does it (JavaScriptCore ends the
//   bytes at the first lone surrogate), once as the page wrote the texts and once well-formed, as
//   the sender makes them before framing.
// Never a crash; every text read and every field the host gets is valid UTF-8; a well-formed call
// reads back as made.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "htmlview/bridge/BridgeFrames.h"
#include "htmlview/bridge/BridgeProtocol.h"
#include "htmlview/bridge/PageCallLog.h"
#include "htmlview/bridge/PageCalls.h"
#include "htmlview/bridge/Utf8Text.h"
#include "support/QuietLibrary.h"

namespace {

using zivo::bridge::BridgeFrame;
using zivo::bridge::IsValidUtf8;
using zivo::bridge::ReadBridgeFrame;

constexpr char16_t kReplacement = 0xFFFD;
// The origin of the calling document, as the sender puts it before the texts.
constexpr std::string_view kOrigin = "https://page.test:8443";

bool highSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool lowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// The bytes the engine hands the view for a page's string: UTF-8, ending at the first lone surrogate.
std::string engineBytes(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (highSurrogate(unit) && i + 1 < text.size() && lowSurrogate(text[i + 1])) {
            appendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else if (highSurrogate(unit) || lowSurrogate(unit)) {
            break;
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

// String.prototype.toWellFormed: every lone surrogate becomes U+FFFD, the length stays.
std::u16string wellFormed(std::u16string text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (highSurrogate(text[i]) && i + 1 < text.size() && lowSurrogate(text[i + 1])) {
            ++i;
        } else if (highSurrogate(text[i]) || lowSurrogate(text[i])) {
            text[i] = kReplacement;
        }
    }
    return text;
}

// What the view makes of the engine's bytes for a well-formed text: a NUL, which the host's C texts
// cannot carry, is U+FFFD.
std::string expectedText(const std::u16string& text) {
    std::string out;
    for (char byte : engineBytes(text)) out += byte ? std::string(1, byte) : "\xEF\xBF\xBD";
    return out;
}

std::u16string ascii(std::string_view text) { return std::u16string(text.begin(), text.end()); }

struct PageCall {
    std::u16string method, first, second;
    unsigned count = 0;
    bool firstIsText = false, secondIsText = false;
};

// The frame's text as the sender joins it (texts that are no text count as "").
std::u16string frameText(const PageCall& call) {
    const std::u16string first = call.firstIsText ? call.first : u"";
    const std::u16string second = call.secondIsText ? call.second : u"";
    const std::string header = "c" + std::to_string(call.count) + " " + (call.firstIsText ? "s" : "x") +
                               (call.secondIsText ? "s" : "x") + " " + std::to_string(call.method.size()) + " " +
                               std::to_string(first.size()) + " " + std::to_string(kOrigin.size()) + "\n";
    return ascii(header) + ascii(kOrigin) + call.method + first + second;
}

PageCall callFrom(const uint8_t* data, size_t size, const NorvUtils::UIUtils::HtmlViewInitData& view) {
    PageCall call;
    const unsigned flags = size > 0 ? data[0] : 0;
    std::u16string* parts[] = {&call.method, &call.first, &call.second};
    size_t part = 0;
    for (size_t at = 1; at + 1 < size; at += 2) {
        const auto unit = char16_t(data[at] | (data[at + 1] << 8));
        if (unit == 0x1E && part < 2) {
            ++part;
        } else {
            *parts[part] += unit;
        }
    }
    call.firstIsText = flags & 1;
    call.secondIsText = flags & 2;
    call.count = (flags >> 2) & 3;
    // Mostly one of the methods the bridge knows, so the calls reach their handlers.
    switch ((flags >> 4) & 7) {
        case 0:
        case 1:
        case 2:
            call.method = ascii(view.messageFromHtmlFnName);
            break;
        case 3:
            call.method = ascii(zivo::bridge::kConsoleMethod);
            break;
        case 4:
            call.method = u"logInfo";
            break;
        default:
            break;
    }
    return call;
}

void checkValid(const char* text) {
    if (text && !IsValidUtf8(text)) std::abort();
}

const char* hostReceives(const MessageStruct* message, FreeFn* freeSlot) {
    if (freeSlot) *freeSlot = nullptr;
    for (const char* field :
         {message->targetType, message->targetID, message->targetVersion, message->targetInstanceID, message->sourceID,
          message->sourceVersion, message->sourceInstanceID, message->message, message->xmlData, message->requestID}) {
        checkValid(field);
    }
    return nullptr;
}

// The library with one view, whose callbacks the page's calls reach.
const NorvUtils::UIUtils::HtmlViewInitData* startWithOneView() {
    if (!zivo::fuzz::StartQuietLibrary(hostReceives)) return nullptr;
    MessageStruct create{};
    create.version = 1;
    create.targetType = "Applet";
    create.targetID = "ZIVO";
    create.targetVersion = "1.0";
    create.targetInstanceID = "";
    create.sourceID = "FuzzHost";
    create.sourceVersion = "1.0";
    create.sourceInstanceID = "1";
    create.requestID = "r1";
    create.message = "CreateView";
    create.xmlData =
        "<data><instanceID>v1</instanceID><parentViewPtr>0x1234</parentViewPtr><initURL>http://start.test/</initURL>"
        "<callbackMessageName>ViewEvent</callbackMessageName></data>";
    FreeFn release = nullptr;
    const char* answer = processMessage(&create, &release);
    if (answer && release) release(answer);
    const auto& view = zivo::fuzz::LastViewData();
    return view.messageCallbackFnPtr && view.callbackContext ? &view : nullptr;
}

void dispatch(const BridgeFrame& frame, const NorvUtils::UIUtils::HtmlViewInitData& view) {
    if (!IsValidUtf8(frame.method) || !IsValidUtf8(frame.first) || !IsValidUtf8(frame.second)) std::abort();
    // A view's log of its page's calls lives as long as its page; one page per input here.
    zivo::bridge::PageCallLog log;
    if (frame.kind == BridgeFrame::Kind::Call) zivo::bridge::DispatchPageCall(view, frame, log);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const NorvUtils::UIUtils::HtmlViewInitData* view = startWithOneView();
    if (!view) std::abort();

    // A frame's second text is a view of its bytes (or of `repaired`): both outlive its use here.
    std::string repaired;
    if (const auto frame = ReadBridgeFrame(std::string_view(reinterpret_cast<const char*>(data), size), repaired)) {
        dispatch(*frame, *view);
    }

    PageCall call = callFrom(data, size, *view);
    const std::string asSent = engineBytes(frameText(call));
    if (const auto frame = ReadBridgeFrame(asSent, repaired)) dispatch(*frame, *view);

    call.method = wellFormed(call.method);
    call.first = wellFormed(call.first);
    call.second = wellFormed(call.second);
    const std::string wellFormedSent = engineBytes(frameText(call));
    const auto frame = ReadBridgeFrame(wellFormedSent, repaired);
    if (!frame || frame->kind != BridgeFrame::Kind::Call || frame->origin != kOrigin ||
        frame->argumentCount != call.count || frame->firstWasText != call.firstIsText ||
        frame->secondWasText != call.secondIsText || frame->method != expectedText(call.method) ||
        frame->first != (call.firstIsText ? expectedText(call.first) : "") ||
        frame->second != (call.secondIsText ? expectedText(call.second) : "")) {
        std::abort();
    }
    dispatch(*frame, *view);
    return 0;
}
