#include "Game/Ui/Scenes/Gameplay/GpDownedManager.h"

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameInt.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Ui::Gameplay;

// The bases are not zero, so a child or timer used without its base would not be found.
constexpr uint32_t DOWNED_TEST_CHILD_FIRST = 700;
constexpr uint32_t DOWNED_TEST_TIMER_FIRST = 40;

// What the children and the screen effect were told, in order.
std::vector<std::string> s_downedTestLog;

class CDownedTestEffect final : public IDownedScreenEffect {
public:
    void FilterOn(const DownedFilterSet& set, float seconds) override {
        // Seconds are logged as whole milliseconds, which keeps the text exact: the default of 1.0
        // reads "in 1000".
        s_downedTestLog.push_back("filter " + std::to_string(set.red) + " " + std::to_string(set.green) + " " +
                                  std::to_string(set.blue) + " in " + std::to_string(int(seconds * 1000)));
    }
    void FilterOff(float seconds) override { s_downedTestLog.push_back("off in " + std::to_string(int(seconds * 1000))); }
};

// A stand-in child that notes its creation (with its style and whether it
// got the character) and each refresh.
template <uint32_t Index>
class CDownedTestChild final : public TCtlInstance<CDownedTestChild<Index>> {
public:
    void OnCreate(const void* param) {
        // The mask of all ones asks for every style bit, so an unexpected extra style changes the
        // number in the log. A null param means the manager passed no character record.
        s_downedTestLog.push_back("create " + std::to_string(Index) + " style " +
                                  std::to_string(FrameTestStyles(this->ThisFrame(), ~0u)) + (param ? " character" : ""));
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // A fixed size of 100 by 20, from which the layout test works out its positions.
        msg->answer[0] = 100;
        msg->answer[1] = 20;
    }
    void OnControlMsg(const FrameMsgHdr& hdr, void*, void*) {
        s_downedTestLog.push_back("refresh " + std::to_string(Index) + " msg " + std::to_string(hdr.msgId));
    }
};

// A frame procedure carries no child index of its own, so each index gets its own function through
// the template.
template <uint32_t Index>
void DownedTestChildProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CDownedTestChild<Index>>::FrameProc(hdr, param, out);
}

// Listed by index, as the manager picks the procedure by child number; the number in the log is
// therefore the DOWNED_CHILD_ value.
constexpr DownedChildProcs kDownedTestProcs = {{DownedTestChildProc<0>, DownedTestChildProc<1>, DownedTestChildProc<2>,
                                                DownedTestChildProc<3>, DownedTestChildProc<4>,
                                                DownedTestChildProc<5>}};

void DownedTestSceneProc(const FrameMsgHdr* hdr, void* param, void* out) {
    FrameDefProc(hdr, param, out);
}

class GpDownedManagerTest : public testing::Test {
protected:
    void SetUp() override {
        FrameSystemStart(3);
        m_scene = FrameCreate(0, 0, 1, DownedTestSceneProc, nullptr);
        FrameSetPosAndSize(m_scene, {0, 0}, {1024, 768});
        // The log is shared by the whole process, so it is emptied before and after each test.
        s_downedTestLog.clear();
    }
    void TearDown() override {
        FrameSystemStop();
        s_downedTestLog.clear();
    }
    void Create(CDownedManager& manager) const {
        // Ten child codes, ten layers and three timers. Three is the smallest count accepted for
        // the two timers, because the manager asks for more than it uses.
        manager.OnCreate(m_scene, DOWNED_TEST_CHILD_FIRST, DOWNED_TEST_CHILD_FIRST + 10, 50, 60,
                         DOWNED_TEST_TIMER_FIRST, DOWNED_TEST_TIMER_FIRST + 3);
    }
    // The children that exist, in index order.
    std::vector<uint32_t> Children() const {
        std::vector<uint32_t> shown;
        for (uint32_t child = 0; child < DOWNED_CHILDREN; ++child) {
            // A child that is fading out still counts while its frame exists, so tests advance the
            // time before they compare.
            if (FrameGetChild(m_scene, DOWNED_TEST_CHILD_FIRST + child))
                shown.push_back(child);
        }
        return shown;
    }
    float Opacity(uint32_t child) const { return FrameGetOpacity(FrameGetChild(m_scene, DOWNED_TEST_CHILD_FIRST + child)); }
    static void Advance(float seconds) {
        // The time goes by in 20 small steps, as frames would bring it: Advance(1.0f) makes steps
        // of 0.05 seconds and outlasts the 0.5-second fades.
        for (int i = 0; i < 20; ++i)
            FrameSystemAdvance(seconds / 20, seconds / 20, seconds / 20);
    }
    // Hands out the log and leaves it empty, so the next call returns just what came after this
    // one.
    static std::vector<std::string> Take() { return std::exchange(s_downedTestLog, {}); }

