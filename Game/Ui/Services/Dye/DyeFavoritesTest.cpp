/*
 * Checks CFavorites against the stored preference values: a case changes the list through the
 * object, or writes the four places directly, and then compares the places, the answers and, where
 * they matter, the notices. A stub manager answers whether a colour is unlocked from the fixture's
 * own unlocks. A listener turns each notice into a line of text, so the order of removals and
 * additions can be compared too.
 */
#include "Game/Ui/Services/Dye/DyeFavorites.h"

#include "Game/Ui/Services/Dye/DyeTestUtil.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A dye manager whose attached character has the test's unlocks.
class CDyeFavoritesTestManager final : public Ui::IDyeManager {
public:
    explicit CDyeFavoritesTestManager(CDyeTestUnlocks& unlocks) : m_unlocks(unlocks) {}
    Ui::IDyeFavorites* GetFavorites() override { return nullptr; }
    const Ui::IDyeFavorites* GetFavorites() const override { return nullptr; }
    Ui::IDyeLayout* GetLayout() override { return nullptr; }
    const Ui::IDyeLayout* GetLayout() const override { return nullptr; }
    uint32_t GetUnlockedDyes(const Content::IColorDef**, uint32_t) const override { return 0; }
    const Content::IColorDef* GetSelectedDye() const override { return nullptr; }
    CharClient::CCharacter* GetCharacter() const override { return nullptr; }
    IComposite* GetComposite() const override { return nullptr; }
    uint32_t GetSortMode() const override { return 0; }
    bool IsRemoveMode() const override { return false; }
    bool IsCharacterAttached() const override { return true; }
    // The one answer taken from the test's data; with the attached flag fixed at true, it alone
    // decides whether a colour may be added.
    bool IsDyeUnlocked(const Content::IColorDef* color) const override { return m_unlocks.IsDyeUnlocked(color); }
    void AttachCharacter(CharClient::CCharacter*, IComposite*) override {}
    void DetachCharacter() override {}
    void BeginRemoveMode() override {}
    void EndRemoveMode() override {}
    void SetSelectedDye(const Content::IColorDef*) override {}
    void SetSortMode(uint32_t) override {}
    void Initialize() override {}
    void Shutdown() override {}
    void AddNotify(Ui::IDyeManagerNotify*) override {}
    void RemoveNotify(Ui::IDyeManagerNotify*) override {}

private:
    // Held by reference, so colours unlocked in SetUp, after this manager is built, still count.
    CDyeTestUnlocks& m_unlocks;
};

// Keeps the notices in the order they came. Both handlers read the colour's id, so a notice must
// carry a colour.
class CDyeFavoritesTestListener final : public Ui::IDyeFavoritesNotify {
public:
    void OnFavoriteAdded(const Content::IColorDef* color) override {
        heard.push_back("added " + std::to_string(color->GetDataId()));
    }
    void OnFavoriteRemoved(const Content::IColorDef* color) override {
        heard.push_back("removed " + std::to_string(color->GetDataId()));
    }
    std::vector<std::string> heard;
};

class DyeFavoritesTest : public CDyeTestBase {
protected:
    void SetUp() override {
        CDyeTestBase::SetUp();
        // DYE_TEST_DEFAULT is left out on purpose of this list: the toggle case uses it as its
        // locked colour.
        Unlock({DYE_TEST_RED, DYE_TEST_BLUE, DYE_TEST_GREEN, DYE_TEST_GOLD, DYE_TEST_BLACK});
        m_favorites.AddNotify(&m_listener);
    }
    void TearDown() override {
        // The listener is declared after the favourites and so destroyed before them; it has to
        // leave the list first.
        m_favorites.RemoveNotify(&m_listener);
        CDyeTestBase::TearDown();
    }
    static std::vector<int32_t> Stored() {
        std::vector<int32_t> ids;
        for (uint32_t place = 0; place < Ui::DYE_FAVORITES_MAX; ++place)
            ids.push_back(PrefGetValue(Ui::DYE_FAVORITES_FIRST_PREF + place));
        return ids;
    }
    // Writes past the favourites, so no notice is heard. Every place is overwritten, which is why
    // ids must hold four values.
    static void Store(std::vector<int32_t> ids) {
        for (uint32_t place = 0; place < Ui::DYE_FAVORITES_MAX; ++place)
            PrefSetValue(Ui::DYE_FAVORITES_FIRST_PREF + place, ids[place]);
    }
    // Adds in the order given, so the last id ends up newest: 2, 3, 4 is stored as 4, 3, 2, 0.
    void Add(std::initializer_list<uint32_t> ids) {
        for (uint32_t id : ids)
            m_favorites.AddFavorite(Color(id));
    }

    CDyeFavoritesTestManager m_manager{m_unlocks};
    Ui::Dye::CFavorites m_favorites{m_manager};
    CDyeFavoritesTestListener m_listener;
};

