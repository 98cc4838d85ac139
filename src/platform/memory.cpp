/*
 * Passes heap requests on to the C allocator, with a shared countdown that can make one of them
 * fail on purpose. MemShrink and MemFree skip the countdown.
 */
#include "platform/memory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace vexa {
namespace {
std::atomic<int> g_failAfter{-1};

bool ShouldFail() {
    int n = g_failAfter.load(std::memory_order_relaxed);
    // With 2 stored, two calls pass and the third fails; the count then returns to -1, so later
    // calls pass again.
    if (n < 0) return false;
    if (n == 0) {
        g_failAfter.store(-1, std::memory_order_relaxed);
        return true;
    }
    g_failAfter.store(n - 1, std::memory_order_relaxed);
    return false;
}
}  // namespace

void* MemAlloc(std::size_t size) {
    if (ShouldFail()) return nullptr;
    // A zero size becomes one byte, since calloc may answer zero with null, which callers would
    // read as failure.
    return std::calloc(1, size ? size : 1);
}

void* MemAllocRaw(std::size_t size) {
    if (ShouldFail()) return nullptr;
    return std::malloc(size ? size : 1);
}

void* MemRealloc(void* p, std::size_t size) {
    if (ShouldFail()) return nullptr;
    // Without the one-byte minimum, a zero size could free p.
    return std::realloc(p, size ? size : 1);
}

void* MemShrink(void* p, std::size_t size) { return std::realloc(p, size ? size : 1); }

void MemFree(void* p) { std::free(p); }

char* CopyText(const char* text, std::size_t len) {
    char* copy = static_cast<char*>(MemAlloc(len + 1));
    if (!copy) return nullptr;
    if (len) std::memcpy(copy, text, len);
    copy[len] = '\0';
    return copy;
}

void FailAllocationAfter(int after) { g_failAfter.store(after, std::memory_order_relaxed); }

}  // namespace vexa
