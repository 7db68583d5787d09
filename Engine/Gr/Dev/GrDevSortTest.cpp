/*
 * Checks how submodels are compared and sorted, for the state order and for back to front. The
 * comparison is tested first, key by key and then for precedence. The quicksort is then measured
 * against std::sort with that same comparison, and against itself run on bare pointers, on records
 * from seeded random numbers. The last tests cover runs of equal keys, the count of comparisons,
 * and the asserts for a group or a type that has no order.
 */
#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/Dev/GrDevSortQuick.h"

#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Records with their render data, freed with the set.
class CGrSortTestRecords {
public:
    // Each record gets its own render data because the comparisons read the shader key through it.
    explicit CGrSortTestRecords(size_t count) : m_records(count) {
        for (GrSubmodel& record : m_records)
            record.renderData = GrSubmodelRenderDataCreate();
    }
    ~CGrSortTestRecords() {
        for (GrSubmodel& record : m_records)
            GrSubmodelRenderDataFree(record.renderData);
    }
    // A copy would share the render data pointers and free them a second time.
    CGrSortTestRecords(const CGrSortTestRecords&) = delete;
    CGrSortTestRecords& operator=(const CGrSortTestRecords&) = delete;

    GrSubmodel& operator[](size_t i) { return m_records[i]; }
    // The pointers lead into m_records and hold as long as the set does, since the vector is never
    // resized after construction.
    std::vector<GrSubmodel*> Pointers() {
        std::vector<GrSubmodel*> pointers;
        for (GrSubmodel& record : m_records)
            pointers.push_back(&record);
        return pointers;
    }

private:
    std::vector<GrSubmodel> m_records;
};

// Which key b differs from a in (a holds the lower value).
enum : uint32_t { KEY_LAYER, KEY_SHADER, KEY_MATERIAL, KEY_COLLAGE, KEY_FRUSTUM, KEY_GEOMETRY, KEY_DEPTH, KEY_STENCIL };

// Raises a single key, so that two otherwise equal records differ in nothing else and the
// comparison's answer depends on that key alone.
void GrSortTestRaise(GrSubmodel* record, uint32_t key) {
    switch (key) {
    case KEY_LAYER: record->callerValue = 1; break;
    case KEY_SHADER: record->shaderId = 1; break;
    // Only the top bit is set: a signed comparison would take this key for a negative number and
    // sort it before 0.
    case KEY_MATERIAL: GrSubmodelSetShaderKey(record->renderData, 0x8000000000000000ull); break;
    case KEY_COLLAGE: record->collageId = 1; break;
    case KEY_FRUSTUM: record->viewId = 1; break;
    case KEY_GEOMETRY: record->geometryId = 1; break;
    case KEY_DEPTH: record->depth = 1; break;
    default: record->userFlags = 1; break;
    }
}

TEST(GrDevSortTest, EachKeyOrdersBothSortTypesAscendingButDepthBackToFront) {
    struct Case {
        uint32_t key;
        bool stateAfter;       // type 1: the raised record sorts after
        bool backToFrontAfter;  // type 2
    };
    // Depth is the one key whose direction differs: the farther record comes later by state but
    // earlier back to front.
    const Case cases[] = {
        {KEY_LAYER, true, true},    {KEY_SHADER, true, true},   {KEY_MATERIAL, true, true},
        {KEY_COLLAGE, true, true},  {KEY_FRUSTUM, true, true},  {KEY_GEOMETRY, true, true},
        {KEY_DEPTH, true, false},   {KEY_STENCIL, true, true},
    };
    for (const Case& c : cases) {
        CGrSortTestRecords records(2);
        GrSortTestRaise(&records[1], c.key);
        EXPECT_EQ(GrDevSortsAfter(GR_SORT_TYPE_STATE, records[1], records[0]), c.stateAfter) << c.key;
        // Asked the other way round, the answer must flip, as the two records are never equal.
        EXPECT_EQ(GrDevSortsAfter(GR_SORT_TYPE_STATE, records[0], records[1]), !c.stateAfter) << c.key;
        EXPECT_EQ(GrDevSortsAfter(GR_SORT_TYPE_BACK_TO_FRONT, records[1], records[0]), c.backToFrontAfter) << c.key;
        // A record does not sort after itself; the partition's scans rely on that to stop at
        // elements equal to the pivot.
        EXPECT_FALSE(GrDevSortsAfter(GR_SORT_TYPE_STATE, records[0], records[0]));
    }
}

