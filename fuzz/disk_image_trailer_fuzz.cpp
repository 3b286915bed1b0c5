// The UDIF trailer reader on arbitrary bytes: what it returns lies inside the bytes, nothing else is read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "utils/files/ByteSourceInternal.h"
#include "utils/files/DiskImagesInternal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const zivo::utils::files::MemoryBytes image(data, size);
    std::string text;
    if (zivo::utils::files::ReadEmbeddedImageData(image, text) && text.size() > size) std::abort();
    return 0;
}
