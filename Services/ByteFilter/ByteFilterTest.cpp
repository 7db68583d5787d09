/*
 * Checks the filter chain with small filters whose effects show in the text: raise, double, append
 * the flags, or write garbage and fail. One table-driven test covers where the chain stops and
 * which result survives, and a second covers the passing of flags.
 */
#include "Services/ByteFilter/ByteFilter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes the length from Count(), so a zero byte in the result would not cut the text short.
std::string ByteFilterTestText(const TFArray<uint8_t>& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.Ptr()), bytes.Count());
}

// Appends its input with every byte raised by one; checks that it was handed
// an empty output.
bool ByteFilterTestRaise(const uint8_t* input, unsigned count, unsigned flags,
                         TFArray<uint8_t>* output) {
    EXPECT_EQ(output->Count(), 0u);
    for (unsigned i = 0; i < count; ++i) {
        const uint8_t raised = uint8_t(input[i] + 1);
        output->Add(&raised, 1);
    }
    return true;
}

// Doubles its input: every byte twice.
bool ByteFilterTestDouble(const uint8_t* input, unsigned count, unsigned flags,
                          TFArray<uint8_t>* output) {
    EXPECT_EQ(output->Count(), 0u);
    for (unsigned i = 0; i < count; ++i) {
        output->Add(&input[i], 1);
        output->Add(&input[i], 1);
    }
    return true;
}

// Appends the flags as one byte after its input.
bool ByteFilterTestFlags(const uint8_t* input, unsigned count, unsigned flags,
                         TFArray<uint8_t>* output) {
    output->Add(input, count);
    const uint8_t flagByte = uint8_t(flags);
    output->Add(&flagByte, 1);
    return true;
}

// Writes some garbage, then fails.
bool ByteFilterTestFail(const uint8_t*, unsigned, unsigned, TFArray<uint8_t>* output) {
    // The garbage has to be written before failing: it would show up in the result if the chain
    // handed a failing filter the array holding the last good bytes.
    const uint8_t garbage[] = {'X', 'X', 'X'};
    output->Add(garbage, 3);
    return false;
}

struct ByteFilterCase {
    const char* name;
    unsigned first;
    unsigned end;
    unsigned stopped;
    const char* expected;
};

TEST(ByteFilter, ChainStopsAtEndNullOrFailureAndKeepsLastGoodOutput) {
    // raise, double, raise, fail, raise, null, raise
    const FByteFilter filters[] = {ByteFilterTestRaise, ByteFilterTestDouble, ByteFilterTestRaise,
                                   ByteFilterTestFail,  ByteFilterTestRaise,  nullptr,
                                   ByteFilterTestRaise};
    // From "ab", the first three filters give "bc", "bbcc" and "ccdd". A failing filter or a null
    // leaves stopped at its own index, so "failure after three" expects 3 and the bytes of the
    // third filter.
    const ByteFilterCase cases[] = {
        {"none run", 0, 0, 0, "ab"},
        {"one", 0, 1, 1, "bc"},
        {"two, result in the spare array", 0, 2, 2, "bbcc"},
        {"three", 0, 3, 3, "ccdd"},
        {"failure after three", 0, 7, 3, "ccdd"},
        {"first fails", 3, 7, 3, "ab"},
        {"null stops", 4, 7, 5, "bc"},
        {"begins at a null", 5, 7, 5, "ab"},
        {"after the null", 6, 7, 7, "bc"},
    };
    const uint8_t input[] = {'a', 'b'};
    for (const ByteFilterCase& test : cases) {
        TFArray<uint8_t> output;
        // Starting with a stray byte proves that old content is dropped, even in the cases where
        // no filter succeeds and the input is copied.
        const uint8_t stale = 'Z';
        output.Add(&stale, 1);
        EXPECT_EQ(ByteFilterChain(input, 2, test.first, test.end, filters, 0, &output),
                  test.stopped)
            << test.name;
        EXPECT_EQ(ByteFilterTestText(output), test.expected) << test.name;
    }
}

TEST(ByteFilter, EveryFilterGetsTheFlags) {
    const FByteFilter filters[] = {ByteFilterTestFlags, ByteFilterTestFlags};
    const uint8_t input[] = {'a'};
    TFArray<uint8_t> output;
    EXPECT_EQ(ByteFilterChain(input, 1, 0, 2, filters, 7, &output), 2u);
    // Both filters append 7, so the second byte shows that the flags reach later filters as well
    // as the first.
    EXPECT_EQ(ByteFilterTestText(output), std::string("a\x07\x07"));
}

}  // namespace
