#include "htmlview/applet/JsonText.h"

#include <emmintrin.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstring>

namespace zivo::applet {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool needsEscape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

void appendEscaped(std::string& out, unsigned char c) {
    out += '\\';
    switch (c) {
        case '"':
        case '\\':
            out += char(c);
            return;
        case '\b':
            out += 'b';
            return;
        case '\t':
            out += 't';
            return;
        case '\n':
            out += 'n';
            return;
        case '\f':
            out += 'f';
            return;
        case '\r':
            out += 'r';
            return;
        default: {
            const char code[] = {'u', '0', '0', kHexDigits[c >> 4], kHexDigits[c & 0xF]};
            out.append(code, sizeof code);
        }
    }
}

// Where the next byte that needs an escape is, at or after `at`; text.size() when there is none.
std::size_t nextEscape(std::string_view text, std::size_t at) {
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    // Bytes below 0x20, compared as signed numbers after flipping the top bit.
    const __m128i flip = _mm_set1_epi8(char(0x80));
    const __m128i below = _mm_set1_epi8(char(0x20 ^ 0x80));
    for (; at + 16 <= text.size(); at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        const __m128i special =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
                         _mm_cmplt_epi8(_mm_xor_si128(bytes, flip), below));
        if (const int mask = _mm_movemask_epi8(special)) return at + std::size_t(__builtin_ctz(unsigned(mask)));
    }
    for (; at < text.size(); ++at) {
        if (needsEscape(static_cast<unsigned char>(text[at]))) return at;
    }
    return at;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    std::size_t done = 0;
    while (done < text.size()) {
        const std::size_t escape = nextEscape(text, done);
        out.append(text.data() + done, escape - done);
        if (escape == text.size()) break;
        appendEscaped(out, static_cast<unsigned char>(text[escape]));
        done = escape + 1;
    }
    out += '"';
}

void AppendJsonValue(std::string& out, const rapidjson::Value& value) {
    switch (value.GetType()) {
        case rapidjson::kNullType:
            out += "null";
            return;
        case rapidjson::kStringType:
            AppendJsonString(out, {value.GetString(), value.GetStringLength()});
            return;
        case rapidjson::kArrayType: {
            out += '[';
            bool first = true;
            for (const rapidjson::Value& item : value.GetArray()) {
                if (!first) out += ',';
                first = false;
                AppendJsonValue(out, item);
            }
            out += ']';
            return;
        }
        case rapidjson::kObjectType: {
            out += '{';
            bool first = true;
            for (const auto& member : value.GetObject()) {
                if (!first) out += ',';
                first = false;
                AppendJsonString(out, {member.name.GetString(), member.name.GetStringLength()});
                out += ':';
                AppendJsonValue(out, member.value);
            }
            out += '}';
            return;
        }
        default: {
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            value.Accept(writer);
            out.append(buffer.GetString(), buffer.GetSize());
        }
    }
}

}  // namespace zivo::applet
