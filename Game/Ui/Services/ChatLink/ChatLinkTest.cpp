#include "Game/Ui/Services/ChatLink/ChatLink.h"

#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Chat/Cli/CtCliTestUtil.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Item/Cli/ItCliContext.h"
#include "Game/Marker/Cli/MkrCliTestUtil.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Game/Ui/Widgets/Common/ItemImage/ItemImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::u16string>;

// The chat context's edit line: the texts inserted; the selected tab's
// target channel.
class CChatLinkTestChat final : public ChatClient::CTestContextStandIn {
public:
    void InsertText(const char16_t* text) override { inserted.push_back(text); }
    // Null until a test sets a target, which is the case of a tab without a target channel.
    ChatClient::IChannel* GetSelectedTargetChannel() const override { return target; }

    Texts inserted;
    ChatClient::IChannel* target = nullptr;
};

// An item holder that may be empty: a null item stands for a slot that shows nothing.
class CChatLinkTestSlot final : public Ui::IItemImage {
public:
    ItemClient::IItem* GetItem() const override { return item; }
    void SetItem(ItemClient::IItem* value) override { item = value; }
    ItemClient::IItem* item = nullptr;
};

class CChatLinkTestSkill final : public Ui::IChatLinkSkillSource {
public:
    uint32_t GetChatLinkSkillId() const override { return skillId; }
    // The starting 0 means that no skill is shown, and the From forms then do nothing.
    uint32_t skillId = 0;
};

// The characters the focused frame got.
std::u16string s_chatLinkTyped;

void ChatLinkTestTypedProc(const FrameMsgHdr* hdr, void* param, void*) {
    // The param is read as a character message only once the message id has shown that it is one.
    // Typed text arrives one character per message, so it is appended.
    if (hdr->msgId == FRAME_MSG_CHAR)
        s_chatLinkTyped += char16_t(static_cast<const FrameCharMsg*>(param)->character);
}

class ChatLinkTest : public CCtlDialogTestBase {
protected:
    void SetUp() override {
        CCtlDialogTestBase::SetUp();
        ContentPackSource source = ContentTestSource();
        // Gives the content item definition 1, which the item link tests build on; the packs must
        // be written before the content is loaded.
        ContentTestSetDocument(&source, u"Kx2.Common",
                               "<ItemDef Name='Sword' DataId='1' Type='Weapon' Rarity='Basic'>"
                               "<TextName Id='501'/><Weapon Type='Sword' DamageType='Physical'/></ItemDef>");
        m_packs.Write(source);
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        // The typed text is a global because the frame procedure is a plain function, so it is
        // emptied here lest one test see another's characters.
        s_chatLinkTyped.clear();
    }
    void TearDown() override {
        s_chatLinkTyped.clear();
        CCtlDialogTestBase::TearDown();
    }
    // A frame with the focus that records the characters typed into it.
    void FocusEntry() {
        const uint32_t entry = FrameCreate(m_parent, 0, 5, ChatLinkTestTypedProc, nullptr);
        FrameSetFocus(entry);
        // Without the focus the Type forms would do nothing, and tests that expect no text would
        // pass for the wrong reason.
        ASSERT_EQ(FrameGetFocus(), entry);
    }

    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    CChatLinkTestChat m_chat;
};

TEST_F(ChatLinkTest, InsertFormsAppendTheBracketedLinkToTheChatInput) {
    Ui::ChatInsertItemLink(1);
    Ui::ChatInsertMapLink(4);
    Ui::ChatInsertSkillLink(7);
    EXPECT_EQ(m_chat.inserted, (Texts{u"[AgEAAAA=]", u"[BAQAAAA=]", u"[BQcAAAA=]"}));
}

TEST_F(ChatLinkTest, AnItemTheContentDoesNotKnowInsertsNothing) {
    Ui::ChatInsertItemLink(77);
    // The entry has the focus, so the empty typed text comes from the unknown id 77 and not from a
    // missing focus.
    FocusEntry();
    Ui::ChatTypeItemLink(77);
    EXPECT_EQ(m_chat.inserted, Texts{});
    EXPECT_EQ(s_chatLinkTyped, u"");
}

