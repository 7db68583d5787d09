/*
 * Exercises TFArray through its public calls and compares the elements with literal lists or with
 * a std::vector model. Many tests also pin the exact capacity, because the growth rule, the copies
 * and Set promise particular sizes. Tests of bad input create a CAssertCatcher first, make the
 * failing call, then check both the text of each assertion and that the array still holds a
 * sensible state. Several tests first bring the block to a chosen size with SetAlloc, so that the
 * next call is known to reallocate or known to fit.
 */
#include "Core/Collections/Array.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<int> Contents(const TFArray<int>& array) {
    return std::vector<int>(array.begin(), array.end());
}

// Elements go in one at a time, so the capacity comes from the growth rule and may exceed the
// count. Tests that depend on a full or a roomy block therefore call SetAlloc afterwards.
TFArray<int> MakeArray(std::initializer_list<int> values) {
    TFArray<int> array;
    for (int value : values)
        array.Add(value);
    return array;
}

// One call of CalcCapacity: count is the number of elements needed, alloc the present capacity.
// The step is passed by reference and may be changed by the call, hence a value before and a value
// after.
struct CapacityCase {
    unsigned count;
    unsigned alloc;
    unsigned growSize;
    unsigned capacity;
    unsigned growSizeAfter;
};

// Worked rows: 400 from 300 takes one step, 300 + 256 = 556. 1300 from 1000 is more than one step
// away (1256), so it is rounded up to a multiple of 256, 6 * 256 = 1536. 310 reaches 16 * 16 =
// 256, so the step becomes 32 first and the result is 300 + 32 = 332. In the last row the next
// multiple of 256 would be 2^32, which does not fit 32 bits.
const CapacityCase kCapacityCases[] = {
    {5, 0, 256, 5, 256},                         // empty: exactly n
    {9, 8, 256, 16, 256},                        // small arrays double
    {3, 2, 256, 4, 256},
    {400, 300, 256, 556, 256},                   // one step
    {700, 300, 256, 700, 256},                   // at least twice the capacity: exactly n
    {1300, 1000, 256, 1536, 256},                // beyond one step: whole steps
    {100, 60, 16, 112, 16},
    {70, 60, 16, 76, 16},
    {310, 300, 16, 332, 32},                     // n >= 16 steps: the step doubles
    {5, 4, 0, 5, 0},                             // a step of 0 counts as 1
    {0xFFFFFFF0, 0x80000000, 256, UINT32_MAX, 256},  // saturates instead of wrapping
};

TEST(ArrayTest, CalcCapacityFollowsTheGrowthRule) {
    for (const CapacityCase& c : kCapacityCases) {
        // A fresh copy for each case, since the call may write the doubled step back and the table
        // is const.
        unsigned growSize = c.growSize;
        EXPECT_EQ(TFArray<int>::CalcCapacity(c.count, c.alloc, growSize), c.capacity)
            << c.count << " from " << c.alloc << " step " << c.growSize;
        EXPECT_EQ(growSize, c.growSizeAfter) << c.count << " from " << c.alloc;
    }
}

// The same numbers as the 310 from 300 row, now through SetCount: the array has to keep the step
// of 32 for its next growth, not just use it once.
TEST(ArrayTest, GrowingStoresTheDoubledStep) {
    TFArray<int> array;
    array.SetGrowSize(16);
    array.SetAlloc(300, 300);
    array.SetCount(310);
    EXPECT_EQ(array.Capacity(), 332u);
    EXPECT_EQ(array.GrowSize(), 32u);
    EXPECT_EQ(array.Count(), 310u);
}

