// JSON escaping by hand: the trace needs strings, numbers and booleans only. Bytes are passed
// through, so UTF-8 stays UTF-8; control characters become \u escapes.
#include "live/JsonLine.h"

#include <cmath>
#include <cstdio>

namespace zivo::host {

std::string jsonQuoted(const std::string& text) {
    std::string out = "\"";
    out.reserve(text.size() + 2);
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
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                    char code[8];
                    std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned char>(c));
                    out += code;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
    return out;
}

void JsonLine::key(const std::string& name) {
    if (!mBody.empty()) mBody += ',';
    mBody += jsonQuoted(name);
    mBody += ':';
}

JsonLine& JsonLine::add(const std::string& name, const std::string& value) {
    key(name);
    mBody += jsonQuoted(value);
    return *this;
}

JsonLine& JsonLine::add(const std::string& name, const char* value) {
    return value ? add(name, std::string(value)) : addNull(name);
}

JsonLine& JsonLine::add(const std::string& name, long long value) {
    key(name);
    mBody += std::to_string(value);
    return *this;
}

JsonLine& JsonLine::add(const std::string& name, double value) {
    key(name);
    if (!std::isfinite(value)) {
        mBody += "null";
        return *this;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    mBody += text;
    return *this;
}

JsonLine& JsonLine::add(const std::string& name, bool value) {
    key(name);
    mBody += value ? "true" : "false";
    return *this;
}

JsonLine& JsonLine::addNull(const std::string& name) {
    key(name);
    mBody += "null";
    return *this;
}

JsonLine& JsonLine::addRaw(const std::string& name, const std::string& json) {
    key(name);
    mBody += json;
    return *this;
}

JsonLine& JsonLine::append(const JsonLine& other) {
    if (other.mBody.empty()) return *this;
    if (!mBody.empty()) mBody += ',';
    mBody += other.mBody;
    return *this;
}

}  // namespace zivo::host
