// The library version reader on arbitrary file contents (thin, universal or anything else): it must
// answer without reading outside the file, looping or crashing. The bytes go into a memory file so the
// reader takes its real path from open to the property list.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "utils/files/FileUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int fd = memfd_create("library_version_fuzz", MFD_CLOEXEC);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
    StringUtils::PackageVersion version;
    (void)NorvUtils::FileUtils::GetDynamicLibraryVersion(path, version);
    (void)NorvUtils::FileUtils::GetUniversalDynamicLibraryVersion(path, version);
    return 0;
}