    uint32_t m_scene = 0;
    // Belongs to the fixture, so it outlives the managers of the test bodies, which still use it
    // in their destructors.
    CDownedTestEffect m_effect;
};

using Character = CharClient::CCharacter;
void DownedTestDown(Character* c) {
    // The life state is set before the notification, so a handler that asks the character gets the
    // new state. The two helpers below keep the same order.
    c->SetLifeState(CharClient::CHAR_LIFE_DOWNED);
    c->Notify(&CharClient::ICharacterNotify::OnDowned, CharClient::CharacterLifeEvent{});
}
void DownedTestDie(Character* c) {
    c->SetLifeState(CharClient::CHAR_LIFE_DEAD);
    c->Notify(&CharClient::ICharacterNotify::OnDeath, CharClient::CharacterLifeEvent{});
}
void DownedTestRally(Character* c, uint8_t kind) {
    c->SetLifeState(CharClient::CHAR_LIFE_ALIVE);
    // The previous life state is the same in each case, even for a character that was dead; the
    // manager does not read that argument.
    c->Notify(&CharClient::ICharacterNotify::OnRally, uint32_t(CharClient::CHAR_LIFE_DOWNED), kind);
}

// One scenario: the life state the manager finds at create, the events that follow, and what has
// to come of both.
struct DownedStateCase {
    const char* name;
    uint32_t lifeAtCreate;
    std::function<void(CDownedManager&, Character*)> events;
    uint32_t state;
    std::vector<uint32_t> children;  // once every fade is done
    std::vector<std::string> log;
};

}  // namespace

