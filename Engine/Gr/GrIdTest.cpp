/*
 * Tests the id table by itself, then the shared id state through a device on a recording driver.
 * The fixture empties the bit sets before and after each test, while the id tables carry over from
 * test to test. Releases are observed by flushing the device and reading what the driver recorded,
 * so a test must queue its work before it calls RunReleases.
 */
#include "Engine/Gr/GrId.h"

#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Opens the protected constructor to the tests and takes the first reference itself, which
// GrTestIdRelease later drops in place of a delete.
class CGrTestIdObject : public CIGrIdObject {
public:
    explicit CGrTestIdObject(uint32_t type) : CIGrIdObject(type) { IncRef(); }
};

struct GrTestIdRelease {
    void operator()(CGrTestIdObject* object) const { object->DecRef(); }
};

using GrTestIdPtr = std::unique_ptr<CGrTestIdObject, GrTestIdRelease>;

GrTestIdPtr GrTestIdMake(uint32_t type) {
    return GrTestIdPtr(new CGrTestIdObject(type));
}

// A device on the recording driver, so that releases can be queued and
// seen; the id bit sets are emptied around each test.
class GrIdTest : public ::testing::Test {
protected:
    void SetUp() override {
        GrIdFreeAll();
        m_device = GrDevCreate(0, 0);
        ASSERT_NE(m_device, nullptr);
        // Runs whatever creating the device queued, so that it does not mix with the commands of
        // the test.
        GrDevFlush();
    }
    void TearDown() override {
        GrDevRelease(m_device);
        GrIdFreeAll();
    }

    // The releases the driver is handed at the next execution.
    std::vector<std::pair<uint32_t, int32_t>> RunReleases() {
        // Drops earlier records first, so the answer holds only the releases of this flush.
        m_driver.m_releases.clear();
        GrDevFlush();
        return m_driver.m_releases;
    }

    CGrTestDriver m_driver;
    CIGrDevice* m_device = nullptr;
};

}  // namespace

TEST(GrIdTableTest, AddingReusesTheIdRemovedLast) {
    CGrIdTable table;
    // The table only stores the pointer.
    CIGrIdObject* const object = reinterpret_cast<CIGrIdObject*>(uintptr_t(0x1000));
    for (int32_t expected = 1; expected <= 4; ++expected)
        EXPECT_EQ(table.Add(object), expected);
    // The free stack now holds 2 and then 4, so the next ids are 4, 2 and, with the stack empty, a
    // new 5.
    table.Remove(2);
    table.Remove(4);
    EXPECT_EQ(table.Get(4), nullptr);
    EXPECT_EQ(table.Add(object), 4);
    EXPECT_EQ(table.Add(object), 2);
    EXPECT_EQ(table.Add(object), 5);
    EXPECT_EQ(table.Get(2), object);
    CAssertCatcher catcher;
    // The array has six slots by now, 0 to 5, so index 9 fails the bound check.
    table.Remove(9);
    EXPECT_TRUE(catcher.Saw("index < m_refArray.Count()"));
}

// Commands name "no texture" and the back buffer by id 0, so no object of
// any kind may hold it.
TEST(GrIdTableTest, IdZeroIsNeverHandedOut) {
    CGrIdTable table;
    CIGrIdObject* const object = reinterpret_cast<CIGrIdObject*>(uintptr_t(0x1000));
    EXPECT_EQ(table.Add(object), 1);
    EXPECT_EQ(table.Get(0), nullptr);
    table.Remove(1);
    EXPECT_EQ(table.Add(object), 1);
    CAssertCatcher catcher;
    // Slot 0 exists but is empty, so the second assertion fires, not the bound check. Remove
    // returns before it pushes 0 on the free stack, which the next Add proves by answering 2.
    table.Remove(0);
    EXPECT_TRUE(catcher.Saw("m_refArray[index]"));
    EXPECT_EQ(table.Add(object), 2);
}

