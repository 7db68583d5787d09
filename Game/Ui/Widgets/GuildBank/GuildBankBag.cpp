// One bag of the vault: its section header (name and fill count), and its
// content: the note the player may edit, the coin purse and the grid of
// item slots.

#include "Game/Ui/Widgets/GuildBank/GuildBankVault.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentValue.h"
#include "Game/Guild/GuildConst.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Widgets/Common/CoinTransfer.h"
#include "Game/Ui/Widgets/Inventory/InvInt.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Ui::GuildBank {

// The purse takes 32 bits. A plain cast would wrap, showing 4294967296 coins as 0; this holds the
// amount at the maximum instead.
uint32_t GuildBankPurseAmount(uint64_t coins) {
    return uint32_t(std::min<uint64_t>(coins, UINT32_MAX));
}

namespace {

using GuildClient::IBankSession;
using GuildConst::BANK_CURRENCY_TYPE_COINS;

constexpr uint32_t VAULT_TEXT_STYLE = 0;
constexpr uint32_t VAULT_PURSE_STYLE = FRAME_STYLE_NOTIFY;
constexpr uint32_t VAULT_SLOT_STYLE = 0;
constexpr uint32_t VAULT_EDIT_STYLE = 0;
// The bag itself only takes drops; presses for editing belong to the note, which enables button 0.
constexpr uint32_t VAULT_BAG_MOUSE = FRAME_MOUSE_ENABLE_DROP;
constexpr uint32_t VAULT_NOTE_MOUSE = FRAME_MOUSE_ENABLE_BUTTON0;
constexpr uint32_t VAULT_PLACE_LEFT_CENTER = FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER;
constexpr uint32_t VAULT_PLACE_RIGHT_CENTER = FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CENTER;

// The bag's definition in the session, null without one.
const Content::IGuildUpgradeBankBag* VaultBagDef(const IBankSession* session, uint32_t bag) {
    return session ? session->GetBagUpgradeDef(bag) : nullptr;
}

uint32_t VaultBagSlotCount(const IBankSession* session, uint32_t bag) {
    const Content::IGuildUpgradeBankBag* def = VaultBagDef(session, bag);
    // A negative count would turn into a huge unsigned one, so it is raised to zero first. A bag
    // without a definition has no slots.
    return def ? uint32_t(std::max(0, def->GetMaxItems())) : 0;
}

// Creates the text blank, for the caller to fill later. Returns 0 when the frame could not be
// made, and the style is set only on a real frame.
uint32_t VaultCreateText(uint32_t parent, uint32_t childCode, int32_t style) {
    const CtlTextRecord empty{};
    const uint32_t text =
        FrameCreate(parent, VAULT_TEXT_STYLE, childCode, CtlTextFrameProc, const_cast<CtlTextRecord*>(&empty));
    if (text)
        CtlTextSetStyle(text, style);
    return text;
}

// Each widget is bound once, to a bag of an open session.
bool VaultCanBind(uint32_t boundBag, const IBankSession* session) {
    // The asserts report a wrong call, and the result lets the caller back out when execution goes
    // on after them.
    ASSERTMSG(boundBag == VAULT_UNSET, "m_bagIndex == MAX_UNSIGNED");
    ASSERTMSG(session, "m_bankSession");
    return boundBag == VAULT_UNSET && session;
}

// ---- The bag ---------------------------------------------------------------

class CVaultBag final : public TFrame<CVaultBag, IVaultBag>,
                        public GuildClient::IBankSessionNotify,
                        public ICurrencyNotify {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // IVaultBag
    void SetBag(uint32_t bagSlotIndex) override;

    // GuildClient::IBankSessionNotify
    void OnBagCoinsChanged(IBankSession* session, uint32_t bagSlotIndex) override;
    // Lets go of the session that is ending. The other methods fetch the session anew on each use
    // and test it for null, so they do nothing or show nothing after this.
    void OnBankSessionClosed(IBankSession* session) override { m_session.Release(session); }

    // ICurrencyNotify: a request its check refuses is not sent.
    void OnDeposit(uint32_t amount) override;
    void OnWithdraw(uint32_t amount) override;

private:
    // Looked up on each use, so no pointer can outlive the child. Null before SetBag has created
    // the purse, or when its creation failed.
    ICurrency* Purse() const {
        const uint32_t purse = GetChildFrame(VAULT_BAG_CHILD_COINS);
        return purse ? CtlInstanceFromFrame<ICurrency>(purse) : nullptr;
    }
    // Read from the bag's definition on each call, so it falls to zero once the session is gone.
    uint32_t SlotCount() const { return VaultBagSlotCount(m_session.Get(), m_bag); }
    // Slots a grid row of that width holds; at least one.
    uint32_t Columns(float width) const;
    Vec2 GridSize(float width) const;

    // Set once by SetBag and never changed after that.
    uint32_t m_bag = VAULT_UNSET;
    CGuildBankSessionLink m_session{this};
};

void CVaultBag::OnCreate(const void*) {
    // The session has to be attached before SetBag is called, which refuses to bind without one.
    m_session.Attach();
    FrameEnableMouse(ThisFrame(), VAULT_BAG_MOUSE);
}

// Binds the bag and builds its children: the note, the purse and one frame per slot. They do not
// exist before this call, so the layout and measure handlers look up each child and cope with a
// missing one.
void CVaultBag::SetBag(uint32_t bagSlotIndex) {
    IBankSession* session = m_session.Get();
    if (!VaultCanBind(m_bag, session))
        return;
    // Set before the children are made, because SlotCount and the note and slot bindings below
    // read it.
    m_bag = bagSlotIndex;
    const uint32_t self = ThisFrame();
    if (const uint32_t note = FrameCreate(self, 0, VAULT_BAG_CHILD_NOTE, GuildBankVaultBagNoteProc, nullptr))
        CtlInstanceFromFrame<IVaultBagNote>(note)->SetBag(m_bag);
    // The cast matters: the create parameter is an untyped pointer, and in a class with several
    // bases the ICurrencyNotify part need not start where the object starts. Passing plain this
    // could hand the purse the wrong address.
    FrameCreate(self, VAULT_PURSE_STYLE, VAULT_BAG_CHILD_COINS, CoinTransferProc, static_cast<ICurrencyNotify*>(this));
    if (ICurrency* purse = Purse()) {
        purse->SetAmount(GuildBankPurseAmount(session->GetBagCoins(m_bag)));
        // These two only switch the purse's controls; each request is still checked with its
        // amount in OnDeposit and OnWithdraw.
        purse->SetDepositEnabled(session->CanDepositToBag(m_bag));
        purse->SetWithdrawEnabled(session->CanWithdrawFromBag(m_bag));
    }
    // Slot frames get consecutive child codes from the first slot code on. The sized handler finds
    // them again by the same sum, so both loops must use the same numbering.
    for (uint32_t slot = 0, count = SlotCount(); slot < count; ++slot) {
        if (const uint32_t frame =
                FrameCreate(self, VAULT_SLOT_STYLE, VAULT_BAG_CHILD_FIRST_SLOT + slot, GuildBankVaultItemSlotProc, nullptr))
            CtlInstanceFromFrame<IVaultItemSlot>(frame)->SetSlot(m_bag, slot);
    }
    // The new children change both the size the bag wants and where things stand, so measure and
    // layout are both asked for again.
    FrameInvalidateNativeSize(self);
    FrameInvalidateLayout(self);
}

void CVaultBag::OnBagCoinsChanged(IBankSession* session, uint32_t bagSlotIndex) {
    // Skips events from a session this bag does not hold and those for other bags of the same
    // session.
    if (!m_session.IsHeld(session) || bagSlotIndex != m_bag)
        return;
    if (ICurrency* purse = Purse())
        purse->SetAmount(GuildBankPurseAmount(session->GetBagCoins(m_bag)));
}

void CVaultBag::OnDeposit(uint32_t amount) {
    IBankSession* session = m_session.Get();
    // The currency type comes first and the bag last here; the withdraw calls below take the same
    // three values in reverse order.
    if (session && session->CanDepositCoins(BANK_CURRENCY_TYPE_COINS, amount, m_bag))
        session->DepositCoins(BANK_CURRENCY_TYPE_COINS, amount, m_bag);
}

void CVaultBag::OnWithdraw(uint32_t amount) {
    IBankSession* session = m_session.Get();
    if (session && session->CanWithdrawCoins(m_bag, amount, BANK_CURRENCY_TYPE_COINS))
        session->WithdrawCoins(m_bag, amount, BANK_CURRENCY_TYPE_COINS);
}

uint32_t CVaultBag::Columns(float width) const {
    const Vec2 cell = InvIntGetSlotSize();
    const float room = width - 2 * VAULT_BAG_SPACING + VAULT_BAG_SPACING;
    // Converting a negative float to unsigned is undefined, so a width without room gives zero
    // here and is raised to one below.
    const uint32_t fit = room > 0 ? uint32_t(std::floor(room / (cell.x + VAULT_BAG_SPACING))) : 0;
    // At least one column keeps the callers' divisions valid, and at most one per slot keeps a
    // small bag from counting empty columns. The inner maximum serves an empty bag: clamp needs
    // its upper bound not to lie under its lower one.
    return std::clamp(fit, 1u, std::max(1u, SlotCount()));
}

Vec2 CVaultBag::GridSize(float width) const {
    const uint32_t count = SlotCount();
    // Needed for more than speed: with no slots there would be zero rows, and the unsigned rows -
    // 1 below would wrap.
    if (!count)
        return {0, 0};
    const Vec2 cell = InvIntGetSlotSize();
    const uint32_t columns = Columns(width);
    // Rounds up so that a partly filled last row counts: 50 slots in 8 columns give 57 / 8 = 7
    // rows.
    const uint32_t rows = (count + columns - 1) / columns;
    // Gaps lie only between cells, one fewer than the columns or rows; the spacing around the grid
    // is added by the measure.
    return {columns * cell.x + (columns - 1) * VAULT_BAG_SPACING, rows * cell.y + (rows - 1) * VAULT_BAG_SPACING};
}

// Within the bag less one spacing on every side: the note at the top, the
// slots in rows below it, the purse at the right under the grid.
void CVaultBag::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    FrameRect rect = {VAULT_BAG_SPACING, VAULT_BAG_SPACING, sized->width - VAULT_BAG_SPACING,
                      sized->height - VAULT_BAG_SPACING};
    // A frame smaller than its own spacing would give an inverted rectangle, so the children stay
    // where they are.
    if (rect.x1 < rect.x0 || rect.y1 < rect.y0)
        return;
    if (const uint32_t note = GetChildFrame(VAULT_BAG_CHILD_NOTE)) {
        const float height = FrameGetNativeSizeFit(note, {rect.x1 - rect.x0, rect.y1 - rect.y0}).y;
        FrameSetRect(note, {rect.x0, rect.y1 - height, rect.x1, rect.y1});
        // y grows upward, so y1 is the top. Taking the note's height off it leaves the rest for
        // the slots and the purse, which is why the note has to be placed first.
        rect.y1 -= height;
    }
    const Vec2 cell = InvIntGetSlotSize();
    const uint32_t columns = Columns(rect.x1 - rect.x0);
    for (uint32_t slot = 0, count = SlotCount(); slot < count; ++slot) {
        // Fills row by row from the top left: with 8 columns, slot 9 lands in column 1 of row 1,
        // one cell and one gap down.
        const float x = rect.x0 + (slot % columns) * (cell.x + VAULT_BAG_SPACING);
        const float top = rect.y1 - (slot / columns) * (cell.y + VAULT_BAG_SPACING);
        if (const uint32_t frame = GetChildFrame(VAULT_BAG_CHILD_FIRST_SLOT + slot))
            FrameSetRect(frame, {x, top - cell.y, x + cell.x, top});
    }
    if (const uint32_t purse = GetChildFrame(VAULT_BAG_CHILD_COINS)) {
        const Vec2 size = FrameGetNativeSizeFit(purse, {rect.x1 - rect.x0, rect.y1 - rect.y0});
        // Placed from the grid's computed height rather than from the last slot frame, so it
        // stands right even when a slot frame is missing. A purse wider than the room is cut at
        // the left border.
        const float top = rect.y1 - GridSize(rect.x1 - rect.x0).y - VAULT_BAG_COINS_GAP;
        FrameSetRect(purse, {std::max(rect.x0, rect.x1 - size.x), top - size.y, rect.x1, top});
    }
}

