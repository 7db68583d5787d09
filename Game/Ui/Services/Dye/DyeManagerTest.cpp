#include "Game/Ui/Services/Dye/DyeManager.h"

#include "Game/Ui/Services/Dye/DyeTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

// Writes every event it hears as a line; may leave while told.
class CDyeManagerTestListener final : public Ui::IDyeManagerNotify {
public:
    explicit CDyeManagerTestListener(Ui::IDyeManager& manager) : m_manager(manager) { manager.AddNotify(this); }
    ~CDyeManagerTestListener() { m_manager.RemoveNotify(this); }

    void OnCharacterAttached() override { heard.push_back("attached"); }
    void OnCharacterDetached() override { heard.push_back("detached"); }
    void OnRemoveModeBegin() override { heard.push_back("remove begin"); }
    void OnRemoveModeEnd() override { heard.push_back("remove end"); }
    void OnSelectedDyeChanged(const Content::IColorDef* newColor, const Content::IColorDef* oldColor) override {
        heard.push_back("selected " + Id(newColor) + " from " + Id(oldColor));
        if (leaveOnSelect)
            m_manager.RemoveNotify(this);
    }
    void OnSortModeChanged(uint32_t mode) override { heard.push_back("sort " + std::to_string(mode)); }
    void OnDyeManagerShutdown() override {
        heard.push_back("shutdown");
        m_manager.RemoveNotify(this);
    }

    std::vector<std::string> heard;
    bool leaveOnSelect = false;

private:
    static std::string Id(const Content::IColorDef* color) {
        return color ? std::to_string(color->GetDataId()) : "none";
    }
    Ui::IDyeManager& m_manager;
};

class DyeManagerTest : public CDyeTestBase {
protected:
    void TearDown() override {
        if (m_manager.GetFlags() & Ui::Dye::DYE_MANAGER_FLAG_INITIALIZED)
            m_manager.Shutdown();
        CDyeTestBase::TearDown();
    }
    Ui::Dye::CManager m_manager;
};

// The first unlocked dye is selected at start, the default colour never
// counts as unlocked, and with nothing else unlocked the default is chosen.
TEST_F(DyeManagerTest, StartSelectsTheFirstUnlockedDyeOrTheDefault) {
    const struct {
        std::initializer_list<uint32_t> unlocked;
        uint32_t selected;
        uint32_t count;
    } cases[] = {
        {{DYE_TEST_BLUE, DYE_TEST_RED}, DYE_TEST_BLUE, 2},
        {{DYE_TEST_DEFAULT, DYE_TEST_GOLD}, DYE_TEST_GOLD, 1},
        {{DYE_TEST_DEFAULT}, DYE_TEST_DEFAULT, 0},
        {{}, DYE_TEST_DEFAULT, 0},
    };
    for (const auto& c : cases) {
        Unlock(c.unlocked);
        Ui::Dye::CManager manager;
        manager.Initialize();
        EXPECT_EQ(manager.GetSelectedDye(), Color(c.selected)) << c.selected;
        const Content::IColorDef* unlocked[8] = {};
        EXPECT_EQ(manager.GetUnlockedDyes(unlocked, 8), c.count);
        EXPECT_EQ(manager.GetSortMode(), uint32_t(DYE_SORT_SET));
        manager.Shutdown();
    }
}

TEST_F(DyeManagerTest, UnlockedDyesStopAtMax) {
    Unlock({DYE_TEST_RED, DYE_TEST_BLUE, DYE_TEST_GREEN});
    const Content::IColorDef* unlocked[2] = {};
    ASSERT_EQ(m_manager.GetUnlockedDyes(unlocked, 2), 2u);
    EXPECT_EQ(unlocked[0], Color(DYE_TEST_RED));
    EXPECT_EQ(unlocked[1], Color(DYE_TEST_BLUE));
}

// Choosing a dye ends removal mode first; the change is told even when
// the dye stays; a listener may leave while told.
TEST_F(DyeManagerTest, SelectingEndsRemovalModeFirst) {
    m_manager.Initialize();
    CDyeManagerTestListener listener(m_manager);
    m_manager.BeginRemoveMode();
    m_manager.BeginRemoveMode();
    EXPECT_TRUE(m_manager.IsRemoveMode());
    m_manager.SetSelectedDye(Color(DYE_TEST_RED));
    m_manager.SetSelectedDye(Color(DYE_TEST_RED));
    EXPECT_FALSE(m_manager.IsRemoveMode());
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"remove begin", "remove end", "selected 2 from 1",
                                                        "selected 2 from 2"}));
    listener.leaveOnSelect = true;
    CDyeManagerTestListener second(m_manager);
    m_manager.SetSelectedDye(Color(DYE_TEST_BLUE));
    m_manager.SetSelectedDye(Color(DYE_TEST_GOLD));
    EXPECT_EQ(listener.heard.back(), "selected 3 from 2");
    EXPECT_EQ(second.heard, (std::vector<std::string>{"selected 3 from 2", "selected 5 from 3"}));
}