// The states the character's events lead to, the children each shows and
// the filters: the state table's rows as the events reach them.
TEST_F(GpDownedManagerTest, EventsLeadThroughTheStatesWithTheirChildrenAndFilters) {
    const auto none = [](CDownedManager&, Character*) {};
    // Each expected log starts with the lines of OnCreate, as nothing is taken out in between. A
    // character downed at create thus begins with the filter and children 1 and 5 before its
    // events add more.
    const std::vector<DownedStateCase> cases = {
        {"alive at create", CharClient::CHAR_LIFE_ALIVE, none, UI_STATE_ALIVE, {}, {}},
        {"downed at create", CharClient::CHAR_LIFE_DOWNED, none, UI_STATE_DOWNED, {1, 5},
         {"filter 0 0 192 in 1000", "create 1 style 16 character", "create 5 style 16 character"}},
        {"defeated at create", CharClient::CHAR_LIFE_DEAD, none, UI_STATE_DEFEATED, {1, 3},
         {"filter 255 244 231 in 1000", "create 1 style 16 character", "create 3 style 16"}},
        {"going downed: the banner", CharClient::CHAR_LIFE_ALIVE,
         [](CDownedManager&, Character* c) { DownedTestDown(c); }, UI_STATE_GOING_DOWNED, {0},
         {"filter 0 0 192 in 1000", "create 0 style 16"}},
        {"the banner's timer: downed", CharClient::CHAR_LIFE_ALIVE,
         [](CDownedManager& m, Character* c) {
             DownedTestDown(c);
             // Stands for the scene passing on the expired timer. The row to downed does not hide
             // the banner, so child 0 is still expected next to 1 and 5.
             EXPECT_TRUE(m.OnTimer(DOWNED_TEST_TIMER_FIRST + DOWNED_TIMER_GOING_DOWNED));
         },
         UI_STATE_DOWNED, {0, 1, 5},
         {"filter 0 0 192 in 1000", "create 0 style 16", "create 1 style 16 character",
          "create 5 style 16 character"}},
        {"downed, then rallied: the rally banner, the bars go", CharClient::CHAR_LIFE_DOWNED,
         [](CDownedManager&, Character* c) { DownedTestRally(c, DOWNED_RALLY_KIND_RALLY); }, UI_STATE_ALIVE, {4},
         {"filter 0 0 192 in 1000", "create 1 style 16 character", "create 5 style 16 character",
          "create 4 style 16", "off in 1000"}},
        {"downed, then respawned (kind 0): no rally banner", CharClient::CHAR_LIFE_DEAD,
         [](CDownedManager&, Character* c) { DownedTestRally(c, 0); }, UI_STATE_ALIVE, {},
         {"filter 255 244 231 in 1000", "create 1 style 16 character", "create 3 style 16", "off in 1000"}},
        {"the banner, then defeated", CharClient::CHAR_LIFE_ALIVE,
         [](CDownedManager&, Character* c) {
             // The death comes before the timer, so this row has to kill the timer and hide the
             // banner: child 0 is in the log but not among the children at the end.
             DownedTestDown(c);
             DownedTestDie(c);
         },
         UI_STATE_DEFEATED, {1, 3},
         {"filter 0 0 192 in 1000", "create 0 style 16", "filter 255 244 231 in 1000",
          "create 1 style 16 character", "create 3 style 16"}},
        {"downed, then defeated: the skill bar goes, the respawn button comes", CharClient::CHAR_LIFE_DOWNED,
         [](CDownedManager&, Character* c) { DownedTestDie(c); }, UI_STATE_DEFEATED, {1, 3},
         {"filter 0 0 192 in 1000", "create 1 style 16 character", "create 5 style 16 character",
          "filter 255 244 231 in 1000", "create 3 style 16"}},
        {"alive, then defeated at once", CharClient::CHAR_LIFE_ALIVE,
         [](CDownedManager&, Character* c) { DownedTestDie(c); }, UI_STATE_DEFEATED, {1, 3},
         {"filter 255 244 231 in 1000", "create 1 style 16 character", "create 3 style 16"}},
        {"the spirit walk and out of it while dead", CharClient::CHAR_LIFE_ALIVE,
         [](CDownedManager& m, Character* c) {
             m.OnProfessionStateChanged(c, 0, DOWNED_PROFESSION_STATE_SPIRIT_WALK);
             // Sets the life state without a death notification, so the move to defeated can come
             // only from the profession change on the next line.
             c->SetLifeState(CharClient::CHAR_LIFE_DEAD);
             m.OnProfessionStateChanged(c, DOWNED_PROFESSION_STATE_SPIRIT_WALK, 0);
         },
         UI_STATE_DEFEATED, {1, 3},
         {"filter 0 175 0 in 1000", "create 2 style 16 character", "create 5 style 16 character",
          "filter 255 244 231 in 1000", "create 1 style 16 character", "create 3 style 16"}},
        {"out of the spirit walk while alive", CharClient::CHAR_LIFE_ALIVE,
         [](CDownedManager& m, Character* c) {
             // Goes from alive straight to the spirit walk, without its banner; children 2 and 5
             // are therefore shown at once.
             m.OnProfessionStateChanged(c, 0, DOWNED_PROFESSION_STATE_SPIRIT_WALK);
             m.OnProfessionStateChanged(c, DOWNED_PROFESSION_STATE_SPIRIT_WALK, 0);
         },
         UI_STATE_ALIVE, {},
         {"filter 0 175 0 in 1000", "create 2 style 16 character", "create 5 style 16 character", "off in 1000"}},
        {"a second downed event while going downed changes nothing", CharClient::CHAR_LIFE_ALIVE,
         [](CDownedManager&, Character* c) {
             // The second event asks for the state already entered and returns before the table is
             // searched, so the filter and the banner appear once in the log.
             DownedTestDown(c);
             DownedTestDown(c);
         },
         UI_STATE_GOING_DOWNED, {0}, {"filter 0 0 192 in 1000", "create 0 style 16"}},
    };
    for (const DownedStateCase& c : cases) {
        SCOPED_TRACE(c.name);
        CAssertCatcher asserts;
        s_downedTestLog.clear();
        {
            // The inner block ends the manager before the log is read again below. The character
            // is declared first and so destroyed last, which lets the manager unregister from a
            // character that still exists.
            ChCliTest::CChCliTestControlled controlled;
            controlled.Get()->SetLifeState(c.lifeAtCreate);
            CDownedManager manager(&m_effect, kDownedTestProcs);
            Create(manager);
            c.events(manager, controlled.Get());
            EXPECT_EQ(manager.GetState(), c.state);
            // One second is longer than the hide fades of 0.5 and 0.25 seconds, so hidden children
            // have been destroyed before they are counted.
            Advance(1.0f);
            EXPECT_EQ(Children(), c.children);
            EXPECT_EQ(Take(), c.log);
        }
        // This line comes from the destructor, which switches the filter off at once even in a
        // case that never switched it on.
        EXPECT_EQ(Take(), std::vector<std::string>{"off in 0"}) << "leaving never leaves the filter on";
        EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
        // The children belong to the scene and outlive the manager. Left in place, they would be
        // refreshed in the next case and its creation lines would be missing.
        FrameDestroyChildren(m_scene);
    }
}

