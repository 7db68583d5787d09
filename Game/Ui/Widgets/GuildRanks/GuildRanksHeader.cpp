// The rank header: the selected rank's icon and name, and the editor that
// makes a new rank or renames a rank and changes its icon. Modes: viewing
// (the start), editing the selected rank, creating a new one; each exit
// from creating tells the page.

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Portal/Cli/PlCliGroup.h"
#include "Game/Portal/Cli/PlCliRole.h"
#include "Game/Ui/Controls/CtlDialogButton.h"
#include "Game/Ui/Widgets/GuildRanks/GuildRanksInt.h"
#include "Game/Ui/Widgets/NameCreator/NameCreator.h"

#include <algorithm>
#include <vector>

namespace Ui::GuildRanks {

namespace {

// Runs the strip at the head of the ranks page, where a rank is shown, renamed or made. The mode
// decides which children are visible: SetMode changes it, Refresh brings the children in line, and
// the page is told when a creation ends. Button clicks, a newly chosen rank and guild or group
// notices all lead into these two methods. Save reads the editor and sends the result to the
// roster or to the rank's record. The role and guild are borrowed pointers, dropped when a notice
// says that they are gone.
constexpr uint32_t RANKS_HEADER_PART_STYLE = 0x30;
constexpr uint32_t RANKS_HEADER_NAME_EDIT_STYLE = FRAME_STYLE_NOTIFY | 0x30;

// Where each child shows: bit n for mode n.
constexpr uint32_t RANKS_HEADER_SHOWN_IN[RANKS_HEADER_CHILDREN] = {
    0b011,  // cancel
    0b100,  // edit, and only for a rank the player may edit
    0b011,  // save
    0b011,  // name line
    0b100,  // rank icon
    0b011,  // icon chooser
    0b100,  // name
};

class CHeader final : public TFrame<CHeader, IHeader>,
                      public PortalClient::IGroupNotify,
                      public GuildClient::IGuildNotify,
                      public INameEditNotify {
public:
    ~CHeader();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // IHeader
    void BeginCreate() override { SetMode(RANKS_HEADER_MODE_CREATE); }
    void SetRole(PortalClient::IRole* role) override;
    uint32_t GetMode() const override { return m_mode; }
    PortalClient::IRole* GetRole() const override { return m_role; }

    // PortalClient::IGroupNotify
    void OnGroupRoleRemoved(PortalClient::IGroup* group, PortalClient::IRole* role) override;
    void OnGroupMemberRoleChanged(PortalClient::IGroup* group, PortalClient::IUser* user,
                                  const char16_t* oldRole) override;
    // GuildClient::IGuildNotify
    void OnRolePermissionsChanged(GuildClient::IGuild* guild, GuildClient::IRole* role) override;
    void OnGuildDestroyed(GuildClient::IGuild* guild) override;
    // INameEditNotify
    uint32_t GetCreatorType(uint32_t, INameEdit*) override { return RANKS_HEADER_NAME_MODE; }
    // The name line's events need no answer here: Save reads the text when its button is clicked.
    void OnNameChanged(uint32_t, INameEdit*) override {}
    void OnNameSubmitted(uint32_t, INameEdit*) override {}
    void OnNameStateChanged(uint32_t, INameEdit*) override {}
    void OnNameModeChanged(uint32_t, INameEdit*, uint32_t) override {}

private:
    void SetMode(uint32_t mode);
    void Refresh();
    void ShowName();
    void Save();
    bool CanEditRole() const;
    INameEdit* NameEdit() const;
    IIconSelect* IconSelect() const;
    float ChildWidth(uint32_t code) const;

    // Written by SetMode alone, so that a mode change comes with a refresh and, after a creation,
    // the notice to the page.
    uint32_t m_mode = RANKS_HEADER_MODE_VIEW;
    // Not owned; null when no rank is selected. OnGroupRoleRemoved clears it when the role goes.
    PortalClient::IRole* m_role = nullptr;
    // The guild this header listens to, not owned. Null if there was none at creation or once it
    // is destroyed.
    GuildClient::IGuild* m_guild = nullptr;
};

void CHeader::OnCreate(const void*) {
    if (PortalClient::IContext* portal = PlCliContextGet())
        portal->AddGroupNotify(this);
    m_guild = GuildRanksGuild();
    ASSERTMSG(m_guild, "m_guild");
    if (m_guild)
        m_guild->AddNotify(this);
    const uint32_t self = ThisFrame();
    CtlBtnCreate(self, RANKS_HEADER_PART_STYLE, RANKS_HEADER_CHILD_CANCEL, CtlDialogButtonProc, TextGetCoded(RANKS_TEXT_CANCEL));
    CtlBtnCreate(self, RANKS_HEADER_PART_STYLE, RANKS_HEADER_CHILD_EDIT, CtlDialogButtonProc, TextGetCoded(RANKS_TEXT_EDIT));
    CtlBtnCreate(self, RANKS_HEADER_PART_STYLE, RANKS_HEADER_CHILD_SAVE, CtlDialogButtonProc, TextGetCoded(RANKS_TEXT_SAVE));
    // The cast matters because the pointer travels as void*: with several base classes, the
    // INameEditNotify part need not lie at the address of the object itself.
    FrameCreate(self, RANKS_HEADER_NAME_EDIT_STYLE, RANKS_HEADER_CHILD_NAME_EDIT, NameEditProc,
                static_cast<INameEditNotify*>(this));
    FrameCreate(self, RANKS_HEADER_PART_STYLE, RANKS_HEADER_CHILD_ICON, GuildRanksRankIconProc, nullptr);
    FrameCreate(self, RANKS_HEADER_PART_STYLE, RANKS_HEADER_CHILD_ICON_SELECT, GuildRanksIconSelectProc, nullptr);
    const CtlTextRecord empty{};
    if (const uint32_t name =
            FrameCreate(self, RANKS_HEADER_PART_STYLE, RANKS_HEADER_CHILD_NAME, CtlTextFrameProc, const_cast<CtlTextRecord*>(&empty)))
        CtlTextSetStyle(name, RANKS_HEADER_NAME_TEXT_STYLE);
    ShowName();
    // Called directly, because SetMode would return at once: m_mode already starts as viewing.
    Refresh();
}

// Undoes the registrations of OnCreate. A guild that was destroyed earlier has already set m_guild
// to null and is not touched.
CHeader::~CHeader() {
    if (m_guild)
        m_guild->RemoveNotify(this);
    if (PortalClient::IContext* portal = PlCliContextGet())
        portal->RemoveGroupNotify(this);
}

INameEdit* CHeader::NameEdit() const {
    const uint32_t line = GetChildFrame(RANKS_HEADER_CHILD_NAME_EDIT);
    return line ? CtlInstanceFromFrame<INameEdit>(line) : nullptr;
}

IIconSelect* CHeader::IconSelect() const {
    const uint32_t chooser = GetChildFrame(RANKS_HEADER_CHILD_ICON_SELECT);
    return chooser ? CtlInstanceFromFrame<IIconSelect>(chooser) : nullptr;
}

// A rank without a guild record counts as not editable.
bool CHeader::CanEditRole() const {
    const GuildClient::IRole* record = GuildRanksFindRole(m_guild, m_role);
    return record && record->CanEdit();
}

// Setting the current mode again does nothing, so a second BeginCreate keeps what was typed and a
// creation's end is reported once.
void CHeader::SetMode(uint32_t mode) {
    if (mode == m_mode)
        return;
    const bool leftCreation = m_mode == RANKS_HEADER_MODE_CREATE;
    m_mode = mode;
    // The new mode is stored and shown before the page is told, so a listener that asks GetMode
    // sees the mode after the creation.
    Refresh();
    if (leftCreation) {
        if (IHeaderNotify* notify = GetNotifyTarget())
            notify->OnCreateEnded();
    }
}

// Shows the children of the current mode and then fills the editor anew from the stored rank or
// with blanks. Because of that, Save has to read the editor before it changes the mode.
void CHeader::Refresh() {
    for (uint32_t code = 0; code < RANKS_HEADER_CHILDREN; ++code) {
        // Moves the mode's bit down to bit 0. In mode 2, 0b100 >> 2 leaves 1 and the child shows,
        // while 0b011 >> 2 leaves 0 and it is hidden.
        bool shown = (RANKS_HEADER_SHOWN_IN[code] >> m_mode) & 1;
        if (code == RANKS_HEADER_CHILD_EDIT)
            shown = shown && CanEditRole();
        if (const uint32_t child = GetChildFrame(code))
            FrameShow(child, shown);
    }
    INameEdit* edit = NameEdit();
    IIconSelect* chooser = IconSelect();
    if (!edit || !chooser)
        return;
    // Viewing hides the name line, so it must give up the keyboard focus; the other two modes put
    // the focus there for typing.
    if (m_mode == RANKS_HEADER_MODE_VIEW)
        FrameClearFocusWithin(GetChildFrame(RANKS_HEADER_CHILD_NAME_EDIT));
    else
        edit->Focus();
    if (m_mode == RANKS_HEADER_MODE_EDIT) {
        edit->SetText(m_role ? m_role->GetName() : u"");
        // Without a record the chooser keeps the icon it had.
        if (const GuildClient::IRole* record = GuildRanksFindRole(m_guild, m_role))
            chooser->SetIcon(record->GetIcon());
    } else {
        // Viewing and creating both blank the editor, so a new rank starts with no name and icon
        // 0.
        edit->SetText(u"");
        chooser->SetIcon(0);
    }
    FrameInvalidateLayout(ThisFrame());
}

void CHeader::ShowName() {
    const uint32_t name = GetChildFrame(RANKS_HEADER_CHILD_NAME);
    if (!name)
        return;
    // The name goes in as a literal parameter, since the text control takes coded text and a
    // rank's name is plain characters.
    if (m_role)
        CtlTextSetCodedText(name, TextFormat(RANKS_TEXT_LITERAL, TEXT_PARAM_LITERAL1, m_role->GetName(), TEXT_PARAM_END));
    else
        CtlTextSetCodedText(name, TextGetCoded(RANKS_TEXT_NONE));
}

// Choosing a different rank abandons an edit or a creation without saving. Choosing the rank
// already selected changes nothing, not even the mode.
void CHeader::SetRole(PortalClient::IRole* role) {
    if (role == m_role)
        return;
    // Stored first, because ShowName and Refresh below both read m_role.
    m_role = role;
    if (const uint32_t icon = GetChildFrame(RANKS_HEADER_CHILD_ICON))
        CtlInstanceFromFrame<IRankIcon>(icon)->SetRole(role);
    ShowName();
    // SetMode ignores the mode already set, so viewing needs its own Refresh to update the edit
    // button for the new rank.
    if (m_mode == RANKS_HEADER_MODE_VIEW)
        Refresh();
    else
        SetMode(RANKS_HEADER_MODE_VIEW);
}

// The typed name, cut to a rank name's length, and the chosen icon.
void CHeader::Save() {
    // The guild is asked for again at the time of saving. If it or a part of the editor is
    // missing, nothing is sent and the mode stays.
    GuildClient::IGuild* guild = GuildRanksGuild();
    INameEdit* edit = NameEdit();
    IIconSelect* chooser = IconSelect();
    if (!guild || !edit || !chooser)
        return;
    // One unit more than the text for the closing zero: "Veteran" has 7 units and gets a buffer of
    // 8.
    std::vector<char16_t> typed(edit->GetTextLength() + 1, 0);
    edit->GetText(typed.data(), uint32_t(typed.size()));
    char16_t name[RANKS_NAME_MAX_UNITS + 1];
    // With a limit of 15 units, 14 letters followed by a two-unit character make 16, and the cut
    // leaves the 14 letters, as half a character must not remain.
    GuildRanksCutName(typed.data(), name);
    const uint32_t icon = chooser->GetIcon();
    if (m_mode == RANKS_HEADER_MODE_CREATE) {
        if (GuildClient::IRoster* roster = guild->GetRoster())
            roster->CreateRole(name, icon);
    } else if (m_mode == RANKS_HEADER_MODE_EDIT) {
        GuildClient::IRole* record = GuildRanksFindRole(guild, m_role);
        ASSERTMSG(record, "m_guildRole");
        if (record)
            record->SetNameAndIcon(name, icon);
    }
    // Comes after the name and icon were read, as the refresh inside blanks both. It also runs
    // when no record or roster was found.
    SetMode(RANKS_HEADER_MODE_VIEW);
}

void CHeader::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    if (!msg || msg->notifyId != CTL_BTN_NOTIFY_CLICKED)
        return;
    switch (msg->childCode) {
    case RANKS_HEADER_CHILD_CANCEL: SetMode(RANKS_HEADER_MODE_VIEW); break;
    case RANKS_HEADER_CHILD_EDIT: SetMode(RANKS_HEADER_MODE_EDIT); break;
    case RANKS_HEADER_CHILD_SAVE: Save(); break;
    default: return;
    }
    // SetMode has refreshed already if the mode changed; this call also covers a Save that
    // returned early.
    Refresh();
}

// Dropping the selected role also ends an edit of it, through SetRole. The refresh runs for other
// removed roles too.
void CHeader::OnGroupRoleRemoved(PortalClient::IGroup*, PortalClient::IRole* role) {
    if (role && role == m_role)
        SetRole(nullptr);
    Refresh();
}

// The player's own rank changed: so may the right to edit.
void CHeader::OnGroupMemberRoleChanged(PortalClient::IGroup* group, PortalClient::IUser* user, const char16_t*) {
    // The listener sits on the portal context and not on one group, so the group has to be
    // compared here.
    if (m_guild && group == m_guild->GetGroup() && GuildRanksIsClientUser(user))
        Refresh();
}

void CHeader::OnRolePermissionsChanged(GuildClient::IGuild* guild, GuildClient::IRole*) {
    ASSERTMSG(guild == m_guild, "guild == m_guild");
    if (guild == m_guild)
        Refresh();
}

// The pointer is cleared before SetMode, whose refresh looks up the rank's record through m_guild.
// The second refresh is for a header that was already viewing, where SetMode does nothing.
void CHeader::OnGuildDestroyed(GuildClient::IGuild* guild) {
    if (guild != m_guild)
        return;
    m_guild->RemoveNotify(this);
    m_guild = nullptr;
    SetMode(RANKS_HEADER_MODE_VIEW);
    Refresh();
}

float CHeader::ChildWidth(uint32_t code) const {
    const uint32_t child = GetChildFrame(code);
    return child ? FrameGetNativeSize(child).x : 0;
}

// The icon (or chooser) at the top-left corner; the name (or name line)
// beyond a gap, vertically centred; the buttons at the top-right corner,
// save to the left of cancel.
void CHeader::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // Y grows upwards, so the top edge is the height: in a frame 60 high, an icon 40 high spans 20
    // to 60.
    const float top = sized->height;
    float iconRight = 0;
    for (const uint32_t code : {RANKS_HEADER_CHILD_ICON, RANKS_HEADER_CHILD_ICON_SELECT}) {
        if (const uint32_t child = GetChildFrame(code)) {
            const Vec2 size = FrameGetNativeSize(child);
            FrameSetRect(child, {0, top - size.y, size.x, top});
            // The wider of icon and chooser counts, whichever is showing, so the name starts at
            // the same x in each mode.
            iconRight = std::max(iconRight, size.x);
        }
    }
    const float nameLeft = iconRight + RANKS_HEADER_NAME_GAP;
    for (const uint32_t code : {RANKS_HEADER_CHILD_NAME, RANKS_HEADER_CHILD_NAME_EDIT}) {
        if (const uint32_t child = GetChildFrame(code)) {
            const Vec2 size = FrameGetNativeSize(child);
            // In a frame 60 high, a name 20 high gets y0 = 20 and spans 20 to 40.
            const float y0 = (sized->height - size.y) / 2;
            FrameSetRect(child, {nameLeft, y0, nameLeft + size.x, y0 + size.y});
        }
    }
    // The free right edge moves left past each button. With a width of 600 and buttons 80 wide,
    // cancel takes 520 to 600 and save 440 to 520.
    float right = sized->width;
    for (const uint32_t code : {RANKS_HEADER_CHILD_CANCEL, RANKS_HEADER_CHILD_SAVE}) {
        if (const uint32_t child = GetChildFrame(code)) {
            const Vec2 size = FrameGetNativeSize(child);
            FrameSetRect(child, {right - size.x, top - size.y, right, top});
            right -= size.x;
        }
    }
    // Shares the corner with cancel; the mode table never shows the two together.
    if (const uint32_t edit = GetChildFrame(RANKS_HEADER_CHILD_EDIT)) {
        const Vec2 size = FrameGetNativeSize(edit);
        FrameSetRect(edit, {sized->width - size.x, top - size.y, sized->width, top});
    }
}

