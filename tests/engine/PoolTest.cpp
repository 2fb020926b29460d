// The small-object pool: block order within a chunk, reuse of returned
// blocks, zero and 0xFE fills, the heap above 1023 bytes. Each test uses its
// own block sizes, since the free lists live for the whole process.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include <sanitizer/asan_interface.h>

#include "engine/Pool.h"

namespace {

char* Alloc(unsigned size) { return static_cast<char*>(PoolAllocate(size)); }

// The cast to uint8_t matters where char is signed: a stored 0xFE would read as -2 and never equal
// 254.
bool AllBytes(const char* p, size_t n, uint8_t value)
{
    for (size_t i = 0; i < n; ++i)
        if (uint8_t(p[i]) != value)
            return false;
    return true;
}

TEST(Pool, FreshChunkIsHandedOutFromItsLastBlockDownwards)
{
    for (unsigned size : {64u, 200u, 1023u}) {
        // The arithmetic below holds only if this call opens a new chunk, so no other test may
        // have used these sizes. With size 64, block 1 lies 64 bytes below first and block 2 lies
        // 128 below.
        char* first = Alloc(size);
        char* blocks[kPoolChunkBlocks];
        blocks[0] = first;
        for (unsigned i = 1; i < kPoolChunkBlocks; ++i) {
            blocks[i] = Alloc(size);
            EXPECT_EQ(blocks[i], first - ptrdiff_t(i) * size) << "size " << size << " block " << i;
        }
        for (char* b : blocks)
            EXPECT_TRUE(AllBytes(b, size, 0)) << size;
        for (char* b : blocks)
            PoolFree(b, size);
    }
}

TEST(Pool, ReturnedBlockIsHandedOutNextAndZeroed)
{
    const unsigned size = 72;
    char* a = Alloc(size);
    char* b = Alloc(size);
    EXPECT_EQ(b, a - size);
    // The block is dirtied so that the zeros found later must come from the allocation itself.
    std::memset(a, 0x5A, size);
    PoolFree(a, size);
    char* c = Alloc(size);
    EXPECT_EQ(c, a);
    EXPECT_TRUE(AllBytes(c, size, 0));
    // Reusing a did not advance the chunk, so the next fresh block is 72 below b, which is 144
    // below a.
    EXPECT_EQ(Alloc(size), b - size);  // then the chunk goes on where it was
}

TEST(Pool, FreedBlockHoldsTheLinkThenTheFillPattern)
{
    const unsigned size = 96;
    char* older = Alloc(size);
    char* block = Alloc(size);
    PoolFree(older, size);
    PoolFree(block, size);
    // The pool poisons freed blocks under AddressSanitizer, so the test must lift that to look
    // inside. It poisons the block again before giving control back to the pool.
    ASAN_UNPOISON_MEMORY_REGION(block, size);
    void* link;
    std::memcpy(&link, block, sizeof link);
    EXPECT_EQ(link, older);
    EXPECT_TRUE(AllBytes(block + sizeof(void*), size - sizeof(void*), 0xFE));
    ASAN_POISON_MEMORY_REGION(block, size);
    EXPECT_EQ(Alloc(size), block);
    EXPECT_EQ(Alloc(size), older);
}

TEST(Pool, BlocksSmallerThanALinkShareThePointerSizedList)
{
    char* one = Alloc(1);
    char* three = Alloc(3);
    EXPECT_EQ(three, one - sizeof(void*));
    PoolFree(one, 1);
    PoolFree(three, 3);
    // Sizes 0, 1, 3 and that of a pointer share one list, last returned first: three was freed
    // after one.
    EXPECT_EQ(Alloc(0), three);
    EXPECT_EQ(Alloc(sizeof(void*)), one);
}

TEST(Pool, LargeBlocksComeFromTheHeapZeroed)
{
    char* a = Alloc(1024);
    std::memset(a, 0x11, 1024);
    PoolFree(a, 1024);
    char* b = Alloc(1024);
    char* c = Alloc(1024);
    EXPECT_TRUE(AllBytes(b, 1024, 0));
    EXPECT_TRUE(AllBytes(c, 1024, 0));
    EXPECT_NE(c, b - 1024);  // not carved from a chunk
    PoolFree(b, 1024);
    PoolFree(c, 1024);
    PoolFree(nullptr, 24);  // does nothing
}

struct Base : PoolAllocated {
    virtual ~Base() = default;
    int32_t tag = 1;
};
// The payload makes Bigger larger than Base, so a block freed with the size of Base would land in
// another list and the Alloc below would not find it.
struct Bigger : Base {
    char payload[100];
};

TEST(Pool, PooledClassesAllocateWithTheirOwnSize)
{
    Bigger* bigger = new Bigger;
    char* address = reinterpret_cast<char*>(bigger);
    Base* object = bigger;
    EXPECT_EQ(object->tag, 1);
    delete object;  // through the base: the most derived size comes back
    char* next = Alloc(sizeof(Bigger));
    EXPECT_EQ(next, address);
    PoolFree(next, sizeof(Bigger));
}

#if defined(__SANITIZE_ADDRESS__)
TEST(PoolDeathTest, StalePointerIsReportedUnderAddressSanitizer)
{
    const unsigned size = 136;
    char* block = Alloc(size);
    PoolFree(block, size);
    // Volatile keeps the compiler from dropping a read whose result is unused. EXPECT_DEATH runs
    // it in a child process, so the test program itself goes on.
    volatile char* stale = block;
    EXPECT_DEATH((void)stale[20], "use-after-poison");
}
#endif

}  // namespace
