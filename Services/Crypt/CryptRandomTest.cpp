#include "Services/Crypt/CryptRandom.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(CryptRandom, FillsBuffersOfAnySize) {
    for (unsigned bytes : {1u, 4u, 19u, 20u, 21u, 1000u, 70000u}) {
        // Eight draws, so that even single bytes all alike are vanishingly rare.
        std::set<std::vector<uint8_t>> draws;
        std::vector<uint8_t> first(bytes, 0);
        RandomFill(bytes, first.data());
        draws.insert(first);
        for (unsigned draw = 1; draw < 8; ++draw) {
            std::vector<uint8_t> next(bytes, 0);
            RandomFill(bytes, next.data());
            draws.insert(next);
        }
        EXPECT_GT(draws.size(), 1u) << bytes;
        if (bytes >= 1000) {
            // About half of the bits are set.
            size_t ones = 0;
            for (uint8_t byte : first)
                ones += std::popcount(byte);
            const double share = double(ones) / (8.0 * bytes);
            EXPECT_GT(share, 0.45) << bytes;
            EXPECT_LT(share, 0.55) << bytes;
        }
    }
    uint8_t untouched = 0x5A;
    RandomFill(0, &untouched);
    EXPECT_EQ(untouched, 0x5A);

    uint32_t a = 0, b = 0;
    RandomFill4(&a);
    RandomFill4(&b);
    EXPECT_NE(a, b);
}

// Concurrent callers never receive the same bytes.
TEST(CryptRandom, ThreadsReceiveDistinctBytes) {
    constexpr unsigned kThreads = 8;
    constexpr unsigned kFills = 500;
    using Block = std::array<uint8_t, 16>;
    std::vector<std::vector<Block>> results(kThreads, std::vector<Block>(kFills));
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < kThreads; ++t) {
        threads.emplace_back([&results, t] {
            for (Block& block : results[t]) {
                block.fill(0);
                RandomFill(unsigned(block.size()), block.data());
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::set<Block> distinct;
    for (const auto& blocks : results)
        distinct.insert(blocks.begin(), blocks.end());
    EXPECT_EQ(distinct.size(), size_t(kThreads) * kFills);
}

}  // namespace
