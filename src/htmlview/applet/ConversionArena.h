// Memory that successive XML-to-JSON conversions on one thread reuse. Without it every conversion
// maps, faults in and hands back the same few hundred kilobytes, which costs more than the conversion.
#pragma once

#include <cstddef>
#include <memory>

namespace zivo::applet {

class ConversionArena {
public:
    // More than this is not kept between conversions.
    static constexpr std::size_t kMaxKeptBytes = std::size_t{2} << 20;

    ConversionArena() = default;
    ConversionArena(const ConversionArena&) = delete;
    ConversionArena& operator=(const ConversionArena&) = delete;

    // Starts a conversion: all buffer memory is free again, and the buffer grows to what earlier
    // conversions needed.
    void begin();

    // Bump allocation from the buffer, from the heap once the buffer is used up; never null.
    void* take(std::size_t size);

    // Releases what take() gave: heap blocks now, buffer memory at the next begin().
    void give(void* block) noexcept;

    // Records a need met outside take(), so the next begin() provides for it.
    void noteNeed(std::size_t bytes) noexcept;

    char* buffer() const { return mBuffer.get(); }
    std::size_t capacity() const { return mCapacity; }

private:
    bool owns(const void* block) const noexcept;

    std::unique_ptr<char[]> mBuffer;
    std::size_t mCapacity = 0;
    std::size_t mUsed = 0;
    std::size_t mTaken = 0;   // everything take() gave since begin(), from the buffer or not
    std::size_t mWanted = 0;  // the largest need seen
};

}  // namespace zivo::applet
