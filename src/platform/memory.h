// Heap blocks of the song (event arrays, track headers, texts). One place
// for them, so that tests can make the next allocations fail and check that
// every failure path reports and cleans up.
#pragma once

#include <cstddef>

namespace vexa {

void* MemAlloc(std::size_t size);  // zeroed; null on failure
// Not zeroed: for blocks that are filled at once (file data), where clearing
// first would only cost time. Null on failure, like MemAlloc.
void* MemAllocRaw(std::size_t size);
void* MemRealloc(void* p, std::size_t size);  // null on failure, p untouched
// Cuts p's block down to size (no larger than it is). It needs no memory, so
// the test hook never makes it fail; null if it fails all the same, p untouched.
void* MemShrink(void* p, std::size_t size);
void MemFree(void* p);
char* CopyText(const char* text, std::size_t len);  // NUL-terminated copy of len bytes

// Test hook: the allocation after `after` more successful ones fails
// (after = 0: the very next); -1 turns failures off.
void FailAllocationAfter(int after);

}  // namespace vexa
