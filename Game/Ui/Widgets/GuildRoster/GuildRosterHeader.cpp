// The bar over the roster: the name box that filters the list and invites
// the typed name into the guild, and the columns button with its menu of
// check entries.

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlEditAutoComplete.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Controls/CtlIconButton.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/ContextMenu/CmInt.h"
#include "Game/Ui/Widgets/GuildRoster/GuildRoster.h"

#include <algorithm>

namespace Ui::GuildRoster {

namespace {

// Builds the bar above the roster and the check menu that its columns button opens. Typing in the
// name box updates the invite button and tells the notify target, which can read the text back
// through GetFilterText. An invite goes out through the portal context and locks the box and the
// button until OnRequestResult sees the matching request id. The menu shares no members with the
// bar: it keeps its column mask in the preferences, where the roster list reads it too. The two
// procs at the end are the entry points for creating either frame.
constexpr uint32_t HEADER_EDIT_STYLE = 0x1030;
constexpr uint32_t HEADER_BUTTON_STYLE = 0x30;
constexpr uint32_t HEADER_EDIT_CHANGED = 3;
constexpr uint32_t HEADER_EDIT_ENTER = 8;
constexpr uint32_t HEADER_RESULT_SUCCESS = 0;
constexpr uint32_t MENU_MOUSE = FRAME_MOUSE_ENABLE_BUTTON0;

// A button's four icons from the first file id; the names live as long as
// the object.
struct HeaderIcons {
    // The four files must have consecutive ids in the order normal, hovered, pushed, disabled: a
    // first id of 100 takes 100 to 103.
    explicit HeaderIcons(uint32_t first) : normal{first}, hovered{first + 1}, pushed{first + 2}, disabled{first + 3} {}

    CtlBtnIconSet Set() const {
        return {{32, 32}, {3, 3, 29, 29}, normal.Get(), hovered.Get(), pushed.Get(), disabled.Get()};
    }

    CUiArtName normal, hovered, pushed, disabled;
};

uint32_t HeaderCreateButton(uint32_t parent, uint32_t childCode, uint32_t firstArt, uint32_t labelText) {
    // The icons are a named local so that their names outlast the FrameCreate call below. A
    // temporary would end with the statement that makes the set, before the button is created from
    // it.
    const HeaderIcons icons(firstArt);
    CtlBtnIconSet set = icons.Set();
    const uint32_t button = FrameCreate(parent, HEADER_BUTTON_STYLE, childCode, CtlIconButtonProc, &set);
    CtlBtnIconSetText(button, TextGetCoded(labelText));
    return button;
}

// The names of the characters the client knows, but the player's own.
TFArray<char16_t> HeaderCandidates() {
    // The names lie end to end in one array, each closed by a zero: "Ada" and "Bo" become A d a 0
    // B o 0. Without a character context the array is empty.
    TFArray<char16_t> names;
    CharClient::CContext* chars = CharClientContext();
    if (!chars)
        return names;
    CharClient::CPlayer* self = chars->GetControlledPlayer();
    uint32_t index = 0;
    while (CharClient::CPlayer* player = chars->GetNextPlayer(&index)) {
        const char16_t* name = player->GetName();
        // Nameless characters are passed over as well, since an empty name would add a lone
        // terminator to the list.
        if (player == self || !name || !*name)
            continue;
        for (const char16_t* at = name; *at; ++at)
            names.Add(*at);
        names.Add(0);
    }
    return names;
}

// The class listens to the portal from construction to destruction, but acts on a request result
// only while its own invite is pending.
class CGuildRosterHeader final : public TFrame<CGuildRosterHeader, IGuildRosterHeader>,
                                 public PortalClient::IContextNotify {
public:
    CGuildRosterHeader();
    ~CGuildRosterHeader();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // IGuildRosterHeader
    void GetFilterText(std::u16string* text) const override;

    // PortalClient::IContextNotify: the invite's answer.
    void OnRequestResult(uint32_t requestId, uint64_t result) override;

private:
    // Set from the sending of an invite until its answer. While it is set, OnTextChanged keeps the
    // invite button disabled.
    enum : uint32_t { BIT_INVITE_SENT = 1 };

    void OnTextChanged();
    // A header without a notify target still works; the change is just not passed on.
    void TellFilterChanged() {
        if (IGuildRosterHeaderNotify* page = GetNotifyTarget())
            page->OnFilterChanged(this);
    }
    void Invite();
    void OpenMenu();
    Vec2 EditSize() const;

    uint32_t m_flags = 0;
    // The id InviteToGuild gave for the last invite. It has a meaning only while BIT_INVITE_SENT
    // is set.
    uint32_t m_inviteId = 0;
};

// Bit n of m_mask stands for the column with id n. The same id serves as the entry's command and
// as its child code.
class CFilterMenu final : public TFrame<CFilterMenu, IFilterMenu>, public ContextMenu::IEntryNotify {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*);