// Children entering a state from another fade in from 0; entering the
// scene in a state shows them at once; a child that exists is refreshed
// with message 72 instead of being made again.
TEST_F(GpDownedManagerTest, ChildrenFadeInOrShowAtOnceAndAreRefreshedWhenThere) {
    ChCliTest::CChCliTestControlled controlled;
    // Dead at create leads from no state to defeated, a row that shows its children without a
    // fade, so both are fully opaque before any time passes.
    controlled.Get()->SetLifeState(CharClient::CHAR_LIFE_DEAD);
    {
        CDownedManager manager(&m_effect, kDownedTestProcs);
        Create(manager);
        EXPECT_FLOAT_EQ(Opacity(DOWNED_CHILD_HEALTH_BAR), 1.0f);
        EXPECT_FLOAT_EQ(Opacity(DOWNED_CHILD_RALLY), 1.0f);
    }
    // Clears the first manager's frames so that the second one creates its own.
    FrameDestroyChildren(m_scene);
    controlled.Get()->SetLifeState(CharClient::CHAR_LIFE_DOWNED);
    CDownedManager manager(&m_effect, kDownedTestProcs);
    Create(manager);
    // Drops the lines of entering downed; the comparison below then covers the death alone.
    Take();
    DownedTestDie(controlled.Get());
    // Checked before any time passes. The rally child is new in this state and starts its fade at
    // 0, while the health bar was already there and gets neither a creation nor a refresh line.
    EXPECT_FLOAT_EQ(Opacity(DOWNED_CHILD_RALLY), 0.0f) << "fading in";
    EXPECT_EQ(Take(), (std::vector<std::string>{"filter 255 244 231 in 1000", "create 3 style 16"}));
    Advance(1.0f);
    EXPECT_FLOAT_EQ(Opacity(DOWNED_CHILD_RALLY), 1.0f);
    // Rallied, then down and out again before the bar's fade ended.
    DownedTestRally(controlled.Get(), DOWNED_RALLY_KIND_RALLY);
    // The state is already alive, so the second rally runs no step and logs no second "off"; only
    // the banner, shown outside the table, is refreshed.
    DownedTestRally(controlled.Get(), DOWNED_RALLY_KIND_RALLY);
    EXPECT_EQ(Take(), (std::vector<std::string>{"create 4 style 16", "off in 1000", "refresh 4 msg 72"}));
}

