// XMLParser1 and the file system: the bytes are read by our own bounded read and parsed from memory,
// since libxml2 given a path would fetch URLs and silently decompress gzip and lzma files; a save goes
// through the guarded atomic file write.
#include <cerrno>
#include <cstdint>
#include <system_error>

#include "utils/files/FileOperations.h"
#include "utils/files/FileUtils.h"
#include "utils/xml/XMLParser1Internal.h"

namespace NorvUtils {

namespace {

bool ReadDocumentFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
    errno = 0;
    if (!FileUtils::LoadContentOfFileAtPath(path, XmlEngine::kMaxDocumentBytes + 1, bytes)) {
        error = errno ? std::generic_category().message(errno) : "not a readable regular file";
        return false;
    }
    if (bytes.size() > XmlEngine::kMaxDocumentBytes) {
        error = "the file is larger than " + std::to_string(XmlEngine::kMaxDocumentBytes) + " bytes";
        return false;
    }
    return true;
}

}  // namespace

bool XMLParser1::initWithXMLPath(const std::string& path) {
    return detail::Guarded(false, [&] {
        if (mDocument) {
            XMLPARSER1_LOG(kLogWarning, "Error Description : XML is already initialized, trying to initilize again.");
            return false;
        }
        std::vector<std::uint8_t> bytes;
        std::string error;
        if (!ReadDocumentFile(path, bytes, error)) {
            XMLPARSER1_LOG(kLogWarning, "ERROR invalid xml file path. Could not read data from path %s", path.c_str());
            XMLPARSER1_LOG(kLogWarning, "Error Description %s", error.c_str());
            return false;
        }
        XmlEngine::DocumentPtr document = XmlEngine::ParseDocument(bytes.data(), bytes.size(), true, error);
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
        if (!XmlEngine::DocumentText(mDocument, true, text)) return false;
        return FileUtils::CreateFileWithContentAtPath(path, text, mLogger, skipGuard);
    });
}

}  // namespace NorvUtils