// The newest favourite is value 11; a fifth pushes the oldest out with a
// removal notice before the new one is announced.
TEST_F(DyeFavoritesTest, AFifthFavouriteDropsTheOldest) {
    Add({DYE_TEST_RED, DYE_TEST_BLUE, DYE_TEST_GREEN, DYE_TEST_GOLD});
    EXPECT_EQ(Stored(), (std::vector<int32_t>{5, 4, 3, 2}));
    // Forgets the first four additions, so the comparison below sees the fifth one's notices
    // alone.
    m_listener.heard.clear();
    Add({DYE_TEST_BLACK});
    EXPECT_EQ(Stored(), (std::vector<int32_t>{6, 5, 4, 3}));
    EXPECT_EQ(m_listener.heard, (std::vector<std::string>{"removed 2", "added 6"}));
    const Content::IColorDef* read[4] = {};
    ASSERT_EQ(m_favorites.GetFavoriteDyes(read, 4), 4u);
    EXPECT_EQ(read[0], Color(DYE_TEST_BLACK));
    EXPECT_EQ(read[3], Color(DYE_TEST_BLUE));
    // With four favourites stored, max alone limits the count here.
    EXPECT_EQ(m_favorites.GetFavoriteDyes(read, 2), 2u);
}

TEST_F(DyeFavoritesTest, RemovingMovesTheLaterOnesUp) {
    Add({DYE_TEST_RED, DYE_TEST_BLUE, DYE_TEST_GREEN});
    m_favorites.RemoveFavorite(Color(DYE_TEST_BLUE));
    EXPECT_EQ(Stored(), (std::vector<int32_t>{4, 2, 0, 0}));
    // Gold is unlocked but not listed, so nothing moves. The last notice is still blue's; one for
    // gold would read "removed 5".
    m_favorites.RemoveFavorite(Color(DYE_TEST_GOLD));
    EXPECT_EQ(Stored(), (std::vector<int32_t>{4, 2, 0, 0}));
    EXPECT_EQ(m_listener.heard.back(), "removed 3");
}

// Toggling never lists a colour twice (adding does) and does nothing for a
// locked colour.
TEST_F(DyeFavoritesTest, ToggleAddsRemovesAndRefusesLockedColours) {
    // The steps share one list and build on each other: the second red finds itself at place 1,
    // behind blue, and is taken out.
    const struct {
        uint32_t id;
        bool result;
        std::vector<int32_t> stored;
    } steps[] = {
        {DYE_TEST_RED, true, {2, 0, 0, 0}},
        {DYE_TEST_BLUE, true, {3, 2, 0, 0}},
        {DYE_TEST_RED, false, {3, 0, 0, 0}},
        {DYE_TEST_DEFAULT, false, {3, 0, 0, 0}},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(m_favorites.ToggleFavorite(Color(step.id)), step.result) << step.id;
        EXPECT_EQ(Stored(), step.stored) << step.id;
    }
    EXPECT_TRUE(m_favorites.IsFavorite(Color(DYE_TEST_BLUE)));
    EXPECT_FALSE(m_favorites.IsFavorite(Color(DYE_TEST_RED)));
    Add({DYE_TEST_BLUE});
    EXPECT_EQ(Stored(), (std::vector<int32_t>{3, 3, 0, 0}));
    Add({DYE_TEST_DEFAULT});
    EXPECT_EQ(Stored(), (std::vector<int32_t>{3, 3, 0, 0}));
}

// The stored ids come from the preference file: an id that names no
// colour is never answered, the first empty place ends the list, and the
// next change drops what names no colour, with a Debug line.
TEST_F(DyeFavoritesTest, StoredIdsThatNameNoColourAreDropped) {
    // Places 1 and 2 name no colour but are not empty, so reading goes on past them and reaches
    // the 3 at the end.
    Store({2, 777, -4, 3});
    const Content::IColorDef* read[4] = {};
    ASSERT_EQ(m_favorites.GetFavoriteDyes(read, 4), 2u);
    EXPECT_EQ(read[0], Color(DYE_TEST_RED));
    EXPECT_EQ(read[1], Color(DYE_TEST_BLUE));
    EXPECT_FALSE(m_favorites.IsEmpty());
    CLogCatcher log;
    // The two bad ids go before gold is put in front, leaving 5, 2, 3. Three fit, so no real
    // favourite falls out, and each dropped id accounts for one Debug line.
    Add({DYE_TEST_GOLD});
    EXPECT_EQ(Stored(), (std::vector<int32_t>{5, 2, 3, 0}));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_DEBUG).size(), 2u);
    // The 2 stands behind an empty first place and is never reached.
    Store({0, 2, 0, 0});
    EXPECT_TRUE(m_favorites.IsEmpty());
    Store({777, 0, 0, 0});
    EXPECT_TRUE(m_favorites.IsEmpty());
}

}  // namespace
