// The guild creation popup: the create button waits for a valid name and
// tag, sends one request and waits for its result; success closes the
// popup, a failure lets the player try again, other results are ignored.

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/GuildJoin/GuildJoinInt.h"
#include "Game/Ui/Widgets/GuildJoin/GuildJoinTestUtil.h"
#include "Game/Ui/Widgets/NameCreator/NameCreator.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using namespace Ui::GuildJoin;

class GuildJoinCreateTest : public CGuildJoinTestBase {
protected:
    void SetUp() override {
        CGuildJoinTestBase::SetUp();
        if (IsSkipped())
            return;
        m_dialog = CtlDialogCreate(m_parent, 6, PAGE_CHILD_CREATE_POPUP, 0x30, GuildJoinCreateProc, nullptr);
        ASSERT_NE(m_dialog, 0u);
        FrameSetPosAndSize(m_dialog, {100, 100}, {0, 0});
        Advance();
        m_page = CtlDialogGetPage(m_dialog);
    }
    Ui::INameEdit* Line(uint32_t code) const { return CtlInstanceFromFrame<Ui::INameEdit>(FrameGetChild(m_page, code)); }
    // As typed: the line's edit reports the change.
    void Type(const char16_t* name, const char16_t* tag) const {
        for (const auto& [code, text] : {std::pair{CREATE_CHILD_NAME, name}, std::pair{CREATE_CHILD_TAG, tag}}) {
            Line(code)->SetText(text);
            FrameNotify(FrameGetChild(FrameGetChild(m_page, code), Ui::NAME_EDIT_CHILD_EDIT), CTL_EDIT_NOTIFY_CHANGED, 0,
                        nullptr);
        }
    }
    uint32_t CreateButton() const { return FrameGetChild(m_page, CREATE_CHILD_CREATE); }
    bool CanCreate() const { return FrameIsEnabled(CreateButton()); }
    IGuildCreate* Popup() const { return CtlInstanceFromFrame<IGuildCreate>(m_page); }
    bool IsOpen() const { return FrameGetChild(m_parent, PAGE_CHILD_CREATE_POPUP) != 0; }
    std::u16string Text(uint32_t code) const {
        char16_t text[CREATE_NAME_CHARS + 1] = {};
        Line(code)->GetText(text, CREATE_NAME_CHARS + 1);
        return text;
    }

    uint32_t m_dialog = 0;
    uint32_t m_page = 0;
};

// The button is enabled exactly while both lines pass their rules.
TEST_F(GuildJoinCreateTest, CreateWaitsForAValidNameAndTag) {
    struct Case {
        const char16_t* name;
        const char16_t* tag;
        bool enabled;
    };
    const Case cases[] = {
        {u"", u"", false},
        {u"Ember Tide", u"", false},
        {u"", u"EMBR", false},
        {u"Ember Tide", u"E", false},
        {u"Ember Tide", u"EMBR", true},
    };
    EXPECT_FALSE(CanCreate()) << "disabled at first";
    for (const Case& c : cases) {
        Type(c.name, c.tag);
        EXPECT_EQ(CanCreate(), c.enabled) << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));
    }
}

// The name line checks a guild's name, the tag line a guild's tag.
TEST_F(GuildJoinCreateTest, TheLinesCheckTheGuildRules) {
    ASSERT_TRUE(NameCreatorIsValidName(NAME_CREATOR_TYPE_GUILD, u"Ember Tide"));
    ASSERT_FALSE(NameCreatorIsValidName(NAME_CREATOR_TYPE_GUILD_TAG, u"Ember Tide"));
    Type(u"Ember Tide", u"Ember Tide");
    EXPECT_FALSE(CanCreate());
    Type(u"EMBR", u"EMBR");
    EXPECT_EQ(CanCreate(), NameCreatorIsValidName(NAME_CREATOR_TYPE_GUILD, u"EMBR"));
}

