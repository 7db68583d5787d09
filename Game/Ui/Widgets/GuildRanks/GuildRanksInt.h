#pragma once
// The ranks page's parts: the rank list's blocks (one per tier) and
// entries, the permission list's entries, the header's icon chooser and its
// entries, their texts and art, and the rules they share (tiers, drop
// zones, the cut of a rank's name). Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Widgets/GuildRanks/GuildRanks.h"

#include <cstdint>

namespace Content {
class IGuildPermissionDef;
}

namespace GuildClient {
class IGuild;
class IRole;
}  // namespace GuildClient

namespace PortalClient {
class IGroup;
class IUser;
}  // namespace PortalClient

namespace Ui::GuildRanks {

// Texts.
enum : uint32_t {
    RANKS_TEXT_CANCEL = 49022,
    RANKS_TEXT_EDIT = 171700,
    RANKS_TEXT_SAVE = 46677,
    RANKS_TEXT_NONE = 49789,
    RANKS_TEXT_LITERAL = 49804,
    RANKS_TEXT_CHOOSE_ICON = 171648,
    RANKS_TEXT_PERMISSIONS_OF = 171649,
    RANKS_TEXT_ADD_RANK = 171650,
    RANKS_TEXT_RANKS = 171652,
    RANKS_TEXT_TIER = 49780,
    RANKS_TEXT_DELETE = 82284,
    RANKS_TEXT_MEMBERS = 43819,
};

// Art files.
enum : uint32_t {
    RANKS_ART_ICON_SELECT_FRAME = 156369,  // 32 x 32
    RANKS_ART_FIRST_ICON = 156370,         // RANK_ICON_COUNT pictures, 32 x 32
    RANKS_ART_INSERT_BAR = 154961,         // 256 x 32
    RANKS_ART_SHADED_ROW = 156073,
};
inline constexpr Vec2 RANKS_INSERT_BAR_ART = {256, 32};
inline constexpr float RANKS_INSERT_BAR_HEIGHT = 32;

// The header's children.
enum : uint32_t {
    RANKS_HEADER_CHILD_CANCEL = 0,
    RANKS_HEADER_CHILD_EDIT = 1,
    RANKS_HEADER_CHILD_SAVE = 2,
    RANKS_HEADER_CHILD_NAME_EDIT = 3,
    RANKS_HEADER_CHILD_ICON = 4,
    RANKS_HEADER_CHILD_ICON_SELECT = 5,
    RANKS_HEADER_CHILD_NAME = 6,
    RANKS_HEADER_CHILDREN = 7,
    // The name line's name mode (a guild rank's).
    RANKS_HEADER_NAME_MODE = 3,
    RANKS_HEADER_NAME_TEXT_STYLE = 7,
};
// A rank's name: at most this many UTF-16 units.
inline constexpr uint32_t RANKS_NAME_MAX_UNITS = 15;
inline constexpr float RANKS_HEADER_NAME_GAP = 10;
inline constexpr float RANKS_HEADER_BUTTON_RESERVE = 64;

// The icon chooser's children.
enum : uint32_t {
    RANKS_ICON_SELECT_CHILD_ENTRY = 0,
    RANKS_ICON_SELECT_CHILD_POPUP = 1,
    RANKS_ICON_SELECT_GRID_STYLE = 2,
};

// The rank list's children, a block's and an entry's.
enum : uint32_t {
    RANKS_LIST_CHILD_ADD_RANK = 0,
    RANKS_LIST_CHILD_VIEW = 1,
    RANKS_BLOCK_CHILD_ENTRIES = 0,
    RANKS_ENTRY_CHILD_MENU = 0,
    RANKS_ENTRY_CHILD_ICON = 3,
    RANKS_ENTRY_CHILD_NAME = 4,
    RANKS_ENTRY_CHILD_TIER = 5,
    RANKS_ENTRY_MENU_DELETE = 0,
    // The drag of a rank: its kind; its data (the role's pointer) is never
    // read back, the drop takes the rank its entry dragged.
    RANKS_DRAG_KIND = 3,
};
inline constexpr float RANKS_LIST_VIEW_GAP = 5;
inline constexpr float RANKS_BLOCK_STRIP_X0 = 2;
inline constexpr float RANKS_BLOCK_STRIP_X1 = 4;
inline constexpr float RANKS_BLOCK_EDGE = 10;
inline constexpr float RANKS_ENTRY_ICON_LEFT = 10;
inline constexpr float RANKS_ENTRY_NAME_GAP = 5;
inline constexpr float RANKS_ENTRY_DRAG_THRESHOLD = 20;
inline constexpr uint32_t RANKS_BLOCK_ZONE_TINT = 0x64FFFFFF;

// Where a dragged rank would go over a block.
enum : uint32_t {
    RANKS_DROP_ZONE_BELOW = 0,  // a new tier below the block's
    RANKS_DROP_ZONE_INTO = 1,   // into the block's tier
    RANKS_DROP_ZONE_ABOVE = 2,  // a new tier above the block's
    RANKS_DROP_ZONE_NONE = 3,
};

// The permission list's children and an entry's.
enum : uint32_t {
    RANKS_PERMISSIONS_CHILD_VIEW = 0,
    RANKS_PERMISSIONS_CHILD_MEMBERS = 1,
    RANKS_PERMISSION_CHILD_BOX = 0,
    RANKS_PERMISSION_CHILD_COMPARE = 1,
    RANKS_PERMISSION_CHILD_TOOLTIP = 2,
    // Never listed: a kind the client keeps to itself.
    RANKS_PERMISSION_KIND_HIDDEN = 14,
    // From this display order on, entries go to the right column.
    RANKS_PERMISSION_RIGHT_COLUMN_ORDER = 200,
};
inline constexpr float RANKS_PERMISSIONS_MEMBERS_INSET = 6;
inline constexpr float RANKS_PERMISSION_INSET = 8;
inline constexpr float RANKS_PERMISSION_MIN_HEIGHT = 32;

// A block's drop zone for a pointer v units above its lower edge.
uint32_t GuildRanksDropZone(float v, float height);
// Whether a player of ownTier may drop a rank into the zone of a block.
bool GuildRanksDropAllowed(uint32_t ownTier, uint32_t blockTier, uint32_t zone);
// The tier change a drop asks for.
struct RanksMove {
    uint32_t position;
    bool insert;
};
RanksMove GuildRanksMoveOf(uint32_t zone, uint32_t blockTier);
// The tier strip's colour (ARGB).
uint32_t GuildRanksTierColor(uint32_t tier);
// The name cut to RANKS_NAME_MAX_UNITS units without splitting a
// surrogate pair; out holds that and the terminator.
void GuildRanksCutName(const char16_t* name, char16_t out[RANKS_NAME_MAX_UNITS + 1]);

// The controlled character's guild and its roster's record of a role, or
// null.
GuildClient::IGuild* GuildRanksGuild();
GuildClient::IRole* GuildRanksFindRole(GuildClient::IGuild* guild, const PortalClient::IRole* role);
// Whether the user is the client user.
bool GuildRanksIsClientUser(const PortalClient::IUser* user);
// The client user's role in the group, or null.
PortalClient::IRole* GuildRanksOwnRole(PortalClient::IGroup* group);
// The role's tier; 0 for null.
uint32_t GuildRanksTierOf(PortalClient::IRole* role);
// Whether the role is a role of the group (compared, never followed).
bool GuildRanksGroupHasRole(PortalClient::IGroup* group, const void* role);
// The members of the group holding the role.
uint32_t GuildRanksCountMembers(PortalClient::IGroup* group, PortalClient::IRole* role);

// ---- The rank list's parts --------------------------------------------

class IRankListEntry;

class IRankListEntryNotify {
public:
    virtual void OnEntryHover(IRankListEntry* entry) = 0;
    virtual void OnEntryDestroyed(IRankListEntry* entry) = 0;
    virtual void OnEntrySelected(IRankListEntry* entry) = 0;

protected:
    ~IRankListEntryNotify() = default;
};

class IRankListBlockNotify {
public:
    virtual void OnEntryCreated(uint32_t entryFrameId) = 0;
    // The rank an entry of the list is dragging now, or null.
    virtual PortalClient::IRole* GetDraggedRole() const = 0;

protected:
    ~IRankListBlockNotify() = default;
};

class IRankListEntry {
public:
    using Notify = IRankListEntryNotify;
    virtual PortalClient::IRole* GetRole() const = 0;
    virtual void SetRole(PortalClient::IRole* role) = 0;
    virtual void SetSelected(bool selected) = 0;
    virtual bool IsSelected() const = 0;
    virtual void SetNotify(IRankListEntryNotify* notify) = 0;

protected:
    ~IRankListEntry() = default;
};

class IRankListBlock {
public:
    using Notify = IRankListBlockNotify;
    virtual uint32_t GetTier() const = 0;
    virtual void SetTier(uint32_t tier) = 0;
    virtual uint32_t GetDropZone() const = 0;
    // The entry list's frame.
    virtual uint32_t GetEntries() const = 0;

protected:
    ~IRankListBlock() = default;
};

// ---- The permission list's entries ------------------------------------

class IPermissionListEntryNotify {
public:
    virtual PortalClient::IRole* GetSelectedRole() const = 0;
    virtual PortalClient::IRole* GetCompareRole() const = 0;

protected:
    ~IPermissionListEntryNotify() = default;
};

class IPermissionListEntry {
public:
    using Notify = IPermissionListEntryNotify;
    virtual const Content::IGuildPermissionDef* GetPermission() const = 0;
    virtual void Refresh() = 0;
    virtual void SetShaded(bool shaded) = 0;
    virtual void SetReadOnly(bool readOnly) = 0;
    virtual void SetPermission(const Content::IGuildPermissionDef* permission) = 0;

protected:
    ~IPermissionListEntry() = default;
};

// ---- The header's icon chooser ----------------------------------------

class IIconSelect {
public:
    virtual uint32_t GetIcon() const = 0;
    virtual void SetIcon(uint32_t icon) = 0;

protected:
    ~IIconSelect() = default;
};

class IIconEntry {
public:
    virtual void SetIcon(uint32_t icon) = 0;
    virtual uint32_t GetIcon() const = 0;

protected:
    ~IIconEntry() = default;
};

// Draws rank icon index over the rectangle.
void GuildRanksDrawIcon(uint32_t frameId, uint32_t index, const FrameRect& rect);

}  // namespace Ui::GuildRanks

void GuildRanksBlockProc(const FrameMsgHdr* hdr, void* param, void* out);
void GuildRanksEntryProc(const FrameMsgHdr* hdr, void* param, void* out);
void GuildRanksPermissionEntryProc(const FrameMsgHdr* hdr, void* param, void* out);
void GuildRanksIconSelectProc(const FrameMsgHdr* hdr, void* param, void* out);
void GuildRanksIconEntryProc(const FrameMsgHdr* hdr, void* param, void* out);