TEST_F(GrIdTest, EveryKindNumbersItsObjectsFromOne) {
    // Runs over the raw numbers, so it also covers 5, which has no named kind. The ids are only
    // required to be positive, because the tables are shared by the whole process and other live
    // objects may hold the low ones.
    for (uint32_t kind = 0; kind < DDI_IDS; ++kind) {
        GrTestIdPtr first = GrTestIdMake(kind);
        GrTestIdPtr second = GrTestIdMake(kind);
        EXPECT_GT(first->DdiId(), 0) << kind;
        EXPECT_GT(second->DdiId(), 0) << kind;
        EXPECT_EQ(GrIdLookup(kind, 0), nullptr) << kind;
    }
}

TEST_F(GrIdTest, ObjectsOfAKindHaveDistinctIdsAndAreFoundByThem) {
    GrTestIdPtr a = GrTestIdMake(DDI_ID_MODEL);
    GrTestIdPtr b = GrTestIdMake(DDI_ID_MODEL);
    GrTestIdPtr c = GrTestIdMake(DDI_ID_SHADER);
    EXPECT_NE(a->DdiId(), b->DdiId());
    EXPECT_EQ(GrIdLookup(DDI_ID_MODEL, a->DdiId()), a.get());
    EXPECT_EQ(GrIdLookup(DDI_ID_MODEL, b->DdiId()), b.get());
    EXPECT_EQ(GrIdLookup(DDI_ID_SHADER, c->DdiId()), c.get());
    // The id has to be saved before the reset, as the object is gone afterwards.
    const int32_t freed = b->DdiId();
    b.reset();
    EXPECT_EQ(GrIdLookup(DDI_ID_MODEL, freed), nullptr);
    GrTestIdPtr d = GrTestIdMake(DDI_ID_MODEL);
    EXPECT_EQ(d->DdiId(), freed);
}

TEST_F(GrIdTest, DestroyingAnObjectWithDriverDataQueuesOneRelease) {
    GrTestIdPtr geoset = GrTestIdMake(DDI_ID_GEOSET);
    GrTestIdPtr other = GrTestIdMake(DDI_ID_GEOSET);
    const int32_t id = geoset->DdiId();
    GrIdMarkDriverData(DDI_ID_GEOSET, id);
    // Releasing by hand leaves the object alive without an id, so its destructor must find nothing
    // more to release.
    geoset->ReleaseDdiId();
    EXPECT_EQ(geoset->IdType(), static_cast<uint32_t>(DDI_IDS));
    EXPECT_EQ(geoset->DdiId(), DDI_INVALID_ID);
    geoset.reset();  // no second release
    other.reset();   // never had driver data
    EXPECT_EQ(RunReleases(), (std::vector<std::pair<uint32_t, int32_t>>{{DDI_ID_GEOSET, id}}));
}

TEST_F(GrIdTest, ReleasesThatFindNoDriverDataQueueNothing) {
    struct Case {
        const char* name;
        void (*prepare)();
    };
    const Case cases[] = {
        {"kind never marked", [] {}},
        {"id beyond the bits", [] { GrIdMarkDriverData(DDI_ID_SHADER, 3); }},
        {"bit cleared by the owner",
         [] {
             GrIdMarkDriverData(DDI_ID_SHADER, 700);
             GrIdClearDriverData(DDI_ID_SHADER, 700);
         }},
    };
    // Marking id 3 creates a single word, while id 700 needs word 21, so that case tests a lookup
    // past the end. GrIdFreeAll after each case keeps its marks out of the next one.
    for (const Case& c : cases) {
        c.prepare();
        GrIdRelease(DDI_ID_SHADER, 700);
        EXPECT_TRUE(RunReleases().empty()) << c.name;
        GrIdFreeAll();
    }
    // The counterpart: with the mark set, the first release is queued and the second finds the
    // mark already cleared.
    GrIdMarkDriverData(DDI_ID_SHADER, 700);
    GrIdRelease(DDI_ID_SHADER, 700);
    GrIdRelease(DDI_ID_SHADER, 700);
    EXPECT_EQ(RunReleases(), (std::vector<std::pair<uint32_t, int32_t>>{{DDI_ID_SHADER, 700}}));
}

