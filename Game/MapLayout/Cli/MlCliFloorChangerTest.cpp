// A floor changer's end markers in the thread's marker context: the
// type's two definitions, the colour and the changer's id on each; a quest
// hint replacing one end; a second changer list taking the first list's
// markers away; a type without markers.

#include "Game/MapLayout/Cli/MlCliContextInt.h"

#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Marker/Cli/MkrCliContext.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace MapLayoutClient {
namespace {

// The ten floor change marker definitions and a quest.
class MlCliFloorChangerTest : public CTestPropContext {
protected:
    // The base set-up runs first; the packs are then written and loaded before the context is
    // taken, so the definitions exist when a test sets its changers.
    void SetUp() override {
        CTestPropContext::SetUp();
        const char16_t* names[] = {u"Kx2.Common", u"Kx2.Common.Marker"};
        ContentPackSource source = ContentTestNamespacesSource(names);
        std::string markers;
        // Five kinds times two ways give the ten definitions. The empty kind yields "Floor Change
        // Up White" with single spaces, because each other kind brings its own trailing space.
        for (const char* kind : {"Cave ", "", "Elevator ", "Ramp ", "Stairs "}) {
            for (const char* way : {"Up", "Down"})
                markers += "<MarkerDef Name='Floor Change " + std::string(kind) + way + " White'/>";
        }
        // The tests look this quest up by its DataId, with GetQuest(11).
        ContentTestSetDocument(&source, u"Kx2.Common", "<QuestDef Name='Tale' DataId='11'/>");
        ContentTestSetDocument(&source, u"Kx2.Common.Marker", markers);
        m_packs.Write(source);
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        m_context = MlCliContextOwn();
    }
    // Disconnecting the map layout context does not remove markers from the marker context, so
    // both are disconnected here, before the base tears down what they were built on.
    void TearDown() override {
        m_context->Disconnect();
        MkrCliContextGet()->Disconnect();
        CTestPropContext::TearDown();
    }

    // "<definition's short name> @x,y,z" of every visible marker; the
    // markers of the kind asked for (quest hints or not) checked for the
    // colour, flags and changer id (0: any).
    std::vector<std::string> Markers(const uint8_t color[4], uint32_t changerId, bool quest = false) {
        // The result holds every marker the enumeration gives, whichever kind was asked for; the
        // quest argument only selects which of them are checked. A count taken from it therefore
        // includes quest hints.
        std::vector<std::string> found;
        uint32_t cursor = 0;
        while (MarkerClient::IMarker* marker = MkrCliContextGet()->EnumMarkers(&cursor)) {
            const Content::IContentDef* def = marker->GetMarkerDef()->GetContentDef();
            std::string name;
            // Names are narrowed one character at a time, which is enough for the plain ASCII
            // names set up above. A marker without a definition is listed as "?".
            for (const char16_t* c = def ? def->GetName().m_str : u"?"; *c; ++c)
                name += char(*c);
            Vec3 position;
            marker->GetPosition(&position);
            // The coordinates are cut to whole numbers, so the tests place their changers on whole
            // coordinates: {10, 20, 30} becomes " @10,20,30".
            found.push_back(name + " @" + std::to_string(int(position.x)) + "," + std::to_string(int(position.y)) +
                            "," + std::to_string(int(position.z)));
            uint8_t held[4];
            marker->GetColor(held);
            const bool isQuest = marker->IsQuestMarker();
            if (isQuest == quest) {
                EXPECT_EQ(std::vector<uint8_t>(held, held + 4), std::vector<uint8_t>(color, color + 4)) << name;
                if (changerId) {
                    EXPECT_EQ(marker->GetFloorChangerId(), changerId) << name;
                }
                EXPECT_TRUE(marker->IsFloorChangerMarker()) << name;
                EXPECT_EQ(marker->GetCoordType(), uint32_t(MarkerCommon::MARKER_COORD_WORLD)) << name;
                EXPECT_EQ((marker->GetFlags() & MarkerClient::MARKER_FLAG_QUEST_FLOOR_CHANGER) != 0, quest) << name;
            }
        }
        return found;
    }

