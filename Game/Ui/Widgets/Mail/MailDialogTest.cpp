// The mail window over a mailbox of the test's own: which page shows as
// the window opens and as other windows start a mail, the compose page's
// record, its wait for its own answer and the texts of the answers, the
// attachments it refuses, the inbox's order and selection as mail comes
// and goes, and the read page's buttons, requests and refusals.

#include "Game/Ui/Widgets/Mail/MailDialog.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/DialogManager/DialogManagerTestUtil.h"
#include "Game/Ui/Widgets/Common/EditMeter.h"
#include "Game/Ui/Widgets/Mail/MailInt.h"
#include "Game/Ui/Widgets/Mail/MailTestUtil.h"
#include "Game/Ui/Widgets/NameCreator/NameCreator.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Ui::Mail;

class MailDialogTest : public CMailTestBase {
protected:
    void Open() {
        m_dialog = CtlDialogCreate(m_parent, 0x914, 1, 0, MailDialogProc, nullptr);
        ASSERT_NE(m_dialog, 0u);
        FrameSetPosAndSize(m_dialog, {10, 10}, {760, 600});
        AdvanceBy(0.01f);
    }
    uint32_t Page() const { return CtlDialogGetPage(m_dialog); }
    Ui::IMailDialogFrame* Dialog() const { return CtlInstanceFromFrame<Ui::IMailDialogFrame>(Page()); }
    uint32_t Child(uint32_t code) const { return FrameGetChild(Page(), code); }
    uint32_t Compose() const { return Child(MAIL_DIALOG_CHILD_COMPOSE_PAGE); }
    uint32_t Read() const { return Child(MAIL_DIALOG_CHILD_READ_PAGE); }
    IComposePageFrame* ComposePage() const { return CtlInstanceFromFrame<IComposePageFrame>(Compose()); }
    IReadPageFrame* ReadPage() const { return CtlInstanceFromFrame<IReadPageFrame>(Read()); }
    IInboxList* List() const {
        return CtlInstanceFromFrame<IInboxPageFrame>(Child(MAIL_DIALOG_CHILD_INBOX_PAGE))->GetList();
    }
    // Which right-hand page shows: "compose", "read" or "none".
    std::string Shown() const {
        const bool compose = FrameIsShown(Compose());
        const bool read = FrameIsShown(Read());
        EXPECT_FALSE(compose && read);
        return compose ? "compose" : read ? "read" : "none";
    }
    uint32_t ImageColor() const {
        return CtlInstanceFromFrame<Ui::ISimpleImageFrame>(Child(MAIL_DIALOG_CHILD_IMAGE))->GetColor();
    }
    static void Click(uint32_t button) { FrameNotify(button, CTL_BTN_NOTIFY_CLICKED, 0, nullptr); }
    static std::u16string EditText(uint32_t edit) {
        char16_t text[COMPOSE_BODY_CHARS] = {};
        CtlEditGetText(edit, text, COMPOSE_BODY_CHARS);
        return text;
    }
    std::u16string Recipient() const {
        char16_t text[COMPOSE_RECIPIENT_CHARS] = {};
        CtlInstanceFromFrame<Ui::INameEdit>(FrameGetChild(Compose(), COMPOSE_CHILD_RECIPIENT))
            ->GetText(text, COMPOSE_RECIPIENT_CHARS);
        return text;
    }
    std::u16string Subject() const { return EditText(FrameGetChild(Compose(), COMPOSE_CHILD_SUBJECT)); }
    std::u16string Body() const { return EditText(FrameGetChild(Compose(), COMPOSE_CHILD_BODY)); }
    void Fill(const char16_t* name, const char16_t* subject, const char16_t* body, uint32_t coins) {
        ComposePage()->SetRecipientName(name);
        CtlEditSetText(FrameGetChild(Compose(), COMPOSE_CHILD_SUBJECT), subject);
        CtlEditSetText(FrameGetChild(Compose(), COMPOSE_CHILD_BODY), body);
        FrameSendMsg(FrameGetChild(Compose(), COMPOSE_CHILD_COINS), EDIT_METER_MSG_SET_VALUE, &coins, nullptr);
    }
    ItemClient::CItem* SlotItem(uint32_t k) const {
        ItemClient::CItem* item = nullptr;
        FrameSendMsg(FrameGetChild(Compose(), COMPOSE_CHILD_FIRST_SLOT + k), SEND_SLOT_MSG_GET_ITEM, nullptr, &item);
        return item;
    }
    // The attachments' item ids, 0 for an empty slot.
    std::vector<uint32_t> Slots() const {
        std::vector<uint32_t> ids;
        for (uint32_t k = 0; k < MailClient::MAIL_ITEM_SLOTS; ++k)
            ids.push_back(SlotItem(k) ? SlotItem(k)->GetId() : 0);
        return ids;
    }
    bool SendEnabled() const { return FrameIsEnabled(FrameGetChild(Compose(), COMPOSE_CHILD_SEND)); }
    // The inbox's parcel ids from the top.
    std::vector<uint32_t> Listed() const {
        std::vector<uint32_t> ids;
        const uint32_t list = List()->GetFrameList();
        uint32_t code = 0;
        CtlFrameListGetRelatedItem(list, CTL_FRAME_LIST_FIRST, 0, nullptr, &code);
        for (uint32_t frameId = CtlFrameListGetItemFrameId(list, code); frameId;) {
            ids.push_back(FrameGetChildCode(frameId));
            CtlFrameListGetRelatedItem(list, CTL_FRAME_LIST_AFTER, FrameGetChildCode(frameId), &frameId, nullptr);
        }
        return ids;
    }
    uint32_t Selected() const {
        const IInboxEntry* entry = List()->GetSelected();
        return entry ? entry->GetParcel()->GetId() : 0;
    }
    IInboxEntry* Entry(uint32_t parcelId) const {
        return CtlInstanceFromFrame<IInboxEntry>(CtlFrameListGetItemFrameId(List()->GetFrameList(), parcelId));
    }
    // A click on the entry's centre, once the window has wiped in.
    void Select(uint32_t parcelId) {
        AdvanceBy(1);
        const uint32_t entry = CtlFrameListGetItemFrameId(List()->GetFrameList(), parcelId);
        ASSERT_NE(entry, 0u);
        const Vec2 size = FrameGetSize(entry);
        const FrameRect rect = FrameLocalToScreenRect(entry, {0, 0, size.x, size.y});
        const Vec2 at = {(rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2};
        Move(at);
        AdvanceBy(0.01f);
        Down(0, at, 1);
        Up(0, at, 0);
    }
    uint32_t ReadChild(uint32_t code) const { return FrameGetChild(Read(), code); }
    std::vector<uint32_t> Sounds() const { return m_sounds.m_sounds; }

    uint32_t m_dialog = 0;
};

// Without mail the window shows the picture alone; with mail the newest
// opens at once and is marked read.
TEST_F(MailDialogTest, OpeningShowsThePictureOrTheNewestMail) {
    Open();
    EXPECT_EQ(Shown(), "none");
    EXPECT_EQ(ImageColor(), MAIL_IMAGE_COLOR_ALONE);
    EXPECT_TRUE(Listed().empty());
    EXPECT_EQ(m_mail.Take(), std::vector<std::string>{});
    FrameDestroy(std::exchange(m_dialog, 0));

    m_mail.Add(7);
    m_mail.Add(9);
    Open();
    EXPECT_EQ(Shown(), "read");
    EXPECT_EQ(ImageColor(), MAIL_IMAGE_COLOR_BEHIND);
    EXPECT_EQ(Selected(), 9u);
    EXPECT_EQ(ReadPage()->GetParcel()->GetId(), 9u);
    EXPECT_EQ(m_mail.Take(), std::vector<std::string>{"read 9"});
    EXPECT_TRUE(Entry(9)->ShowsRead());
    EXPECT_FALSE(Entry(7)->ShowsRead());
}

// The compose button switches to the compose page, which keeps what it
// held; pressed while composing it changes nothing.
TEST_F(MailDialogTest, TheComposeButtonKeepsTheForm) {
    m_mail.Add(3);
    Open();
    ASSERT_EQ(Shown(), "read");
    Click(Child(MAIL_DIALOG_CHILD_COMPOSE_BUTTON));
    EXPECT_EQ(Shown(), "compose");
    Fill(u"Brannoc", u"Hi", u"Hello", 0);
    Select(3);
    EXPECT_EQ(Shown(), "read");
    Click(Child(MAIL_DIALOG_CHILD_COMPOSE_BUTTON));
    Click(Child(MAIL_DIALOG_CHILD_COMPOSE_BUTTON));
    EXPECT_EQ(Shown(), "compose");
    EXPECT_EQ(Recipient(), u"Brannoc");
    EXPECT_EQ(Subject(), u"Hi");
    EXPECT_EQ(Body(), u"Hello");
}

// Other windows address the compose page; reply fills in the sender and
// empties the rest; a name given after an id keeps the id.
TEST_F(MailDialogTest, AddressingAndReply) {
    CMailTestParcel* parcel = m_mail.Add(4);
    parcel->sender = u"Ysolde";
    Open();
    m_mail.Take();
    const Guid id = {77, 1, 2, {3}};
    Dialog()->ComposeToRecipient(id, u"Brannoc");
    EXPECT_EQ(Shown(), "compose");
    EXPECT_EQ(Recipient(), u"Brannoc");
    EXPECT_EQ(ComposePage()->GetRecipientId().data1, 77u);
    Dialog()->ComposeToName(u"Brannoc");
    EXPECT_EQ(ComposePage()->GetRecipientId().data1, 77u);
    Click(FrameGetChild(Compose(), COMPOSE_CHILD_SEND));
    EXPECT_EQ(m_mail.Take(), std::vector<std::string>{"send Brannoc// 0 [-,-,-,-,-,] id 77"});

    CtlEditSetText(FrameGetChild(Compose(), COMPOSE_CHILD_SUBJECT), u"Old");
    Select(4);
    ASSERT_EQ(Shown(), "read");
    Click(ReadChild(READ_CHILD_REPLY));
    EXPECT_EQ(Shown(), "compose");
    EXPECT_EQ(Recipient(), u"Ysolde");
    EXPECT_EQ(Subject(), u"");
    EXPECT_EQ(ComposePage()->GetRecipientId().data1, 0u);
}

// Tab moves through recipient, subject, body and coins, and back.
TEST_F(MailDialogTest, TabOrder) {
    Open();
    Dialog()->ComposeToName(u"");
    const struct {
        uint32_t from;
        uint32_t backwards;
        uint32_t to;
    } cases[] = {
        {COMPOSE_CHILD_RECIPIENT, 0, COMPOSE_CHILD_SUBJECT}, {COMPOSE_CHILD_SUBJECT, 0, COMPOSE_CHILD_BODY},
        {COMPOSE_CHILD_BODY, 0, COMPOSE_CHILD_COINS},        {COMPOSE_CHILD_COINS, 0, COMPOSE_CHILD_RECIPIENT},
        {COMPOSE_CHILD_COINS, 1, COMPOSE_CHILD_BODY},        {COMPOSE_CHILD_SUBJECT, 1, COMPOSE_CHILD_RECIPIENT},
        {COMPOSE_CHILD_RECIPIENT, 1, COMPOSE_CHILD_COINS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + (c.backwards ? " back" : ""));
        FrameNotify(FrameGetChild(Compose(), c.from), CTL_EDIT_NOTIFY_NEXT_FIELD, c.backwards, nullptr);
        uint32_t focus = FrameGetFocus();
        while (focus && FrameGetParent(focus) != Compose())
            focus = FrameGetParent(focus);
        EXPECT_EQ(focus, FrameGetChild(Compose(), c.to));
    }
}

// An item goes into the first free slot once; an item that may not be
// mailed or is not in the bags is refused; the sixth item finds no slot.
TEST_F(MailDialogTest, AttachingItems) {
    Open();
    ItemClient::CItem* sword = Carry(SWORD);
    Dialog()->ComposeAttachItem(sword);
    EXPECT_EQ(Shown(), "compose");
    EXPECT_EQ(Slots(), (std::vector<uint32_t>{sword->GetId(), 0, 0, 0, 0}));
    Dialog()->ComposeAttachItem(sword);
    EXPECT_EQ(Slots(), (std::vector<uint32_t>{sword->GetId(), 0, 0, 0, 0}));

    ItemClient::CItem* key = Carry(KEY);
    ItemClient::CItem* loose = Item(MakeItem(SWORD));
    Dialog()->ComposeAttachItem(key);
    Dialog()->ComposeAttachItem(loose);
    EXPECT_EQ(Slots(), (std::vector<uint32_t>{sword->GetId(), 0, 0, 0, 0}));

    std::vector<uint32_t> expected = {sword->GetId()};
    for (int i = 0; i < 4; ++i) {
        ItemClient::CItem* more = Carry(SWORD);
        expected.push_back(more->GetId());
        Dialog()->ComposeAttachItem(more);
    }
    Dialog()->ComposeAttachItem(Carry(SWORD));
    EXPECT_EQ(Slots(), expected);
}

// An attached item that leaves the bags leaves its slot at once; the same
// item put into another slot leaves the first.
TEST_F(MailDialogTest, AttachmentsFollowTheItems) {
    Open();
    ItemClient::CItem* sword = Carry(SWORD);
    ItemClient::CItem* other = Carry(SWORD);
    Dialog()->ComposeAttachItem(sword);
    Dialog()->ComposeAttachItem(other);
    FrameSendMsg(FrameGetChild(Compose(), COMPOSE_CHILD_FIRST_SLOT + 3), SEND_SLOT_MSG_SET_ITEM, sword, nullptr);
    EXPECT_EQ(Slots(), (std::vector<uint32_t>{0, other->GetId(), 0, sword->GetId(), 0}));
    ASSERT_TRUE(m_inventory->RemoveItem(other));
    EXPECT_EQ(Slots(), (std::vector<uint32_t>{0, 0, 0, sword->GetId(), 0}));
}

// Send hands the form to the mail context and waits with the button
// disabled for its own answer; an answer to another request changes
// nothing. Success clears the form; a refusal keeps it.
TEST_F(MailDialogTest, SendWaitsForItsOwnAnswer) {
    Open();
    Dialog()->ComposeToName(u"Brannoc");
    Fill(u"Brannoc", u"Hi", u"Hello there", 1234);
    ItemClient::CItem* sword = Carry(SWORD);
    Dialog()->ComposeAttachItem(sword);
    Click(FrameGetChild(Compose(), COMPOSE_CHILD_SEND));
    EXPECT_EQ(m_mail.Take(), std::vector<std::string>{"send Brannoc/Hi/Hello there 1234 [" +
                                                      std::to_string(sword->GetId()) + ",-,-,-,-,]"});
    const uint32_t request = ComposePage()->GetPendingRequest();
    ASSERT_NE(request, 0u);
    EXPECT_FALSE(SendEnabled());
    Click(FrameGetChild(Compose(), COMPOSE_CHILD_SEND));
    EXPECT_EQ(m_mail.Take(), std::vector<std::string>{}) << "one send at a time";

    m_mail.Respond(request + 100, MailClient::MAIL_RESPONSE_SUCCESS);
    EXPECT_FALSE(SendEnabled());
    m_mail.Respond(request, MailClient::MAIL_RESPONSE_BAD_RECIPIENT);
    EXPECT_TRUE(SendEnabled());
    EXPECT_NE(FrameGetChild(Compose(), COMPOSE_CHILD_POPUP), 0u);
    EXPECT_EQ(Recipient(), u"Brannoc");
    EXPECT_EQ(Sounds().back(), uint32_t(MAIL_SOUND_FAILURE));

    Click(FrameGetChild(Compose(), COMPOSE_CHILD_SEND));
    m_mail.Take();
    m_mail.Respond(ComposePage()->GetPendingRequest(), MailClient::MAIL_RESPONSE_SUCCESS);
    EXPECT_EQ(Sounds().back(), uint32_t(MAIL_SOUND_SUCCESS));
    EXPECT_EQ(Recipient(), u"");
    EXPECT_EQ(Subject(), u"");
    EXPECT_EQ(Body(), u"");
    EXPECT_EQ(Slots(), (std::vector<uint32_t>{0, 0, 0, 0, 0}));
}

// A mail the mail context refuses before sending shows the bad-item
// answer and leaves the button usable.
TEST_F(MailDialogTest, ARefusedSendShowsTheBadItemAnswer) {
    Open();
    Dialog()->ComposeToName(u"Brannoc");
    m_mail.refuseSend = true;
    Click(FrameGetChild(Compose(), COMPOSE_CHILD_SEND));
    EXPECT_EQ(ComposePage()->GetPendingRequest(), 0u);
    EXPECT_TRUE(SendEnabled());
    EXPECT_NE(FrameGetChild(Compose(), COMPOSE_CHILD_POPUP), 0u);
    EXPECT_EQ(Sounds().back(), uint32_t(MAIL_SOUND_FAILURE));
}

// Each answer's text: its own for five, the generic one naming the answer
// for six, a fallback past the table.
TEST_F(MailDialogTest, ComposeAnswerTexts) {
    const auto coded = [](const char16_t* text) { return std::u16string(text ? text : u"(null)"); };
    const auto generic = [&](const char16_t* name) {
        return coded(TextFormat(MAIL_TEXT_SEND_FAILED, MAIL_TEXT_PARAM_LITERAL, name, 0));
    };
    const struct {
        uint32_t response;
        std::u16string text;
    } cases[] = {
        {MailClient::MAIL_RESPONSE_SUCCESS, coded(TextGetCoded(MAIL_TEXT_SENT))},
        {MailClient::MAIL_RESPONSE_PROCESSING_PREVIOUS_MAIL, coded(TextGetCoded(MAIL_TEXT_PROCESSING_PREVIOUS))},
        {MailClient::MAIL_RESPONSE_INVENTORY_FULL, generic(u"InventoryFull")},
        {MailClient::MAIL_RESPONSE_COD_NOT_PAID, generic(u"CodNotPaid")},
        {MailClient::MAIL_RESPONSE_BAD_RECIPIENT, coded(TextGetCoded(MAIL_TEXT_BAD_RECIPIENT))},
        {MailClient::MAIL_RESPONSE_BAD_COINS, coded(TextGetCoded(MAIL_TEXT_BAD_COINS))},
        {MailClient::MAIL_RESPONSE_BAD_ITEM, generic(u"BadItem")},
        {MailClient::MAIL_RESPONSE_UNAVAILABLE, generic(u"Unavailable")},
        {MailClient::MAIL_RESPONSE_TIMED_OUT, generic(u"TimedOut")},
        {MailClient::MAIL_RESPONSE_TOO_LARGE, generic(u"TooLarge")},
        {MailClient::MAIL_RESPONSE_IS_BLOCKED, coded(TextGetCoded(MAIL_TEXT_IS_BLOCKED))},
        {MailClient::MAIL_RESPONSE_RECIPIENT_IS_SELF, coded(TextGetCoded(MAIL_TEXT_RECIPIENT_IS_SELF))},
        {MailClient::MAIL_RESPONSES, coded(TextGetCoded(MAIL_TEXT_SEND_FAILED_UNKNOWN))},
        {200, coded(TextGetCoded(MAIL_TEXT_SEND_FAILED_UNKNOWN))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.response);
        EXPECT_EQ(coded(MailComposeResponseText(c.response)), c.text);
    }
}

// Newest first; a new mail goes to the top without taking the selection.
TEST_F(MailDialogTest, TheInboxListsNewestFirst) {
    m_mail.Add(5);
    m_mail.Add(2);
    m_mail.Add(8);
    Open();
    EXPECT_EQ(Listed(), (std::vector<uint32_t>{8, 2, 5}));
    EXPECT_EQ(Selected(), 8u);
    m_mail.Add(1);
    EXPECT_EQ(Listed(), (std::vector<uint32_t>{1, 8, 2, 5}));
    EXPECT_EQ(Selected(), 8u);
    EXPECT_FALSE(Entry(1)->ShowsRead());
    Select(1);
    EXPECT_TRUE(Entry(1)->ShowsRead());
}

// A removed mail hands the selection to the mail above it, else below
// it, selected or not; with the last one gone the read page closes.
TEST_F(MailDialogTest, RemovalMovesTheSelection) {
    const struct {
        const char* name;
        uint32_t select;
        uint32_t remove;
        uint32_t selectedAfter;
    } cases[] = {
        {"the selected middle one", 2, 2, 3},
        {"the selected top one", 3, 3, 2},
        {"the selected bottom one", 1, 1, 2},
        {"one not selected", 1, 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t id : {1u, 2u, 3u})
            m_mail.Add(id);
        Open();
        Select(c.select);
        m_mail.Remove(c.remove);
        EXPECT_EQ(Selected(), c.selectedAfter);
        EXPECT_EQ(ReadPage()->GetParcel()->GetId(), c.selectedAfter);
        EXPECT_EQ(Shown(), "read");
        FrameDestroy(std::exchange(m_dialog, 0));
        for (uint32_t id : {1u, 2u, 3u})
            m_mail.Remove(id);
    }
    m_mail.Add(6);
    Open();
    m_mail.Remove(6);
    EXPECT_EQ(Selected(), 0u);
    EXPECT_EQ(ReadPage()->GetParcel(), nullptr);
    EXPECT_EQ(Shown(), "none");
}

// The buttons a mail offers: take-everything only for a paid mail with
// attachments, pay only for cash on delivery, which also keeps it from
// being deleted; return needs attachments and the flag's leave; reply
// the flag's leave. Unpaid items are drawn unavailable.
TEST_F(MailDialogTest, TheReadPageButtons) {
    const struct {
        const char* name;
        uint32_t coins;
        bool item;
        bool cod;
        uint32_t flags;
        bool take, pay, deleteOn, returnOn, replyOn, slotAvailable;
    } cases[] = {
        {"a letter", 0, false, false, 0, false, false, true, false, true, true},
        {"coins", 50, false, false, 0, true, false, true, true, true, true},
        {"an item", 0, true, false, 0, true, false, true, true, true, true},
        {"cash on delivery", 50, true, true, 0, false, true, false, true, true, false},
        {"no return", 0, true, false, MailClient::PARCEL_FLAG_NO_RETURN, true, false, true, false, true, true},
        {"no reply", 0, false, false, PARCEL_FLAG_NO_REPLY, false, false, true, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMailTestParcel* parcel = m_mail.Add(11);
        parcel->coins = c.coins;
        parcel->cod = c.cod;
        parcel->flags = c.flags;
        if (c.item)
            parcel->items.push_back({40, {SWORD, 1, 0}});
        Open();
        EXPECT_EQ(FrameIsShown(ReadChild(READ_CHILD_TAKE_ALL)), c.take);
        EXPECT_EQ(FrameIsShown(ReadChild(READ_CHILD_PAY)), c.pay);
        EXPECT_EQ(FrameIsEnabled(ReadChild(READ_CHILD_DELETE)), c.deleteOn);
        EXPECT_EQ(FrameIsEnabled(ReadChild(READ_CHILD_RETURN)), c.returnOn);
        EXPECT_EQ(FrameIsEnabled(ReadChild(READ_CHILD_REPLY)), c.replyOn);
        EXPECT_EQ(FrameIsShown(ReadChild(READ_CHILD_FIRST_SLOT)), c.item);
        auto* slot = CtlInstanceFromFrame<IReceiveItemSlotFrame>(ReadChild(READ_CHILD_FIRST_SLOT));
        EXPECT_EQ(slot->IsAvailable(), c.slotAvailable);
        EXPECT_EQ(slot->GetItemId(), c.item ? 40u : 0u);
        FrameDestroy(std::exchange(m_dialog, 0));
        m_mail.Remove(11);
    }
}

// Take everything asks for every item in order, then the coins and the
// second amount; pay and return are requests of their own.
TEST_F(MailDialogTest, TakeEverythingPayAndReturn) {
    CMailTestParcel* parcel = m_mail.Add(7);
    parcel->coins = 500;
    parcel->second = 3;
    for (uint32_t id : {41u, 42u, 43u})
        parcel->items.push_back({id, {SWORD, 1, 0}});
    Open();
    m_mail.Take();
    Click(ReadChild(READ_CHILD_TAKE_ALL));
    EXPECT_EQ(m_mail.Take(), (std::vector<std::string>{"take item 7 0", "take item 7 1", "take item 7 2",
                                                       "take coins 7", "take amount 7"}));
    EXPECT_EQ(ReadPage()->GetPendingCount(), 5u);
    Click(ReadChild(READ_CHILD_RETURN));
    EXPECT_EQ(m_mail.Take(), std::vector<std::string>{"return 7"});

    parcel->cod = true;
    Click(ReadChild(READ_CHILD_PAY));
    EXPECT_EQ(m_mail.Take(), std::vector<std::string>{"pay 7"});
}

// A mail that holds something is deleted only once confirmed; an empty
// one at once.
TEST_F(MailDialogTest, DeleteAsksWhileTheMailHoldsSomething) {
    CMailTestParcel* parcel = m_mail.Add(7);
    parcel->coins = 5;
    Open();
    m_mail.Take();
    Click(ReadChild(READ_CHILD_DELETE));
    EXPECT_EQ(m_mail.Take(), std::vector<std::string>{});
    ASSERT_NE(ReadChild(READ_CHILD_CONFIRM), 0u);
    FrameNotify(ReadChild(READ_CHILD_CONFIRM), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    EXPECT_EQ(m_mail.Take(), std::vector<std::string>{"delete 7"});

    parcel->coins = 0;
    Click(ReadChild(READ_CHILD_DELETE));
    EXPECT_EQ(m_mail.Take(), std::vector<std::string>{"delete 7"});
}

// Only the answers to its own requests reach the read page; a refusal
// shows its text, success nothing.
TEST_F(MailDialogTest, TheReadPageShowsTheRefusalsOfItsRequests) {
    CMailTestParcel* parcel = m_mail.Add(7);
    parcel->coins = 5;
    Open();
    Dialog()->ComposeToName(u"Brannoc");
    Click(FrameGetChild(Compose(), COMPOSE_CHILD_SEND));
    const uint32_t sendRequest = ComposePage()->GetPendingRequest();
    Select(7);
    Click(ReadChild(READ_CHILD_TAKE_ALL));
    ASSERT_EQ(ReadPage()->GetPendingCount(), 1u);
    m_mail.Respond(sendRequest, MailClient::MAIL_RESPONSE_INVENTORY_FULL);
    EXPECT_EQ(ReadChild(READ_CHILD_POPUP), 0u);
    EXPECT_EQ(ReadPage()->GetPendingCount(), 1u);
    m_mail.Respond(m_mail.LastRequest(), MailClient::MAIL_RESPONSE_INVENTORY_FULL);
    EXPECT_NE(ReadChild(READ_CHILD_POPUP), 0u);
    EXPECT_EQ(ReadPage()->GetPendingCount(), 0u);

    const struct {
        uint32_t response;
        uint32_t text;
    } cases[] = {
        {MailClient::MAIL_RESPONSE_INVENTORY_FULL, MAIL_TEXT_INVENTORY_FULL},
        {MailClient::MAIL_RESPONSE_COD_NOT_PAID, MAIL_TEXT_COD_NOT_PAID},
        {MailClient::MAIL_RESPONSE_BAD_COINS, MAIL_TEXT_TAKE_COINS_FAILED},
        {MailClient::MAIL_RESPONSE_BAD_ITEM, MAIL_TEXT_REQUEST_FAILED},
        {99, MAIL_TEXT_REQUEST_FAILED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.response);
        EXPECT_EQ(std::u16string(MailReadResponseText(c.response)), std::u16string(TextGetCoded(c.text)));
    }
}

// Showing the mail shown plays no sound again; every listener leaves with
// the window, and a reset lets them go at once.
TEST_F(MailDialogTest, SoundsAndListeners) {
    m_mail.Add(7);
    Open();
    const size_t sounds = Sounds().size();
    ReadPage()->ShowParcel(ReadPage()->GetParcel());
    EXPECT_EQ(Sounds().size(), sounds);
    EXPECT_GT(m_mail.Listeners(), 0u);
    m_mail.Shutdown();
    EXPECT_EQ(m_mail.Listeners(), 0u);
    FrameDestroy(std::exchange(m_dialog, 0));
    Open();
    EXPECT_GT(m_mail.Listeners(), 0u);
    FrameDestroy(std::exchange(m_dialog, 0));
    EXPECT_EQ(m_mail.Listeners(), 0u);
}

// A mail window of the test's own that writes down what it is asked.
class CMailTestDialog final : public Ui::IMailDialogFrame {
public:
    void ComposeAttachItem(ItemClient::CItem* item) override { calls.push_back("attach " + std::to_string(item->GetId())); }
    void ComposeToRecipient(const Guid& id, const char16_t*) override {
        calls.push_back("recipient " + std::to_string(id.data1));
    }
    void ComposeToName(const char16_t*) override { calls.push_back("name"); }

    std::vector<std::string> calls;
};

// The one-call openers open the window through the dialog manager and
// hand on what they got; a window that does not open gets nothing.
TEST_F(MailDialogTest, TheOpenersGoThroughTheDialogManager) {
    CDialogMgrTestCommand command;
    CMailTestDialog window;
    command.mail = &window;
    Ui::IDialogMgrCommand* previous = UiDialogMgr()->SetCommand(&command);
    ItemClient::CItem* sword = Carry(SWORD);
    EXPECT_EQ(MailDialogComposeToName(u"Brannoc"), &window);
    EXPECT_EQ(MailDialogComposeToRecipient({5, 0, 0, {}}, u"Brannoc"), &window);
    EXPECT_EQ(MailDialogComposeItem(sword), &window);
    EXPECT_EQ(MailDialogComposeToName(nullptr), &window);
    EXPECT_EQ(window.calls, (std::vector<std::string>{"name", "recipient 5", "attach " + std::to_string(sword->GetId())}));
    EXPECT_EQ(std::count(command.calls.begin(), command.calls.end(), "OpenMail"), 4);
    UiDialogMgr()->SetCommand(nullptr);
    window.calls.clear();
    EXPECT_EQ(MailDialogComposeToName(u"Brannoc"), nullptr);
    EXPECT_TRUE(window.calls.empty());
    UiDialogMgr()->SetCommand(previous);
}

}  // namespace
