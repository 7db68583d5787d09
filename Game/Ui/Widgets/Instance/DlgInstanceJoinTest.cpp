// The instance join dialogs: which one an offer opens, what the dungeon
// dialog shows for its entries, what the buttons and rows send, and when
// the dialogs go.

#include "Game/Ui/Widgets/Instance/DlgDungeonInstanceJoin.h"
#include "Game/Ui/Widgets/Instance/DlgInstanceJoin.h"
#include "Game/Ui/Widgets/Instance/DlgInstanceTestUtil.h"

#include "Engine/Controls/CtlBtn.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>

namespace {

using namespace Ui::DialogDungeonInstanceJoin;
using namespace Ui::DialogInstanceJoin;

constexpr int32_t DLG_INSTANCE_TEST_GROUP = 4;

class DlgInstanceJoinTest : public CDlgInstanceTestBase {
protected:
    // The offer of group 4 with entries of these data ids, named "E<id>".
    void Offer(std::initializer_list<uint32_t> entries, uint32_t flags = 0) {
        m_offer.validInstanceEntries.SetCount(0);
        for (const uint32_t id : entries) {
            InstanceClient::CInstanceEntry entry{};
            const std::u16string name = u"E" + std::u16string(1, char16_t(u'0' + id));
            std::memcpy(entry.name, name.c_str(), (name.size() + 1) * sizeof(char16_t));
            entry.instanceEntryDataId = id;
            m_offer.validInstanceEntries.Push(entry);
        }
        m_offer.instanceEntryGroupIndex = DLG_INSTANCE_TEST_GROUP;
        m_offer.flags = flags;
    }
    uint32_t Open() { return OpenDialog(InstanceJoinDialogProcFor(&m_offer), &m_offer, 19); }
    void Close() {
        if (FrameIsValid(m_dialog))
            FrameDestroy(m_dialog);
        Advance();
    }

