// Saving an XMLParser2 document to a file: serialised with tabs and one element per line, then written
// through the atomic file write, which also applies the write guard.
#include <pugixml.hpp>

#include <string>

#include "utils/files/FileOperations.h"
#include "utils/xml/XMLParser2.h"
#include "utils/xml/XmlRawWriterInternal.h"

namespace xml = zivo::utils::xml;

namespace NorvUtils {

using xml::raw_writer::StringWriter;

bool XMLParser2::writeXMLToFilePathInUTF8(const std::string& path, bool skipGuard) const {
    try {
        if (path.empty() || mDocument == nullptr) return false;
        std::string text;
        StringWriter writer(text);
        mDocument->save(writer, "\t", pugi::format_indent, pugi::encoding_utf8);
        return FileUtils::CreateFileWithContentAtPath(path, text, nullptr, skipGuard);
    } catch (...) {
        return false;
    }
}

}  // namespace NorvUtils