TEST(ArrayTest, ConstructionAndCopy) {
    // Constructing with a count allocates exactly that many elements; the growth step plays no
    // part until the array has to grow.
    TFArray<int> sized(MEM_ARENA_TEMP, 10);
    EXPECT_EQ(sized.Count(), 10u);
    EXPECT_EQ(sized.Capacity(), 10u);
    EXPECT_EQ(sized.GrowSize(), 256u);
    EXPECT_EQ(sized.GetArena(), unsigned(MEM_ARENA_TEMP));

    TFArray<int> source(MEM_ARENA_TEMP);
    for (int i = 0; i < 20; ++i)
        source.Add(i);
    // Guards the check on the copy: only a source with spare room can show that a copy allocates
    // for the count, here 20, and does not take over the source's capacity.
    ASSERT_GT(source.Capacity(), source.Count());
    TFArray<int> copy(source);
    EXPECT_EQ(copy.GetArena(), unsigned(MEM_ARENA_TEMP));
    EXPECT_EQ(copy.Capacity(), 20u);
    EXPECT_EQ(Contents(copy), Contents(source));

    TFArray<int> assigned;
    assigned = source;
    EXPECT_EQ(Contents(assigned), Contents(source));
    // Assigning an array to itself has to leave the elements intact, so the old block must not be
    // lost before it is read.
    const TFArray<int>& itself = assigned;
    assigned = itself;
    EXPECT_EQ(Contents(assigned), Contents(source));
}

TEST(ArrayTest, AddInsertDelete) {
    TFArray<int> array;
    // Add answers the index of the first element it stored: 0 in the empty array, then 1 for the
    // run of three that follows.
    EXPECT_EQ(array.Add(1), 0u);
    const int more[] = {2, 3, 4};
    EXPECT_EQ(array.Add(more, 3), 1u);
    array.Push(5);
    EXPECT_EQ(Contents(array), (std::vector<int>{1, 2, 3, 4, 5}));

    array.Insert(0, 0);
    array.Insert(3, 9);
    array.Insert(100, 7);  // past the end appends
    EXPECT_EQ(Contents(array), (std::vector<int>{0, 1, 2, 9, 3, 4, 5, 7}));

    array.Delete(3);
    EXPECT_EQ(Contents(array), (std::vector<int>{0, 1, 2, 3, 4, 5, 7}));
    // The last element fills the hole, so 7 lands at index 1 and the order is not kept. Index 5 in
    // the next call is the last element itself, where nothing is left to move and the array just
    // gets shorter.
    array.DeleteUnordered(1);
    EXPECT_EQ(Contents(array), (std::vector<int>{0, 7, 2, 3, 4, 5}));
    array.DeleteUnordered(5);
    EXPECT_EQ(Contents(array), (std::vector<int>{0, 7, 2, 3, 4}));

    TFArray<int> other = MakeArray({8, 9});
    array.AddArray(other);
    EXPECT_EQ(Contents(array), (std::vector<int>{0, 7, 2, 3, 4, 8, 9}));
    // Top answers a pointer and leaves the element in place; Pop answers the value and shortens
    // the array.
    EXPECT_EQ(*array.Top(), 9);
    EXPECT_EQ(array.Pop(), 9);
    EXPECT_EQ(array.Count(), 6u);
}

// Values taken from the array itself stay valid while the array grows.
TEST(ArrayTest, AddAndInsertFromItselfAcrossGrowth) {
    TFArray<int> array = MakeArray({1, 2, 3, 4});
    // A capacity equal to the count forces the next Add to find a larger block while its argument
    // still refers to an element of the old one.
    array.SetAlloc(4, 4);
    array.Add(array[1]);
    EXPECT_EQ(Contents(array), (std::vector<int>{1, 2, 3, 4, 2}));

    array.SetAlloc(5, 5);
    // Source and destination are the same array: the five elements have to be read from wherever
    // they live once the block has grown to hold ten.
    array.Add(array.Ptr(), array.Count());
    EXPECT_EQ(Contents(array), (std::vector<int>{1, 2, 3, 4, 2, 1, 2, 3, 4, 2}));

    TFArray<int> straddle = MakeArray({1, 2, 3, 4});
    straddle.SetAlloc(4, 4);
    // The source, indices 0 to 2, lies on both sides of the insertion point 1. Element 1 stays
    // where it is while 2 and 3 are shifted up by three, so the source has to be followed in two
    // parts to give 1, 2, 3.
    straddle.Insert(1, straddle.Ptr(), 3);
    EXPECT_EQ(Contents(straddle), (std::vector<int>{1, 1, 2, 3, 2, 3, 4}));

    TFArray<int> roomy = MakeArray({1, 2, 3, 4});
    roomy.SetAlloc(16, 4);
    // Here the block has room and nothing is reallocated, yet the source still moves: opening a
    // gap of two at the front shifts 3 and 4 from indices 2 and 3 to 4 and 5. Reading the old
    // positions after the shift would insert 1 and 2.
    roomy.Insert(0, roomy.Ptr() + 2, 2);
    EXPECT_EQ(Contents(roomy), (std::vector<int>{3, 4, 1, 2, 3, 4}));
}

