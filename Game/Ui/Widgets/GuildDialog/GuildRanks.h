#pragma once
// The ranks page, the guild window's fourth tab: a host of the rank list,
// the rank header and the permission list. It places them and relays what
// the list and the header report to the other two; each child finds the
// guild itself. Until those widgets draw ranks, each child is a small one
// that keeps what it was told, and the list and the header report what
// their interfaces are asked to report. Client context thread only.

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

// What the rank list reports (its create parameter).
class IRankListNotify {
public:
    // The list's "new rank" entry was chosen.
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
    // A rank's creation ended (made or given up).
    virtual void OnCreateEnded() = 0;

protected:
    ~IHeaderNotify() = default;
};

class IHeader {
public:
    using Notify = IHeaderNotify;

    // Starts making a new rank.
    virtual void BeginCreate() = 0;
    // Ends making it and reports the end; nothing when none is being made.
    virtual void EndCreate() = 0;
    virtual void SetRole(PortalClient::IRole* role) = 0;
    virtual bool IsCreating() const = 0;
    virtual PortalClient::IRole* GetRole() const = 0;

protected:
    ~IHeader() = default;
};

class IRankList {
public:
    using Notify = IRankListNotify;

    // Report the user's choices to the notify target.
    virtual void ChooseAddRank() = 0;
    virtual void HoverRank(PortalClient::IRole* role) = 0;
    virtual void SelectRank(PortalClient::IRole* role) = 0;

protected:
    ~IRankList() = default;
};

class IPermissionList {
public:
    // The new rank's permissions are being chosen.
    virtual void SetNewRankMode(bool on) = 0;
    // The rank whose permissions are shown beside the shown rank's; null
    // for none.
    virtual void SetCompareRole(PortalClient::IRole* role) = 0;
    virtual void SetRole(PortalClient::IRole* role) = 0;
    virtual bool IsNewRankMode() const = 0;
    virtual PortalClient::IRole* GetCompareRole() const = 0;
    virtual PortalClient::IRole* GetRole() const = 0;

protected:
    ~IPermissionList() = default;
};

}  // namespace Ui::GuildRanks

// The page (no create parameter) and its children (each with its notify
// target as create parameter, under FRAME_STYLE_NOTIFY).
void GuildRanksProc(const FrameMsgHdr* hdr, void* param, void* out);
void GuildRanksHeaderProc(const FrameMsgHdr* hdr, void* param, void* out);
void GuildRanksRankListProc(const FrameMsgHdr* hdr, void* param, void* out);
void GuildRanksPermissionListProc(const FrameMsgHdr* hdr, void* param, void* out);
