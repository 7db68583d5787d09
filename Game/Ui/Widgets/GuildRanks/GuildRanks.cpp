/*
 * Creates the three children of the ranks page, places them, and passes each report from one child
 * on to the others. The page holds no rank or mode of its own: it looks a child up by its code at
 * the moment of each call, and a child that does not exist yet is passed over. That is why the
 * order of creation matters, as a report sent during creation reaches only the children made
 * before it.
 */
#include "Game/Ui/Widgets/GuildRanks/GuildRanks.h"

#include "Engine/Controls/CtlInstance.h"

namespace Ui {

// Has no methods because the page offers none to others; it fills the interface argument of
// TFrame. The protected destructor stops deletion through this type.
class IGuildRanks {
protected:
    ~IGuildRanks() = default;
};

}  // namespace Ui

namespace Ui::GuildRanks {

namespace {

class CGuildRanks final : public TFrame<CGuildRanks, IGuildRanks>, public IRankListNotify, public IHeaderNotify {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // IRankListNotify
    void OnAddRank() override;
    void OnRankHover(PortalClient::IRole* role) override;
    void OnRankSelected(PortalClient::IRole* role) override;
    // IHeaderNotify
    void OnCreateEnded() override;

private:
    IHeader* Header() const;
    IPermissionList* Permissions() const;
};

// The permission list first: the list's first selection may reach it
// while the list is being made.
void CGuildRanks::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    FrameCreate(self, RANKS_CHILD_STYLE, RANKS_CHILD_PERMISSION_LIST, GuildRanksPermissionListProc, this);
    // The create parameter travels as void*, so the cast must pick the very base the child will
    // read back; with several bases their addresses can differ.
    FrameCreate(self, RANKS_CHILD_STYLE, RANKS_CHILD_HEADER, GuildRanksHeaderProc, static_cast<IHeaderNotify*>(this));
    FrameCreate(self, RANKS_CHILD_STYLE, RANKS_CHILD_RANK_LIST, GuildRanksRankListProc,
                static_cast<IRankListNotify*>(this));
}

IHeader* CGuildRanks::Header() const {
    const uint32_t frame = GetChildFrame(RANKS_CHILD_HEADER);
    return frame ? CtlInstanceFromFrame<IHeader>(frame) : nullptr;
}

IPermissionList* CGuildRanks::Permissions() const {
    const uint32_t frame = GetChildFrame(RANKS_CHILD_PERMISSION_LIST);
    return frame ? CtlInstanceFromFrame<IPermissionList>(frame) : nullptr;
}

// The permission list stays in new-rank mode until OnCreateEnded turns it off.
void CGuildRanks::OnAddRank() {
    if (IHeader* header = Header())
        header->BeginCreate();
    if (IPermissionList* permissions = Permissions())
        permissions->SetNewRankMode(true);
}

// A null role is passed on as it is, which clears the comparison when the mouse leaves the ranks.
void CGuildRanks::OnRankHover(PortalClient::IRole* role) {
    if (IPermissionList* permissions = Permissions())
        permissions->SetCompareRole(role);
}

void CGuildRanks::OnRankSelected(PortalClient::IRole* role) {
    if (IPermissionList* permissions = Permissions())
        permissions->SetRole(role);
    if (IHeader* header = Header())
        header->SetRole(role);
}

void CGuildRanks::OnCreateEnded() {
    if (IPermissionList* permissions = Permissions())
        permissions->SetNewRankMode(false);
}

// The rank list in a column at the left; beyond a gap the header across
// the top with its natural height and the permission list below it.
void CGuildRanks::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    FrameRect list = {0, 0, RANKS_LIST_WIDTH, sized->height};
    if (const uint32_t frame = GetChildFrame(RANKS_CHILD_RANK_LIST))
        FrameSetMargins(frame, FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y, &list, nullptr);
    FrameRect right = {RANKS_LIST_WIDTH + RANKS_GAP, 0, sized->width, sized->height};
    // A page narrower than 265 units has no room for this column: at a width of 200, x1 is raised
    // from 200 to 265, giving zero width instead of a negative one.
    if (right.x1 < right.x0)
        right.x1 = right.x0;
    // The header must be placed before the permission list: it takes its height out of the shared
    // rectangle, and the list then fills what is left.
    if (const uint32_t frame = GetChildFrame(RANKS_CHILD_HEADER))
        FrameSetMargins(frame, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_FILL_X | FRAME_MARGINS_CONSUME_Y, &right,
                        nullptr);
    if (const uint32_t frame = GetChildFrame(RANKS_CHILD_PERMISSION_LIST))
        FrameSetMargins(frame, FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y, &right, nullptr);
}

void CGuildRanks::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = msg->maxWidth;
    msg->answer[1] = msg->maxHeight;
}

}  // namespace

}  // namespace Ui::GuildRanks

void GuildRanksProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildRanks::CGuildRanks::FrameProc(hdr, param, out);
}
