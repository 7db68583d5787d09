// The character select list against the game connection's character list:
// entries and free slots, the selection and what the scene hears of it,
// activation, the name look-ups and what an entry shows.

#include "Game/Ui/Widgets/CharSelect/CharSelectList.h"

#include "Engine/Frame/FrameContent.h"
#include "Game/Net/GcTransInt.h"
#include "Game/Ui/Services/Common/CommonLookup.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectListTestUtil.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectTestUtil.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"
#include "Services/File3/File.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// What the scene heard: "select <name>", "select none", "play", "create".
class CCharSelectListTestScene final : public Ui::ICharSelectListNotify {
public:
    void OnCharacterSelected(const GcCharacter* record) override {
        if (!record) {
            m_heard.push_back("select none");
            return;
        }
        std::string name = "select ";
        for (unsigned i = 0; i < GC_CHAR_NAME_CHARS && record->name[i]; ++i)
            name += char(record->name[i]);
        m_heard.push_back(name);
    }
    void OnCharacterActivated(bool hasSelection) override { m_heard.push_back(hasSelection ? "play" : "create"); }
    std::vector<std::string> Take() { return std::exchange(m_heard, {}); }

    std::vector<std::string> m_heard;
};

struct CharSelectListTestCharacter {
    const char16_t* name;
    uint32_t listing;  // CHAR_SELECT_LISTED for a character the list shows
};

// The listing word of a character being deleted: its seconds left.
const uint32_t kBeingDeleted = 3600;

class CharSelectListTest : public CErrorTest {
protected:
    void SetUp() override {
        CErrorTest::SetUp();
        GcAccountReset();
        m_content.emplace();
        ASSERT_TRUE(m_content->Loaded());
    }
    void TearDown() override {
        if (FrameIsValid(m_list))
            FrameDestroy(m_list);
        m_content.reset();
        GcAccountReset();
        CErrorTest::TearDown();
    }
    // The account's characters (each a level 40 thief on map 15 unless
    // fields are given) and its extra character slots.
    static void SetAccount(const std::vector<CharSelectListTestCharacter>& characters, uint16_t extraSlots = 0,
                           const CharSelectSummaryFields& fields = CharSelectTestFields()) {
        const GcAccountRecord slots = {UI_ACCOUNT_FEATURE_CHARACTER_SLOTS, extraSlots, {}};
        GcAccountSetRecords(&slots, 1);
        for (size_t i = 0; i < characters.size(); ++i) {
            const GcCharacter record = CharSelectTestRecord(characters[i].name, fields);
            const uint8_t id[16] = {uint8_t(i + 1)};
            GcAccountStoreCharacter(record.name, id, 0, record.data, record.dataBytes);
            // A character being deleted has its time left in the listing word.
            GcCharacterFindOrAdd(record.name)->timerSeconds = characters[i].listing;
        }
    }
    void MakeList() {
        m_list = CharSelectListCreate(m_parent, &m_scene);
        FrameSetPosAndSize(m_list, {20, 300}, {900, 140});
        m_object = static_cast<Ui::CCharSelectList*>(CtlInstanceFromFrame<Ui::ICharSelectList>(m_list));
        m_object->Populate();
        Advance();
    }
    // The entries' names in grid order, "-" for an empty slot.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (uint32_t i = 0; const Ui::CCharSelectItem* entry = m_object->GetEntry(i); ++i) {
            std::string name;
            for (const char16_t* c = entry->GetName(); *c; ++c)
                name += char(*c);
            names.push_back(name.empty() ? "-" : name);
        }
        return names;
    }
    // Which entries are being selected (the selection wipe shows or shows them).
    std::vector<bool> Marked() const {
        std::vector<bool> marked;
        for (uint32_t i = 0; const Ui::CCharSelectItem* entry = m_object->GetEntry(i); ++i) {
            const uint32_t state = entry->GetSelectionWipe().m_state;
            marked.push_back(state == WIPE_STATE_WIPING_IN || state == WIPE_STATE_SHOWN);
        }
        return marked;
    }
    // A press on entry n (double click when asked) and its release.
    void Press(uint32_t n, bool doubleClick = false) {
        const uint32_t element = FrameGetChild(FrameGetChild(m_list, Ui::CHAR_SELECT_LIST_CHILD_GRID),
                                               CTL_SELECTION_GRID_CHILD_ELEMENT + n);
        ASSERT_NE(element, 0u);
        const FrameRect rect = FrameGetRect(element);
        const Vec2 at = {(rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2};
        Move(at);
        Down(0, at, 1, doubleClick ? 1 : 0);
        Up(0, at, 0);
        Advance();
    }
    std::string SelectedName() const {
        TFArray<char16_t> name;
        if (!m_object->GetSelectedName(&name))
            return "(none)";
        EXPECT_GT(name.Count(), 0u);
        EXPECT_EQ(name[name.Count() - 1], u'\0') << "the name ends with its terminator";
        std::string text;
        for (unsigned i = 0; i + 1 < name.Count(); ++i)
            text += char(name[i]);
        return text;
    }

    std::optional<CCharSelectListTestContent> m_content;
    CCharSelectListTestScene m_scene;
    uint32_t m_list = 0;
    Ui::CCharSelectList* m_object = nullptr;
};