    // IFilterMenu
    uint32_t GetMask() const override { return m_mask; }

    // ContextMenu::IEntryNotify: an entry checks or unchecks its column;
    // the menu stays open.
    void OnEntryHover(uint32_t, bool) override {}
    void OnEntryClicked(uint32_t command) override;

private:
    // Shifting needs a column id below 32; OnEntryClicked checks the range before it asks. A mask
    // of 5 shows columns 0 and 2 but not 1.
    bool IsShown(uint32_t column) const { return (m_mask >> column) & 1; }
    void ShowCheck(uint32_t column) const;

    uint32_t m_mask = 0;
};

// ---- The header ----

CGuildRosterHeader::CGuildRosterHeader() {
    // The destructor must undo this registration, or the portal would keep a pointer to a
    // destroyed header. Both look the context up and do nothing without one.
    if (PortalClient::IContext* portal = PlCliContextGet())
        portal->AddNotify(this);
}

CGuildRosterHeader::~CGuildRosterHeader() {
    if (PortalClient::IContext* portal = PlCliContextGet())
        portal->RemoveNotify(this);
}

void CGuildRosterHeader::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    const uint32_t edit =
        FrameCreate(self, HEADER_EDIT_STYLE, GUILD_ROSTER_HEADER_CHILD_EDIT, CtlEditBoxAutoCompleteProc, nullptr);
    const uint32_t maxChars = GUILD_ROSTER_NAME_CHARS;
    // The box takes its settings as messages with the address of the value, hence the local copy
    // of the constant and the casts that drop const.
    FrameSendMsg(edit, CTL_EDIT_MSG_SET_MAX_CHARS, const_cast<uint32_t*>(&maxChars), nullptr);
    FrameSendMsg(edit, CTL_EDIT_MSG_SET_HINT, const_cast<char16_t*>(TextGetCoded(GUILD_ROSTER_TEXT_HINT)), nullptr);
    // The candidates are gathered once, here. Characters the client meets later are not added to
    // the box by this class.
    const TFArray<char16_t> names = HeaderCandidates();
    FrameSendMsg(edit, CTL_EDIT_AUTOCOMPLETE_MSG_SET_CANDIDATES, const_cast<TFArray<char16_t>*>(&names), nullptr);
    const uint32_t invite = HeaderCreateButton(self, GUILD_ROSTER_HEADER_CHILD_INVITE, GUILD_ROSTER_ART_INVITE_FIRST,
                                               GUILD_ROSTER_TEXT_INVITE);
    // The box starts empty, so there is no one to invite yet. OnTextChanged enables the button
    // with the first text.
    FrameEnable(invite, false);
    HeaderCreateButton(self, GUILD_ROSTER_HEADER_CHILD_COLUMNS, GUILD_ROSTER_ART_COLUMNS_FIRST,
                       GUILD_ROSTER_TEXT_COLUMNS);
}

void CGuildRosterHeader::GetFilterText(std::u16string* text) const {
    // A null target is ignored. Otherwise the target is always overwritten, with an empty string
    // when the box is missing or holds nothing.
    if (!text)
        return;
    TFArray<char16_t> chars;
    if (const uint32_t edit = GetChildFrame(GUILD_ROSTER_HEADER_CHILD_EDIT))
        CtlEditGetTextArray(edit, &chars);
    *text = chars.Count() ? std::u16string(chars.Ptr()) : std::u16string();
}

void CGuildRosterHeader::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    if (!msg)
        return;
    // Both the child code and the notify id must match, because the ids are counted per kind of
    // control. Enter presses the invite button instead of calling Invite, so the keyboard and the
    // mouse take the same way.
    if (msg->childCode == GUILD_ROSTER_HEADER_CHILD_EDIT && msg->notifyId == HEADER_EDIT_CHANGED)
        OnTextChanged();
    else if (msg->childCode == GUILD_ROSTER_HEADER_CHILD_EDIT && msg->notifyId == HEADER_EDIT_ENTER)
        CtlBtnClick(GetChildFrame(GUILD_ROSTER_HEADER_CHILD_INVITE));
    else if (msg->childCode == GUILD_ROSTER_HEADER_CHILD_INVITE && msg->notifyId == CTL_BTN_NOTIFY_CLICKED)
        Invite();
    else if (msg->childCode == GUILD_ROSTER_HEADER_CHILD_COLUMNS && msg->notifyId == CTL_BTN_NOTIFY_CLICKED)
        OpenMenu();
}

