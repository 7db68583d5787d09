// The task manager over a content set of the test's own: regions hold
// sub-regions of known common definitions, completion removes a sub-region
// (the last takes its place) and sets its bit, the bit sets answer false
// beyond their words, the completion counts a map's listed tasks once, and
// what names a region or definition that is not there changes nothing.

#include "Game/Char/Cli/ChCliTaskMgr.h"

#include "Game/Content/ContentLoadTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CharClient {
namespace {


// The ids are chosen for the cases below. Hills lists Well (3) twice beside Mill (4) and Barn
// (40), Town lacks the tracking flag, Empty has an entry without tasks, and Nowhere has a
// definition but no layout entry. Farm (70) is a valid definition that no test puts into region 9,
// and 40 and 70 lie beyond the first 32-bit word of the bit sets.
const char* const s_taskMgrTestContent =
    "<TaskSubRegionCommonDef Name='Well' DataId='3' Level='5'><TextObjective Id='70'/></TaskSubRegionCommonDef>"
    "<TaskSubRegionCommonDef Name='Mill' DataId='4' Level='6'/>"
    "<TaskSubRegionCommonDef Name='Barn' DataId='40' Level='7'/>"
    "<TaskSubRegionCommonDef Name='Farm' DataId='70' Level='8'/>"
    "<MapDef Name='Hills' DataId='20' Type='Public' Flags='TrackProgress'/>"
    "<MapDef Name='Town' DataId='22' Type='Public'/>"
    "<MapDef Name='Empty' DataId='23' Type='Public' Flags='TrackProgress'/>"
    "<MapDef Name='Nowhere' DataId='24' Type='Public' Flags='TrackProgress'/>"
    "<MapLayoutDef Name='Layout'><Continent><Floor><Region>"
    "<Map Name='Hills'><PacingTask CommonSubRegionDef='Well'/><PacingTask CommonSubRegionDef='Mill'/>"
    "<PacingTask CommonSubRegionDef='Well'/><PacingTask CommonSubRegionDef='Barn'/></Map>"
    "<Map Name='Town'><PacingTask CommonSubRegionDef='Farm'/></Map>"
    "<Map Name='Empty'/>"
    "</Region></Floor></Continent></MapLayoutDef>";

// Every event of the manager and its regions, as text.
class CTaskMgrTestListener final : public ITaskMgrNotify, public ITaskRegionNotify {
public:
    void OnTaskProgress(ITaskMgr*, ITaskRegion* region, ITaskSubRegion* subRegion, uint32_t value) override {
        Note("progress " + std::to_string(region->GetRegionId()) + " " +
             std::to_string(subRegion->GetSubRegionDataId()) + " " + std::to_string(value));
    }
    void OnTaskRegionsCleared(ITaskMgr*) override { Note("cleared"); }
    void OnSubRegionCompleted(ITaskMgr*, uint32_t subRegionDataId) override {
        Note("completed " + std::to_string(subRegionDataId));
    }
    void OnTaskMgrDestroyed(ITaskMgr*) override { Note("manager destroyed"); }
    void OnTaskRegionDestroyed(ITaskRegion* region) override {
        Note("region destroyed " + std::to_string(region->GetRegionId()));
        // The region's destructor asserts that its listener list is empty after this call, so the
        // listener has to leave here.
        region->RemoveNotify(this);
    }
    void OnSubRegionRemoved(ITaskRegion* region, ITaskSubRegion* subRegion, uint16_t a, uint16_t b,
                            uint16_t c) override {
        Note("removed " + std::to_string(region->GetRegionId()) + " " +
             std::to_string(subRegion->GetSubRegionDataId()) + " " + std::to_string(a) + "," + std::to_string(b) +
             "," + std::to_string(c));
    }
    void OnSubRegionFlagSet(ITaskRegion*, ITaskSubRegion* subRegion) override {
        Note("flag set " + std::to_string(subRegion->GetSubRegionDataId()));
    }
    void OnSubRegionFlagCleared(ITaskRegion*, ITaskSubRegion* subRegion) override {
        Note("flag cleared " + std::to_string(subRegion->GetSubRegionDataId()));
    }