void CVaultBag::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const float inner = std::max(0.0f, msg->maxWidth - 2 * VAULT_BAG_SPACING);
    const uint32_t note = GetChildFrame(VAULT_BAG_CHILD_NOTE);
    const uint32_t purse = GetChildFrame(VAULT_BAG_CHILD_COINS);
    // A missing child counts as zero size, so the bag can be measured before SetBag has run.
    const Vec2 noteSize = note ? FrameGetNativeSizeFit(note, {inner, msg->maxHeight}) : Vec2{0, 0};
    const Vec2 purseSize = purse ? FrameGetNativeSizeFit(purse, {inner, msg->maxHeight}) : Vec2{0, 0};
    // Uses the width less the outer spacing, as the sized handler does, so both arrive at the same
    // number of rows when the bag gets the width it was measured with.
    const Vec2 grid = GridSize(inner);
    const float natural = std::max(std::max(noteSize.x, grid.x) + 2 * VAULT_BAG_SPACING, purseSize.x);
    // A bag fills a bounded width: its grid and note wrap to the width they
    // are offered, so a narrower answer would wrap them again at each
    // measure and the scroll view's measuring would never settle.
    msg->answer[0] = msg->maxWidth < VAULT_BAG_UNBOUNDED_WIDTH ? msg->maxWidth : natural;
    // Adds up the same stack the sized handler lays out, from the top: spacing, note, grid, gap,
    // purse, spacing. A change to one of the two has to be made in the other, or the purse no
    // longer fits under the grid.
    msg->answer[1] = noteSize.y + grid.y + VAULT_BAG_COINS_GAP + purseSize.y + 2 * VAULT_BAG_SPACING;
}

