// The tracker's story quest, event and announcement entries on EGL with the
// demonstration content's art, in one column as the tracker stacks them:
// the quest "The Miller's Debt" with its goal, one step done (dimmed) and
// two to do; the event "Wolves at the Mill" with its status line and its
// counter at 0/3 under the cursor-less background; and the announcement of
// a finished event with the gold medal, its rays and glow, the experience,
// karma and coin meters and the close button. Texts come from the client's
// English table, the test's names from its own.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/Cli/ChCliQuestTestUtil.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Mission/MsnState.h"
#include "Game/Mission/MsnStateTestUtil.h"
#include "Game/Ui/Controls/CtlDataLinkTextTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsGlTestUtil.h"
#include "Game/Ui/Widgets/ObjectiveList/OblEvent.h"
#include "Game/Ui/Widgets/ObjectiveList/OblEventAnnouncement.h"
#include "Game/Ui/Widgets/ObjectiveList/OblEventManager.h"
#include "Game/Ui/Widgets/ObjectiveList/OblFramesTestUtil.h"
#include "Game/Ui/Widgets/ObjectiveList/OblQuest.h"
#include "Tests/TestPicture.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using namespace Ui::ObjectiveList;

constexpr uint32_t FRAMES_GL_FRAMES = 8;
constexpr uint32_t FRAMES_GL_EVENT = 71;
constexpr float FRAMES_GL_WIDTH = 280;
constexpr float FRAMES_GL_LEFT = 120;

// The test's names and the goal, looked up before the client's table.
const DlTestTexts s_framesGlTexts = {
    {710000, u"The Miller's Debt"},
    {710001, u"Speak with the miller"},
    {710002, u"Drive the wolves from the mill"},
    {710003, u"Return to Aldo"},
    {710010, u"The miller owes the guard a sack of flour, but wolves keep him from his mill."},
};

// A coded text of a literal, as the server sends names.
std::u16string FramesGlLiteral(const char16_t* literal) {
    return TextFormat(46378, TEXT_PARAM_LITERAL1, literal, TEXT_PARAM_END);
}

class OblFramesGlTest : public CAsDemoArtGlTest {
protected:
    void ReleaseResources() override {
        for (const uint32_t frame : m_frames) {
            if (FrameIsValid(frame))
                FrameDestroy(frame);
        }
        m_frames.clear();
        COblFramesTestObjectives::Clear();
        MsCliSetMapId(MSN_STATE_TEST_MAP_NONE);
        MsnSetMapSource(nullptr);
        CAsDemoArtGlTest::ReleaseResources();
    }
    void BuildQuest() {
        for (uint32_t i = 0; i < 3; ++i) {
            Content::CQuestStep& def = m_stepDefs.emplace_back();
            def.m_Id = int32_t(i + 1);
            def.m_TextName = 710001 + i;
            m_stepPointers.push_back(&def);
            m_steps.emplace_back();
        }
        m_goal.m_Id = 1;
        m_goal.m_TextActive = 710010;
        m_goal.m_Map = {MsCliGetMapDef(), 0};
        m_goal.m_Step = {5, m_stepPointers.data(), 3, 3};
        m_goalPointer = &m_goal;
        m_questDef.m_TextName = 710000;
        m_questDef.m_Level = 4;
        m_questDef.m_Goal = {5, &m_goalPointer, 1, 1};
        m_quest.questDef = &m_questDef;
        m_quest.activeGoal = &m_goal;
        m_quest.questMgr = &m_questMgr;
        for (uint32_t i = 0; i < 3; ++i) {
            m_steps[i].def = &m_stepDefs[i];
            m_quest.steps.push_back(&m_steps[i]);
        }
        m_steps[0].complete = true;
        m_steps[1].objectiveId = 811;
        m_objectives.Add(811)->name = FramesGlLiteral(u"Wolves driven off");
    }
    // Places the frame at its natural height below top; answers its bottom.
    float Place(uint32_t frame, float top) {
        const Vec2 size = FrameGetNativeSizeFit(frame, {FRAMES_GL_WIDTH, 0});
        FrameSetPosAndSize(frame, {FRAMES_GL_LEFT, top - size.y}, {FRAMES_GL_WIDTH, size.y});
        m_frames.push_back(frame);
        return top - size.y;
    }

