// The version of a Mach-O library from the property list embedded in it, read without loading it.
#include <string>
#include <vector>

#include "utils/GuardedInternal.h"
#include "utils/files/ByteSourceInternal.h"
#include "utils/files/FileUtils.h"
#include "utils/files/FileUtilsInternal.h"
#include "utils/files/MachOHeadersInternal.h"
#include "utils/files/PropertyListInternal.h"

using zivo::utils::Guarded;
namespace files = zivo::utils::files;

namespace NorvUtils::FileUtils {

namespace {

// Reads a library's CFBundleVersion from the property list in its __TEXT,__info_plist section.
// GetDynamicLibraryVersion looks at the magic number: a universal file goes on to
// GetUniversalDynamicLibraryVersion, which opens the path again and examines the first slice, and
// any other file is searched as a single image. Both routes meet in ReadEmbeddedVersion and finish
// in Report, which logs the outcome.
constexpr const char* kComponent = "FileUtils";

// Opens the file with the reader's messages for each way that can fail.
bool OpenLibrary(const std::string& path, files::FileBytes& file, NorvUtils::Logger* logger) {
    switch (file.open(path)) {
        case files::FileBytes::OpenResult::Opened:
            if (file.size() != 0) return true;
            break;  // nothing to map
        case files::FileBytes::OpenResult::OpenFailed:
            NORV_UTILS_LOG(logger, kLogError, kComponent, "Error Failed open the dylib %s while getting its version",
                           path.c_str());
            return false;
        case files::FileBytes::OpenResult::StatFailed:
            NORV_UTILS_LOG(logger, kLogError, kComponent, "Error Failed to fstat file '%s' while getting its version",
                           path.c_str());
            return false;
        case files::FileBytes::OpenResult::NotRegularFile:
            break;
    }
    NORV_UTILS_LOG(logger, kLogError, kComponent, "Error Failed map the dylib %s while getting its version",
                   path.c_str());
    return false;
}

// The walk's trace of a universal slice.
class TracingObserver final : public files::macho::LoadCommandObserver {
public:
    // The logger is borrowed and has to outlive the observer; here the observer is a local of the
    // call that received the logger.
    explicit TracingObserver(NorvUtils::Logger* logger) : mLogger(logger) {}
    void onCommand(std::uint32_t cmd) override {
        NORV_UTILS_LOG(mLogger, kLogInfo, kComponent, "Type of load command 0x%x", cmd);
    }
    void onSegment(const std::string& name, std::uint32_t sectionCount) override {
        NORV_UTILS_LOG(mLogger, kLogInfo, kComponent, "Segment loaded: %s and it contains sections: %d", name.c_str(),
                       static_cast<int>(sectionCount));
    }

private:
    NorvUtils::Logger* mLogger;
};

// Finds the embedded property list of the image and reads its version; false when there is none.
bool ReadEmbeddedVersion(const files::ByteSource& image, StringUtils::PackageVersion& version,
                         files::macho::LoadCommandObserver* observer) {
    return files::macho::FindSection(
        image, "__TEXT", "__info_plist",
        [&](const files::macho::Section& section) {
            std::vector<std::uint8_t> bytes;
            if (section.size > files::plist::kMaxBytes || !image.readBytes(section.offset, section.size, bytes)) {
                return false;
            }
            const files::plist::Handle root = files::plist::Parse(bytes.data(), bytes.size());
            std::string text;
            if (!files::plist::DictionaryText(static_cast<plist_t>(root.get()), "CFBundleVersion", text)) {
                return false;
            }
            StringUtils::GetPackageVersionFromPackageVersionString(text, version);
            return true;
        },
        observer);
}

// Hands found back unchanged, so callers can log and return in one statement.
bool Report(bool found, const std::string& path, NorvUtils::Logger* logger) {
    if (found) {
        NORV_UTILS_LOG(logger, kLogInfo, kComponent, "Version for the dylib %s successfully obtained", path.c_str());
    } else {
        NORV_UTILS_LOG(logger, kLogError, kComponent, "Error Failed to get the dylib %s  version", path.c_str());
    }
    return found;
}

}  // namespace

bool GetDynamicLibraryVersion(const std::string& path, StringUtils::PackageVersion& version,
                              NorvUtils::Logger* logger) {
    return Guarded(false, [&] {
        {
            files::FileBytes file;
            if (!OpenLibrary(path, file, logger)) return false;
            std::uint32_t magic = 0;
            files::macho::ReadMagic(file, magic);
            if (!files::macho::IsFatMagic(magic))
                return Report(ReadEmbeddedVersion(file, version, nullptr), path, logger);
        }
        NORV_UTILS_LOG(logger, kLogInfo, kComponent,
                       "Dynamic library is universal so calling the GetUniversalDynamicLibraryVersion method");
        return GetUniversalDynamicLibraryVersion(path, version, logger);
    });
}

bool GetUniversalDynamicLibraryVersion(const std::string& path, StringUtils::PackageVersion& version,
                                       NorvUtils::Logger* logger) {
    return Guarded(false, [&] {
        files::FileBytes file;
        if (!OpenLibrary(path, file, logger)) return false;
        std::vector<files::macho::FatArch> archs;
        if (!files::macho::ReadFatArchs(file, archs) || !file.contains(archs[0].offset, archs[0].size)) {
            return Report(false, path, logger);
        }
        const files::SliceBytes slice(file, archs[0].offset, archs[0].size);
        std::uint32_t magic = 0;
        files::macho::ReadMagic(slice, magic);
        if (magic != files::macho::kMagic64) {
            NORV_UTILS_LOG(logger, kLogError, kComponent, "magic value of dylib not matched %x", magic);
            return Report(false, path, logger);
        }
        TracingObserver observer(logger);
        return Report(ReadEmbeddedVersion(slice, version, &observer), path, logger);
    });
}

}  // namespace NorvUtils::FileUtils