// ---- The bag's header ------------------------------------------------------

class CVaultBagHeader final : public TFrame<CVaultBagHeader, IVaultBagHeader>,
                              public GuildClient::IBankSessionNotify {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // IVaultBagHeader
    void SetBag(uint32_t bagSlotIndex) override;

    // GuildClient::IBankSessionNotify: any change of the bag's slots
    // counts its items again.
    void OnBagItemChanged(IBankSession* session, uint32_t bagSlotIndex, uint32_t) override;
    void OnBankSessionClosed(IBankSession* session) override { m_session.Release(session); }

private:
    void ShowCount();

    uint32_t m_bag = VAULT_UNSET;
    CGuildBankSessionLink m_session{this};
};

void CVaultBagHeader::OnCreate(const void*) {
    m_session.Attach();
    // Both texts are made blank here and filled by SetBag, so the header already has its children
    // when it is first measured.
    VaultCreateText(ThisFrame(), VAULT_HEADER_CHILD_NAME, VAULT_HEADER_NAME_STYLE);
    VaultCreateText(ThisFrame(), VAULT_HEADER_CHILD_COUNT, VAULT_HEADER_COUNT_STYLE);
}

void CVaultBagHeader::SetBag(uint32_t bagSlotIndex) {
    if (!VaultCanBind(m_bag, m_session.Get()))
        return;
    m_bag = bagSlotIndex;
    // Has to follow the assignment above, since the items are counted for m_bag.
    ShowCount();
    const Content::IGuildUpgradeBankBag* def = VaultBagDef(m_session.Get(), m_bag);
    // Without a definition the name stays blank, while the count is still shown.
    if (const uint32_t name = GetChildFrame(VAULT_HEADER_CHILD_NAME); name && def)
        CtlTextSetCodedText(name, Content::ContentTextGet(def->GetTextName()));
    FrameInvalidateNativeSize(ThisFrame());
}

