// The pool's value-key tables: finds after growth over runs and strides of
// ids, replacement, GUIDs told apart by any byte, the null definition.
#include "Game/Content/ContentKeyTable.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace Content;

namespace {

// Stand-in definitions: only their addresses are stored.
const IContentDef* KeyTableTestDef(uint32_t index) {
    return reinterpret_cast<const IContentDef*>(uintptr_t(index + 1) * 16);
}

TEST(ContentKeyTable, FindsEveryIdOfRunsAndStridesThroughGrowth) {
    const struct {
        uint32_t first;
        uint32_t step;
        uint32_t count;
    } cases[] = {
        {1, 1, 20000},           // the ids a type's counter hands out
        {0, 1, 3},               // with the id 0
        {1000, 1000, 5000},      // round numbers
        {0, 1u << 16, 4000},     // a stride of the capacity's own size
        {0xFFFFFFFFu, 0xFFFFFFFFu, 2000},  // counting down from the top
    };
    for (const auto& c : cases) {
        TContentKeyTable<uint32_t> table;
        for (uint32_t i = 0; i < c.count; ++i)
            table.Set(c.first + i * c.step, KeyTableTestDef(i));
        EXPECT_EQ(table.Count(), c.count) << c.first << " step " << c.step;
        uint32_t found = 0;
        for (uint32_t i = 0; i < c.count; ++i)
            found += table.Find(c.first + i * c.step) == KeyTableTestDef(i);
        EXPECT_EQ(found, c.count) << c.first << " step " << c.step;
        // An id between or past the stored ones is absent.
        EXPECT_EQ(table.Find(c.first + c.count * c.step), nullptr) << c.first << " step " << c.step;
    }
}

TEST(ContentKeyTable, ReplacesAndAnswersNullWhenEmptyOrMissing) {
    TContentKeyTable<uint32_t> table;
    EXPECT_EQ(table.Find(7), nullptr);
    EXPECT_EQ(table.Count(), 0u);
    table.Set(7, KeyTableTestDef(1));
    table.Set(7, KeyTableTestDef(2));
    EXPECT_EQ(table.Count(), 1u);
    EXPECT_EQ(table.Find(7), KeyTableTestDef(2));
    EXPECT_EQ(table.Find(8), nullptr);
}

TEST(ContentKeyTable, NullDefinitionIsNotStored) {
    TContentKeyTable<uint32_t> table;
    table.Set(5, KeyTableTestDef(1));
    {
        CAssertCatcher catcher;
        table.Set(5, nullptr);
        table.Set(6, nullptr);
        EXPECT_EQ(catcher.Count(), 2u);
    }
    EXPECT_EQ(table.Count(), 1u);
    EXPECT_EQ(table.Find(5), KeyTableTestDef(1));
    EXPECT_EQ(table.Find(6), nullptr);
}

TEST(ContentKeyTable, GuidsDifferingInOneByteArePartedThroughGrowth) {
    // Every byte position, with values that keep the other bytes equal.
    std::vector<Guid> guids;
    for (unsigned byte = 0; byte < sizeof(Guid); ++byte) {
        for (unsigned value = 1; value < 256; value += 2) {
            uint8_t bytes[sizeof(Guid)] = {};
            bytes[byte] = uint8_t(value);
            Guid guid;
            memcpy(&guid, bytes, sizeof(guid));
            guids.push_back(guid);
        }
    }
    guids.push_back(Guid{});
    TContentKeyTable<Guid> table;
    for (uint32_t i = 0; i < guids.size(); ++i)
        table.Set(guids[i], KeyTableTestDef(i));
    EXPECT_EQ(table.Count(), guids.size());
    for (uint32_t i = 0; i < guids.size(); ++i)
        EXPECT_EQ(table.Find(guids[i]), KeyTableTestDef(i)) << i;
    Guid absent{};
    absent.data4[7] = 2;
    EXPECT_EQ(table.Find(absent), nullptr);
}

}  // namespace