// The same text filters the roster.
void CGuildRosterHeader::OnTextChanged() {
    std::u16string text;
    GetFilterText(&text);
    // The button needs some text and no invite under way. The filter is told in either case, so
    // clearing the box also brings filtered rows back.
    FrameEnable(GetChildFrame(GUILD_ROSTER_HEADER_CHILD_INVITE), !text.empty() && !(m_flags & BIT_INVITE_SENT));
    TellFilterChanged();
}

// One invite at a time: the box and the button wait for its answer.
void CGuildRosterHeader::Invite() {
    // The assert reports a second invite during a pending one; the test below also turns it away,
    // along with a missing portal and an empty name, before any state changes.
    ASSERTMSG(!(m_flags & BIT_INVITE_SENT), "!m_flags.TestBit(BIT_INVITE_SENT)");
    PortalClient::IContext* portal = PlCliContextGet();
    std::u16string name;
    GetFilterText(&name);
    if ((m_flags & BIT_INVITE_SENT) || !portal || name.empty())
        return;
    // The id and the flag belong together: OnRequestResult accepts an answer only when the flag is
    // set and the id equals this one.
    m_inviteId = portal->InviteToGuild(name.c_str());
    m_flags |= BIT_INVITE_SENT;
    FrameEnable(GetChildFrame(GUILD_ROSTER_HEADER_CHILD_INVITE), false);
    FrameEnable(GetChildFrame(GUILD_ROSTER_HEADER_CHILD_EDIT), false);
}

// A refused name stays in the box (and in the filter) to be corrected; the
// button waits for the text to change.
void CGuildRosterHeader::OnRequestResult(uint32_t requestId, uint64_t result) {
    // Answers to other requests arrive here too and must not unlock the box. With invite 7
    // pending, a result for request 6 changes nothing.
    if (!(m_flags & BIT_INVITE_SENT) || requestId != m_inviteId)
        return;
    m_flags &= ~BIT_INVITE_SENT;
    const uint32_t edit = GetChildFrame(GUILD_ROSTER_HEADER_CHILD_EDIT);
    FrameEnable(edit, true);
    // Only the low 16 bits decide: 0x10005 leaves 5 and counts as refused, while 0x10000 leaves 0
    // and counts as success.
    if (uint16_t(result) != HEADER_RESULT_SUCCESS)
        return;
    // After a success the bar returns to its starting state: empty box, disabled button. The
    // filter is told directly, so the list shows its members again.
    CtlEditSetText(edit, u"");
    FrameEnable(GetChildFrame(GUILD_ROSTER_HEADER_CHILD_INVITE), false);
    TellFilterChanged();
}

// The menu hangs from the columns button's top-left corner.
void CGuildRosterHeader::OpenMenu() {
    // The menu is found by its child code, so an old one must go before another takes the same
    // code. A second click on the button therefore replaces the menu with a fresh one that reads
    // the stored mask again.
    if (const uint32_t old = GetChildFrame(GUILD_ROSTER_HEADER_CHILD_MENU))
        FrameDestroy(old);
    const uint32_t menu = FrameCreate(ThisFrame(), CONTEXT_MENU_STYLE, GUILD_ROSTER_HEADER_CHILD_MENU,
                                      GuildRosterFilterMenuProc, nullptr);
    if (!menu)
        return;
    const uint32_t columns = GetChildFrame(GUILD_ROSTER_HEADER_CHILD_COLUMNS);
    // FrameGetRect's result is converted from screen to header coordinates, because the menu is
    // placed as a child of the header. The y axis points up, which makes y1 the top edge.
    const FrameRect button = FrameScreenToLocalRect(ThisFrame(), FrameGetRect(columns));
    ContextMenuPlace(menu, {button.x0, button.y1});
}

Vec2 CGuildRosterHeader::EditSize() const {
    // Only the width has a lower limit; the height stays the box's own. Layout and native size
    // both use this, so they agree on the box.
    const Vec2 size = FrameGetNativeSize(GetChildFrame(GUILD_ROSTER_HEADER_CHILD_EDIT));
    return {std::max(size.x, GUILD_ROSTER_EDIT_MIN_WIDTH), size.y};
}

// Over the bottom pad: the name box from the left with the invite button
// right after it, the columns button at the right, each centred upright.
void CGuildRosterHeader::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameSizedMsg*>(param);
    const float bottom = GUILD_ROSTER_HEADER_PAD;
    // A bar lower than its pad gives a height of 0, not a negative one. With a pad of 4, a bar of
    // 40 leaves 36, and a button 32 high sits at 4 + (36 - 32) / 2 = 6.
    const float height = std::max(0.0f, msg->height - bottom);
    const auto place = [&](uint32_t child, float x, Vec2 size) {
        FrameSetPosAndSize(GetChildFrame(child), {x, bottom + (height - size.y) / 2}, size);
    };
    const Vec2 edit = EditSize();
    const Vec2 invite = FrameGetNativeSize(GetChildFrame(GUILD_ROSTER_HEADER_CHILD_INVITE));
    const Vec2 columns = FrameGetNativeSize(GetChildFrame(GUILD_ROSTER_HEADER_CHILD_COLUMNS));
    place(GUILD_ROSTER_HEADER_CHILD_EDIT, 0, edit);
    place(GUILD_ROSTER_HEADER_CHILD_INVITE, edit.x, invite);
    place(GUILD_ROSTER_HEADER_CHILD_COLUMNS, msg->width - columns.x, columns);
}