    // Manager and region events share one log, so the tests can check the order between the two
    // kinds.
    std::vector<std::string> log;

private:
    void Note(std::string line) { log.push_back(std::move(line)); }
};

class ChCliTaskMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_packs.Write(ContentTestCommonSource(s_taskMgrTestContent));
        // AddSubRegion and GetTaskCompletion look definitions up in the loaded content, so it has
        // to be in place before a test uses the manager.
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        m_mgr = std::make_unique<CTaskMgr>();
        m_mgr->AddNotify(&m_listener);
    }
    void TearDown() override {
        // The listener leaves first, since the manager's destructor asserts an empty listener
        // list. The pointer is null when a test has already destroyed the manager itself.
        if (m_mgr)
            m_mgr->RemoveNotify(&m_listener);
        m_mgr.reset();
    }

    // Region 9 with the sub-regions of the data ids, in order; the
    // listener follows the region.
    ITaskRegion* Region(const std::vector<uint32_t>& subRegions) {
        // The region id is fixed and AddRegion refuses one that is active, so a test can call this
        // helper once per manager, or again after clearing the regions.
        EXPECT_EQ(m_mgr->AddRegion(9, 2), nullptr);
        for (uint32_t dataId : subRegions)
            EXPECT_EQ(m_mgr->AddSubRegion(9, dataId * 10, u"short", u"long", dataId), nullptr) << dataId;
        ITaskRegion* region = m_mgr->GetActiveTaskRegion(9);
        if (region)
            region->AddNotify(&m_listener);
        return region;
    }
    // Reads the ids by index, so the result shows the array's actual order.
    static std::vector<uint32_t> Order(ITaskRegion* region) {
        std::vector<uint32_t> order;
        for (uint32_t index = 0; index < region->GetSubRegionCount(); ++index)
            order.push_back(region->GetSubRegionAt(index)->GetSubRegionDataId());
        return order;
    }
    static const Content::IMapDef* Map(uint32_t dataId) { return CnContextGet()->GetMap(dataId); }

    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    CTaskMgrTestListener m_listener;
    std::unique_ptr<CTaskMgr> m_mgr;
};

TEST_F(ChCliTaskMgrTest, ASubRegionKeepsItsTextsAndItsDefinition) {
    ITaskRegion* region = Region({});
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->GetRegionValue(), 2u);
    // The definition is loaded, yet the bit is clear: a sub-region becomes known by being added,
    // not by existing in content.
    EXPECT_FALSE(m_mgr->IsSubRegionKnown(3));
    ASSERT_EQ(m_mgr->AddSubRegion(9, 77, u"ABCDEFGHIJ", u"the well", 3), nullptr);
    ASSERT_EQ(region->GetSubRegionCount(), 1u);
    const ITaskSubRegion* well = region->GetSubRegionAt(0);
    EXPECT_EQ(std::u16string(well->GetShortText()), u"ABCDEFG") << "seven characters and the terminator";
    EXPECT_EQ(std::u16string(well->GetLongText()), u"the well");
    EXPECT_EQ(well->GetValue(), 77u);
    EXPECT_EQ(well->GetSubRegionDataId(), 3u);
    EXPECT_EQ(well->GetLevel(), 5);
    EXPECT_FALSE(well->IsFlagged());
    EXPECT_TRUE(m_mgr->IsSubRegionKnown(3));
    EXPECT_FALSE(m_mgr->IsSubRegionCompleted(3));
    EXPECT_EQ(m_mgr->GetActiveTaskRegionCount(), 1u);
    EXPECT_EQ(m_mgr->GetActiveTaskRegionAt(0), region);
    EXPECT_EQ(m_mgr->GetActiveTaskRegion(8), nullptr);
    region->RemoveNotify(&m_listener);
}

