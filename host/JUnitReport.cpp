// Counts and times are written as the report's readers expect them whatever the locale: seconds
// with a point and three decimals.
#include "JUnitReport.h"

#include <glib.h>

#include <charconv>

namespace zivo::host {

namespace {

// The characters XML 1.0 permits. The others may not appear even as character references, which is
// why xmlEscaped drops them instead of escaping them.
bool allowedInXml(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Bytes after the lead have 10 as their top two bits and carry six bits of the code point.
bool continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at `at` (shortest form, no surrogates, at most
// U+10FFFF) and its code point; 0 when the bytes there are not one.
std::size_t decodeUtf8(const std::string& text, std::size_t at, char32_t& code) {
    // Unsigned, because a plain char may be signed and bytes from 0x80 up would then compare as
    // negative. The caller keeps `at` inside the text.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    // The range allowed for the second byte. Four leads narrow it below, which rules out bad
    // sequences before anything is decoded.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    // 0xC0 and 0xC1 are left out: they could only start an overlong form of an ASCII character.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        // After 0xE0 a smaller second byte would be an overlong form of a code below U+0800; after
        // 0xED a larger one would be a surrogate.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        // After 0xF0 a smaller second byte would be an overlong form of a code below U+10000;
        // after 0xF4 a larger one would pass U+10FFFF.
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // The length test has to come first: it keeps the reads of later bytes inside the text when a
    // sequence is cut off at the end.
    if (at + length > text.size() || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if (!continuation(byte(i))) return 0;
        // For E2 82 AC the lead leaves 2, the next byte makes it 0x82 and the last 0x20AC, the
        // euro sign. A failure on the way leaves code half built, so it counts only when the
        // length is not 0.
        code = (code << 6) | (byte(i) & 0x3F);
    }
    return length;
}

std::string attribute(const std::string& text) { return xmlEscaped(text, true); }

std::string seconds(double value) {
    char text[32];
    // to_chars ignores the locale, so 1.5 is "1.500" everywhere. It writes no terminating null,
    // hence the string built up to result.ptr. A negative time becomes 0.
    const auto result = std::to_chars(text, text + sizeof text, value < 0 ? 0.0 : value, std::chars_format::fixed, 3);
    return std::string(text, result.ptr);
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

struct Counts {
    std::size_t tests = 0;
    std::size_t failures = 0;
    std::size_t skipped = 0;
    double seconds = 0;
};

// The time is the scenario's own, not the sum of its cases; tests counts all cases, failed and
// skipped ones included.
Counts countsOf(const ScenarioRecord& scenario) {
    Counts counts;
    counts.tests = scenario.cases.size();
    counts.seconds = scenario.seconds;
    for (const CaseRecord& c : scenario.cases) {
        if (c.outcome == CaseRecord::Outcome::Failed) ++counts.failures;
        if (c.outcome == CaseRecord::Outcome::Skipped) ++counts.skipped;
    }
    return counts;
}

std::string countAttributes(const Counts& counts) {
    // Starts with a space because it is appended straight after the name attribute. Errors are
    // fixed at 0, since a case that went wrong is counted as a failure.
    return " tests=\"" + std::to_string(counts.tests) + "\" failures=\"" + std::to_string(counts.failures) +
           "\" errors=\"0\" skipped=\"" + std::to_string(counts.skipped) + "\" time=\"" + seconds(counts.seconds) +
           "\"";
}

void addSystemOut(std::string& out, const std::vector<std::string>& lines, const char* indent) {
    if (lines.empty()) return;
    out += std::string(indent) + "<system-out>" + xmlEscaped(joined(lines), false) + "</system-out>\n";
}

void addCase(std::string& out, const std::string& classname, const CaseRecord& c) {
    out += "    <testcase name=\"" + attribute(c.name) + "\" classname=\"" + attribute(classname) + "\" time=\"" +
           seconds(c.seconds) + "\">\n";
    // The short message goes into an attribute and the details into the element's text, so each is
    // escaped for its place. Other outcomes add no element, which is how the format shows a pass.
    if (c.outcome == CaseRecord::Outcome::Failed) {
        out += "      <failure message=\"" + attribute(c.message) + "\" type=\"failure\">" +
               xmlEscaped(c.details, false) + "</failure>\n";
    } else if (c.outcome == CaseRecord::Outcome::Skipped) {
        out += "      <skipped message=\"" + attribute(c.message) + "\"/>\n";
    }
    addSystemOut(out, c.trace, "      ");
    out += "    </testcase>\n";
}

}  // namespace

std::string xmlEscaped(const std::string& text, bool attribute) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        char32_t code = 0;
        const std::size_t length = decodeUtf8(text, at, code);
        if (length == 0) {
            // These three bytes are U+FFFD in UTF-8. Moving on by one byte picks up the next good
            // character at once: a stray FF before "a" costs only itself, while a cut-off E2 82
            // gives two replacements.
            out += "\xEF\xBF\xBD";
            ++at;
            continue;
        }
        const std::size_t start = at;
        at += length;
        // The position has already moved past the character, so skipping it here cannot stall the
        // loop.
        if (!allowedInXml(code)) continue;
        switch (code) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                // Escaped so that "]]>", which XML forbids in character data, cannot appear.
                out += "&gt;";
                break;
            case '"':
                out += attribute ? "&quot;" : "\"";
                break;
            case '\r':
                out += "&#13;";  // a parser would read a bare one as a line break
                break;
            case '\n':
                out += attribute ? "&#10;" : "\n";  // attribute values have their line breaks made spaces
                break;
            case '\t':
                out += attribute ? "&#9;" : "\t";
                break;
            default:
                // Copies the original bytes of the sequence, so nothing has to be encoded again.
                out.append(text, start, length);
        }
    }
    return out;
}

std::string junitReport(const std::string& name, const std::vector<ScenarioRecord>& scenarios) {
    // The root element carries the totals and is written first, so they are summed in a pass of
    // their own before any suite is added.
    Counts total;
    for (const ScenarioRecord& scenario : scenarios) {
        const Counts counts = countsOf(scenario);
        total.tests += counts.tests;
        total.failures += counts.failures;
        total.skipped += counts.skipped;
        total.seconds += counts.seconds;
    }
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<testsuites name=\"" + attribute(name) + "\"" + countAttributes(total) + ">\n";
    for (const ScenarioRecord& scenario : scenarios) {
        out += "  <testsuite name=\"" + attribute(scenario.path) + "\"" + countAttributes(countsOf(scenario)) + ">\n";
        for (const CaseRecord& c : scenario.cases) addCase(out, scenario.path, c);
        addSystemOut(out, scenario.trace, "    ");
        out += "  </testsuite>\n";
    }
    out += "</testsuites>\n";
    return out;
}

bool writeWholeFile(const std::string& path, const std::string& content, std::string& error) {
    // GLib requires the error pointer to be null on entry.
    GError* failure = nullptr;
    // CONSISTENT: a temporary file in the same folder, synced, then renamed over the path.
    if (g_file_set_contents_full(path.c_str(), content.data(), static_cast<gssize>(content.size()),
                                 G_FILE_SET_CONTENTS_CONSISTENT, 0666, &failure)) {
        return true;
    }
    // The text is copied before g_clear_error frees the one it came from.
    error = failure && failure->message ? failure->message : "the file could not be written";
    g_clear_error(&failure);
    return false;
}

}  // namespace zivo::host