    InstanceClient::CInstanceJoinable m_offer;
};

// A story entry opens the dungeon dialog unless the server asked for the
// plain one.
TEST_F(DlgInstanceJoinTest, TheOfferPicksTheDialog) {
    struct Case {
        const char* name;
        std::initializer_list<uint32_t> entries;
        uint32_t flags;
        FFrameProc proc;
    };
    const Case cases[] = {
        {"story", {DLG_INSTANCE_TEST_ENTRY_STORY}, 0, DungeonInstanceJoinDialogProc},
        {"repeatable then story", {DLG_INSTANCE_TEST_ENTRY_REPEAT, DLG_INSTANCE_TEST_ENTRY_STORY}, 0,
         DungeonInstanceJoinDialogProc},
        {"plain asked for", {DLG_INSTANCE_TEST_ENTRY_STORY}, InstanceClient::INSTANCE_JOINABLE_PLAIN,
         InstanceJoinDialogProc},
        {"no story", {DLG_INSTANCE_TEST_ENTRY_REPEAT, DLG_INSTANCE_TEST_ENTRY_HOME}, 0, InstanceJoinDialogProc},
        {"no entries", {}, 0, InstanceJoinDialogProc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Offer(c.entries, c.flags);
        EXPECT_EQ(InstanceJoinDialogProcFor(&m_offer), c.proc);
    }
    EXPECT_EQ(InstanceJoinDialogProcFor(nullptr), InstanceJoinDialogProc);
}

// An entry the content does not know is reported and passed over.
TEST_F(DlgInstanceJoinTest, AnUnknownEntryIsReported) {
    Offer({9, DLG_INSTANCE_TEST_ENTRY_STORY});
    CAssertCatcher asserts;
    EXPECT_EQ(InstanceJoinDialogProcFor(&m_offer), DungeonInstanceJoinDialogProc);
    EXPECT_EQ(asserts.Count(), 1u);
}

// The title names the repeatable entry's map when there is one; the story
// button's text depends on whether the repeatable button stands beside it;
// the buttons give their instance map's first level.
TEST_F(DlgInstanceJoinTest, TheDungeonDialogShowsItsEntries) {
    struct Case {
        const char* name;
        std::initializer_list<uint32_t> entries;
        std::vector<uint32_t> children;
        std::string title;
        std::string flavor;
        std::string story;
        std::string repeatable;
    };
    const Case cases[] = {
        {"story only", {DLG_INSTANCE_TEST_ENTRY_STORY}, {0, 1, 2, 4}, "59853(s1=[5030])", "6001", "59851(n1=12)", ""},
        {"both", {DLG_INSTANCE_TEST_ENTRY_STORY, DLG_INSTANCE_TEST_ENTRY_REPEAT}, {0, 1, 2, 3, 4}, "59853(s1=[5031])",
         "6002", "59852(n1=12)", "59850(n1=30)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Offer(c.entries);
        Open();
        EXPECT_EQ(Codes(m_page), c.children);
        EXPECT_EQ(Decoded(Child(DUNGEON_JOIN_CHILD_TITLE)), c.title);
        EXPECT_EQ(Decoded(Child(DUNGEON_JOIN_CHILD_FLAVOR)), c.flavor);
        EXPECT_EQ(Label(Child(DUNGEON_JOIN_CHILD_STORY)), c.story);
        EXPECT_EQ(Label(Child(DUNGEON_JOIN_CHILD_REPEATABLE)), c.repeatable);
        EXPECT_EQ(Label(Child(DUNGEON_JOIN_CHILD_EXIT)), "47251");
        EXPECT_TRUE(IsOpen(Ui::DIALOG_ID_INSTANCE_JOIN));
        Close();
    }
}

// Side by side the entry buttons share the wider one's width about the
// centre line, the repeatable one left; the dialog is at least 500 wide.
TEST_F(DlgInstanceJoinTest, TheDungeonButtonsStandAboutTheCentre) {
    Offer({DLG_INSTANCE_TEST_ENTRY_STORY, DLG_INSTANCE_TEST_ENTRY_REPEAT});
    Open();
    const FrameRect page = FrameGetRect(m_page);
    const FrameRect story = FrameGetRect(Child(DUNGEON_JOIN_CHILD_STORY));
    const FrameRect repeatable = FrameGetRect(Child(DUNGEON_JOIN_CHILD_REPEATABLE));
    const float centre = (page.x0 + page.x1) / 2;
    EXPECT_GE(page.x1 - page.x0, DUNGEON_JOIN_MIN_WIDTH);
    EXPECT_FLOAT_EQ(repeatable.x1, centre);
    EXPECT_FLOAT_EQ(story.x0, centre);
    EXPECT_FLOAT_EQ(story.x1 - story.x0, repeatable.x1 - repeatable.x0);
    EXPECT_FLOAT_EQ(FrameGetRect(Child(DUNGEON_JOIN_CHILD_EXIT)).y0, page.y0);
    EXPECT_GE(FrameGetRect(Child(DUNGEON_JOIN_CHILD_FLAVOR)).y0 - story.y1, DUNGEON_JOIN_GAP - 0.01f);
}

// Each entry button joins its entry of the offered group; "not now" sends
// nothing; every button closes the dialog.
TEST_F(DlgInstanceJoinTest, TheDungeonButtonsAnswer) {
    struct Case {
        uint32_t button;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {DUNGEON_JOIN_CHILD_STORY, {"Join 4 1"}},
        {DUNGEON_JOIN_CHILD_REPEATABLE, {"Join 4 2"}},
        {DUNGEON_JOIN_CHILD_EXIT, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Offer({DLG_INSTANCE_TEST_ENTRY_STORY, DLG_INSTANCE_TEST_ENTRY_REPEAT});
        Open();
        CtlBtnClick(Child(c.button));
        DlgTestSettle();
        EXPECT_EQ(m_instance.Take(), c.calls);
        EXPECT_FALSE(FrameIsValid(m_dialog));
        EXPECT_FALSE(IsOpen(Ui::DIALOG_ID_INSTANCE_JOIN));
    }
}

// One row per entry with its name; a row's join joins that entry, its
// decline closes the dialog and sends nothing.
TEST_F(DlgInstanceJoinTest, ThePlainDialogsRowsAnswer) {
    struct Case {
        uint32_t row;
        uint32_t button;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {0, INSTANCE_ENTRY_CHILD_JOIN, {"Join 4 2"}},
        {1, INSTANCE_ENTRY_CHILD_JOIN, {"Join 4 3"}},
        {1, INSTANCE_ENTRY_CHILD_DECLINE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << " " << c.button);
        Offer({DLG_INSTANCE_TEST_ENTRY_REPEAT, DLG_INSTANCE_TEST_ENTRY_HOME});
        Open();
        EXPECT_EQ(Codes(m_page), (std::vector<uint32_t>{0, 1}));
        EXPECT_EQ(Decoded(FrameGetChild(Child(1), INSTANCE_ENTRY_CHILD_NAME)), "49787(l1='E3')");
        EXPECT_EQ(Label(FrameGetChild(Child(0), INSTANCE_ENTRY_CHILD_JOIN)), "48630");
        EXPECT_EQ(Label(FrameGetChild(Child(0), INSTANCE_ENTRY_CHILD_DECLINE)), "49263");
        CtlBtnClick(FrameGetChild(Child(c.row), c.button));
        DlgTestSettle();
        EXPECT_EQ(m_instance.Take(), c.calls);
        EXPECT_FALSE(FrameIsValid(m_dialog));
    }
}

// Rows stack from the top at the full width; the dialog is as wide as
// the widest row and as tall as the rows together.
TEST_F(DlgInstanceJoinTest, ThePlainDialogsRowsStack) {
    Offer({DLG_INSTANCE_TEST_ENTRY_REPEAT, DLG_INSTANCE_TEST_ENTRY_HOME});
    Open();
    const FrameRect page = FrameGetRect(m_page);
    const FrameRect first = FrameGetRect(Child(0));
    const FrameRect second = FrameGetRect(Child(1));
    EXPECT_FLOAT_EQ(first.y1, page.y1);
    EXPECT_FLOAT_EQ(second.y1, first.y0);
    EXPECT_FLOAT_EQ(second.y0, page.y0);
    EXPECT_FLOAT_EQ(first.x1 - first.x0, page.x1 - page.x0);
    const FrameRect join = FrameGetRect(FrameGetChild(Child(0), INSTANCE_ENTRY_CHILD_JOIN));
    const FrameRect decline = FrameGetRect(FrameGetChild(Child(0), INSTANCE_ENTRY_CHILD_DECLINE));
    EXPECT_FLOAT_EQ(decline.x1, first.x1);
    EXPECT_FLOAT_EQ(decline.x0 - join.x1, INSTANCE_ENTRY_GAP);
}

// Both dialogs go when the character goes down or away, or when the
// server withdraws their group (another group's withdrawal leaves them).
TEST_F(DlgInstanceJoinTest, TheDialogsGoWithTheCharacterOrTheGroup) {
    struct Case {
        const char* name;
        std::function<void(CDlgInstanceTestBase&)> event;
        bool stays;
    };
    const auto withdraw = [this](int32_t group) {
        m_instance.Raise([group](InstanceClient::IContextNotify* n) { n->OnInstanceJoinWithdrawn(group); });
    };
    const Case cases[] = {
        {"own group withdrawn", [&](CDlgInstanceTestBase&) { withdraw(DLG_INSTANCE_TEST_GROUP); }, false},
        {"other group withdrawn", [&](CDlgInstanceTestBase&) { withdraw(DLG_INSTANCE_TEST_GROUP + 1); }, true},
        {"death",
         [this](CDlgInstanceTestBase&) {
             m_character->Notify(&CharClient::ICharacterNotify::OnDeath, CharClient::CharacterLifeEvent{});
         },
         false},
        {"downed",
         [this](CDlgInstanceTestBase&) {
             m_character->Notify(&CharClient::ICharacterNotify::OnDowned, CharClient::CharacterLifeEvent{});
         },
         false},
        {"destroyed",
         [this](CDlgInstanceTestBase&) { m_character->Notify(&CharClient::ICharacterNotify::OnCharacterDestroyed); },
         false},
    };
    for (const std::initializer_list<uint32_t> entries :
         {std::initializer_list<uint32_t>{DLG_INSTANCE_TEST_ENTRY_STORY},
          std::initializer_list<uint32_t>{DLG_INSTANCE_TEST_ENTRY_HOME}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " " << *entries.begin());
            Offer(entries);
            Open();
            c.event(*this);
            DlgTestSettle();
            EXPECT_EQ(FrameIsValid(m_dialog), c.stays);
            Close();
        }
    }
}

// Without an offer, or a dungeon offer without its story entry, the
// dialog reports it and goes.
TEST_F(DlgInstanceJoinTest, WithoutAnOfferTheDialogsGo) {
    struct Case {
        const char* name;
        FFrameProc proc;
        bool offer;
    };
    const Case cases[] = {
        {"plain without an offer", InstanceJoinDialogProc, false},
        {"dungeon without an offer", DungeonInstanceJoinDialogProc, false},
        {"dungeon without a story", DungeonInstanceJoinDialogProc, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Offer({DLG_INSTANCE_TEST_ENTRY_REPEAT});
        CAssertCatcher asserts;
        OpenDialog(c.proc, c.offer ? &m_offer : nullptr, 19);
        DlgTestSettle();
        EXPECT_FALSE(FrameIsValid(m_dialog));
        EXPECT_FALSE(IsOpen(Ui::DIALOG_ID_INSTANCE_JOIN));
        EXPECT_GE(asserts.Count(), 1u);
    }
}

}  // namespace