// The last sub-region takes the place of the completed one.
TEST_F(ChCliTaskMgrTest, CompletingASubRegionMovesTheLastIntoItsPlace) {
    // The rows run in turn on this one region, each starting from the order the row before left.
    // Removing 3 from 3, 4, 40 moves 40 to the front; 4 is then last and simply drops off;
    // removing 40 empties the region.
    ITaskRegion* region = Region({3, 4, 40});
    ASSERT_NE(region, nullptr);
    const struct {
        uint32_t dataId;
        std::vector<uint32_t> order;
    } rows[] = {{3, {40, 4}}, {4, {40}}, {40, {}}};
    for (const auto& row : rows) {
        m_listener.log.clear();
        ASSERT_EQ(m_mgr->CompleteSubRegion(1, 2, 3, 9, row.dataId), nullptr);
        EXPECT_EQ(Order(region), row.order) << row.dataId;
        EXPECT_TRUE(m_mgr->IsSubRegionCompleted(row.dataId));
        // The region's event comes before the manager's, and the three values of the completion
        // reach the region listener unchanged and in order.
        EXPECT_EQ(m_listener.log, (std::vector<std::string>{"removed 9 " + std::to_string(row.dataId) + " 1,2,3",
                                                            "completed " + std::to_string(row.dataId)}));
    }
    EXPECT_EQ(m_mgr->GetCompletedCount(), 3u);
    region->RemoveNotify(&m_listener);
}

// A sub-region the region does not list still counts as completed.
TEST_F(ChCliTaskMgrTest, CompletingAnUnlistedSubRegionStillCounts) {
    ITaskRegion* region = Region({3});
    // Starts the counter at 5 with no completed bits, so the 6 below proves that completion adds
    // to the given count and does not recount the bits.
    m_mgr->SetTaskState(7, 5, nullptr, 0);
    ASSERT_EQ(m_mgr->CompleteSubRegion(0, 0, 0, 9, 70), nullptr);
    EXPECT_EQ(Order(region), std::vector<uint32_t>{3});
    EXPECT_TRUE(m_mgr->IsSubRegionCompleted(70));
    EXPECT_EQ(m_mgr->GetCompletedCount(), 6u);
    // No "removed" line appears, because region 9 never held 70.
    EXPECT_EQ(m_listener.log, std::vector<std::string>{"completed 70"});
    region->RemoveNotify(&m_listener);
}

// The task state replaces the header, the counter and the completed bits;
// bits beyond the words are clear.
TEST_F(ChCliTaskMgrTest, TheBitSetsAnswerFalseBeyondTheirWords) {
    // An id maps to word id / 32 and bit id % 32. So 0x8 in word 0 is id 3, 0x100 in word 1 is id
    // 40, and 0x1 in word 2 of the known set is id 64.
    const uint32_t completed[] = {0x8, 0x100};
    const uint32_t known[] = {0x0, 0x0, 0x1};
    m_mgr->SetTaskState(0xAB, 12, completed, 2);
    m_mgr->SetKnownBits(known, 3);
    EXPECT_EQ(m_mgr->GetHeaderValue(), 0xABu);
    EXPECT_EQ(m_mgr->GetCompletedCount(), 12u);
    // Id 64 lies beyond the two completed words but inside the three known ones. Id 65 falls in a
    // stored known word with its bit clear, while 5000 and the highest 32-bit id lie past both
    // sets.
    const struct {
        uint32_t dataId;
        bool completed;
        bool known;
    } rows[] = {{3, true, false}, {4, false, false}, {40, true, false}, {64, false, true},
                {65, false, false}, {5000, false, false}, {0xFFFFFFFF, false, false}};
    for (const auto& row : rows) {
        EXPECT_EQ(m_mgr->IsSubRegionCompleted(row.dataId), row.completed) << row.dataId;
        EXPECT_EQ(m_mgr->IsSubRegionKnown(row.dataId), row.known) << row.dataId;
    }
}

