#pragma once
// Large buffers that are written once from start to end (a whole text, a table of every
// single bet): asked to be backed by huge pages, so that writing them first costs a few
// hundred page faults instead of tens of thousands. Where the system has no huge pages the
// advice does nothing; the buffer's contents are never touched.
#include <cstddef>
#include <memory>
#include <new>

namespace mem {

// Buffers from this size on are advised.
inline constexpr std::size_t kHugePageAdviceFrom = std::size_t(8) << 20;

// Advises the whole pages inside [data, data + bytes) when bytes is large enough.
void AdviseHugePages(void* data, std::size_t bytes);

// An allocator that advises its large blocks (for std::vector of plain bytes or records).
template <typename T>
struct HugePageAllocator {
    using value_type = T;
    HugePageAllocator() = default;
    template <typename U>
    HugePageAllocator(const HugePageAllocator<U>&) {}
    T* allocate(std::size_t n) {
        T* p = std::allocator<T>().allocate(n);
        AdviseHugePages(p, n * sizeof(T));
        return p;
    }
    void deallocate(T* p, std::size_t n) { std::allocator<T>().deallocate(p, n); }
    template <typename U>
    bool operator==(const HugePageAllocator<U>&) const {
        return true;
    }
};

}  // namespace mem
