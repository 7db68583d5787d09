// The rank header: what each mode shows, the end of a creation, saving a
// new or changed rank (names cut to a rank name's length), cancelling an
// edit, and the icon chooser.

#include "Engine/Controls/CtlBtn.h"
#include "Game/Ui/Widgets/Common/GridSelect.h"
#include "Game/Ui/Widgets/GuildRanks/GuildRanksTestUtil.h"
#include "Game/Ui/Widgets/NameCreator/NameCreator.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace Ui::GuildRanks;

class CRanksHeaderEnds final : public IHeaderNotify {
public:
    void OnCreateEnded() override { ++ends; }
    uint32_t ends = 0;
};

class GuildRanksHeaderTest : public CGuildRanksTestBase {
protected:
    void SetUp() override {
        CGuildRanksTestBase::SetUp();
        m_header = FrameCreate(m_parent, FRAME_STYLE_NOTIFY, 3, GuildRanksHeaderProc, static_cast<IHeaderNotify*>(&m_ends));
        FrameSetPosAndSize(m_header, {0, 0}, {600, 60});
        Advance();
    }
    IHeader* Header() const { return Of<IHeader>(m_header); }
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_header, code); }
    std::set<uint32_t> Shown() const {
        std::set<uint32_t> shown;
        for (uint32_t code = 0; code < RANKS_HEADER_CHILDREN; ++code) {
            if (FrameIsShown(Child(code)))
                shown.insert(code);
        }
        return shown;
    }
    Ui::INameEdit* NameEdit() const { return Of<Ui::INameEdit>(Child(RANKS_HEADER_CHILD_NAME_EDIT)); }
    IIconSelect* Chooser() const { return Of<IIconSelect>(Child(RANKS_HEADER_CHILD_ICON_SELECT)); }
    std::u16string Typed() const {
        char16_t text[64]{};
        NameEdit()->GetText(text, 64);
        return text;
    }
    void Click(uint32_t code) {
        CtlBtnClick(Child(code));
        Advance();
    }

    CRanksHeaderEnds m_ends;
    uint32_t m_header = 0;
};

// Viewing shows the rank's icon and name, and the edit button only for a
// rank the player may edit; editing and creating show the editor.
TEST_F(GuildRanksHeaderTest, ChildrenOfEachMode) {
    const struct {
        const char* what;
        bool hasRole;
        bool canEdit;
        bool create;
        std::set<uint32_t> shown;
        const char* name;
    } cases[] = {
        {"no rank", false, false, false, {RANKS_HEADER_CHILD_ICON, RANKS_HEADER_CHILD_NAME}, "49789"},
        {"a rank the player may not edit", true, false, false, {RANKS_HEADER_CHILD_ICON, RANKS_HEADER_CHILD_NAME},
         "49804(l1='Member')"},
        {"an editable rank", true, true, false, {RANKS_HEADER_CHILD_EDIT, RANKS_HEADER_CHILD_ICON, RANKS_HEADER_CHILD_NAME},
         "49804(l1='Member')"},
        {"creating", true, true, true,
         {RANKS_HEADER_CHILD_CANCEL, RANKS_HEADER_CHILD_SAVE, RANKS_HEADER_CHILD_NAME_EDIT, RANKS_HEADER_CHILD_ICON_SELECT},
         "49804(l1='Member')"},
    };
    for (const auto& c : cases) {
        Record(m_member).canEdit = c.canEdit;
        Header()->SetRole(nullptr);
        Header()->SetRole(c.hasRole ? m_member : nullptr);
        if (c.create)
            Header()->BeginCreate();
        Advance();
        EXPECT_EQ(Shown(), c.shown) << c.what;
        EXPECT_EQ(Decoded(Child(RANKS_HEADER_CHILD_NAME)), c.name) << c.what;
    }
}

// Choosing another rank ends the creation, and tells the page once.
TEST_F(GuildRanksHeaderTest, ChoosingARankEndsTheCreationOnce) {
    Header()->BeginCreate();
    Header()->BeginCreate();
    EXPECT_EQ(Header()->GetMode(), uint32_t(RANKS_HEADER_MODE_CREATE));
    EXPECT_EQ(m_ends.ends, 0u);
    Header()->SetRole(m_officer);
    EXPECT_EQ(Header()->GetMode(), uint32_t(RANKS_HEADER_MODE_VIEW));
    EXPECT_EQ(m_ends.ends, 1u);
    Header()->SetRole(m_member);
    EXPECT_EQ(m_ends.ends, 1u);
    Header()->BeginCreate();
    Click(RANKS_HEADER_CHILD_CANCEL);
    EXPECT_EQ(Header()->GetMode(), uint32_t(RANKS_HEADER_MODE_VIEW));
    EXPECT_EQ(m_ends.ends, 2u);
}

