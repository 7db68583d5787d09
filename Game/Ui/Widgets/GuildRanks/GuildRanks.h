#pragma once
// The ranks page, the guild window's fourth tab: the rank list at the left
// (the guild's ranks by tier), the rank header (the selected rank's icon and
// name, and the editor of a new or changed rank) and the permission list
// below it. The page places them and relays what the list and the header
// report to the other two; each child finds the controlled character's
// guild itself. The rank icon is shared with other guild pages (the
// roster's rank column). Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace PortalClient {
class IRole;
}

namespace Ui::GuildRanks {

enum : uint32_t {
    RANKS_CHILD_HEADER = 0,
    RANKS_CHILD_RANK_LIST = 1,
    RANKS_CHILD_PERMISSION_LIST = 2,
    RANKS_CHILD_STYLE = 0x90,
};

// The rank list's column width and the gap before the header's column.
inline constexpr float RANKS_LIST_WIDTH = 250;
inline constexpr float RANKS_GAP = 15;

// The rank icons: RANK_ICON_COUNT pictures of RANK_ICON_SIZE units.
inline constexpr uint32_t RANK_ICON_COUNT = 12;
inline constexpr float RANK_ICON_SIZE = 32;

// The header's modes.
enum : uint32_t {
    RANKS_HEADER_MODE_CREATE = 0,
    RANKS_HEADER_MODE_EDIT = 1,
    RANKS_HEADER_MODE_VIEW = 2,
};

// What the rank list reports (its create parameter).
class IRankListNotify {
public:
    // The list's add-rank button was pressed.
    virtual void OnAddRank() = 0;
    // The mouse is over a rank; null when it left the ranks.
    virtual void OnRankHover(PortalClient::IRole* role) = 0;
    virtual void OnRankSelected(PortalClient::IRole* role) = 0;

protected:
    ~IRankListNotify() = default;
};

// What the rank header reports (its create parameter).
class IHeaderNotify {
public:
    // The header left the creation of a new rank (made or given up).
    virtual void OnCreateEnded() = 0;

protected:
    ~IHeaderNotify() = default;
};

class IHeader {
public:
    using Notify = IHeaderNotify;

    // Starts making a new rank.
    virtual void BeginCreate() = 0;
    // Shows the rank (null: none) and leaves any editing.
    virtual void SetRole(PortalClient::IRole* role) = 0;
    virtual uint32_t GetMode() const = 0;
    virtual PortalClient::IRole* GetRole() const = 0;

protected:
    ~IHeader() = default;
};

class IRankList {
public:
    using Notify = IRankListNotify;

    // The selected rank, or null.
    virtual PortalClient::IRole* GetSelectedRole() const = 0;

protected:
    ~IRankList() = default;
};

class IPermissionList {
public:
    // The new rank's permissions are being chosen: every box unchecked and
    // disabled, the member count hidden.
    virtual void SetNewRankMode(bool on) = 0;
    // The rank whose permissions are marked beside the boxes; null for none.
    virtual void SetCompareRole(PortalClient::IRole* role) = 0;
    virtual void SetRole(PortalClient::IRole* role) = 0;
    virtual bool IsNewRankMode() const = 0;
    virtual PortalClient::IRole* GetCompareRole() const = 0;
    virtual PortalClient::IRole* GetRole() const = 0;

protected:
    ~IPermissionList() = default;
};

// A rank's icon, 32 by 32: the guild's icon of a real role, nothing for
// another; a hover shows the rank's name.
class IRankIcon {
public:
    virtual void SetRole(PortalClient::IRole* role) = 0;
    virtual PortalClient::IRole* GetRole() const = 0;

protected:
    ~IRankIcon() = default;
};

}  // namespace Ui::GuildRanks

// The art file of rank icon index (icons past the last show the last).
uint32_t GuildRanksIconFile(uint32_t index);

// The page (no create parameter) and its children (each with its notify
// target as create parameter, under FRAME_STYLE_NOTIFY). The rank icon
// takes no create parameter.
void GuildRanksProc(const FrameMsgHdr* hdr, void* param, void* out);
void GuildRanksHeaderProc(const FrameMsgHdr* hdr, void* param, void* out);
void GuildRanksRankListProc(const FrameMsgHdr* hdr, void* param, void* out);
void GuildRanksPermissionListProc(const FrameMsgHdr* hdr, void* param, void* out);
void GuildRanksRankIconProc(const FrameMsgHdr* hdr, void* param, void* out);