// One request goes out and the button stays disabled until its result; a
// failure re-enables it with the texts kept, another request's result
// changes nothing, success closes the popup.
TEST_F(GuildJoinCreateTest, OneRequestWaitsForItsResult) {
    m_guildContext.nextRequestId = 7;
    Type(u"Ember Tide", u"EMBR");
    CtlBtnClick(CreateButton());
    ASSERT_EQ(m_guildContext.creations.size(), 1u);
    EXPECT_EQ(m_guildContext.creations[0].name, u"Ember Tide");
    EXPECT_EQ(m_guildContext.creations[0].tag, u"EMBR");
    EXPECT_TRUE(Popup()->IsPending());
    EXPECT_EQ(Popup()->GetPendingRequest(), 7u);
    EXPECT_FALSE(CanCreate());
    FrameNotify(CreateButton(), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    EXPECT_EQ(m_guildContext.creations.size(), 1u) << "no second request while one waits";

    m_guildContext.RaiseRequestResult(6, 0);
    EXPECT_TRUE(IsOpen()) << "another request's result";
    EXPECT_TRUE(Popup()->IsPending());
    m_guildContext.RaiseRequestResult(7, 3);
    EXPECT_TRUE(IsOpen());
    EXPECT_FALSE(Popup()->IsPending());
    EXPECT_TRUE(CanCreate());
    EXPECT_EQ(Text(CREATE_CHILD_NAME), u"Ember Tide");
    EXPECT_EQ(Text(CREATE_CHILD_TAG), u"EMBR");

    CtlBtnClick(CreateButton());
    ASSERT_EQ(m_guildContext.creations.size(), 2u);
    m_guildContext.RaiseRequestResult(8, 0);
    EXPECT_FALSE(IsOpen());
    EXPECT_TRUE(m_guildContext.listeners.empty());
}

// A result whose code word is 0 but whose other words are not still
// succeeds: the code is the result's first word.
TEST_F(GuildJoinCreateTest, TheResultCodeIsTheFirstWord) {
    Type(u"Ember Tide", u"EMBR");
    CtlBtnClick(CreateButton());
    m_guildContext.RaiseRequestResult(0, uint64_t(5) << 16);
    EXPECT_FALSE(IsOpen());
}

// Cancel closes the popup while a request waits; its late result finds no
// listener.
TEST_F(GuildJoinCreateTest, CancelClosesThePopup) {
    Type(u"Ember Tide", u"EMBR");
    CtlBtnClick(CreateButton());
    CtlBtnClick(FrameGetChild(m_page, CREATE_CHILD_CANCEL));
    EXPECT_FALSE(IsOpen());
    EXPECT_TRUE(m_guildContext.listeners.empty());
    m_guildContext.RaiseRequestResult(0, 0);
}

// Tab in a line moves the keyboard to the other line.
TEST_F(GuildJoinCreateTest, TabMovesToTheOtherLine) {
    const uint32_t nameEdit = FrameGetChild(FrameGetChild(m_page, CREATE_CHILD_NAME), Ui::NAME_EDIT_CHILD_EDIT);
    const uint32_t tagEdit = FrameGetChild(FrameGetChild(m_page, CREATE_CHILD_TAG), Ui::NAME_EDIT_CHILD_EDIT);
    FrameNotify(nameEdit, CTL_EDIT_NOTIFY_NEXT_FIELD, 0, nullptr);
    EXPECT_EQ(FrameGetFocus(), tagEdit);
    FrameNotify(tagEdit, CTL_EDIT_NOTIFY_NEXT_FIELD, 0, nullptr);
    EXPECT_EQ(FrameGetFocus(), nameEdit);
}

// The name is cut to 112 characters and the tag to 5 when they are read.
TEST_F(GuildJoinCreateTest, TheTextsAreCutWhenRead) {
    const std::u16string name(130, u'a');
    Type(name.c_str(), u"ABCDEFG");
    FrameNotify(CreateButton(), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    ASSERT_EQ(m_guildContext.creations.size(), 1u);
    EXPECT_LE(m_guildContext.creations[0].name.size(), size_t(CREATE_NAME_CHARS));
    EXPECT_LE(m_guildContext.creations[0].tag.size(), size_t(CREATE_TAG_CHARS));
    EXPECT_EQ(m_guildContext.creations[0].tag, std::u16string(u"ABCDEFG").substr(0, m_guildContext.creations[0].tag.size()));
}

}  // namespace
