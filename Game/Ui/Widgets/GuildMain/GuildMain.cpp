/*
 * Builds the guild main page and carries the feed chosen in the list over to the history panel.
 * The order of creation matters: filling the feed list selects an entry and reports it at once
 * through OnFeedSelected, which looks for the panel, so the panel's inset is made before the list.
 * Parts that show the guild receive it through their interface right after they are made. The page
 * class has no data members: children are looked up by their code whenever they are needed, and
 * the layout is described anew for each size message.
 */
#include "Game/Ui/Widgets/GuildMain/GuildMain.h"

#include "Engine/Text/Text.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildUpgradeQueue.h"
#include "Game/Ui/Widgets/GuildMain/GuildMainInt.h"

namespace Ui {

// Declares nothing to call; it fills the interface argument of TFrame. The protected destructor
// keeps anyone from deleting the page through it.
class IGuildMain {
protected:
    ~IGuildMain() = default;
};

}  // namespace Ui

namespace Ui::GuildMain {

namespace {

constexpr uint32_t MAIN_CHILD_STYLE = 0x90;
constexpr uint32_t MAIN_QUEUE_STYLE = 0x190;
constexpr uint32_t MAIN_INSET_CONTENT_STYLE = 0x30;
constexpr uint32_t MAIN_FEEDS_INSET_FLAGS = 0;
constexpr uint32_t MAIN_PANEL_INSET_FLAGS = 0x5000;
constexpr uint32_t MAIN_PLACE_FILL = FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y;
constexpr uint32_t MAIN_PLACE_HEADER = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_FILL_X | FRAME_MARGINS_CONSUME_Y;
constexpr uint32_t MAIN_PLACE_SPACE_DOWN = FRAME_MARGINS_PLACE_TOP;
constexpr uint32_t MAIN_PLACE_LEFT_COLUMN = FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_FILL_Y | FRAME_MARGINS_CONSUME_X;
constexpr uint32_t MAIN_PLACE_IN_LEFT = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_FILL_X | FRAME_MARGINS_CONSUME_Y;
constexpr uint32_t MAIN_PLACE_SPACE_RIGHT = FRAME_MARGINS_PLACE_LEFT;

class CGuildMain final : public TFrame<CGuildMain, IGuildMain>, public IFeedsNotify {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // IFeedsNotify
    void OnFeedSelected(uint32_t feedType) override;

private:
    // The inset view of the code, its content made of the procedure; the
    // content's frame, or 0.
    uint32_t CreateInset(uint32_t childCode, uint32_t insetFlags, FFrameProc contentProc);
    // Null when the child does not exist, as on a page made without a guild.
    IInsetView* Inset(uint32_t childCode) const;
    void BuildLayout(SizingLayout* layout) const;
};

IInsetView* CGuildMain::Inset(uint32_t childCode) const {
    const uint32_t inset = GetChildFrame(childCode);
    return inset ? CtlInstanceFromFrame<IInsetView>(inset) : nullptr;
}

// The result of FrameCreate is not needed: the lookup by code finds the new inset, or null if it
// could not be made, and then the answer is 0.
uint32_t CGuildMain::CreateInset(uint32_t childCode, uint32_t insetFlags, FFrameProc contentProc) {
    FrameCreate(ThisFrame(), MAIN_CHILD_STYLE, childCode, InsetViewProc, nullptr);
    IInsetView* inset = Inset(childCode);
    return inset ? inset->SetContent(MAIN_INSET_CONTENT_STYLE, insetFlags, contentProc, nullptr) : 0;
}

// Without a guild or its portal group the page stays empty; the window
// makes it anew when its tab is selected again.
void CGuildMain::OnCreate(const void*) {
    const GuildClient::IContext* guilds = GldCliContextGet();
    // A missing guild context counts as no guild. The return below comes before any child is made,
    // so no feed is ever reported on an empty page.
    GuildClient::IGuild* guild = guilds ? guilds->GetControlledGuild() : nullptr;
    if (!guild || !guild->GetGroup())
        return;
    const uint32_t self = ThisFrame();
    // Each part is made and given the guild on its own, so one that fails does not keep the others
    // from appearing.
    if (const uint32_t header = FrameCreate(self, MAIN_CHILD_STYLE, GUILD_MAIN_CHILD_HEADER, GuildMainHeaderProc, nullptr))
        CtlInstanceFromFrame<IGuildMainHeader>(header)->SetGuild(guild);
    if (const uint32_t motd = FrameCreate(self, MAIN_CHILD_STYLE, GUILD_MAIN_CHILD_MOTD, GuildMainMotdProc, nullptr))
        CtlInstanceFromFrame<IGuildMainMotd>(motd)->SetGuild(guild);
    // Before the feed list: without this inset OnFeedSelected returns at once, and the first
    // feed's report would be lost.
    CreateInset(GUILD_MAIN_CHILD_PANEL_INSET, MAIN_PANEL_INSET_FLAGS, GuildMainPanelProc);
    // Populating selects the first feed, which the panel then shows.
    if (const uint32_t feeds = CreateInset(GUILD_MAIN_CHILD_FEEDS_INSET, MAIN_FEEDS_INSET_FLAGS, GuildMainFeedsProc)) {
        // The inset is there for certain, since CreateInset gave a content frame.
        Inset(GUILD_MAIN_CHILD_FEEDS_INSET)->SetTitle(TextGetCoded(GUILD_MAIN_TEXT_FEEDS_TITLE));
        // Set before Populate, or the first selection would be reported to nobody. IFeedsNotify is
        // the second base and may lie at another address than the page itself, so the cast hands
        // over the pointer the list calls through.
        FrameSetNotifyTarget(feeds, static_cast<IFeedsNotify*>(this));
        CtlInstanceFromFrame<IFeeds>(feeds)->Populate();
    }
    if (const uint32_t queue =
            FrameCreate(self, MAIN_QUEUE_STYLE, GUILD_MAIN_CHILD_UPGRADE_QUEUE, GuildUpgradeQueueProc, nullptr))
        CtlInstanceFromFrame<GuildInfluence::IGuildUpgradeQueue>(queue)->SetGuild(guild);
}

// Runs during OnCreate for the first selection and later for each click, also one on the feed
// already shown, which then sets the title and the feed again.
void CGuildMain::OnFeedSelected(uint32_t feedType) {
    IInsetView* inset = Inset(GUILD_MAIN_CHILD_PANEL_INSET);
    if (!inset)
        return;
    // The feed's name is itself coded text and goes into the title as a segment; TEXT_PARAM_END
    // closes the variable argument list.
    inset->SetTitle(TextFormat(GUILD_MAIN_TEXT_PANEL_TITLE, TEXT_PARAM_SEGMENT1,
                               TextGetCoded(GuildMainFeedTextId(feedType)), TEXT_PARAM_END));
    if (const uint32_t panel = inset->GetContentFrame())
        CtlInstanceFromFrame<IGuildMainPanel>(panel)->ShowFeed(feedType);
}

// A column: the header across the top, a space, then a row of the left
// column (feed list, message of the day, upgrade queue), a gap and the
// history panel over the rest.
void CGuildMain::BuildLayout(SizingLayout* layout) const {
    SizingInit(layout, ThisFrame());
    SizingBeginColumn(layout, MAIN_PLACE_FILL, {0, 0});
    SizingAddFrame(layout, GUILD_MAIN_CHILD_HEADER, MAIN_PLACE_HEADER, {0, 0});
    SizingAddSpace(layout, GUILD_MAIN_SPACE, MAIN_PLACE_SPACE_DOWN);
    SizingBeginRow(layout, MAIN_PLACE_FILL, {0, 0});
    // Only the width is given; the height comes from the fill flag.
    SizingBeginColumn(layout, MAIN_PLACE_LEFT_COLUMN, {GUILD_MAIN_LEFT_WIDTH, 0});
    SizingAddFrame(layout, GUILD_MAIN_CHILD_FEEDS_INSET, MAIN_PLACE_IN_LEFT, {0, 0});
    SizingAddSpace(layout, GUILD_MAIN_SPACE, MAIN_PLACE_SPACE_DOWN);
    SizingAddFrame(layout, GUILD_MAIN_CHILD_MOTD, MAIN_PLACE_IN_LEFT, {0, 0});
    SizingAddSpace(layout, GUILD_MAIN_SPACE, MAIN_PLACE_SPACE_DOWN);
    // Last in the column, so it fills the height that the feed list and the message of the day
    // leave.
    SizingAddFrame(layout, GUILD_MAIN_CHILD_UPGRADE_QUEUE, MAIN_PLACE_FILL, {0, 0});
    // Ends the left column, so the gap and the panel stand beside it in the row. The two ends
    // further down close the row and the outer column; each begin needs its end.
    SizingEnd(layout);
    SizingAddSpace(layout, GUILD_MAIN_COLUMN_GAP, MAIN_PLACE_SPACE_RIGHT);
    SizingAddFrame(layout, GUILD_MAIN_CHILD_PANEL_INSET, MAIN_PLACE_FILL, {0, 0});
    SizingEnd(layout);
    SizingEnd(layout);
}

void CGuildMain::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    GuildMainApplyLayout(param, [this](SizingLayout* layout) { BuildLayout(layout); });
}

// Takes all the room offered, whatever the children need: an offer of 900 by 600 is answered with
// 900 by 600, for an empty page too.
void CGuildMain::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = msg->maxWidth;
    msg->answer[1] = msg->maxHeight;
}

}  // namespace

}  // namespace Ui::GuildMain

void GuildMainProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildMain::CGuildMain::FrameProc(hdr, param, out);
}