// The layout centres each child on the scene, its bottom edge its lift
// above the scene's bottom.
TEST_F(GpDownedManagerTest, TheLayoutCentresTheChildrenAboveTheBottomEdge) {
    ChCliTest::CChCliTestControlled controlled;
    // Defeated shows two children with different lifts, so a mix-up of the lifts would be noticed.
    controlled.Get()->SetLifeState(CharClient::CHAR_LIFE_DEAD);
    CDownedManager manager(&m_effect, kDownedTestProcs);
    Create(manager);
    // Both children are 100 wide, so x is 1024 / 2 - 100 / 2 = 462; y is the child's lift, 160 for
    // the health bar and 100 for the rally child.
    manager.Layout({0, 0, 1024, 768});
    const struct {
        uint32_t child;
        Vec2 position;
    } cases[] = {{DOWNED_CHILD_HEALTH_BAR, {462, 160}}, {DOWNED_CHILD_RALLY, {462, 100}}};
    for (const auto& c : cases) {
        const uint32_t frame = FrameGetChild(m_scene, DOWNED_TEST_CHILD_FIRST + c.child);
        // Stops the test here if the child is missing, since the reads below need a frame.
        ASSERT_TRUE(frame);
        EXPECT_EQ(FrameGetPosition(frame).x, c.position.x) << c.child;
        EXPECT_EQ(FrameGetPosition(frame).y, c.position.y) << c.child;
        EXPECT_EQ(FrameGetSize(frame).x, 100.0f) << c.child;
    }
}

// A pair of states the table does not hold (the new controlled character
// downed while alive shown; a downed event while downed) is one Error line
// and changes nothing: no assertion, the state and the children stay.
TEST_F(GpDownedManagerTest, AnInvalidTransitionIsOneErrorLineAndChangesNothing) {
    const struct {
        const char* name;
        uint32_t lifeAtCreate;
        std::function<void(Character*)> event;
        uint32_t state;
        std::u16string error;
    } cases[] = {
        {"a new controlled character that is not alive", CharClient::CHAR_LIFE_ALIVE,
         [](Character*) {}, UI_STATE_ALIVE, u"Invalid state transition: 0 -> 2"},
        {"downed while downed", CharClient::CHAR_LIFE_DOWNED, [](Character* c) { DownedTestDown(c); },
         UI_STATE_DOWNED, u"Invalid state transition: 2 -> 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the case before left under the scene, so that the children counted belong
        // to this case.
        FrameDestroyChildren(m_scene);
        ChCliTest::CChCliTestControlled first(nullptr, 1);
        first.Get()->SetLifeState(c.lifeAtCreate);
        CDownedManager manager(&m_effect, kDownedTestProcs);
        Create(manager);
        // Taken after create and compared at the end: the refused transition must neither add nor
        // remove a child.
        const std::vector<uint32_t> children = Children();
        Take();
        // The catchers start after create, so what they count comes from the event under test.
        CAssertCatcher asserts;
        CLogCatcher log;
        std::unique_ptr<ChCliTest::CChCliTestControlled> second;
        if (c.lifeAtCreate == CharClient::CHAR_LIFE_ALIVE) {
            // Creating a second controlled character makes the manager follow it, while the state
            // stays alive.
            second = std::make_unique<ChCliTest::CChCliTestControlled>(nullptr, 2);
            // In the call below the same character is passed as the old one, because the manager
            // already follows it; that keeps its assertion about the old character true. The
            // character is not alive, so downed is asked for and alive to downed has no row.
            second->Get()->SetLifeState(CharClient::CHAR_LIFE_DOWNED);
            // The context told the manager before the life state was set:
            // tell it again with the downed character.
            manager.OnControlledCharacterChanged(second->Get());
        } else {
            // The manager is already downed, and the only way into going downed is from alive, so
            // the pair 2 -> 1 is refused.
            c.event(first.Get());
        }
        const std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], c.error);
        EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
        EXPECT_EQ(manager.GetState(), c.state);
        EXPECT_EQ(Children(), children);
        EXPECT_TRUE(Take().empty()) << "no filter, no child";
    }
}

