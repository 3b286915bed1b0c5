#include "htmlview/applet/ConversionArena.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace zivo::applet {

namespace {

constexpr std::size_t kMinimumCapacity = std::size_t{64} << 10;
constexpr std::size_t kAlignment = alignof(std::max_align_t);

std::size_t aligned(std::size_t size) { return (size + kAlignment - 1) & ~(kAlignment - 1); }

}  // namespace

void ConversionArena::begin() {
    mWanted = std::max(mWanted, mTaken);
    const std::size_t wanted = std::clamp(mWanted + mWanted / 4, kMinimumCapacity, kMaxKeptBytes);
    if (mCapacity < wanted) {
        mBuffer.reset();
        mCapacity = 0;
        mBuffer.reset(new char[wanted]);
        mCapacity = wanted;
    }
    mUsed = 0;
    mTaken = 0;
}

void* ConversionArena::take(std::size_t size) {
    const std::size_t rounded = aligned(size);
    mTaken += rounded;
    if (mBuffer && rounded <= mCapacity - mUsed) {
        void* block = mBuffer.get() + mUsed;
        mUsed += rounded;
        return block;
    }
    return ::operator new(size);
}

void ConversionArena::give(void* block) noexcept {
    if (block && !owns(block)) ::operator delete(block);
}

void ConversionArena::noteNeed(std::size_t bytes) noexcept { mWanted = std::max(mWanted, bytes); }

bool ConversionArena::owns(const void* block) const noexcept {
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    const auto base = reinterpret_cast<std::uintptr_t>(mBuffer.get());
    return mBuffer && at >= base && at - base < mCapacity;
}

}  // namespace zivo::applet