void CVaultBagHeader::OnBagItemChanged(IBankSession* session, uint32_t bagSlotIndex, uint32_t) {
    if (m_session.IsHeld(session) && bagSlotIndex == m_bag)
        ShowCount();
}

void CVaultBagHeader::ShowCount() {
    IBankSession* session = m_session.Get();
    if (!session)
        return;
    uint32_t items = 0;
    // The session's cursor through the bag. It starts at zero and is passed back by address on
    // each call until the session reports no further item; the slot it also fills in is not needed
    // for counting.
    uint32_t enumIndex = 0;
    uint32_t itemSlot = 0;
    while (session->EnumItems(&enumIndex, m_bag, &itemSlot))
        ++items;
    // The text takes two numbers, the items and then the capacity, so 12 items in a bag of 50 pass
    // 12 and 50. The argument list has no count of its own and must finish with the end mark.
    if (const uint32_t count = GetChildFrame(VAULT_HEADER_CHILD_COUNT))
        CtlTextSetCodedText(count, TextFormat(VAULT_TEXT_FILL, TEXT_PARAM_NUMERIC1, items, TEXT_PARAM_NUMERIC1 + 1,
                                              VaultBagSlotCount(session, m_bag), TEXT_PARAM_END));
}

void CVaultBagHeader::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    FrameRect rect = {0, 0, sized->width, sized->height};
    // Both texts are placed within the same full rectangle, and only their margins flags send one
    // to the left and the other to the right.
    if (const uint32_t name = GetChildFrame(VAULT_HEADER_CHILD_NAME))
        FrameSetMargins(name, VAULT_PLACE_LEFT_CENTER, &rect, nullptr);
    if (const uint32_t count = GetChildFrame(VAULT_HEADER_CHILD_COUNT))
        FrameSetMargins(count, VAULT_PLACE_RIGHT_CENTER, &rect, nullptr);
}