TEST_F(ChCliTaskMgrTest, FlagsFollowTheServerAndAnUnknownSubRegionIsIgnored) {
    ITaskRegion* region = Region({3, 4});
    m_listener.log.clear();
    // Sub-region 4 was added second, so it sits at index 1.
    EXPECT_EQ(m_mgr->SetSubRegionFlag(9, 4), nullptr);
    EXPECT_TRUE(region->GetSubRegionAt(1)->IsFlagged());
    EXPECT_FALSE(region->GetSubRegionAt(0)->IsFlagged());
    // Answers null although region 9 does not hold 70, and the log compared below has no line for
    // it.
    EXPECT_EQ(m_mgr->SetSubRegionFlag(9, 70), nullptr);
    EXPECT_EQ(m_mgr->ClearSubRegionFlag(9, 4), nullptr);
    EXPECT_FALSE(region->GetSubRegionAt(1)->IsFlagged());
    EXPECT_EQ(m_mgr->ReportTaskProgress(9, 3, 250), nullptr);
    EXPECT_EQ(m_listener.log, (std::vector<std::string>{"flag set 4", "flag cleared 4", "progress 9 3 250"}));
    region->RemoveNotify(&m_listener);
}

// What names a region that is not active, a sub-region the region lacks
// where it must hold it, or a definition content lacks, is refused with
// its check and changes nothing.
TEST_F(ChCliTaskMgrTest, WhatNamesNothingIsRefusedWithItsCheck) {
    ITaskRegion* region = Region({3});
    m_listener.log.clear();
    // The calls run in order while this array is being built, before any row is compared. The
    // state checks after the loop therefore see the effect of all nine refusals together.
    const struct {
        const char* name;
        const char* fault;
        const char* expected;
    } rows[] = {
        {"a region again", m_mgr->AddRegion(9, 1), "!GetActiveTaskRegion(regionId)"},
        {"a sub-region of no region", m_mgr->AddSubRegion(5, 0, u"", u"", 4), "activeTaskRegion"},
        {"a sub-region again", m_mgr->AddSubRegion(9, 0, u"", u"", 3),
         "(*iter)->GetSubRegionDataId() != commonSubRegionDataId"},
        {"a sub-region without a definition", m_mgr->AddSubRegion(9, 0, u"", u"", 41), "m_subRegionCommonDef"},
        {"a flag of no region", m_mgr->SetSubRegionFlag(5, 3), "taskRegion"},
        {"a cleared flag of no region", m_mgr->ClearSubRegionFlag(5, 3), "taskRegion"},
        {"a completion of no region", m_mgr->CompleteSubRegion(0, 0, 0, 5, 3), "taskRegion"},
        {"progress of no region", m_mgr->ReportTaskProgress(5, 3, 1), "taskRegion"},
        {"progress of no sub-region", m_mgr->ReportTaskProgress(9, 4, 1), "subRegion"},
    };
    // A null answer, meaning the call was applied, becomes an empty text, which matches none of
    // the expected ones.
    for (const auto& row : rows)
        EXPECT_STREQ(row.fault ? row.fault : "", row.expected) << row.name;
    EXPECT_EQ(Order(region), std::vector<uint32_t>{3});
    // Still the 2 from the helper, although the refused AddRegion came with a 1.
    EXPECT_EQ(region->GetRegionValue(), 2u);
    EXPECT_EQ(m_mgr->GetActiveTaskRegionCount(), 1u);
    EXPECT_FALSE(m_mgr->IsSubRegionKnown(41));
    EXPECT_FALSE(m_mgr->IsSubRegionCompleted(3));
    EXPECT_EQ(m_mgr->GetCompletedCount(), 0u);
    EXPECT_TRUE(m_listener.log.empty());
    CAssertCatcher asserts;
    // Each container holds one entry, so index 1 is the first one past the end. Both accessors
    // assert and still answer null.
    EXPECT_EQ(region->GetSubRegionAt(1), nullptr);
    EXPECT_EQ(m_mgr->GetActiveTaskRegionAt(1), nullptr);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"index < m_count", "index < m_count"}));
    region->RemoveNotify(&m_listener);
}