TEST(GrDevSortTest, KeyPrecedenceDiffersBetweenTheTypes) {
    // Nearer but of a higher shader: state sorting puts the shader first,
    // back to front the depth.
    CGrSortTestRecords records(2);
    records[0].shaderId = 2;
    records[0].depth = 1;
    records[1].shaderId = 1;
    records[1].depth = 5;
    // By state, shader 2 sorts after shader 1 whatever the depths are.
    EXPECT_TRUE(GrDevSortsAfter(GR_SORT_TYPE_STATE, records[0], records[1]));
    // Back to front, depth 1 is nearer than 5 and so comes later; the shader is not reached.
    EXPECT_TRUE(GrDevSortsAfter(GR_SORT_TYPE_BACK_TO_FRONT, records[0], records[1]));
    // Now the first record is the farther one. The state order stays as it was, while back to
    // front turns round despite the higher shader.
    records[0].depth = 9;
    EXPECT_TRUE(GrDevSortsAfter(GR_SORT_TYPE_STATE, records[0], records[1]));
    EXPECT_FALSE(GrDevSortsAfter(GR_SORT_TYPE_BACK_TO_FRONT, records[0], records[1]));
}

TEST(GrDevSortTest, TheQuicksortOrdersAsStdSortWithTheSameComparison) {
    for (uint32_t sortType : {GR_SORT_TYPE_STATE, GR_SORT_TYPE_BACK_TO_FRONT}) {
        // 0 and 1 return before the first partition, 2 and 3 are the smallest real ones, and 2000
        // needs many nested ranges.
        for (size_t count : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(17), size_t(2000)}) {
            CGrSortTestRecords records(count);
            // Seeded from the case, so a failing count gets the same record values on the next
            // run.
            std::mt19937 random(uint32_t(count) * 7 + sortType);
            for (size_t i = 0; i < count; ++i) {
                records[i].callerValue = random() % 3;
                // Runs from -1 to 2, so that negative ids are ordered too.
                records[i].shaderId = int32_t(random() % 4) - 1;
                records[i].collageId = int32_t(random() % 3);
                // std::sort does not keep the order of equal elements either, so the two results
                // can be compared only when no two records tie.
                records[i].depth = float(i);  // unique: one order only
                GrSubmodelSetShaderKey(records[i].renderData, uint64_t(random() % 2) << 63);
            }
            std::vector<GrSubmodel*> sorted = records.Pointers();
            std::shuffle(sorted.begin(), sorted.end(), random);
            std::vector<GrSubmodel*> expected = sorted;
            GrDevSortSubmodels(sorted.data(), uint32_t(sorted.size()), sortType);
            // std::sort asks whether a comes before b, which is whether b sorts after a; hence the
            // swapped arguments.
            std::sort(expected.begin(), expected.end(), [sortType](const GrSubmodel* a, const GrSubmodel* b) {
                return GrDevSortsAfter(sortType, *b, *a);
            });
            EXPECT_EQ(sorted, expected) << sortType << " " << count;
        }
    }
}

// Among equal keys the order is the quicksort's own: the sort through key
// records leaves it as sorting the submodels themselves does.
TEST(GrDevSortTest, KeyRecordsLeaveEqualKeysInTheSubmodelsOwnOrder) {
    for (uint32_t sortType : {uint32_t(GR_SORT_TYPE_STATE), uint32_t(GR_SORT_TYPE_BACK_TO_FRONT)}) {
        // The keys below allow only 2 * 3 * 2 * 2 * 4 * 2 * 2 = 384 combinations, so 3000 records
        // must contain many ties.
        CGrSortTestRecords records(3000);
        std::mt19937 random(sortType + 11);
        for (size_t i = 0; i < 3000; ++i) {
            records[i].callerValue = random() % 2;
            records[i].shaderId = int32_t(random() % 3);
            records[i].viewId = int32_t(random() % 2);
            records[i].geometryId = int32_t(random() % 2);
            records[i].depth = float(random() % 4);
            records[i].userFlags = random() % 2;
            records[i].index = uint32_t(i);  // not a key
            GrSubmodelSetShaderKey(records[i].renderData, uint64_t(random() % 2) << 40);
        }
        std::vector<GrSubmodel*> sorted = records.Pointers();
        std::shuffle(sorted.begin(), sorted.end(), random);
        // Both sorts have to start from the same shuffled order, because the quicksort is not
        // stable and its ties depend on where the elements began.
        std::vector<GrSubmodel*> plain = sorted;
        GrSortQuick(plain.data(), uint32_t(plain.size()), [sortType](const GrSubmodel* a, const GrSubmodel* b) {
            return GrDevSortsAfter(sortType, *a, *b);
        });
        GrDevSortSubmodels(sorted.data(), uint32_t(sorted.size()), sortType);
        // Compares pointers, not keys, so two tied records in exchanged places would fail.
        EXPECT_EQ(sorted, plain) << sortType;
    }
}