TEST(ArrayTest, SetCountAndTrim) {
    TFArray<int> array;
    array.SetCount(5);
    EXPECT_EQ(array.Capacity(), 5u);
    // Nine is less than twice the capacity of 5, so the small array doubles to 10. Lowering the
    // count afterwards keeps the block.
    array.SetCount(9);
    EXPECT_EQ(array.Capacity(), 10u);
    array.SetCount(2);
    EXPECT_EQ(array.Count(), 2u);
    EXPECT_EQ(array.Capacity(), 10u);

    array.Trim(1);
    EXPECT_EQ(array.Count(), 1u);
    CAssertCatcher catcher;
    // Trim can only shorten. Asking for 3 with one element left asserts and changes nothing, so no
    // unset elements come into the count.
    array.Trim(3);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"count <= (TFArray<T,A>::Count())"});
    EXPECT_EQ(array.Count(), 1u);
}

TEST(ArrayTest, SetAllocKeepsWhatFits) {
    TFArray<int> array = MakeArray({1, 2, 3, 4, 5, 6});
    // SetAlloc takes the capacity, then the count to keep; elements beyond that count are dropped
    // even when the new block has room for them, as with (8, 2) below.
    array.SetAlloc(3, 3);
    EXPECT_EQ(array.Capacity(), 3u);
    EXPECT_EQ(Contents(array), (std::vector<int>{1, 2, 3}));

    array.SetAlloc(8, 2);
    EXPECT_EQ(array.Capacity(), 8u);
    EXPECT_EQ(Contents(array), (std::vector<int>{1, 2}));

    CAssertCatcher catcher;
    // A count above the capacity asserts and is cut to the capacity, 4. Only the count is checked,
    // because just two elements had been set before.
    array.SetAlloc(4, 10);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"m_alloc >= m_count"});
    EXPECT_EQ(array.Count(), 4u);

    array.SetAlloc(0, 0);
    EXPECT_EQ(array.Ptr(), nullptr);
}

// The block stays exactly when the arena resizes it in place (asked first
// with the same size, which leaves the answer unchanged); else the kept
// elements move to a new block.
TEST(ArrayTest, ReallocationResizesInPlaceWhenItCan) {
    TFArray<char> array;
    array.SetAlloc(200000, 5);
    MemCopy(array.Ptr(), "abcde", 5);
    // The sequence shrinks, grows again within the first size, grows beyond it and ends with a
    // small block. Each capacity holds the five characters, so they must survive every step
    // whichever way the block was resized.
    for (unsigned capacity : {100000u, 150000u, 400000u, 8u}) {
        const char* block = array.Ptr();
        const bool inPlace = MemResize(array.Ptr(), capacity);
        array.SetAlloc(capacity, 5);
        EXPECT_EQ(array.Ptr() == block, inPlace) << capacity;
        EXPECT_EQ(array.Capacity(), capacity);
        EXPECT_EQ(std::string(array.Ptr(), 5), "abcde") << capacity;
    }
}

