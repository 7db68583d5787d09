// The roster page: the header bar over the list of the player's guild.

#include "Game/Ui/Widgets/GuildRoster/GuildRoster.h"

#include <algorithm>

namespace Ui::GuildRoster {

namespace {

constexpr uint32_t PAGE_CHILD_STYLE = FRAME_STYLE_NOTIFY;

// Control runs one way: the header reports a change to the page, which reads the text back and
// hands it to the list, so the two children never know of each other.
class CGuildRosterPage final : public TFrame<CGuildRosterPage, IGuildRosterPage>, public IGuildRosterHeaderNotify {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // IGuildRosterHeaderNotify
    void OnFilterChanged(IGuildRosterHeader* header) override;

private:
    // Looked up afresh on each call, and null while the list child does not exist, as between the
    // two creations in OnCreate.
    IGuildRoster* List() const {
        const uint32_t list = GetChildFrame(GUILD_ROSTER_PAGE_CHILD_LIST);
        return list ? CtlInstanceFromFrame<IGuildRoster>(list) : nullptr;
    }
};

void CGuildRosterPage::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    // The cast matters: the pointer travels untyped, and with two base classes the notify base
    // need not lie at the address of the page itself.
    FrameCreate(self, PAGE_CHILD_STYLE, GUILD_ROSTER_PAGE_CHILD_HEADER, GuildRosterHeaderProc,
                static_cast<IGuildRosterHeaderNotify*>(this));
    FrameCreate(self, GUILD_ROSTER_STYLE_PREFS, GUILD_ROSTER_PAGE_CHILD_LIST, GuildRosterProc, nullptr);
    const GuildClient::IContext* guilds = GldCliContextGet();
    if (IGuildRoster* list = List())
        list->SetGuild(guilds ? guilds->GetControlledGuild() : nullptr);
}

void CGuildRosterPage::OnFilterChanged(IGuildRosterHeader* header) {
    IGuildRoster* list = List();
    if (!header || !list)
        return;
    std::u16string text;
    header->GetFilterText(&text);
    list->SetFilter(text.c_str());
}

// The header across the top at its natural height, the list below it.
void CGuildRosterPage::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameSizedMsg*>(param);
    const uint32_t header = GetChildFrame(GUILD_ROSTER_PAGE_CHILD_HEADER);
    // A page lower than the header gives it all the height: at 20 with a native 30 the header gets
    // 20 and the list 0, never a negative height.
    const float headerHeight = std::min(msg->height, FrameGetNativeSize(header).y);
    // Heights count from the bottom: at 600 with a header of 30, the header starts at 570 and the
    // list fills 0 to 570.
    FrameSetPosAndSize(header, {0, msg->height - headerHeight}, {msg->width, headerHeight});
    FrameSetPosAndSize(GetChildFrame(GUILD_ROSTER_PAGE_CHILD_LIST), {0, 0}, {msg->width, msg->height - headerHeight});
}

void CGuildRosterPage::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t list = GetChildFrame(GUILD_ROSTER_PAGE_CHILD_LIST);
    // Without a list the answer is 0 by 0.
    const Vec2 size = list ? FrameGetNativeSizeFit(list, {msg->maxWidth, msg->maxHeight}) : Vec2{};
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}

}  // namespace

}  // namespace Ui::GuildRoster

void GuildRosterPageProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildRoster::CGuildRosterPage::FrameProc(hdr, param, out);
}