// Two key values over 5000 records. Since the larger part waits on the stack and the smaller one
// goes on, about 12 of the 32 ranges are the most that can be held.
TEST(GrDevSortTest, ManyEqualRecordsSortWithoutOverrunningTheRangeStack) {
    CGrSortTestRecords records(5000);
    for (size_t i = 0; i < 5000; ++i)
        records[i].shaderId = int32_t(i % 2);
    std::vector<GrSubmodel*> items = records.Pointers();
    GrDevSortSubmodels(items.data(), uint32_t(items.size()), GR_SORT_TYPE_STATE);
    // Shader 0 has to fill the front without a gap, which is the whole order when no other key
    // differs.
    EXPECT_TRUE(std::is_partitioned(items.begin(), items.end(), [](const GrSubmodel* r) { return r->shaderId == 0; }));
}

// Equal keys split evenly: n log n comparisons, not n squared.
TEST(GrDevSortTest, EqualKeysTakeNLogNComparisons) {
    std::vector<int> keys(4096, 7);
    std::vector<int*> items;
    for (int& key : keys)
        items.push_back(&key);
    uint64_t comparisons = 0;
    // The sort takes its comparison by value; the counter is captured by reference so that every
    // copy adds to the same one.
    GrSortQuick(items.data(), uint32_t(items.size()), [&](const int* a, const int* b) {
        ++comparisons;
        return *a > *b;
    });
    // 4096 is 2 to the 12th, so this allows 12 levels with four comparisons per element, 196608 in
    // all. Splitting off one element at a time would take about 8 million.
    EXPECT_LT(comparisons, 4096u * 12u * 4u);
}

TEST(GrDevSortTest, AnUnsortedGroupWithItemsIsAssertedAndLeftAsItIs) {
    // The table's boundaries: groups 0 and 10 have no order, 1 is by state, and 6 and 14 are back
    // to front.
    EXPECT_EQ(GrDevGetSortType(0), GR_SORT_TYPE_NONE);
    EXPECT_EQ(GrDevGetSortType(10), GR_SORT_TYPE_NONE);
    EXPECT_EQ(GrDevGetSortType(1), GR_SORT_TYPE_STATE);
    EXPECT_EQ(GrDevGetSortType(6), GR_SORT_TYPE_BACK_TO_FRONT);
    EXPECT_EQ(GrDevGetSortType(14), GR_SORT_TYPE_BACK_TO_FRONT);
    CGrSortTestRecords records(2);
    // Either order would move this record behind the other, so finding it still in front shows
    // that nothing was sorted.
    records[0].shaderId = 5;
    GrSortList& group = GrDevGetSortGroups()[10];
    group.Add(&records[0]);
    group.Add(&records[1]);
    CAssertCatcher asserts;
    GrDevSortGroup(10);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"s_sort[sortGroup].Count() == 0"});
    EXPECT_EQ(group[0], &records[0]);
    // The groups outlive the test but the records do not, so the pointers must be taken out before
    // the set is destroyed.
    GrDevEmptySortGroups();
    EXPECT_TRUE(GrDevSortGroupsEmpty());
}

TEST(GrDevSortTest, AnUnknownSortTypeIsAsserted) {
    CGrSortTestRecords records(2);
    records[0].shaderId = 5;
    std::vector<GrSubmodel*> items = records.Pointers();
    CAssertCatcher asserts;
    // 7 is neither type and reaches the switch's default, which asserts and leaves the items in
    // place.
    GrDevSortSubmodels(items.data(), 2, 7);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"No valid case for switch variable 's_sortType[sortGroup]'"});
    EXPECT_EQ(items[0], &records[0]);
}

}  // namespace