TEST_F(DyeManagerTest, SortModeIsToldOnlyWhenItChanges) {
    m_manager.Initialize();
    CDyeManagerTestListener listener(m_manager);
    m_manager.SetSortMode(DYE_SORT_SET);
    m_manager.SetSortMode(DYE_SORT_HUE);
    m_manager.SetSortMode(DYE_SORT_HUE);
    m_manager.EndRemoveMode();
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"sort 0"}));
}

// Nothing is attached without a character and composite; detaching then
// does nothing; unlocks are the attached character's only.
TEST_F(DyeManagerTest, AttachNeedsACharacterAndComposite) {
    m_manager.Initialize();
    CDyeManagerTestListener listener(m_manager);
    CAssertCatcher asserts;
    m_manager.AttachCharacter(nullptr, nullptr);
    EXPECT_TRUE(asserts.Saw("character"));
    EXPECT_TRUE(asserts.Saw("composite"));
    EXPECT_FALSE(m_manager.IsCharacterAttached());
    m_manager.DetachCharacter();
    EXPECT_TRUE(listener.heard.empty());
    Unlock({DYE_TEST_RED});
    EXPECT_FALSE(m_manager.IsDyeUnlocked(Color(DYE_TEST_RED)));
    EXPECT_TRUE(asserts.Saw("m_character"));
}

// At UI end the listeners are told and must leave; one that stays is
// named by the assertion and dropped, so the next start tells it nothing.
TEST_F(DyeManagerTest, ShutdownTellsAndDropsListeners) {
    m_manager.Initialize();
    CDyeManagerTestListener leaving(m_manager);
    struct CStaying final : Ui::IDyeManagerNotify {
        int told = 0;
        void OnSortModeChanged(uint32_t) override { ++told; }
    } staying;
    m_manager.AddNotify(&staying);
    CAssertCatcher asserts;
    m_manager.Shutdown();
    EXPECT_EQ(leaving.heard, (std::vector<std::string>{"shutdown"}));
    EXPECT_TRUE(asserts.Saw("m_notifyList.IsEmpty()"));
    m_manager.Initialize();
    m_manager.SetSortMode(DYE_SORT_HUE);
    EXPECT_EQ(staying.told, 0);
    m_manager.Initialize();
    EXPECT_TRUE(asserts.Saw("!m_flags.TestBit(FLAG_INITIALIZED)"));
}

}  // namespace

namespace {

class DyeManagerSceneTest : public CDyeTestDeviceBase {};

// The UI starts before the account's dyes are known. Once they are (the
// character attached, or the dyes arriving while attached) the default
// dye gives way to the first unlocked one; a dye the player picked stays,
// and so does removal mode.
TEST_F(DyeManagerSceneTest, FirstUnlockedDyeIsSelectedOnceTheDyesAreKnown) {
    const struct {
        const char* name;
        uint32_t picked;  // 0: none picked before attaching
        std::initializer_list<uint32_t> atAttach, later;
        uint32_t attached, afterwards;
    } cases[] = {
        {"known at attach", 0, {DYE_TEST_BLUE, DYE_TEST_RED}, {DYE_TEST_GOLD}, DYE_TEST_BLUE, DYE_TEST_BLUE},
        {"the default is not a dye to pick", 0, {DYE_TEST_DEFAULT, DYE_TEST_RED}, {}, DYE_TEST_RED, DYE_TEST_RED},
        {"arriving later", 0, {}, {DYE_TEST_GOLD, DYE_TEST_RED}, DYE_TEST_DEFAULT, DYE_TEST_GOLD},
        {"picked before", DYE_TEST_GREEN, {DYE_TEST_BLUE}, {DYE_TEST_GOLD}, DYE_TEST_GREEN, DYE_TEST_GREEN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Unlock({});
        CDyeTestWorld world;
        Ui::Dye::CManager manager;
        manager.Initialize();
        EXPECT_EQ(manager.GetSelectedDye(), Color(DYE_TEST_DEFAULT));
        if (c.picked)
            manager.SetSelectedDye(Color(c.picked));
        CDyeManagerTestListener listener(manager);
        Unlock(c.atAttach);
        manager.AttachCharacter(world.Character(), world.GetComposite());
        EXPECT_EQ(manager.GetSelectedDye(), Color(c.attached));
        std::vector<std::string> heard = {"attached"};
        if (c.attached != (c.picked ? c.picked : uint32_t(DYE_TEST_DEFAULT)))
            heard.push_back("selected " + std::to_string(c.attached) + " from 1");
        EXPECT_EQ(std::exchange(listener.heard, {}), heard);

        manager.BeginRemoveMode();
        Unlock(c.later);
        ASSERT_EQ(m_unlocks.listener, &manager);
        m_unlocks.listener->OnDyesChanged(world.Character());
        EXPECT_EQ(manager.GetSelectedDye(), Color(c.afterwards));
        EXPECT_TRUE(manager.IsRemoveMode());
        manager.DetachCharacter();
        EXPECT_EQ(m_unlocks.listener, nullptr);
        manager.Shutdown();
    }
}

}  // namespace
