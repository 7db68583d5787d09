// A rank of the rank list: its icon and name under the selection
// highlight. A press selects it, a right press offers to delete it, and a
// drag carries it to another tier.

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Portal/Cli/PlCliRole.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/DragInertia/DragInertia.h"
#include "Game/Ui/Widgets/ContextMenu/CmInt.h"
#include "Game/Ui/Widgets/GuildRanks/GuildRanksInt.h"

#include <algorithm>

namespace Ui::GuildRanks {

namespace {

constexpr uint32_t RANKS_ENTRY_PART_STYLE = 0x30;
constexpr uint32_t RANKS_ENTRY_MOUSE = FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_BUTTON1 |
                                 FRAME_MOUSE_ENABLE_BUTTON2 | FRAME_MOUSE_ENABLE_HOVER;
constexpr uint32_t RANKS_ENTRY_BUTTON_SELECT = 0;
constexpr uint32_t RANKS_ENTRY_BUTTON_MENU = 2;
constexpr uint32_t RANKS_ENTRY_DRAG_BUTTON = 0;
constexpr uint32_t RANKS_ENTRY_DROP_ON_RELEASE = 0;
constexpr uint32_t RANKS_ENTRY_HIGHLIGHT_LAYER = 0;

// Serves both as a row of the list and as the picture under the cursor during a drag. The picture
// is made without a notify target, hence the null checks before each report.
class CRankListEntry final : public TFrame<CRankListEntry, IRankListEntry> {
public:
    ~CRankListEntry();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void*, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // IRankListEntry
    PortalClient::IRole* GetRole() const override { return m_role; }
    void SetRole(PortalClient::IRole* role) override;
    void SetSelected(bool selected) override;
    bool IsSelected() const override { return m_selected; }
    void SetNotify(IRankListEntryNotify* notify) override { TakeNotifyTarget(notify); }

private:
    // The player's own rank when it outranks this one, else null.
    PortalClient::IRole* OutrankingOwnRole() const;
    void OpenMenu(Vec2 at);
    void BeginDrag();

    // Set through SetSelected alone. A press only reports to the notify target, which decides what
    // becomes selected.
    bool m_selected = false;
    bool m_hovered = false;
    // Borrowed, not owned: the entry neither copies nor frees the role.
    PortalClient::IRole* m_role = nullptr;
    // The threshold is stored squared, so a threshold of 5 units would be held as 25.
    InteractionDrag m_drag = {RANKS_ENTRY_DRAG_THRESHOLD * RANKS_ENTRY_DRAG_THRESHOLD, 0, {0, 0}};
};

void CRankListEntry::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    FrameEnableMouse(self, RANKS_ENTRY_MOUSE);
    FrameCreate(self, RANKS_ENTRY_PART_STYLE, RANKS_ENTRY_CHILD_ICON, GuildRanksRankIconProc, nullptr);
    const CtlTextRecord empty{};
    FrameCreate(self, RANKS_ENTRY_PART_STYLE, RANKS_ENTRY_CHILD_NAME, CtlTextFrameProc, const_cast<CtlTextRecord*>(&empty));
    // Created hidden, and nothing in this class shows it. SetRole and the sizing still keep its
    // text and place current, so it is right whenever its owner shows it.
    if (const uint32_t tier =
            FrameCreate(self, RANKS_ENTRY_PART_STYLE, RANKS_ENTRY_CHILD_TIER, CtlTextFrameProc, const_cast<CtlTextRecord*>(&empty)))
        FrameShow(tier, false);
    // The icon's own hover would hide the entry's.
    if (const uint32_t icon = GetChildFrame(RANKS_ENTRY_CHILD_ICON))
        FrameEnableMouse(icon, 0);
}

// Gives the target a last chance to drop its pointers to this entry; the entry is still whole
// while this body runs.
CRankListEntry::~CRankListEntry() {
    if (IRankListEntryNotify* notify = GetNotifyTarget())
        notify->OnEntryDestroyed(this);
}

// Roles are compared by pointer, so passing the same role again does nothing, even if its name has
// changed. A first call with null also returns here and leaves the empty texts from OnCreate.
void CRankListEntry::SetRole(PortalClient::IRole* role) {
    if (role == m_role)
        return;
    m_role = role;
    if (const uint32_t icon = GetChildFrame(RANKS_ENTRY_CHILD_ICON)) {
        CtlInstanceFromFrame<IRankIcon>(icon)->SetRole(role);
        // Turned off again after each change of role, so that the icon cannot take the hover from
        // the entry whatever its own SetRole does with the mouse.
        FrameEnableMouse(icon, 0);
    }
    if (const uint32_t name = GetChildFrame(RANKS_ENTRY_CHILD_NAME))
        CtlTextSetCodedText(name, TextFormat(RANKS_TEXT_LITERAL, TEXT_PARAM_LITERAL1, role ? role->GetName() : u"",
                                             TEXT_PARAM_END));
    if (const uint32_t tier = GetChildFrame(RANKS_ENTRY_CHILD_TIER))
        CtlTextSetCodedText(tier, TextFormat(RANKS_TEXT_TIER, TEXT_PARAM_NUMERIC1, GuildRanksTierOf(role),
                                             TEXT_PARAM_END));
    // The native width includes the name's width, so a new name needs a new layout as well as a
    // repaint.
    FrameInvalidateLayout(ThisFrame());
    FrameInvalidate(ThisFrame());
}

void CRankListEntry::SetSelected(bool selected) {
    m_selected = selected;
    FrameInvalidate(ThisFrame());
}

void CRankListEntry::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    // Selection wins over hover: an entry that is both gets only the selected highlight, and the
    // hover one is drawn only when it is not selected.
    UiArtDrawHighlight(ThisFrame(), {0, 0, paint->width, paint->height}, RANKS_ENTRY_HIGHLIGHT_LAYER, m_selected,
                       m_hovered && !m_selected);
}