// Hidden children are measured as well, so the wanted size does not depend on which mode is
// showing.
void CHeader::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // Save and cancel stand side by side, edit stands alone: widths of 70 and 80 against 90 give
    // 150.
    const float buttons = std::max(ChildWidth(RANKS_HEADER_CHILD_SAVE) + ChildWidth(RANKS_HEADER_CHILD_CANCEL),
                                   ChildWidth(RANKS_HEADER_CHILD_EDIT));
    const float name = std::max(ChildWidth(RANKS_HEADER_CHILD_NAME), ChildWidth(RANKS_HEADER_CHILD_NAME_EDIT));
    // The chooser needs no term of its own, since its native width equals the rank icon's.
    msg->answer[0] = ChildWidth(RANKS_HEADER_CHILD_ICON) + RANKS_HEADER_NAME_GAP + buttons + RANKS_HEADER_BUTTON_RESERVE + name;
    float height = 0;
    for (uint32_t code = 0; code < RANKS_HEADER_CHILDREN; ++code) {
        if (const uint32_t child = GetChildFrame(code))
            height = std::max(height, FrameGetNativeSize(child).y);
    }
    msg->answer[1] = height;
}

}  // namespace

}  // namespace Ui::GuildRanks

void GuildRanksHeaderProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildRanks::CHeader::FrameProc(hdr, param, out);
}
