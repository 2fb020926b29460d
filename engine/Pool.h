#pragma once
// Fixed-size blocks for objects made and destroyed many times a second.
// Blocks come zero-filled; a returned block is filled with 0xFE (apart from
// the free-list link in its first pointer-sized word), so a stale pointer
// reads an unmistakable pattern. Sizes of 1024 bytes and more use the heap.
// Single-threaded.
#include <cstddef>

const unsigned kPoolMaxBlockSize = 1024;
const unsigned kPoolChunkBlocks = 64;

void* PoolAllocate(unsigned size);
// `size` must be the one given to PoolAllocate for this block.
void PoolFree(void* block, unsigned size);

// Base for classes that live in the pool: new and delete go through
// PoolAllocate and PoolFree with the object's own size (a virtual destructor
// passes the most derived size).
class PoolAllocated {
public:
    static void* operator new(std::size_t size) { return PoolAllocate(static_cast<unsigned>(size)); }
    static void operator delete(void* block, std::size_t size) { PoolFree(block, static_cast<unsigned>(size)); }
};