    // A step of the quest as the quest manager keeps it.
    class CStep final : public CharClient::IQuestStep {
    public:
        const Content::IQuestStep* GetStep() override { return def; }
        bool IsComplete() override { return complete; }
        bool IsUnrevealed() override { return false; }
        bool IsHidden() override { return false; }
        bool IsNoUi() override { return false; }
        uint32_t GetObjectiveId() override { return objectiveId; }

        const Content::IQuestStep* def = nullptr;
        bool complete = false;
        uint32_t objectiveId = 0;
    };

    CMsnStateTestMaps m_maps;
    COblTestEvents m_events;
    COblFramesTestObjectives m_objectives;
    CDlTestDecoder m_decoder{&s_framesGlTexts};
    std::deque<Content::CQuestStep> m_stepDefs;
    std::vector<const void*> m_stepPointers;
    std::deque<CStep> m_steps;
    Content::CQuestGoal m_goal{};
    const void* m_goalPointer = nullptr;
    Content::CQuestDef m_questDef{};
    CharClient::CChCliTestQuest m_quest;
    CharClient::CChCliTestQuestMgr m_questMgr;
    std::vector<uint32_t> m_frames;
};

}  // namespace

TEST_F(OblFramesGlTest, QuestEventAndAnnouncement) {
    StartGame(std::vector<FrameReplayTestStep>(FRAMES_GL_FRAMES));
    TextSetDecoder(&m_decoder);
    FrameSetPosAndSize(m_screen, {0, 0}, {1024, 768});
    MsnSetMapSource(&m_maps);
    MsCliSetMapId(MSN_STATE_TEST_MAP_INSTANCE);
    BuildQuest();
    OblQuestFrameParams quest = {0, &m_quest};
    const float questBottom = Place(FrameCreate(m_screen, 0x30, 0x20005, OblQuestFrameProc, &quest), 740);

    COblTestEvent& event = m_events.Add(FRAMES_GL_EVENT);
    event.name = FramesGlLiteral(u"Wolves at the Mill");
    event.hasStatus = true;
    event.status = FramesGlLiteral(u"The pack circles the mill.");
    event.objectives = {812};
    m_objectives.Add(812)->name = FramesGlLiteral(u"Wolves slain");
    const uint32_t eventFrame = FrameCreate(m_screen, 0xB0, 0x10004, OblEventFrameProc, nullptr);
    CtlInstanceFromFrame<IEventFrame>(eventFrame)->SetEvent(FRAMES_GL_EVENT);
    const float eventBottom = Place(eventFrame, questBottom - 12);

    OblEventAnnouncement record;
    record.outcome = 1;
    record.amountA = 1250;
    record.amountB = 210;
    record.amountC = 3400;
    record.eventKey = FRAMES_GL_EVENT;
    const std::u16string name = event.name;
    record.eventName.Add(name.c_str(), unsigned(name.size() + 1));
    record.participationLevel = EVENT_PARTICIPATION_GOLD;
    const uint32_t announcement = FrameCreate(m_screen, 0x30, 2, OblEventCompleteFrameProc, &record);
    const float announcementTop = eventBottom - 40;
    Place(announcement, announcementTop);
    // The announcement has wiped in and the event's attention burst is over.
    for (int i = 0; i < 4; ++i)
        FrameSystemAdvance(0.5f, 0.5f, 0.5f);

    const std::string seen = CaptureWhenArtIn(FRAMES_GL_FRAMES);
    ASSERT_FALSE(seen.empty());
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    EXPECT_EQ(CtlReplayTestColourAt(seen, {1000, 10}), ground) << "nothing beside the column";
    EXPECT_NE(CtlReplayTestColourAt(seen, {FRAMES_GL_LEFT - 16, announcementTop - 50}), ground)
        << "the medal stands out of the box";
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) +
                                       "/Game/Ui/Widgets/ObjectiveList/Pictures/ObjectiveFrames.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, seen, 64, 40));
}
