// The raw text form of a pugixml node (no indentation, no declaration), as pugixml's own printer
// writes it, byte for byte, only faster on long texts: the runs that need no escape are found 16
// bytes at a time and copied in one go. Not part of the exported interface.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace zivo::utils::xml::raw_writer {

// pugixml's output appended straight to a string, with no stream between.
class StringWriter : public pugi::xml_writer {
public:
    explicit StringWriter(std::string& target) : mTarget(target) {}
    void write(const void* data, size_t size) override { mTarget.append(static_cast<const char*>(data), size); }

private:
    std::string& mTarget;
};

// Appends the node and everything under it. Throws what appending to the string throws.
void AppendNode(pugi::xml_node node, std::string& out);

// Appends `text` (up to its first NUL) escaped as element text is.
void AppendEscapedText(std::string& out, const char* text);
// The same for a text that holds no NUL.
void AppendEscapedText(std::string& out, std::string_view text);

}  // namespace zivo::utils::xml::raw_writer
