// The history panel and the history list it holds: the list keeps what it
// is told until its own widget is in this client.

#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Ui/Widgets/GuildMain/GuildMainInt.h"

namespace Ui::GuildMain {

namespace {

constexpr uint32_t PANEL_LIST_STYLE = 0xb0;

// Passes the chosen feed on to the history list, which fills the whole panel. It takes the
// controlled guild from the context itself when created, and uses it only to register for
// notifications and to unregister again.
class CGuildMainPanel final : public TFrame<CGuildMainPanel, IGuildMainPanel>, public GuildClient::IGuildNotify {
public:
    ~CGuildMainPanel();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*);

    // IGuildMainPanel
    void ShowFeed(uint32_t feedType) override;

    // GuildClient::IGuildNotify
    void OnGuildDestroyed(GuildClient::IGuild* guild) override;

private:
    GuildClient::IGuild* m_guild = nullptr;
};

CGuildMainPanel::~CGuildMainPanel() {
    if (m_guild)
        m_guild->RemoveNotify(this);
}

void CGuildMainPanel::OnCreate(const void*) {
    const GuildClient::IContext* guilds = GldCliContextGet();
    // With no context or no controlled guild the pointer stays null; the list is created all the
    // same.
    m_guild = guilds ? guilds->GetControlledGuild() : nullptr;
    if (m_guild)
        m_guild->AddNotify(this);
    FrameCreate(ThisFrame(), PANEL_LIST_STYLE, PANEL_CHILD_LIST, GuildHistoryListProc,
                static_cast<IGuildMainPanel*>(this));
}

// The feed type is handed on unchanged as the history type, so both must use the same numbering.
// Without a list the choice is dropped, not remembered.
void CGuildMainPanel::ShowFeed(uint32_t feedType) {
    if (const uint32_t list = GetChildFrame(PANEL_CHILD_LIST))
        CtlInstanceFromFrame<GuildHistory::IList>(list)->SetHistoryType(feedType);
}

void CGuildMainPanel::OnGuildDestroyed(GuildClient::IGuild* guild) {
    ASSERTMSG(m_guild == guild, "m_guild == guild");
    if (guild != m_guild)
        return;
    m_guild->RemoveNotify(this);
    m_guild = nullptr;
}

void CGuildMainPanel::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    if (const uint32_t list = GetChildFrame(PANEL_CHILD_LIST))
        FrameSetRect(list, {0, 0, sized->width, sized->height});
}

void CGuildMainPanel::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
    TCtlInstanceMeasureFromContent(hdr, param);
}

}  // namespace

}  // namespace Ui::GuildMain

namespace Ui::GuildHistory {

namespace {

// Only stores the type: setting it neither loads nor redraws anything.
class CList final : public TFrame<CList, IList> {
public:
    void SetHistoryType(uint32_t historyType) override { m_historyType = historyType; }
    uint32_t GetHistoryType() const override { return m_historyType; }

private:
    // Starts as no feed, until the first ShowFeed.
    uint32_t m_historyType = GuildMain::GUILD_FEED_NONE;
};

}  // namespace

}  // namespace Ui::GuildHistory

void GuildMainPanelProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildMain::CGuildMainPanel::FrameProc(hdr, param, out);
}

// Reached through the panel's OnCreate, which passes it to FrameCreate.
void GuildHistoryListProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildHistory::CList::FrameProc(hdr, param, out);
}
