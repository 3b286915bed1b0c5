// XMLParser1 and the file system: the bytes are read by our own bounded read and parsed from memory,
// since libxml2 given a path would fetch URLs and silently decompress gzip and lzma files; a save goes
// through the guarded atomic file write.
#include <cstdint>
#include <string_view>

#include "utils/files/FileOperations.h"
#include "utils/files/FileUtils.h"
#include "utils/xml/XMLParser1Internal.h"
#include "utils/xml/XmlLimitsInternal.h"

namespace xml = zivo::utils::xml;

namespace NorvUtils {

bool XMLParser1::initWithXMLPath(const std::string& path) {
    return detail::Guarded(false, [&] {
        if (mDocument) {
            XMLPARSER1_LOG(kLogWarning, "Error Description : XML is already initialized, trying to initilize again.");
            return false;
        }
        std::vector<std::uint8_t> bytes;
        std::string error;
        if (xml::limits::ReadDocumentFile(path, bytes, error) != xml::limits::FileRead::kRead) {
            XMLPARSER1_LOG(kLogWarning, "ERROR invalid xml file path. Could not read data from path %s", path.c_str());
            XMLPARSER1_LOG(kLogWarning, "Error Description %s", error.c_str());
            return false;
        }
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (xml::limits::AttributesExceed(text, xml::limits::kMaxAttributesPerElement)) {
            XMLPARSER1_LOG(kLogWarning, "Refused %s: an element has more than %zu attributes", path.c_str(),
                           xml::limits::kMaxAttributesPerElement);
            return false;
        }
        xml::engine::DocumentPtr document = xml::engine::ParseDocument(bytes.data(), bytes.size(), true, error);
        if (!document) {
            XMLPARSER1_LOG(kLogWarning, "Error in initWithXMLPath %s", path.c_str());
            XMLPARSER1_LOG(kLogWarning, "Error Description %s", error.c_str());
            return false;
        }
        takeDocument(document.release());
        return true;
    });
}

bool XMLParser1::writeXMLToFilePathInUTF8(const std::string& path, bool skipGuard) const {
    return detail::Guarded(false, [&] {
        if (path.empty() || !mDocument) return false;
        std::string text;
        if (!xml::engine::DocumentText(mDocument, true, text)) return false;
        return FileUtils::CreateFileWithContentAtPath(path, text, mLogger, skipGuard);
    });
}

}  // namespace NorvUtils
