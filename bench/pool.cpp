// Cost of one PoolAllocate + PoolFree pair over a churning working set of
// particle-sized blocks, as the effects and the field's controllers use it.
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/Pool.h"

int main()
{
    const unsigned sizes[] = {56, 64, 128, 356};
    const int live = 2000;
    const int rounds = 500;
    std::vector<void*> blocks(live, nullptr);
    std::vector<unsigned> blockSizes(live, 0);

    auto start = std::chrono::steady_clock::now();
    long pairs = 0;
    unsigned state = 12345;
    for (int r = 0; r < rounds; ++r) {
        for (int i = 0; i < live; ++i) {
            state = state * 214013u + 2531011u;
            int slot = (state >> 16) % live;
            PoolFree(blocks[slot], blockSizes[slot]);
            blockSizes[slot] = sizes[(state >> 8) & 3];
            blocks[slot] = PoolAllocate(blockSizes[slot]);
            ++pairs;
        }
    }
    auto end = std::chrono::steady_clock::now();
    for (int i = 0; i < live; ++i)
        PoolFree(blocks[i], blockSizes[i]);

    double ns = std::chrono::duration<double, std::nano>(end - start).count() / double(pairs);
    std::printf("pool_allocate_free_pair: %.1f ns\n", ns);
    return 0;
}
