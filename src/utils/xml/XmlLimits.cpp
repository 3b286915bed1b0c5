// Reading document files for both document classes: refused by their status before any byte is read.
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "utils/files/FileUtils.h"
#include "utils/xml/XmlLimitsInternal.h"

namespace zivo::utils::xml::limits {

FileRead ReadDocumentFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& reason) {
    bytes.clear();
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0) {
        reason = path.empty() ? "no path" : std::generic_category().message(errno);
        return FileRead::kUnreadable;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = "not a regular file";
        return FileRead::kRefused;
    }
    const std::string tooLarge = "larger than " + std::to_string(kMaxDocumentBytes) + " bytes";
    if (static_cast<std::uint64_t>(info.st_size) > kMaxDocumentBytes) {
        reason = tooLarge;
        return FileRead::kRefused;
    }
    // The file may have been replaced or have grown since: the read checks both again.
    errno = 0;
    if (!NorvUtils::FileUtils::LoadContentOfFileAtPath(path, kMaxDocumentBytes + 1, bytes)) {
        reason = errno ? std::generic_category().message(errno) : "not a readable regular file";
        return FileRead::kUnreadable;
    }
    if (bytes.size() > kMaxDocumentBytes) {
        bytes.clear();
        reason = tooLarge;
        return FileRead::kRefused;
    }
    return FileRead::kRead;
}

}  // namespace zivo::utils::xml::limits