// Too few codes, layers or timers, or no scene: the manager asserts and
// stays out of the way.
TEST_F(GpDownedManagerTest, TooFewCodesAreAssertedAndTheManagerDoesNothing) {
    // Each row breaks one argument and keeps the rest valid. The terms sit exactly on the limit:
    // 706 - 700 gives 6 codes for 6 children, 56 - 50 gives 6 layers, 42 - 40 gives 2 timers, and
    // each range needs one more.
    const struct {
        uint32_t scene, childTerm, layerTerm, timerTerm;
        const char* assertion;
    } cases[] = {
        {0, 710, 60, 43, "sceneFrameId"},
        {1, 706, 60, 43, "CHILDREN < childCodeTerm - childCodeFirst"},
        {1, 710, 56, 43, "CHILDREN < layerTerm - layerFirst"},
        {1, 710, 60, 42, "TIMERS < timerTerm - timerFirst"},
    };
    ChCliTest::CChCliTestControlled controlled;
    // A dead character would lead a working manager to defeated with two children, so an empty
    // scene proves that create stopped early.
    controlled.Get()->SetLifeState(CharClient::CHAR_LIFE_DEAD);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.assertion);
        CAssertCatcher asserts;
        {
            CDownedManager manager(&m_effect, kDownedTestProcs);
            // The scene column is a flag: 1 stands for the fixture's scene, 0 for none.
            manager.OnCreate(c.scene ? m_scene : 0, DOWNED_TEST_CHILD_FIRST, c.childTerm, 50, c.layerTerm,
                             DOWNED_TEST_TIMER_FIRST, c.timerTerm);
            EXPECT_TRUE(asserts.Saw(c.assertion));
            EXPECT_EQ(manager.GetState(), UI_STATE_NONE);
            // The id would be the manager's own after a good create; without a scene it is
            // refused.
            EXPECT_FALSE(manager.OnTimer(DOWNED_TEST_TIMER_FIRST));
            // The manager never registered with the character, so this death must not reach it.
            DownedTestDie(controlled.Get());
        }
        EXPECT_TRUE(Children().empty());
        // Read after the manager is gone: without a scene its destructor does not touch the
        // effect, so even the usual "off in 0" is absent.
        EXPECT_TRUE(Take().empty());
    }
}

// Only the manager's two timers are its own; the scene keeps the others.
TEST_F(GpDownedManagerTest, OnlyItsOwnTimersAreTaken) {
    // No character is set up, so the manager enters alive without showing anything.
    CDownedManager manager(&m_effect, kDownedTestProcs);
    Create(manager);
    // The ids just below and just above the manager's pair, 39 and 42, and zero. They are refused
    // before the state is looked at, so no assertion catcher is needed yet.
    for (const uint32_t timer : {DOWNED_TEST_TIMER_FIRST - 1, DOWNED_TEST_TIMER_FIRST + 2, 0u})
        EXPECT_FALSE(manager.OnTimer(timer)) << timer;
    CAssertCatcher asserts;
    // The timer is the manager's but no banner is running: it is claimed and asserted, and the
    // state stays alive instead of moving to downed.
    EXPECT_TRUE(manager.OnTimer(DOWNED_TEST_TIMER_FIRST + DOWNED_TIMER_GOING_DOWNED));
    EXPECT_TRUE(asserts.Saw("m_state == UI_STATE_GOING_DOWNED"));
    EXPECT_EQ(manager.GetState(), UI_STATE_ALIVE);
}