TEST_F(GrIdTest, AReleaseQueuedBeforeOtherCommandsRunsFirst) {
    GrIdMarkDriverData(DDI_ID_PERF_GRAPH, 2);
    // Queued ahead of the release on purpose: the order expected below shows that the release
    // queue runs before the clear, whatever the order of the calls.
    GrDevClear(GR_CLEAR_COLOR, nullptr);
    GrIdRelease(DDI_ID_PERF_GRAPH, 2);
    m_driver.ClearRecords();
    EXPECT_EQ(RunReleases(), (std::vector<std::pair<uint32_t, int32_t>>{{DDI_ID_PERF_GRAPH, 2}}));
    EXPECT_EQ(m_driver.Types(), (std::vector<uint32_t>{GR_CMD_RELEASE_ID, GR_CMD_CLEAR}));
}

TEST_F(GrIdTest, MarkingDrawnIdsFollowsTheMask) {
    // The 36 entries without a value are 0. With a count of 32 the 28 zeros in range add id 0 just
    // once, so four ids are drawn in all.
    const int32_t ids[40] = {4, DDI_INVALID_ID, 6, 7};
    struct Case {
        uint32_t count;
        uint32_t mask;
        std::vector<int32_t> drawn;
    };
    const Case cases[] = {
        {4, 0x5, {4, 6}},
        {4, 0xF, {4, 6, 7}},
        {4, 0x0, {}},
        {32, 0x0, {0, 4, 6, 7}},  // 32 or more: every id, the mask ignored
    };
    // Mask 0x5 has bits 0 and 2, which pick ids 4 and 6. Mask 0xF also picks entry 1, but that is
    // DDI_INVALID_ID and adds nothing.
    for (const Case& c : cases) {
        GrIdClearDrawn();
        EXPECT_EQ(GrIdMarkDrawn(c.count, ids, c.mask, 1.0f), c.count);
        EXPECT_EQ(GrIdDrawnCount(), c.drawn.size()) << c.count << " " << c.mask;
        for (const int32_t id : c.drawn)
            EXPECT_TRUE(GrIdIsDrawn(id)) << id;
    }
    // Nothing here calls GrIdClearDrawn after the last case; executing the queues has to empty the
    // set.
    GrDevFlush();
    EXPECT_EQ(GrIdDrawnCount(), 0u);
    EXPECT_FALSE(GrIdIsDrawn(4));
}

TEST_F(GrIdTest, ANegativeDepthIsLoggedAndAsserts) {
    const int32_t id = 1;
    CAssertCatcher asserts;
    CLogCatcher log;
    // The catchers must exist before this call, since they can only see what happens during their
    // lifetime.
    GrIdMarkDrawn(1, &id, 1, -2.0f);
    EXPECT_TRUE(asserts.Saw("depth >= 0"));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Invalid model depth -2.000000"));
}

TEST_F(GrIdTest, TypedAccessChecksTheKind) {
    GrTestIdPtr model = GrTestIdMake(DDI_ID_MODEL);
    EXPECT_EQ(GrIdCast<CGrTestIdObject>(model.get(), DDI_ID_MODEL), model.get());
    CAssertCatcher asserts;
    CLogCatcher log;
    // The object really is a CGrTestIdObject, so the cast itself is valid and only the kind
    // differs: 3 is DDI_ID_FRUSTUM, 7 is DDI_ID_MODEL.
    GrIdCast<CGrTestIdObject>(model.get(), DDI_ID_FRUSTUM);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"ptr->m_type == type"});
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Unexpected type on id object.  Expected 3, got 7.\n"));
}