void CVaultBagHeader::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // Asks for the whole offered width so that the count can stand at the far right; the height is
    // raised to the taller of the two texts.
    msg->answer[0] = msg->maxWidth;
    for (const uint32_t code : {VAULT_HEADER_CHILD_NAME, VAULT_HEADER_CHILD_COUNT}) {
        if (const uint32_t text = GetChildFrame(code))
            msg->answer[1] = std::max(msg->answer[1], FrameGetNativeSizeFit(text, {msg->maxWidth, msg->maxHeight}).y);
    }
}

// ---- The bag's note --------------------------------------------------------

class CVaultBagNote final : public TFrame<CVaultBagNote, IVaultBagNote>, public GuildClient::IBankSessionNotify {
public:
    void OnCreate(const void*) { m_session.Attach(); }
    // The mouse is enabled only at the end of SetBag, so a press reaches the editor only for a
    // bound note.
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*) { OpenEditor(); }
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // IVaultBagNote
    void SetBag(uint32_t bagSlotIndex) override;

    // GuildClient::IBankSessionNotify
    void OnBagNoteChanged(IBankSession* session, uint32_t bagSlotIndex) override;
    void OnBankSessionClosed(IBankSession* session) override { m_session.Release(session); }

private:
    // Falls back to a literal when the session is gone, so the callers need no session check of
    // their own to show the text.
    const char16_t* Note() const { return m_session.Get() ? m_session.Get()->GetBagNote(m_bag) : u""; }
    void ShowNote();
    void OpenEditor();
    void SendEdited(uint32_t edit);

    uint32_t m_bag = VAULT_UNSET;
    CGuildBankSessionLink m_session{this};
};

void CVaultBagNote::SetBag(uint32_t bagSlotIndex) {
    if (!VaultCanBind(m_bag, m_session.Get()))
        return;
    m_bag = bagSlotIndex;
    // The text frame must exist before ShowNote, which does not create it and would otherwise have
    // nothing to fill.
    VaultCreateText(ThisFrame(), VAULT_NOTE_CHILD_TEXT, VAULT_NOTE_TEXT_STYLE);
    ShowNote();
    FrameEnableMouse(ThisFrame(), VAULT_NOTE_MOUSE);
}

void CVaultBagNote::ShowNote() {
    // The note is typed by players and set as raw text, unlike the bag's name, which goes through
    // the coded text call. If the editor is open, only the hidden text changes and what is being
    // typed stays.
    if (const uint32_t text = GetChildFrame(VAULT_NOTE_CHILD_TEXT))
        CtlTextSetRawText(text, Note());
    FrameInvalidateNativeSize(ThisFrame());
    FrameInvalidateLayout(ThisFrame());
}

void CVaultBagNote::OnBagNoteChanged(IBankSession* session, uint32_t bagSlotIndex) {
    if (m_session.IsHeld(session) && bagSlotIndex == m_bag)
        ShowNote();
}

// The editor holds the note as it is, at most the length a note may have.
void CVaultBagNote::OpenEditor() {
    // A second press while the editor is open must not make another one or overwrite what was
    // typed, and without a session there would be nowhere to send the result.
    if (GetChildFrame(VAULT_NOTE_CHILD_EDIT) || !m_session.Get())
        return;
    const uint32_t edit = FrameCreate(ThisFrame(), VAULT_EDIT_STYLE, VAULT_NOTE_CHILD_EDIT, CtlEditBoxProc, nullptr);
    if (!edit)
        return;
    const uint32_t maxChars = GuildConst::BANK_BAG_NOTE_MAX_LENGTH + 1;
    // The limit is set before the text, so that it already holds when the current note goes in.
    FrameSendMsg(edit, CTL_EDIT_MSG_SET_MAX_CHARS, const_cast<uint32_t*>(&maxChars), nullptr);
    CtlEditSetText(edit, Note());
    // Focus goes to the edit field inside the box, not to the box, so the player can type at once.
    FrameSetFocus(FrameGetChild(edit, CTL_EDIT_BOX_CHILD_EDIT));
    // The text is only hidden, not destroyed; SendEdited shows it again once the editor goes.
    FrameShow(GetChildFrame(VAULT_NOTE_CHILD_TEXT), false);
    FrameInvalidateNativeSize(ThisFrame());
    FrameInvalidateLayout(ThisFrame());
}

