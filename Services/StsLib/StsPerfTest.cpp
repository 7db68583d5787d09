#include "Services/StsLib/StsMain.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

uintptr_t StsPerfTestFloatBits(float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    return bits;
}

uintptr_t StsPerfTestTwice(uintptr_t context) {
    return context * 2;
}

std::string StsPerfTestFormat(const StsPerfCounter& counter, unsigned chars = 128) {
    std::vector<char> text(chars);
    StsPerfFormat(counter, text.data(), chars);
    return text.data();
}

struct StsPerfFormatCase {
    uint32_t flags;
    uintptr_t value;
    const char* written;
};

TEST(StsPerf, FormatsTypesDivisorsAndUnits) {
    const char16_t wide[] = u"caf\u00e9";
    const StsPerfFormatCase cases[] = {
        {STS_PERF_UNSIGNED | STS_PERF_MS, 1234567, "1,234,567ms"},
        {STS_PERF_UNSIGNED | STS_PERF_DIV_KB | STS_PERF_KB, 1048576, "1,024KB"},
        {STS_PERF_UNSIGNED, 0, "0"},
        {STS_PERF_UNSIGNED, 999, "999"},
        {STS_PERF_UNSIGNED, 1000, "1,000"},
        {STS_PERF_UNSIGNED, UINTPTR_MAX, "18,446,744,073,709,551,615"},
        {STS_PERF_SIGNED, static_cast<uintptr_t>(intptr_t{-1234}), "-1,234"},
        {STS_PERF_SIGNED | STS_PERF_PER_SEC, 123456, "123,456/sec"},
        {STS_PERF_SIGNED | STS_PERF_DIV_SECONDS | STS_PERF_SEC,
         static_cast<uintptr_t>(intptr_t{-5500}), "-5sec"},
        {STS_PERF_UNSIGNED | STS_PERF_DIV_MB | STS_PERF_MB, 3 * 1048576 + 5, "3MB"},
        {STS_PERF_UNSIGNED | STS_PERF_DIV_MINUTES | STS_PERF_MIN, 179999, "2min"},
        {STS_PERF_UNSIGNED | STS_PERF_PER_MIN, 7, "7/min"},
        {STS_PERF_UNSIGNED | STS_PERF_PERCENT, 42, "42%"},
        {STS_PERF_FLOAT, StsPerfTestFloatBits(1.5f), "1.500"},
        {STS_PERF_FLOAT | STS_PERF_PERCENT, StsPerfTestFloatBits(12.3456f), "12.346%"},
        {STS_PERF_TEXT, reinterpret_cast<uintptr_t>("abc"), "\"abc\""},
        {STS_PERF_WIDE_TEXT, reinterpret_cast<uintptr_t>(wide), "\"caf\xC3\xA9\""},
    };
    for (const StsPerfFormatCase& test : cases) {
        SCOPED_TRACE(test.written);
        const StsPerfCounter counter{0, test.flags, u"case", {test.value}, nullptr};
        EXPECT_EQ(StsPerfTestFormat(counter), test.written);
    }
}

TEST(StsPerf, ReaderCountersAskTheirReaderWithTheContext) {
    const StsPerfCounter counter{21, STS_PERF_READER | STS_PERF_UNSIGNED | STS_PERF_SEC, u"read",
                                 {0}, StsPerfTestTwice};
    EXPECT_EQ(StsPerfTestFormat(counter), "42sec");
}

TEST(StsPerf, FormatCutsToTheBuffer) {
    const StsPerfCounter counter{0, STS_PERF_UNSIGNED | STS_PERF_MS, u"cut", {1234567}, nullptr};
    EXPECT_EQ(StsPerfTestFormat(counter, 5), "1,23");
    EXPECT_EQ(StsPerfTestFormat(counter, 11), "1,234,567m");
}

// Registered once for the whole test program: tables stay listed.
StsPerfCounter s_stsPerfTestDumped[] = {
    {0, STS_PERF_UNSIGNED | STS_PERF_DIV_KB | STS_PERF_KB, u"StsPerfTest.bytes", {1048576}, nullptr},
    {0, STS_PERF_UNSIGNED, u"StsPerfTest.zero", {0}, nullptr},
    {0, STS_PERF_TEXT, u"StsPerfTest.emptyText", {reinterpret_cast<uintptr_t>("")}, nullptr},
    {0, STS_PERF_TEXT, u"StsPerfTest.noText", {0}, nullptr},
    {0, STS_PERF_TEXT, u"StsPerfTest.text", {reinterpret_cast<uintptr_t>("up")}, nullptr},
    {0, STS_PERF_FLOAT, u"StsPerfTest.zeroFloat", {0}, nullptr},
    {0, STS_PERF_READER | STS_PERF_UNSIGNED, u"StsPerfTest.readZero", {0}, StsPerfTestTwice},
    {4, STS_PERF_READER | STS_PERF_SIGNED, u"StsPerfTest.readEight", {0}, StsPerfTestTwice},
};

StsPerfCounter s_stsPerfTestInvalid[] = {
    {0, STS_PERF_UNSIGNED, u"StsPerfTest.valid", {1}, nullptr},
    {0, STS_PERF_FLOAT | STS_PERF_DIV_KB, u"StsPerfTest.floatWithDivisor", {1}, nullptr},
};

std::vector<std::u16string> StsPerfTestDumpLines() {
    CLogCatcher log;
    StsPerfDump();
    std::vector<std::u16string> lines;
    for (const std::u16string& text : log.Texts(LOG_SEVERITY_PERF)) {
        if (text.rfind(u"Counter; StsPerfTest.", 0) == 0)
            lines.push_back(text);
    }
    return lines;
}

TEST(StsPerf, DumpWritesOnlyCountersThatAreNotZero) {
    StsPerfRegister(std::size(s_stsPerfTestDumped), s_stsPerfTestDumped);
    StsPerfRegister(std::size(s_stsPerfTestDumped), s_stsPerfTestDumped);
    EXPECT_EQ(StsPerfTestDumpLines(), (std::vector<std::u16string>{
                                          u"Counter; StsPerfTest.bytes; 1,024KB",
                                          u"Counter; StsPerfTest.text; \"up\"",
                                          u"Counter; StsPerfTest.readEight; 8",
                                      }));
}

TEST(StsPerf, ATableWithAnInvalidCounterIsRefused) {
    CAssertCatcher asserts;
    StsPerfRegister(std::size(s_stsPerfTestInvalid), s_stsPerfTestInvalid);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"ValidCounter(perfs[i])"});
    for (const std::u16string& line : StsPerfTestDumpLines())
        EXPECT_EQ(line.find(u"StsPerfTest.valid"), std::u16string::npos) << "listed";
}

TEST(StsPerf, IncrementRaisesTheCurrentCounterAndLiftsThePeak) {
    StsPerfCounter table[] = {
        {0, STS_PERF_UNSIGNED, u"current", {0}, nullptr},
        {0, STS_PERF_UNSIGNED, u"peak", {0}, nullptr},
    };
    for (int i = 0; i < 3; ++i)
        StsPerfIncrement(table, 0, 1);
    StsPerfAdd(table[0], -2);
    StsPerfIncrement(table, 0, 1);
    EXPECT_EQ(table[0].value.load(), 2u);
    EXPECT_EQ(table[1].value.load(), 3u);

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i)
                StsPerfIncrement(table, 0, 1);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(table[0].value.load(), 4002u);
    EXPECT_EQ(table[1].value.load(), 4002u);
}

}  // namespace