    // The content files written by SetUp; as a member they last as long as the test.
    CContentTestPacks m_packs;
    // Borrowed from MlCliContextOwn in SetUp and not deleted here; the tests set their changers
    // through it.
    CContext* m_context = nullptr;
};

// The colour expected on ordinary end markers; Markers compares all four bytes with what GetColor
// returns.
constexpr uint8_t ML_TEST_WHITE_BLUE[4] = {0x93, 0xD8, 0xEE, 0xFF};
// The colour expected on the end that carries a quest hint.
constexpr uint8_t ML_TEST_GREEN[4] = {0x00, 0xFF, 0x00, 0xFF};

TEST_F(MlCliFloorChangerTest, EachTypeShowsItsUpAndDownMarkers) {
    const struct {
        uint32_t type;
        const char* up;
        const char* down;
    } cases[] = {
        {FLOOR_CHANGER_TYPE_CAVE, "Floor Change Cave Up White", "Floor Change Cave Down White"},
        {FLOOR_CHANGER_TYPE_PLAIN, "Floor Change Up White", "Floor Change Down White"},
        {FLOOR_CHANGER_TYPE_ELEVATOR, "Floor Change Elevator Up White", "Floor Change Elevator Down White"},
        {FLOOR_CHANGER_TYPE_RAMP, "Floor Change Ramp Up White", "Floor Change Ramp Down White"},
        {FLOOR_CHANGER_TYPE_STAIRS, "Floor Change Stairs Up White", "Floor Change Stairs Down White"},
    };
    // Changer ids go on counting across Disconnect: the five cases, each with one changer, expect
    // ids 1 to 5 in table order.
    uint32_t id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        m_context->Disconnect();
        const FloorChangerCreate changer = {1, 2, {10, 20, 30}, {40, 50, 60}, c.type};
        m_context->SetFloorChangers(&changer, 1);
        // The up marker stands at the bottom end, where a player would go up, and the down marker
        // at the top end.
        const std::vector<std::string> expected = {std::string(c.up) + " @10,20,30",
                                                   std::string(c.down) + " @40,50,60"};
        std::vector<std::string> found = Markers(ML_TEST_WHITE_BLUE, id++);
        // Both lists are sorted before they are compared, so the test does not depend on the order
        // of enumeration.
        std::sort(found.begin(), found.end());
        std::vector<std::string> sorted = expected;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(found, sorted);
        // The reset keeps the markers with the marker context.
        MkrCliContextGet()->Disconnect();
    }
}

TEST_F(MlCliFloorChangerTest, AQuestHintReplacesOneEndAndTheResetBringsItBack) {
    const FloorChangerCreate changer = {1, 2, {10, 0, 0}, {40, 0, 0}, FLOOR_CHANGER_TYPE_STAIRS};
    m_context->SetFloorChangers(&changer, 1);
    IFloorChanger* held = m_context->GetFloorChanger(1);
    ASSERT_NE(held, nullptr);
    // With false the hint goes to the upper end, at x 40; the loop below checks this.
    held->SetQuestMarker(CnContextGet()->GetQuest(11), false);
    std::vector<std::string> found = Markers(ML_TEST_WHITE_BLUE, 1);
    // Still two in all, one ordinary marker and one hint: the hint took the place of an end marker
    // and was not added as a third.
    EXPECT_EQ(found.size(), 2u);
    // Called only for its checks; this time they cover the hint: green, changer id 1 and the quest
    // floor changer flag.
    Markers(ML_TEST_GREEN, 1, true);
    uint32_t quests = 0, cursor = 0;
    while (MarkerClient::IMarker* marker = MkrCliContextGet()->EnumMarkers(&cursor)) {
        Vec3 position;
        marker->GetPosition(&position);
        if (marker->IsQuestMarker()) {
            ++quests;
            EXPECT_EQ(position.x, 40.0f) << "the upper end";
        }
    }
    EXPECT_EQ(quests, 1u);
    held->ResetMarkers();
    EXPECT_EQ(Markers(ML_TEST_WHITE_BLUE, 1).size(), 2u);
    // The loop above left the cursor at the end of its enumeration, so it must go back to 0 to
    // visit the markers again.
    cursor = 0;
    while (MarkerClient::IMarker* marker = MkrCliContextGet()->EnumMarkers(&cursor))
        EXPECT_FALSE(marker->IsQuestMarker());
}

// The server sends its changers once per map: a second list replaces the
// first, whose markers leave the marker context.
TEST_F(MlCliFloorChangerTest, ASecondListTakesTheFirstListsMarkersAway) {
    const FloorChangerCreate first[] = {{1, 2, {1, 0, 0}, {2, 0, 0}, FLOOR_CHANGER_TYPE_STAIRS},
                                        {2, 3, {3, 0, 0}, {4, 0, 0}, FLOOR_CHANGER_TYPE_RAMP}};
    m_context->SetFloorChangers(first, 2);
    // Two changers with two ends each give four markers. They carry different ids, so 0 turns the
    // id check off.
    EXPECT_EQ(Markers(ML_TEST_WHITE_BLUE, 0).size(), 4u);
    const FloorChangerCreate second = {5, 6, {7, 0, 0}, {8, 0, 0}, FLOOR_CHANGER_TYPE_CAVE};
    m_context->SetFloorChangers(&second, 1);
    // The first list used ids 1 and 2, and a new list does not start again, so its changer has id
    // 3.
    std::vector<std::string> found = Markers(ML_TEST_WHITE_BLUE, 3);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"Floor Change Cave Down White @8,0,0",
                                               "Floor Change Cave Up White @7,0,0"}));
}

TEST_F(MlCliFloorChangerTest, ATypeWithoutMarkersIsReportedAndShowsNone) {
    CAssertCatcher asserts;
    // FLOOR_CHANGER_TYPES serves here as a type value for which no marker definitions are chosen.
    const FloorChangerCreate changer = {1, 2, {1, 0, 0}, {2, 0, 0}, FLOOR_CHANGER_TYPES};
    m_context->SetFloorChangers(&changer, 1);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'type'"));
    // The changer is stored despite the assertion and can be found by its id; asking it for a
    // quest hint must not create a marker either.
    m_context->GetFloorChanger(1)->SetQuestMarker(CnContextGet()->GetQuest(11), true);
    uint32_t cursor = 0;
    // Null on the first call means that the marker context holds no marker at all.
    EXPECT_EQ(MkrCliContextGet()->EnumMarkers(&cursor), nullptr);
}

}  // namespace
}  // namespace MapLayoutClient
