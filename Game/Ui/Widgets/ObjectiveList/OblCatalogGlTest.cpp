// The objective tracker on EGL with the demonstration content's art, in
// the top right corner of a 1024 x 768 screen: the player's story quest,
// a task region with the player in one sub-region, an event the player
// takes part in with a counter, and the announcement of that event's
// result, over the background revealed as far as the entries reach.
// Texts come from the client's English table, the test's names from its
// own.

#include "Game/Objective/Cli/ObCliContextInt.h"
#include "Game/Ui/Controls/CtlDataLinkTextTestUtil.h"
#include "Game/Objective/Cli/ObCliCounter.h"
#include "Game/Ui/Widgets/AgentStatus/AsGlTestUtil.h"
#include "Game/Ui/Widgets/ObjectiveList/OblCatalog.h"
#include "Game/Ui/Widgets/ObjectiveList/OblTrackerTestUtil.h"
#include "Tests/TestPicture.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t OBL_CATALOG_GL_FRAMES = 6;
constexpr uint32_t OBL_CATALOG_GL_EVENT = 31;
constexpr uint32_t OBL_CATALOG_GL_EVENT_COUNTER = 3101;
constexpr uint32_t OBL_CATALOG_GL_TASK_COUNTER = 3102;
constexpr uint32_t OBL_CATALOG_GL_REGION = 100;

// The content's texts: the task's objective, the quest's name, goal and
// step, the counters' names.
const DlTestTexts s_catalogGlTexts = {
    {71001, u"Help the farmers of the valley"},
    {71010, u"A Clean Yard"},
    {71011, u"The keep's yard is full of rubble left by the raid."},
    {71012, u"Sweep the yard"},
    {71020, u"Wolves driven off"},
    {71021, u"Fields tended"},
};

// A coded text of a literal, as the server sends names.
std::u16string CatalogGlLiteral(const char16_t* literal) {
    return TextFormat(46378, TEXT_PARAM_LITERAL1, literal, TEXT_PARAM_END);
}

class OblCatalogGlTest : public CAsDemoArtGlTest {
protected:
    void ReleaseResources() override {
        if (m_catalog)
            FrameDestroy(std::exchange(m_catalog, 0));
        if (m_started) {
            ObjectiveClient::ObCliContextOwn()->Clear();
            m_world.Stop();
            m_started = false;
        }
        CAsDemoArtGlTest::ReleaseResources();
    }
    void Start() {
        StartGame(std::vector<FrameReplayTestStep>(OBL_CATALOG_GL_FRAMES));
        TextSetDecoder(&m_decoder);
        ASSERT_TRUE(m_world.Start());
        m_started = true;
        FrameSetPosAndSize(m_screen, {0, 0}, {1024, 768});
        // The objectives: the event's counter and the task's.
        ObjectiveClient::CContext* objectives = ObjectiveClient::ObCliContextOwn();
        for (const uint32_t id : {OBL_CATALOG_GL_EVENT_COUNTER, OBL_CATALOG_GL_TASK_COUNTER}) {
            // A counter's name is a short coded text (at most 7 words).
            const uint32_t name = id == OBL_CATALOG_GL_EVENT_COUNTER ? 71020 : 71021;
            auto* counter = new ObjectiveClient::CObjectiveCounter(id, TextGetCoded(name), 0, 5, 0, 0);
            objectives->AddObjective(counter);
            counter->SetCount(2);
        }
        ASSERT_EQ(m_world.Tasks()->AddRegion(OBL_CATALOG_GL_REGION, 0), nullptr);
        ASSERT_EQ(m_world.Tasks()->AddSubRegion(OBL_CATALOG_GL_REGION, OBL_CATALOG_GL_TASK_COUNTER, u"T",
                                                u"long", OBL_TRACKER_TEST_TASK_FARM),
                  nullptr);
        ASSERT_EQ(m_world.Tasks()->SetSubRegionFlag(OBL_CATALOG_GL_REGION, OBL_TRACKER_TEST_TASK_FARM), nullptr);
        COblTrackerEvent* event =
            m_world.m_events.Add(OBL_CATALOG_GL_EVENT, CatalogGlLiteral(u"Wolves at the Mill"));
        event->active = true;
        event->state = EventClient::EVENT_STATE_ACTIVE;
        event->objectives.push_back(OBL_CATALOG_GL_EVENT_COUNTER);
        m_world.AnnounceQuest();
        m_catalog = ObjectiveListCatalogCreate(m_screen, 18);
        ASSERT_TRUE(m_catalog);
        // The event's result, then the word that it may show.
        m_world.m_events.Tell([](EventClient::IEventBroadcastNotify* notify) {
            notify->OnEventAnnouncement(OBL_CATALOG_GL_EVENT, 120, 30, 40, 3, 1);
        });
        m_world.m_events.Tell(
            [](EventClient::IEventBroadcastNotify* notify) { notify->OnEventNotice(OBL_CATALOG_GL_EVENT); });
        // The scene places the tracker as it grows; the background follows.
        for (int i = 0; i < 12; ++i) {
            ObjectiveListCatalogPlace(m_catalog, {0, 0, 1024, 768});
            FrameSystemAdvance(0.25f, 0.25f, 0.25f);
        }
    }

    COblTrackerTestWorld m_world;
    CDlTestDecoder m_decoder{&s_catalogGlTexts};
    uint32_t m_catalog = 0;
    bool m_started = false;
};

}  // namespace

TEST_F(OblCatalogGlTest, AQuestATaskAnEventAndItsAnnouncement) {
    Start();
    auto* catalog = CtlInstanceFromFrame<Ui::ObjectiveList::IObjectiveListCatalogFrame>(m_catalog);
    ASSERT_TRUE(FrameGetChild(m_catalog, Ui::ObjectiveList::CATALOG_CHILD_OWN_QUEST));
    ASSERT_TRUE(FrameGetChild(m_catalog, catalog->FindTaskRegionCode(OBL_CATALOG_GL_REGION)));
    ASSERT_TRUE(FrameGetChild(m_catalog, catalog->FindEventCode(OBL_CATALOG_GL_EVENT)));
    ASSERT_TRUE(FrameGetChild(m_catalog, Ui::ObjectiveList::CATALOG_CHILD_ANNOUNCEMENT));
    const Vec2 background = catalog->GetBackground();
    EXPECT_GT(background.y, 0);
    EXPECT_FLOAT_EQ(background.x, background.y) << "the background settled";
    const std::string seen = CaptureWhenArtIn(OBL_CATALOG_GL_FRAMES);
    ASSERT_FALSE(seen.empty());
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    const FrameRect rect = FrameGetRect(m_catalog);
    EXPECT_EQ(CtlReplayTestColourAt(seen, {10, 10}), ground) << "nothing at the far corner";
    EXPECT_NE(CtlReplayTestColourAt(seen, {1024 - 20, rect.y1 - 15}), ground) << "the background at the top";
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/ObjectiveList/Pictures/Tracker.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, seen, 64, 40));
}