void CGuildRosterHeader::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const Vec2 edit = EditSize();
    const Vec2 invite = FrameGetNativeSize(GetChildFrame(GUILD_ROSTER_HEADER_CHILD_INVITE));
    const Vec2 columns = FrameGetNativeSize(GetChildFrame(GUILD_ROSTER_HEADER_CHILD_COLUMNS));
    // At exactly this width the three controls touch without overlapping; extra width opens a gap
    // between the invite and the columns button. The tallest control sets the height, with the pad
    // added once.
    msg->answer[0] = edit.x + invite.x + columns.x;
    msg->answer[1] = std::max({edit.y, invite.y, columns.y}) + GUILD_ROSTER_HEADER_PAD;
}

// ---- The column menu ----

// The stored mask as the menu has it: the name column (which has no entry)
// shows again, column 8 follows column 7.
void CFilterMenu::OnCreate(const void*) {
    m_mask = GuildRosterMenuMask(uint32_t(PrefGetValue(PREF_VALUE_GUILD_ROSTER_FILTER)));
    // The adjusted mask is written back at once, so the preference and the checks agree even if no
    // entry is ever clicked.
    PrefSetValue(PREF_VALUE_GUILD_ROSTER_FILTER, int32_t(m_mask));
    for (const uint32_t column : GUILD_ROSTER_MENU_COLUMNS) {
        // The entry must exist before ShowCheck, which finds it by the column id.
        ContextMenuAddOwnedEntry(ThisFrame(), this, column, TextGetCoded(GuildRosterColumnLabel(column)), false);
        ShowCheck(column);
    }
    FrameEnableMouse(ThisFrame(), MENU_MOUSE);
    FrameInvalidateNativeSize(ThisFrame());
}

void CFilterMenu::ShowCheck(uint32_t column) const {
    const uint32_t entry = GetChildFrame(column);
    if (!entry)
        return;
    const uint32_t art = IsShown(column) ? GUILD_ROSTER_ART_CHECK_ON : GUILD_ROSTER_ART_CHECK_OFF;
    // The label is given again because SetContent takes text and art together. The same icon fills
    // both art places.
    CtlInstanceFromFrame<ContextMenu::IEntry>(entry)->SetContent(TextGetCoded(GuildRosterColumnLabel(column)), art,
                                                                  art);
}

void CFilterMenu::OnEntryClicked(uint32_t command) {
    ASSERTMSG(command < GUILD_ROSTER_COLUMNS, "id < GUILD_ROSTER_COLUMNS");
    if (command >= GUILD_ROSTER_COLUMNS)
        return;
    // GuildRosterSetColumn gets the opposite of the present state. The new mask is kept and stored
    // before ShowCheck, which picks the icon from m_mask.
    m_mask = GuildRosterSetColumn(m_mask, command, !IsShown(command));
    PrefSetValue(PREF_VALUE_GUILD_ROSTER_FILTER, int32_t(m_mask));
    ShowCheck(command);
}

void CFilterMenu::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    ContextMenuFollowNaturalSize(ThisFrame(), {sized->width, sized->height});
    ContextMenuLayoutEntries(ThisFrame(), {0, 0, sized->width, sized->height});
}

void CFilterMenu::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    float* answer = static_cast<FrameNativeSizeMsg*>(param)->answer;
    // The size comes from the entries themselves, so they must have been added before the answer
    // means anything; OnCreate invalidates it after adding them.
    const Vec2 size = ContextMenuMeasureEntries(ThisFrame());
    answer[0] = size.x;
    answer[1] = size.y;
}

void CFilterMenu::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    ContextMenuDrawBackground(ThisFrame(), {paint->x0, paint->y0, paint->x1, paint->y1});
}

}  // namespace

}  // namespace Ui::GuildRoster

// The class is local to this file, so callers create the header through this proc and talk to it
// through IGuildRosterHeader.
void GuildRosterHeaderProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildRoster::CGuildRosterHeader::FrameProc(hdr, param, out);
}

// OpenMenu hands this proc to FrameCreate.
void GuildRosterFilterMenuProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildRoster::CFilterMenu::FrameProc(hdr, param, out);
}