TEST(ArrayTest, SetReplacesWithExactCapacity) {
    TFArray<int> array = MakeArray({9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    const int values[] = {1, 2, 3};
    // Set allocates for exactly the new count, even though the ten elements before it had a larger
    // block.
    array.Set(values, 3);
    EXPECT_EQ(array.Capacity(), 3u);
    EXPECT_EQ(Contents(array), (std::vector<int>{1, 2, 3}));

    // A null source is accepted together with a count of 0 and leaves a capacity of 0.
    array.Set(nullptr, 0);
    EXPECT_EQ(array.Count(), 0u);
    EXPECT_EQ(array.Capacity(), 0u);
}

// The block may be freed before the copy, so a source inside it is refused.
TEST(ArrayTest, SetFromItsOwnBlockAsserts) {
    TFArray<int> array = MakeArray({1, 2, 3, 4});
    CAssertCatcher catcher;
    // With the destination at the start of the block and the source one element further, a run of
    // two overlaps: neither range ends before the other begins. The array must come out unchanged.
    array.Set(array.Ptr() + 1, 2);
    EXPECT_EQ(catcher.Texts(),
              std::vector<std::string>{"(dest + count <= source) || (source + count <= dest)"});
    EXPECT_EQ(Contents(array), (std::vector<int>{1, 2, 3, 4}));
}

TEST(ArrayTest, FreeEmptiesEverything) {
    TFArray<int> array = MakeArray({1, 2, 3});
    array.Free();
    EXPECT_EQ(array.Ptr(), nullptr);
    EXPECT_EQ(array.Count(), 0u);
    EXPECT_EQ(array.Capacity(), 0u);
    // A freed array is an ordinary empty one: it can allocate again.
    array.Add(4);
    EXPECT_EQ(Contents(array), std::vector<int>{4});
}

TEST(ArrayTest, SwapExchangesBlocksWithoutCopying) {
    TFArray<int> a(MEM_ARENA_TEMP);
    a.SetGrowSize(16);
    a.Add(1);
    a.Add(2);
    TFArray<int> b = MakeArray({7, 8, 9});
    const int* blockA = a.Ptr();
    const int* blockB = b.Ptr();
    const unsigned capacityA = a.Capacity();
    const unsigned capacityB = b.Capacity();

    // Step and arena travel with the block, so a, which started with step 16 in the temporary
    // arena, ends with 256 and the default arena. Comparing the pointers shows that no element was
    // copied.
    a.Swap(b);
    EXPECT_EQ(a.Ptr(), blockB);
    EXPECT_EQ(b.Ptr(), blockA);
    EXPECT_EQ(Contents(a), (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(Contents(b), (std::vector<int>{1, 2}));
    EXPECT_EQ(a.Capacity(), capacityB);
    EXPECT_EQ(b.Capacity(), capacityA);
    EXPECT_EQ(a.GrowSize(), 256u);
    EXPECT_EQ(b.GrowSize(), 16u);
    EXPECT_EQ(a.GetArena(), unsigned(MEM_ARENA_DEFAULT));
    EXPECT_EQ(b.GetArena(), unsigned(MEM_ARENA_TEMP));

    // With an empty array: the block moves over; both go on growing.
    TFArray<int> empty;
    empty.Swap(b);
    EXPECT_EQ(empty.Ptr(), blockA);
    EXPECT_EQ(b.Ptr(), nullptr);
    EXPECT_EQ(b.Count(), 0u);
    b.Add(5);
    empty.Add(3);
    EXPECT_EQ(Contents(b), std::vector<int>{5});
    EXPECT_EQ(Contents(empty), (std::vector<int>{1, 2, 3}));
}

TEST(ArrayTest, MoveInsideTheArray) {
    TFArray<int> array = MakeArray({0, 1, 2, 3, 4, 5});
    // The arguments are destination, source and count. The ranges 1 to 3 and 2 to 4 overlap; the
    // elements left outside the destination keep their values, so 4 appears twice.
    array.Move(1, 2, 3);
    EXPECT_EQ(Contents(array), (std::vector<int>{0, 2, 3, 4, 4, 5}));
    array.Move(3, 0, 3);
    EXPECT_EQ(Contents(array), (std::vector<int>{0, 2, 3, 0, 2, 3}));

    CAssertCatcher catcher;
    // Each call breaks one bound of the six elements: 4 + 3 and 5 + 2 both make 7. A refused move
    // must not copy part of its range.
    array.Move(4, 0, 3);
    array.Move(0, 5, 2);
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{
                                   "destIndex + count <= (TFArray<T,A>::Count())",
                                   "sourceIndex + count <= (TFArray<T,A>::Count())"}));
    EXPECT_EQ(Contents(array), (std::vector<int>{0, 2, 3, 0, 2, 3}));
}

// Out-of-range access asserts and answers a zeroed element of no array.
TEST(ArrayTest, BadIndexAssertsAndAnswersABlank) {
    TFArray<int> array = MakeArray({1, 2});
    const TFArray<int>& constArray = array;
    CAssertCatcher catcher;

    // The write goes to the blank, and the reads after it must still give 0. The blank therefore
    // has to be cleared again on each bad access, or the 55 would show up in the next one.
    array[2] = 55;
    EXPECT_EQ(array[5], 0);
    EXPECT_EQ(constArray[2], 0);
    EXPECT_EQ(array.At(2), 0);
    EXPECT_EQ(constArray.At(7), 0);
    array.Delete(2);
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{
                                   "index < m_count", "index < m_count", "index < m_count",
                                   "index < (TFArray<T,A>::Count())",
                                   "index < (TFArray<T,A>::Count())", "index < m_count"}));
    EXPECT_EQ(Contents(array), (std::vector<int>{1, 2}));
}

