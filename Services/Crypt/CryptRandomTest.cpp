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
        CryptRandomFill(bytes, first.data());
        draws.insert(first);
        for (unsigned draw = 1; draw < 8; ++draw) {
            std::vector<uint8_t> next(bytes, 0);
            CryptRandomFill(bytes, next.data());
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
    CryptRandomFill(0, &untouched);
    EXPECT_EQ(untouched, 0x5A);

    uint32_t a = 0, b = 0;
    CryptRandomFill4(&a);
    CryptRandomFill4(&b);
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
                CryptRandomFill(unsigned(block.size()), block.data());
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

namespace {

ssize_t CryptTestKernelFails(void*, size_t) {
    errno = EIO;
    return -1;
}

unsigned s_interruptions = 0;

// Interrupted once, then short reads of at most 3 bytes of 0xFF.
ssize_t CryptTestKernelInterrupted(void* buffer, size_t bytes) {
    if (s_interruptions++ == 0) {
        errno = EINTR;
        return -1;
    }
    const size_t got = bytes < 3 ? bytes : 3;
    memset(buffer, 0xFF, got);
    return ssize_t(got);
}

// A kernel generator that fails would leave a key resting on the pool and
// the clocks alone: the process ends instead.
TEST(CryptRandomDeathTest, FailingKernelGeneratorEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            CryptRandomSetKernelSource(CryptTestKernelFails);
            uint8_t key[16] = {};
            CryptRandomFill(sizeof(key), key);
        },
        "random generator failed");
}

// Interruptions are retried and short answers continue where they ended.
TEST(CryptRandom, InterruptedAndShortKernelAnswersFillEveryByte) {
    s_interruptions = 0;
    CryptRandomSetKernelSource(CryptTestKernelInterrupted);
    std::vector<uint8_t> buffer(10, 0);
    CryptRandomFill(unsigned(buffer.size()), buffer.data());
    CryptRandomSetKernelSource(nullptr);
    // 1 interruption + ceil(10 / 3) reads.
    EXPECT_EQ(s_interruptions, 5u);
}

}  // namespace
