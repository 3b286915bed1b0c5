// Inflating gzip data held in a string.
#include <zlib.h>

#include <algorithm>
#include <limits>

#include "utils/strings/StringUtils.h"

namespace StringUtils {

namespace {

// Beyond this the data is not what a caller of a string helper can hold; it is refused, not cut.
constexpr std::size_t kMaxInflatedBytes = std::size_t{256} * 1024 * 1024;
// zlib counts in 32-bit units; larger inputs are fed in slices of this size.
constexpr std::size_t kMaxChunk = std::numeric_limits<uInt>::max();

class Inflater {
public:
    Inflater() { mReady = inflateInit2(&mStream, 15 + 16) == Z_OK; }
    ~Inflater() {
        if (mReady) inflateEnd(&mStream);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    bool ready() const noexcept { return mReady; }
    z_stream& stream() noexcept { return mStream; }

private:
    z_stream mStream{};
    bool mReady = false;
};

// Inflates every gzip member; true only when the last member ended exactly at the end of the data.
bool Inflate(const std::string& data, std::string& inflated) {
    Inflater inflater;
    if (!inflater.ready()) return false;
    z_stream& stream = inflater.stream();
    const auto* input = reinterpret_cast<const Bytef*>(data.data());
    std::size_t consumed = 0;
    std::size_t produced = 0;
    inflated.resize(std::min(std::max<std::size_t>(data.size(), 64), kMaxInflatedBytes));
    for (;;) {
        if (produced == inflated.size()) {
            if (produced == kMaxInflatedBytes) return false;
            inflated.resize(produced + std::min(produced, kMaxInflatedBytes - produced));
        }
        const std::size_t inChunk = std::min(data.size() - consumed, kMaxChunk);
        const std::size_t outChunk = std::min(inflated.size() - produced, kMaxChunk);
        stream.next_in = const_cast<Bytef*>(input + consumed);
        stream.avail_in = static_cast<uInt>(inChunk);
        stream.next_out = reinterpret_cast<Bytef*>(inflated.data() + produced);
        stream.avail_out = static_cast<uInt>(outChunk);
        const int status = inflate(&stream, Z_SYNC_FLUSH);
        consumed += inChunk - stream.avail_in;
        produced += outChunk - stream.avail_out;
        if (status == Z_STREAM_END) {
            if (consumed == data.size()) break;
            // Another member follows (as gunzip reads them); garbage there fails in the next inflate.
            if (inflateReset(&stream) != Z_OK) return false;
            continue;
        }
        if (status == Z_BUF_ERROR && stream.avail_out == 0) continue;        // only the output was full
        if (status != Z_OK) return false;                                    // damaged, or truncated
        if (consumed == data.size() && stream.avail_out != 0) return false;  // input ran out mid-stream
    }
    inflated.resize(produced);
    return true;
}

}  // namespace

bool GunzipString(const std::string& data, std::string& out) {
    try {
        out.clear();
        if (data.empty()) return true;
        std::string inflated;
        if (!Inflate(data, inflated)) return false;
        out.swap(inflated);
        return true;
    } catch (...) {
        out.clear();
        return false;
    }
}

}  // namespace StringUtils