TEST(ArrayTest, EmptyTopAndPopAssert) {
    TFArray<int> array;
    CAssertCatcher catcher;
    // Top answers a usable pointer to a blank even when the array is empty, so it can be
    // dereferenced. It is called twice here, which accounts for the two identical texts below.
    ASSERT_NE(array.Top(), nullptr);
    EXPECT_EQ(*array.Top(), 0);
    EXPECT_EQ(array.Pop(), 0);
    EXPECT_EQ(catcher.Texts(),
              (std::vector<std::string>{"m_count", "m_count", "(TFArray<T,A>::Count())"}));
    EXPECT_EQ(array.Count(), 0u);
}

// Sorting looks at key alone; value is carried along, so records with equal keys and different
// values can stand side by side.
struct Record32 {
    uint32_t key;
    uint32_t value;
};

struct Record64 {
    uint64_t key;
    uint32_t value;
};

TEST(ArrayTest, SortedRecordsMatchLowerBound) {
    std::mt19937 random(7);
    TFArray<Record32> array;
    std::vector<uint32_t> model;
    // 300 draws from 200 possible keys are certain to repeat some. The index has to equal
    // std::lower_bound, so a new record goes in front of those with the same key.
    for (uint32_t i = 0; i < 300; ++i) {
        const uint32_t key = random() % 200;
        const unsigned index = array.SortedInsert(Record32{key, i});
        const auto at = std::lower_bound(model.begin(), model.end(), key);
        EXPECT_EQ(index, unsigned(at - model.begin()));
        model.insert(at, key);
    }
    // Keys from 200 on were never inserted, so they check the index at the end of the array. The
    // start value 99999 shows whether a failed search also reports its insertion point.
    for (uint32_t key = 0; key < 210; ++key) {
        unsigned index = 99999;
        const Record32* found = array.SortedFind(key, &index);
        const auto at = std::lower_bound(model.begin(), model.end(), key);
        EXPECT_EQ(index, unsigned(at - model.begin()));
        const bool present = at != model.end() && *at == key;
        ASSERT_EQ(found != nullptr, present) << key;
        if (found) {
            EXPECT_EQ(found->key, key);
        }
    }
    while (!model.empty()) {
        // The key is drawn from the model, so it is surely present. Comparing the counts after
        // each removal shows that only one of several equal records goes.
        const uint32_t key = model[random() % model.size()];
        EXPECT_TRUE(array.SortedRemove(key));
        model.erase(std::lower_bound(model.begin(), model.end(), key));
        ASSERT_EQ(array.Count(), model.size());
    }
    EXPECT_FALSE(array.SortedRemove(5u));
}

// 64-bit keys order by their high word, then their low word.
TEST(ArrayTest, SortedRecordsWith64BitKeys) {
    TFArray<Record64> array;
    // Low words alone would put 0x0000000200000000 level with 0x0000000100000000 and before
    // 0x00000000FFFFFFFF, so only a comparison led by the high word gives the order below.
    const uint64_t keys[] = {0x00000001FFFFFFFFull, 0x0000000200000000ull, 0x00000000FFFFFFFFull,
                             0x0000000100000000ull};
    for (uint64_t key : keys)
        array.SortedInsert<uint64_t>(Record64{key, 0});
    ASSERT_EQ(array.Count(), 4u);
    EXPECT_EQ(array[0].key, 0x00000000FFFFFFFFull);
    EXPECT_EQ(array[1].key, 0x0000000100000000ull);
    EXPECT_EQ(array[2].key, 0x00000001FFFFFFFFull);
    EXPECT_EQ(array[3].key, 0x0000000200000000ull);
    unsigned index = 0;
    // The missing key falls between elements 1 and 2, so the reported insertion point is 2.
    EXPECT_EQ(array.SortedFind<uint64_t>(0x0000000180000000ull, &index), nullptr);
    EXPECT_EQ(index, 2u);
}

}  // namespace