void CRankListEntry::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    // The message's parameter is null when the mouse leaves, and the target is then told null
    // instead of this entry.
    m_hovered = param != nullptr;
    FrameInvalidate(ThisFrame());
    if (IRankListEntryNotify* notify = GetNotifyTarget())
        notify->OnEntryHover(m_hovered ? this : nullptr);
}

// Both the menu and the drag depend on this test. The player's rank is looked up in the role's
// group on each call, so a change of rank counts from the next press or move. A null result also
// covers an entry without a role.
PortalClient::IRole* CRankListEntry::OutrankingOwnRole() const {
    PortalClient::IRole* own = m_role ? GuildRanksOwnRole(m_role->GetGroup()) : nullptr;
    return own && own->Outranks(m_role) ? own : nullptr;
}

void CRankListEntry::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
    const auto* mouse = static_cast<const FrameMouseMsg*>(param);
    if (!mouse)
        return;
    // Records where the press happened; the move handler measures from this point to decide
    // whether a drag has begun.
    InteractionDragArm(&m_drag, {mouse->x, mouse->y});
    if (mouse->button == RANKS_ENTRY_BUTTON_SELECT) {
        if (IRankListEntryNotify* notify = GetNotifyTarget())
            notify->OnEntrySelected(this);
    } else if (mouse->button == RANKS_ENTRY_BUTTON_MENU && m_role) {
        OpenMenu({mouse->x, mouse->y});
    }
}

// Only a rank below the player's own can go; the leader tier never goes.
void CRankListEntry::OpenMenu(Vec2 at) {
    // The order of the tests matters: OutrankingOwnRole returns null for a null role, so IsLeader
    // is reached only with a role present.
    if (!OutrankingOwnRole() || m_role->IsLeader())
        return;
    const uint32_t menu = ContextMenuCreate(ThisFrame(), RANKS_ENTRY_CHILD_MENU);
    if (!menu)
        return;
    // The item's id comes back as the parameter of the menu's chosen notification, where it is
    // matched to carry out the deletion.
    ContextMenuInit(menu, RANKS_ENTRY_MENU_DELETE, TextGetCoded(RANKS_TEXT_DELETE), 0);
    ContextMenuPlace(menu, at);
}

void CRankListEntry::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    if (!msg || msg->childCode != RANKS_ENTRY_CHILD_MENU || msg->notifyId != CONTEXT_MENU_NOTIFY_CHOSEN)
        return;
    if (msg->param == RANKS_ENTRY_MENU_DELETE) {
        // The guild is looked up when the choice is made, not kept from the opening of the menu.
        GuildClient::IGuild* guild = GuildRanksGuild();
        ASSERTMSG(guild, "guild");
        // The entry holds the portal's role, while deletion belongs to the guild's record of it.
        // If no record is found, nothing is deleted and the menu still closes.
        if (GuildClient::IRole* record = GuildRanksFindRole(guild, m_role))
            record->Delete();
    }
    if (const uint32_t menu = GetChildFrame(RANKS_ENTRY_CHILD_MENU))
        FrameDestroy(menu);
}