// Enter and Escape both close the editor; whatever closes it sends what
// was typed (the session sends only a note of 1 to 75 characters).
void CVaultBagNote::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    if (!msg || msg->childCode != VAULT_NOTE_CHILD_EDIT)
        return;
    // Closing does not send anything by itself. The editor's destruction sends its own
    // notification, and only that branch reads the text, so every way of closing passes through
    // one place and the note is not sent twice.
    if (msg->notifyId == CTL_EDIT_NOTIFY_ENTER || msg->notifyId == CTL_EDIT_NOTIFY_ESCAPE)
        FrameClose(msg->childId);
    else if (msg->notifyId == FRAME_NOTIFY_DESTROY)
        SendEdited(msg->childId);
}

void CVaultBagNote::SendEdited(uint32_t edit) {
    ASSERTMSG(edit, "editFrameId");
    TFArray<char16_t> text;
    // Runs while the editor is being destroyed, which is the last chance to read its text by frame
    // id.
    if (edit)
        CtlEditGetTextArray(edit, &text);
    // The session may have closed while the player was typing; the text is then dropped, but the
    // display below is still restored.
    if (IBankSession* session = m_session.Get(); session && text.Count())
        session->SetBagNote(m_bag, text.Ptr());
    // The text reappears with the note it held before. The edited one shows when the session
    // reports the change to OnBagNoteChanged.
    if (const uint32_t note = GetChildFrame(VAULT_NOTE_CHILD_TEXT))
        FrameShow(note, true);
    FrameInvalidateNativeSize(ThisFrame());
    FrameInvalidateLayout(ThisFrame());
}

void CVaultBagNote::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    if (const uint32_t text = GetChildFrame(VAULT_NOTE_CHILD_TEXT)) {
        FrameRect rect = {0, 0, sized->width, sized->height};
        FrameSetMargins(text, VAULT_PLACE_LEFT_CENTER, &rect, nullptr);
    }
    if (const uint32_t edit = GetChildFrame(VAULT_NOTE_CHILD_EDIT)) {
        const Vec2 size = FrameGetNativeSizeFit(edit, {sized->width, sized->height});
        // The editor is at least the minimum width but never wider than the frame. With its height
        // limited too, y cannot become negative: a 20 high editor in a 24 high frame starts at 2.
        const float width = std::min(sized->width, std::max(size.x, VAULT_NOTE_MIN_WIDTH));
        const float height = std::min(sized->height, size.y);
        const float y = (sized->height - height) / 2;
        FrameSetRect(edit, {0, y, width, y + height});
    }
}

void CVaultBagNote::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    float width = VAULT_NOTE_MIN_WIDTH;
    // Both children are measured, the hidden text included, so the width does not shrink below the
    // text's while the editor is open.
    for (const uint32_t code : {VAULT_NOTE_CHILD_TEXT, VAULT_NOTE_CHILD_EDIT}) {
        if (const uint32_t child = GetChildFrame(code))
            width = std::max(width, FrameGetNativeSizeFit(child, {msg->maxWidth, msg->maxHeight}).x);
    }
    msg->answer[0] = std::min(width, msg->maxWidth);
    // The height is fixed, so opening or closing the editor does not move the slots beneath the
    // note.
    msg->answer[1] = VAULT_NOTE_HEIGHT;
}

}  // namespace

}  // namespace Ui::GuildBank

void GuildBankVaultBagProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildBank::CVaultBag::FrameProc(hdr, param, out);
}

void GuildBankVaultBagHeaderProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildBank::CVaultBagHeader::FrameProc(hdr, param, out);
}

// The procedure CVaultBag::SetBag passes when it creates the note child, whose IVaultBagNote it
// then fetches to bind the bag.
void GuildBankVaultBagNoteProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildBank::CVaultBagNote::FrameProc(hdr, param, out);
}