// A new rank goes to the roster, a changed one to its record; a name is cut
// at 15 units and never between the units of one character.
TEST_F(GuildRanksHeaderTest, SavingSendsTheNameAndIcon) {
    const std::u16string pair = u"\xD83D\xDE00";
    Header()->BeginCreate();
    NameEdit()->SetText((u"Abcdefghijklmn" + pair).c_str());
    Chooser()->SetIcon(5);
    Click(RANKS_HEADER_CHILD_SAVE);
    ASSERT_EQ(m_roster.creations.size(), 1u);
    EXPECT_EQ(m_roster.creations[0], (std::pair<std::u16string, uint32_t>{u"Abcdefghijklmn", 5}));
    EXPECT_EQ(Header()->GetMode(), uint32_t(RANKS_HEADER_MODE_VIEW));
    EXPECT_EQ(m_ends.ends, 1u);

    Record(m_member).canEdit = true;
    Record(m_member).icon = 3;
    Header()->SetRole(m_member);
    Click(RANKS_HEADER_CHILD_EDIT);
    EXPECT_EQ(Typed(), u"Member");
    EXPECT_EQ(Chooser()->GetIcon(), 3u);
    NameEdit()->SetText(u"Veteran");
    Chooser()->SetIcon(7);
    Click(RANKS_HEADER_CHILD_SAVE);
    ASSERT_EQ(Record(m_member).renames.size(), 1u);
    EXPECT_EQ(Record(m_member).renames[0], (std::pair<std::u16string, uint32_t>{u"Veteran", 7}));
    EXPECT_EQ(m_roster.creations.size(), 1u);
    EXPECT_EQ(m_ends.ends, 1u) << "editing is no creation";
}

// Cancel forgets what was typed; the next edit starts from the stored
// name and icon. Without a guild a save sends nothing.
TEST_F(GuildRanksHeaderTest, CancelDiscardsTheEdit) {
    Record(m_member).canEdit = true;
    Record(m_member).icon = 3;
    Header()->SetRole(m_member);
    Click(RANKS_HEADER_CHILD_EDIT);
    NameEdit()->SetText(u"Other");
    Chooser()->SetIcon(9);
    Click(RANKS_HEADER_CHILD_CANCEL);
    EXPECT_EQ(Header()->GetMode(), uint32_t(RANKS_HEADER_MODE_VIEW));
    Click(RANKS_HEADER_CHILD_EDIT);
    EXPECT_EQ(Typed(), u"Member");
    EXPECT_EQ(Chooser()->GetIcon(), 3u);

    m_guilds.controlledGuild = nullptr;
    Click(RANKS_HEADER_CHILD_SAVE);
    EXPECT_TRUE(Record(m_member).renames.empty());
}

// A press opens every icon with the current one marked; choosing one takes
// it and closes the grid.
TEST_F(GuildRanksHeaderTest, TheIconChooserOffersEveryIcon) {
    Header()->BeginCreate();
    Advance();
    const uint32_t chooser = Child(RANKS_HEADER_CHILD_ICON_SELECT);
    Chooser()->SetIcon(2);
    Move(Centre(chooser));
    Down(0, Centre(chooser), 1);
    Up(0, Centre(chooser), 0);
    Advance();
    const uint32_t popup = FrameGetChild(chooser, RANKS_ICON_SELECT_CHILD_POPUP);
    ASSERT_NE(popup, 0u);
    auto* grid = Of<Ui::IGridSelect>(popup);
    for (uint32_t icon = 0; icon < RANK_ICON_COUNT; ++icon) {
        const uint32_t entry = grid->GetEntryFrame(icon);
        ASSERT_NE(entry, 0u) << icon;
        EXPECT_EQ(Of<IIconEntry>(entry)->GetIcon(), icon);
    }
    GridSelectNotifyEntry(grid->GetEntryFrame(6));
    Advance();
    EXPECT_EQ(Chooser()->GetIcon(), 6u);
    EXPECT_EQ(FrameGetChild(chooser, RANKS_ICON_SELECT_CHILD_POPUP), 0u);
}

// The rank icon listens to its role's guild, names the rank on hover and
// forgets a removed role; a pending role takes no hover.
TEST_F(GuildRanksHeaderTest, TheRankIconFollowsItsRole) {
    const uint32_t frame = FrameCreate(m_parent, 0, 4, GuildRanksRankIconProc, nullptr);
    FrameSetPosAndSize(frame, {400, 300}, FrameGetNativeSize(frame));
    auto* icon = Of<IRankIcon>(frame);
    EXPECT_EQ(FrameGetNativeSize(frame).x, RANK_ICON_SIZE);
    const size_t listeners = m_guild.listeners.size();
    icon->SetRole(m_officer);
    EXPECT_EQ(m_guild.listeners.size(), listeners + 1);
    Advance();
    Move(Centre(frame));
    Advance();
    EXPECT_NE(FrameGetChild(frame, 0), 0u) << "the rank's name as a tool-tip";
    Move({5, 5});
    Advance();
    RaiseRoleRemoved(m_officer);
    EXPECT_EQ(icon->GetRole(), nullptr);
    EXPECT_EQ(m_guild.listeners.size(), listeners);
    icon->SetRole(m_invited);
    Move(Centre(frame));
    Advance();
    EXPECT_EQ(FrameGetChild(frame, 0), 0u);
    FrameDestroy(frame);
}

}  // namespace