const uint32_t kListed = CHAR_SELECT_LISTED;

}  // namespace

// One entry per listed character in the list's order, then empty entries
// up to the account's slots (five plus the extra ones); a record with
// another listing word takes no entry and shifts nothing. The first
// character is selected and reported; without one nothing is selected.
TEST_F(CharSelectListTest, EntriesPerListedCharacterThenFreeSlots) {
    const struct {
        const char* name;
        std::vector<CharSelectListTestCharacter> characters;
        uint16_t extraSlots;
        std::vector<std::string> entries;
        std::vector<std::string> heard;
        int32_t selected;
    } cases[] = {
        {"no characters", {}, 0, {"-", "-", "-", "-", "-"}, {}, -1},
        {"two of five", {{u"Ada", kListed}, {u"Bo", kListed}}, 0, {"Ada", "Bo", "-", "-", "-"}, {"select Ada"}, 0},
        {"one not listed", {{u"Ada", kBeingDeleted}, {u"Bo", kListed}, {u"Cy", kListed}}, 0, {"Bo", "Cy", "-", "-", "-"},
         {"select Bo"}, 0},
        {"extra slots", {{u"Ada", kListed}}, 2, {"Ada", "-", "-", "-", "-", "-", "-"}, {"select Ada"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GcAccountReset();
        SetAccount(c.characters, c.extraSlots);
        MakeList();
        EXPECT_EQ(Entries(), c.entries);
        EXPECT_EQ(m_scene.Take(), c.heard);
        EXPECT_EQ(m_object->GetSelectedIndex(), c.selected);
        const auto listed = std::count_if(c.entries.begin(), c.entries.end(), [](const std::string& e) { return e != "-"; });
        EXPECT_EQ(m_object->GetCharacterCount(), uint32_t(listed));
        FrameDestroy(m_list);
    }
}

// Clicks move the selection and tell the scene once per change, with the
// click's sound; clicking the selected entry again tells nothing; a
// double click plays the selected character, or creates on an empty slot.
TEST_F(CharSelectListTest, ClicksMoveTheSelectionAndDoubleClicksActivate) {
    SetAccount({{u"Ada", kListed}, {u"Bo", kListed}});
    MakeList();
    m_scene.Take();
    m_sounds.Take();

    Press(1);
    EXPECT_EQ(m_scene.Take(), (std::vector<std::string>{"select Bo"}));
    EXPECT_EQ(m_object->GetSelectedIndex(), 1);
    EXPECT_EQ(Marked(), (std::vector<bool>{false, true, false, false, false}));
    EXPECT_EQ(m_sounds.Take(), (std::vector<uint32_t>{Ui::CHAR_SELECT_SOUND_CLICK}));

    Press(1);
    EXPECT_TRUE(m_scene.Take().empty()) << "the selected entry again";

    Press(1, true);
    EXPECT_EQ(m_scene.Take(), (std::vector<std::string>{"play"}));

    Press(3, true);
    EXPECT_EQ(m_scene.Take(), (std::vector<std::string>{"select none", "create"}));
    EXPECT_EQ(m_object->GetSelectedIndex(), -1);
    EXPECT_EQ(Marked(), (std::vector<bool>{false, false, false, false, false}));
}

// The list-changed broadcast drops the selection, tells the scene, fills
// the list again and selects the first character; entries are never
// removed, so a shorter list leaves empty slots.
TEST_F(CharSelectListTest, AListChangeRefillsAndSelectsTheFirst) {
    SetAccount({{u"Ada", kListed}, {u"Bo", kListed}}, 3);
    MakeList();
    Press(1);
    m_scene.Take();

    GcAccountReset();
    SetAccount({{u"Cy", kListed}});
    FrameBroadcastMsg(Ui::CHAR_SELECT_LIST_MSG_CHANGED, nullptr, nullptr);
    EXPECT_EQ(m_scene.Take(), (std::vector<std::string>{"select none", "select Cy"}));
    EXPECT_EQ(m_object->GetSelectedIndex(), 0);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Cy", "-", "-", "-", "-", "-", "-", "-"}))
        << "eight entries were made for eight slots; five slots now leave all of them";
}

// Filling the list again keeps the selected character selected and tells
// nothing.
TEST_F(CharSelectListTest, FillingAgainKeepsTheSelection) {
    SetAccount({{u"Ada", kListed}, {u"Bo", kListed}});
    MakeList();
    Press(1);
    m_scene.Take();
    m_object->Populate();
    EXPECT_TRUE(m_scene.Take().empty());
    EXPECT_EQ(m_object->GetSelectedIndex(), 1);
    EXPECT_EQ(Marked(), (std::vector<bool>{false, true, false, false, false}));
}

// The grid shows at most seven slots at a time, the list is as large as
// its grid, and paging to the eighth plays the page sound.
TEST_F(CharSelectListTest, SevenSlotsOnViewAndPaging) {
    SetAccount({{u"Ada", kListed}}, 3);
    MakeList();
    const uint32_t grid = FrameGetChild(m_list, Ui::CHAR_SELECT_LIST_CHILD_GRID);
    const Vec2 listSize = FrameGetNativeSize(m_list);
    const Vec2 gridSize = FrameGetNativeSize(grid);
    EXPECT_FLOAT_EQ(listSize.x, gridSize.x);
    EXPECT_FLOAT_EQ(listSize.y, gridSize.y);
    const auto opacity = [grid](uint32_t n) {
        return FrameGetOpacity(FrameGetChild(grid, CTL_SELECTION_GRID_CHILD_ELEMENT + n));
    };
    EXPECT_FLOAT_EQ(opacity(6), 1.0f);
    EXPECT_FLOAT_EQ(opacity(7), 0.0f);

    m_sounds.Take();
    const FrameRect arrow = FrameGetRect(FrameGetChild(grid, CTL_SELECTION_GRID_CHILD_FORWARD));
    const Vec2 at = {(arrow.x0 + arrow.x1) / 2, (arrow.y0 + arrow.y1) / 2};
    Move(at);
    Down(0, at, 1);
    Up(0, at, 0);
    EXPECT_EQ(m_sounds.Take(), (std::vector<uint32_t>{Ui::CHAR_SELECT_SOUND_PAGE}));
}

// Selecting by name (a character just created) ignores case and tells the
// scene as a click does; an unknown name keeps the selection.
TEST_F(CharSelectListTest, SelectingByNameTellsTheScene) {
    SetAccount({{u"Ada", kListed}, {u"Bo", kListed}, {u"Cyd", kListed}});
    MakeList();
    m_scene.Take();
    EXPECT_TRUE(m_object->SelectNamed(u"cyd"));
    EXPECT_EQ(m_scene.Take(), (std::vector<std::string>{"select Cyd"}));
    EXPECT_EQ(m_object->GetSelectedIndex(), 2);
    EXPECT_EQ(Marked(), (std::vector<bool>{false, false, true, false, false}));
    EXPECT_FALSE(m_object->SelectNamed(u"Dee"));
    EXPECT_TRUE(m_scene.Take().empty());
    EXPECT_EQ(m_object->GetSelectedIndex(), 2);
}

// The selected name comes with its terminator and leaves the text as it
// was without a selection; the look-up by name ignores case, marks the
// entries and tells neither the selection nor the scene.
TEST_F(CharSelectListTest, NameLookups) {
    SetAccount({{u"Ada", kListed}, {u"ABC", kListed}});
    MakeList();
    m_scene.Take();
    EXPECT_EQ(SelectedName(), "Ada");

    EXPECT_TRUE(m_object->SelectByName(u"abc"));
    EXPECT_EQ(Marked(), (std::vector<bool>{false, true, false, false, false}));
    EXPECT_EQ(m_object->GetSelectedIndex(), 0);
    EXPECT_TRUE(m_scene.Take().empty());
    EXPECT_FALSE(m_object->SelectByName(u"Abd"));
    EXPECT_EQ(Marked(), (std::vector<bool>{false, false, false, false, false}));

    Press(4);
    TFArray<char16_t> name;
    name.Push(u'x');
    EXPECT_FALSE(m_object->GetSelectedName(&name));
    EXPECT_EQ(name.Count(), 1u) << "the text stays as it was";
}

// An entry shows the level through the number text and the profession's
// icon, and the name as its tool tip; a summary that fails its checks
// shows neither level nor icon and keeps the name; an empty slot has no
// tool tip, and a slot emptied loses the one it had.
TEST_F(CharSelectListTest, WhatAnEntryShows) {
    CharSelectSummaryFields unknownMap = CharSelectTestFields();
    unknownMap.m_mapId = 17;
    SetAccount({{u"Ada", kListed}});
    const GcCharacter bad = CharSelectTestRecord(u"Bo", unknownMap);
    const uint8_t id[16] = {9};
    GcAccountStoreCharacter(bad.name, id, kListed, bad.data, bad.dataBytes);
    MakeList();

    const struct {
        uint32_t entry;
        bool shown;
        std::string level;
    } cases[] = {{0, true, "49780(n1=40)"}, {1, false, ""}, {2, false, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const uint32_t element = FrameGetChild(FrameGetChild(m_list, Ui::CHAR_SELECT_LIST_CHILD_GRID),
                                               CTL_SELECTION_GRID_CHILD_ELEMENT + c.entry);
        const uint32_t level = FrameGetChild(element, Ui::CHAR_SELECT_ITEM_CHILD_LEVEL);
        const uint32_t icon = FrameGetChild(element, Ui::CHAR_SELECT_ITEM_CHILD_ICON);
        EXPECT_EQ(FrameIsShown(level), c.shown);
        EXPECT_EQ(FrameIsShown(icon), c.shown);
        if (c.shown) {
            EXPECT_EQ(Decoded(level), c.level);
            const char16_t* image = CtlInstanceFromFrame<Ui::ISimpleImageFrame>(icon)->GetImageName();
            ASSERT_NE(image, nullptr);
            char16_t expected[ARCHIVE_FILE_ID_PATH_CHARS];
            MakeArchiveFileIdPath(UiProfessionIcon(5, false), expected);
            EXPECT_EQ(std::u16string(image), std::u16string(expected));
        }
    }
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Ada", "Bo", "-", "-", "-"}));

    // The level at the bottom, 8 up, centred in a column 32 wide 4 in from
    // the left; the icon on the left edge of that column, above the level.
    const uint32_t first = FrameGetChild(FrameGetChild(m_list, Ui::CHAR_SELECT_LIST_CHILD_GRID),
                                         CTL_SELECTION_GRID_CHILD_ELEMENT);
    const FrameRect entry = FrameGetRect(first);
    const FrameRect level = FrameGetRect(FrameGetChild(first, Ui::CHAR_SELECT_ITEM_CHILD_LEVEL));
    const FrameRect icon = FrameGetRect(FrameGetChild(first, Ui::CHAR_SELECT_ITEM_CHILD_ICON));
    EXPECT_FLOAT_EQ(level.y0, entry.y0 + 8);
    EXPECT_FLOAT_EQ((level.x0 + level.x1) / 2, entry.x0 + 4 + 16);
    EXPECT_FLOAT_EQ(icon.y0, level.y1);
    EXPECT_FLOAT_EQ(icon.x0, entry.x0 + 4);
    EXPECT_FLOAT_EQ(icon.x1 - icon.x0, Ui::CHAR_SELECT_ICON_SIZE);

    for (const uint32_t n : {0u, 2u}) {
        const uint32_t element = FrameGetChild(FrameGetChild(m_list, Ui::CHAR_SELECT_LIST_CHILD_GRID),
                                               CTL_SELECTION_GRID_CHILD_ELEMENT + n);
        const FrameRect rect = FrameGetRect(element);
        Move({(rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2});
        Advance();
        EXPECT_EQ(FrameGetChild(element, Ui::CHAR_SELECT_ITEM_CHILD_TOOLTIP) != 0, n == 0) << n;
    }
    // Emptied, the first slot loses its tool tip with its name.
    Move({0, 0});
    Move({(entry.x0 + entry.x1) / 2, (entry.y0 + entry.y1) / 2});
    ASSERT_NE(FrameGetChild(first, Ui::CHAR_SELECT_ITEM_CHILD_TOOLTIP), 0u);
    GcAccountReset();
    FrameBroadcastMsg(Ui::CHAR_SELECT_LIST_MSG_CHANGED, nullptr, nullptr);
    EXPECT_EQ(FrameGetChild(first, Ui::CHAR_SELECT_ITEM_CHILD_TOOLTIP), 0u);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(first, Ui::CHAR_SELECT_ITEM_CHILD_LEVEL)));
}