void CRankListEntry::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE>, const FrameMsgHdr&, void* param, void*) {
    const auto* mouse = static_cast<const FrameMouseMsg*>(param);
    // Rights are tested before the distance, so a rank that may not be moved never reaches the
    // drag check. The null test must come before IsRealNonLeader.
    if (!mouse || !m_role || !m_role->IsRealNonLeader() || !OutrankingOwnRole())
        return;
    if (InteractionDragCheck(&m_drag, {mouse->x, mouse->y}))
        BeginDrag();
}

// The cursor carries a copy of the entry.
void CRankListEntry::BeginDrag() {
    const uint32_t self = ThisFrame();
    PortalClient::IRole* role = m_role;
    // The payload is the pointer itself, not the role's contents: a drop target for
    // RANKS_DRAG_KIND has to read it back as a PortalClient::IRole*.
    FrameDragBegin(self, RANKS_ENTRY_DRAG_BUTTON, RANKS_ENTRY_DROP_ON_RELEASE, RANKS_DRAG_KIND, &role, sizeof(role));
    // The drag may not have started; without this test a picture could follow the cursor with no
    // drag behind it.
    if (!FrameIsDragSource(self))
        return;
    const Vec2 size = FrameGetSize(self);
    // The picture has the entry's size and is held at its middle, in whole units: an entry of 221
    // by 40 gives the point 110, 20.
    const uint32_t cursor = FrameCursorDragBegin(0, GuildRanksEntryProc, nullptr, size,
                                                 {uint32_t(size.x / 2), uint32_t(size.y / 2)});
    if (!cursor)
        return;
    // Keeps the picture from taking the mouse away from the entries and tiers beneath it.
    FrameEnableMouse(cursor, 0);
    CtlInstanceFromFrame<IRankListEntry>(cursor)->SetRole(role);
}

// The release of any button disarms the drag, so moving on without a new press cannot start one.
void CRankListEntry::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void*, void*) {
    InteractionDragReset(&m_drag);
}

// The icon from the left edge and the name beyond it, both vertically
// centred; the tier text at the right edge.
void CRankListEntry::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    float x = RANKS_ENTRY_ICON_LEFT;
    for (const uint32_t code : {RANKS_ENTRY_CHILD_ICON, RANKS_ENTRY_CHILD_NAME}) {
        if (const uint32_t child = GetChildFrame(code)) {
            const Vec2 size = FrameGetNativeSize(child);
            // In an entry 40 units high, an icon of 32 gets y0 = (40 - 32) / 2 = 4 and ends at 36.
            // A child taller than the entry gets a negative y0 and sticks out equally at both
            // edges.
            const float y0 = (sized->height - size.y) / 2;
            FrameSetRect(child, {x, y0, x + size.x, y0 + size.y});
            // Moves on by the width just placed plus the gap, so the name follows the icon's
            // actual width; if the icon is missing, the name starts at the left inset.
            x += size.x + RANKS_ENTRY_NAME_GAP;
        }
    }
    if (const uint32_t tier = GetChildFrame(RANKS_ENTRY_CHILD_TIER)) {
        const Vec2 size = FrameGetNativeSize(tier);
        const float y0 = (sized->height - size.y) / 2;
        FrameSetRect(tier, {sized->width - size.x, y0, sized->width, y0 + size.y});
    }
}

void CRankListEntry::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t icon = GetChildFrame(RANKS_ENTRY_CHILD_ICON);
    const uint32_t name = GetChildFrame(RANKS_ENTRY_CHILD_NAME);
    const Vec2 iconSize = icon ? FrameGetNativeSize(icon) : Vec2{0, 0};
    const Vec2 nameSize = name ? FrameGetNativeSize(name) : Vec2{0, 0};
    // The tier text is not counted, and the gap is included even for an empty name. The sum is
    // capped at the width offered: parts adding up to 260 with 200 offered answer 200.
    msg->answer[0] = std::min(msg->maxWidth, RANKS_ENTRY_ICON_LEFT + iconSize.x + RANKS_ENTRY_NAME_GAP + nameSize.x);
    // The icon alone sets the height; a taller name does not make the entry grow.
    msg->answer[1] = iconSize.y;
}

}  // namespace

}  // namespace Ui::GuildRanks

void GuildRanksEntryProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildRanks::CRankListEntry::FrameProc(hdr, param, out);
}