// Clearing destroys the regions (each tells its listeners first), empties
// both bit sets and tells the manager's listeners.
TEST_F(ChCliTaskMgrTest, ClearingEndsEveryRegionAndBothBitSets) {
    Region({3, 4});
    // Sets the completed bits of ids 0 to 7, which include both sub-regions, so the checks after
    // clearing would catch bits left behind.
    const uint32_t words[] = {0xFF};
    m_mgr->SetTaskState(1, 2, words, 1);
    m_listener.log.clear();
    m_mgr->ClearRegions();
    // The region announces its end before the manager reports the clearing, so the "cleared" event
    // arrives when no region is left.
    EXPECT_EQ(m_listener.log, (std::vector<std::string>{"region destroyed 9", "cleared"}));
    EXPECT_EQ(m_mgr->GetActiveTaskRegionCount(), 0u);
    EXPECT_EQ(m_mgr->GetActiveTaskRegion(9), nullptr);
    EXPECT_FALSE(m_mgr->IsSubRegionCompleted(3));
    EXPECT_FALSE(m_mgr->IsSubRegionKnown(3));
    EXPECT_EQ(m_mgr->GetCompletedCount(), 2u) << "the counter stays";
}

// The manager tells its listeners it goes, then its regions go.
TEST_F(ChCliTaskMgrTest, TheManagerGoingEndsItsRegions) {
    Region({3});
    m_listener.log.clear();
    CTaskMgrTestListener managerOnly;
    // This listener is added twice and never removes itself. The first tests that it is kept once,
    // the second provokes the manager's assertion about leftover listeners.
    m_mgr->AddNotify(&managerOnly);
    m_mgr->AddNotify(&managerOnly);
    // Has to exist before the reset below, since the assertion it collects is raised in the
    // manager's destructor.
    CAssertCatcher asserts;
    // It leaves the manager but still follows region 9, so its log shows the region's event alone.
    m_mgr->RemoveNotify(&m_listener);
    m_mgr.reset();
    EXPECT_EQ(managerOnly.log, std::vector<std::string>{"manager destroyed"}) << "told once";
    EXPECT_EQ(m_listener.log, std::vector<std::string>{"region destroyed 9"});
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"!m_head"}) << "a listener left behind";
}

// Only a map flagged to track progress counts its listed tasks, each once.
TEST_F(ChCliTaskMgrTest, TheCompletionCountsAMapsListedTasksOnce) {
    const uint32_t words[] = {0x8, 0x100};  // tasks 3 and 40
    m_mgr->SetTaskState(0, 0, words, 2);
    // Hills has three distinct tasks, 3, 4 and 40, of which 3 and 40 are completed. Every other
    // row must come out as 0 of 0.
    const struct {
        const char* name;
        const Content::IMapDef* mapDef;
        uint32_t completed;
        uint32_t total;
    } rows[] = {
        {"Hills: Well twice, Mill, Barn", Map(20), 2, 3},
        {"Town: not tracked", Map(22), 0, 0},
        {"Empty: no tasks", Map(23), 0, 0},
        {"Nowhere: not in the layout", Map(24), 0, 0},
        {"no map: no current continent yet", nullptr, 0, 0},
    };
    for (const auto& row : rows) {
        // Starts away from any expected count, so an output that is never written fails the
        // comparison.
        uint32_t completed = 99;
        uint32_t total = 99;
        // The expected answer follows from the counts: 2 of 3 is false, while 0 of 0 is true.
        EXPECT_EQ(m_mgr->GetTaskCompletion(row.mapDef, &completed, &total), row.completed == row.total) << row.name;
        EXPECT_EQ(completed, row.completed) << row.name;
        EXPECT_EQ(total, row.total) << row.name;
    }
    EXPECT_FALSE(m_mgr->GetTaskCompletion(Map(20), nullptr, nullptr)) << "either out may be null";
    // CompleteSubRegion refuses a region that is not active, so an empty one is added just to
    // carry the call. It does not list task 4, but the bit is set all the same, which brings Hills
    // to 3 of 3.
    ASSERT_EQ(m_mgr->AddRegion(1, 0), nullptr);
    ASSERT_EQ(m_mgr->CompleteSubRegion(0, 0, 0, 1, 4), nullptr);
    EXPECT_TRUE(m_mgr->GetTaskCompletion(Map(20), nullptr, nullptr));
}

}  // namespace
}  // namespace CharClient