TEST_F(ChatLinkTest, TypeFormsTypeTheLinkIntoTheFocusedEntry) {
    FocusEntry();
    Ui::ChatTypeSkillLink(7);
    EXPECT_EQ(s_chatLinkTyped, u"[BQcAAAA=]");
    EXPECT_EQ(m_chat.inserted, Texts{});
}

TEST_F(ChatLinkTest, WithoutAFocusedEntryTypeFormsDoNothing) {
    FrameSetFocus(0);
    Ui::ChatTypeItemLink(1);
    Ui::ChatTypeMapLink(4);
    EXPECT_EQ(s_chatLinkTyped, u"");
    EXPECT_EQ(m_chat.inserted, Texts{});
}

TEST_F(ChatLinkTest, FromFormsTakeTheIdOfWhatTheyAreGivenAndIgnoreNothing) {
    // These three objects exist but have no item, no point of interest and no skill, so the From
    // forms must treat them like null.
    CChatLinkTestSlot emptySlot;
    CMkrTestMarker plainMarker;
    CChatLinkTestSkill noSkill;
    Ui::ChatInsertItemLinkFrom(nullptr);
    Ui::ChatInsertItemLinkFrom(&emptySlot);
    Ui::ChatInsertMapLinkFrom(nullptr);
    Ui::ChatInsertMapLinkFrom(&plainMarker);
    Ui::ChatInsertSkillLinkFrom(nullptr);
    Ui::ChatInsertSkillLinkFrom(&noSkill);
    Ui::ChatTypeItemLinkFrom(nullptr);
    Ui::ChatTypeMapLinkFrom(nullptr);
    Ui::ChatTypeSkillLinkFrom(nullptr);
    EXPECT_EQ(m_chat.inserted, Texts{});

    ItemClient::CItem* sword = ItCliContextGet()->CreateItem(3, 1);
    ASSERT_NE(sword, nullptr);
    // The item's definition has id 1, so the slot must yield the same link text as inserting item
    // 1 by its id.
    sword->CreateGeneric({3, 1, 0});
    CChatLinkTestSlot slot;
    slot.item = sword;
    CChatLinkTestSkill skill;
    skill.skillId = 7;
    Ui::ChatInsertItemLinkFrom(&slot);
    Ui::ChatInsertSkillLinkFrom(&skill);
    EXPECT_EQ(m_chat.inserted, (Texts{u"[AgEAAAA=]", u"[BQcAAAA=]"}));
}

TEST_F(ChatLinkTest, TheSendFormsSayTheLinkOnTheTargetChannel) {
    ItemClient::CItem* sword = ItCliContextGet()->CreateItem(3, 1);
    ASSERT_NE(sword, nullptr);
    sword->CreateGeneric({3, 1, 0});
    CChatLinkTestSlot slot;
    slot.item = sword;
    Ui::ChatSendItemLinkFrom(&slot);  // no target channel: nothing
    // A target that exists but cannot send must get nothing, which is a separate check from having
    // no target.
    ChatClient::CTestChannelStandIn mute(false);
    m_chat.target = &mute;
    Ui::ChatSendItemLinkFrom(&slot);
    ChatClient::CTestChannelStandIn say(true);
    m_chat.target = &say;
    // The target can send from here on, so the silence of the next two calls comes from the
    // missing item alone.
    CChatLinkTestSlot emptySlot;
    Ui::ChatSendItemLinkFrom(&emptySlot);
    Ui::ChatSendItemLinkFrom(nullptr);
    Ui::ChatSendItemLinkFrom(&slot);
    Ui::ChatSendMapLink(4);
    EXPECT_EQ(mute.said, Texts{}) << "a channel that cannot send says nothing";
    // Exactly two texts, in call order: the item link of the filled slot, then the map link of
    // point 4.
    EXPECT_EQ(say.said, (Texts{u"[AgEAAAA=]", u"[BAQAAAA=]"}));
    EXPECT_EQ(m_chat.inserted, Texts{});
}

}  // namespace
