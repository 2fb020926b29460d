#include "engine/Pool.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sanitizer/asan_interface.h>

// Under AddressSanitizer a free pool block is poisoned, so a stale pointer
// is reported instead of quietly reading 0xFE.
namespace {

void* freeLists[kPoolMaxBlockSize] = {};

// A free block holds the next block's address in its first word.
unsigned BlockSize(unsigned size)
{
    return size < sizeof(void*) ? unsigned(sizeof(void*)) : size;
}

void* ReadLink(void* block)
{
    void* next;
    std::memcpy(&next, block, sizeof next);
    return next;
}

void WriteLink(void* block, void* next)
{
    std::memcpy(block, &next, sizeof next);
}

// Every chunk, newest first; each begins with the address of the one
// before. The free blocks are poisoned, so the links between them are not
// seen by the leak checker: this chain keeps the chunks reachable.
void* chunks = nullptr;
constexpr size_t kChunkHeader = alignof(std::max_align_t);

void Refill(unsigned blockSize)
{
    // Never given back: the lists live as long as the process.
    char* chunk = static_cast<char*>(std::malloc(kChunkHeader + size_t(blockSize) * kPoolChunkBlocks));
    if (!chunk)
        throw std::bad_alloc();
    std::memcpy(chunk, &chunks, sizeof chunks);
    chunks = chunk;
    for (unsigned i = 0; i < kPoolChunkBlocks; ++i) {
        char* block = chunk + kChunkHeader + size_t(i) * blockSize;
        std::memset(block, 0xFE, blockSize);
        WriteLink(block, freeLists[blockSize]);
        freeLists[blockSize] = block;
        ASAN_POISON_MEMORY_REGION(block, blockSize);
    }
}

}  // namespace

void* PoolAllocate(unsigned size)
{
    if (size >= kPoolMaxBlockSize) {
        void* block = std::malloc(size);
        if (!block)
            throw std::bad_alloc();
        std::memset(block, 0, size);
        return block;
    }
    const unsigned blockSize = BlockSize(size);
    if (!freeLists[blockSize])
        Refill(blockSize);
    void* block = freeLists[blockSize];
    ASAN_UNPOISON_MEMORY_REGION(block, blockSize);
    freeLists[blockSize] = ReadLink(block);
    std::memset(block, 0, blockSize);
    return block;
}

void PoolFree(void* block, unsigned size)
{
    if (!block)
        return;
    if (size >= kPoolMaxBlockSize) {
        std::memset(block, 0xFE, size);
        std::free(block);
        return;
    }
    const unsigned blockSize = BlockSize(size);
    std::memset(block, 0xFE, blockSize);
    WriteLink(block, freeLists[blockSize]);
    freeLists[blockSize] = block;
    ASAN_POISON_MEMORY_REGION(block, blockSize);
}
