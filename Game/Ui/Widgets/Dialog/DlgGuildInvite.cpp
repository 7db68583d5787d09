/*
 * Shows a guild's name and tag with two buttons, and keeps the text in step with that guild until
 * the frame closes. Creation registers the frame as a listener on the guild, then builds the
 * children. From there the guild's callbacks refresh the text or close the frame, and button
 * clicks close it too. The guild pointer ties these paths together: it is set exactly while the
 * frame is registered, so the destructor can tell whether there is still a registration to undo.
 */
#include "Game/Ui/Widgets/Dialog/DlgGuildInvite.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Ui/Controls/CtlDialogButton.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"

#include <algorithm>

namespace Ui::DialogGuildInvite {

namespace {

constexpr uint32_t GUILD_INVITE_TEXT_FRAME_STYLE = 0x30;
constexpr uint32_t GUILD_INVITE_BUTTON_STYLE = 0x30;
constexpr int32_t GUILD_INVITE_TEXT_STYLE = 5;

class CGuildInviteFrame final : public TCtlInstance<CGuildInviteFrame>,
                                public GuildClient::IGuildNotify,
                                public CDialogBase {
public:
    CGuildInviteFrame() : CDialogBase(DIALOG_ID_GUILD_INVITE) {}
    ~CGuildInviteFrame();

    void OnCreate(const void* guild);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // GuildClient::IGuildNotify
    void OnTagChanged(GuildClient::IGuild* guild) override;
    void OnGuildDestroyed(GuildClient::IGuild* guild) override;

private:
    void SetText() const;
    void Close() const { FrameClose(ThisFrame()); }

    // Not owned. Null before creation and again once the guild is destroyed.
    GuildClient::IGuild* m_guild = nullptr;
};

// Unregisters so that the guild keeps no pointer to a destroyed frame. After OnGuildDestroyed the
// pointer is null and the guild is not touched.
CGuildInviteFrame::~CGuildInviteFrame() {
    if (m_guild)
        m_guild->RemoveNotify(this);
}

// Without a guild the prompt has nothing to offer and closes.
void CGuildInviteFrame::OnCreate(const void* guild) {
    ASSERTMSG(guild, "msg.createParam");
    // The cast from void* adjusts nothing, so the creator must pass the address of the IGuild
    // itself.
    m_guild = static_cast<GuildClient::IGuild*>(const_cast<void*>(guild));
    ASSERTMSG(m_guild, "m_guild");
    if (!m_guild) {
        Close();
        return;
    }
    m_guild->AddNotify(this);
    const uint32_t self = ThisFrame();
    // The text starts from an empty record; SetText fills it below, once the child exists to be
    // looked up.
    const CtlTextRecord record{};
    if (const uint32_t text = FrameCreate(self, GUILD_INVITE_TEXT_FRAME_STYLE, GUILD_INVITE_CHILD_TEXT, CtlTextFrameProc,
                                          const_cast<CtlTextRecord*>(&record)))
        CtlTextSetStyle(text, GUILD_INVITE_TEXT_STYLE);
    SetText();
    CtlBtnCreate(self, GUILD_INVITE_BUTTON_STYLE, GUILD_INVITE_CHILD_CLOSE, CtlDialogButtonProc,
                 TextGetCoded(GUILD_INVITE_TEXT_CLOSE));
    CtlBtnCreate(self, GUILD_INVITE_BUTTON_STYLE, GUILD_INVITE_CHILD_OPEN_GUILD, CtlDialogButtonProc,
                 TextGetCoded(GUILD_INVITE_TEXT_OPEN_GUILD));
}

// Reads name and tag afresh on each call, so it serves both creation and later changes. Both go in
// as literal parameters.
void CGuildInviteFrame::SetText() const {
    ASSERTMSG(m_guild, "m_guild");
    const uint32_t frameId = GetChildFrame(GUILD_INVITE_CHILD_TEXT);
    ASSERTMSG(frameId, "frameId");
    if (!m_guild || !frameId)
        return;
    CtlTextSetCodedText(frameId, TextFormat(GUILD_INVITE_TEXT, TEXT_PARAM_LITERAL1, m_guild->GetName(),
                                            TEXT_PARAM_LITERAL2, m_guild->GetTag(), TEXT_PARAM_END));
    // A longer or shorter name can change the text's measured size, and with it the size this
    // frame reports.
    FrameInvalidateNativeSize(ThisFrame());
}

// The guild window button opens the window where the invitation is
// answered (the dialog manager may refuse it); both buttons then close.
void CGuildInviteFrame::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* notify = static_cast<const FrameNotifyMsg*>(param);
    if (notify->notifyId != CTL_BTN_NOTIFY_CLICKED)
        return;
    // Opening the guild window falls through to Close, whatever OpenGuild did. Clicks from any
    // other child leave the prompt open.
    if (notify->childCode == GUILD_INVITE_CHILD_OPEN_GUILD)
        UiDialogMgr()->OpenGuild();
    else if (notify->childCode != GUILD_INVITE_CHILD_CLOSE)
        return;
    Close();
}

void CGuildInviteFrame::OnTagChanged(GuildClient::IGuild* guild) {
    ASSERTMSG(guild == m_guild, "guild == m_guild");
    if (guild == m_guild)
        SetText();
}

void CGuildInviteFrame::OnGuildDestroyed(GuildClient::IGuild* guild) {
    ASSERTMSG(guild == m_guild, "guild == m_guild");
    if (guild != m_guild)
        return;
    // Unregister and clear before closing: the destructor then finds null and does not call
    // RemoveNotify on a guild that is gone.
    m_guild->RemoveNotify(this);
    m_guild = nullptr;
    Close();
}

// The text on top at the full width; below it the buttons in one row at
// the right, the guild window button left of the close button.
void CGuildInviteFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    // The margins are the space still free, and each placement shrinks them for the next, so the
    // order of these steps sets the layout. The text takes its height off the top, then the close
    // button its width off the right.
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    FrameRect margins = {0, 0, sized->width, sized->height};
    if (const uint32_t text = GetChildFrame(GUILD_INVITE_CHILD_TEXT))
        FrameSetMargins(text, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_FILL_X | FRAME_MARGINS_CONSUME_Y, &margins,
                        nullptr);
    FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &margins, GUILD_INVITE_GAP);
    if (const uint32_t close = GetChildFrame(GUILD_INVITE_CHILD_CLOSE))
        FrameSetMargins(close, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_CONSUME_X, &margins,
                        nullptr);
    FrameMarginsInset(FRAME_MARGINS_PLACE_RIGHT, &margins, GUILD_INVITE_GAP);
    if (const uint32_t open = GetChildFrame(GUILD_INVITE_CHILD_OPEN_GUILD))
        FrameSetMargins(open, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT, &margins, nullptr);
}

// The wider of text and button row gives the width, and the heights add up with one gap. With text
// 280 by 40 and buttons 80 by 24 and 120 by 24, the row needs 80 + 120 + 6 = 206, so the answer is
// 280 by 67.
void CGuildInviteFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const auto size = [this](uint32_t code) {
        const uint32_t child = GetChildFrame(code);
        // A missing child counts as zero size, though its gap is still added.
        return child ? FrameGetNativeSize(child) : Vec2{0, 0};
    };
    const Vec2 close = size(GUILD_INVITE_CHILD_CLOSE);
    const Vec2 open = size(GUILD_INVITE_CHILD_OPEN_GUILD);
    const float buttons = close.x + open.x + 2 * GUILD_INVITE_GAP;
    const uint32_t textFrame = GetChildFrame(GUILD_INVITE_CHILD_TEXT);
    // The text's height depends on the width it may use, so it is measured against the offered
    // maximum.
    const Vec2 text = textFrame ? FrameGetNativeSizeFit(textFrame, {msg->maxWidth, 0}) : Vec2{0, 0};
    msg->answer[0] = std::max(text.x, buttons);
    msg->answer[1] = text.y + GUILD_INVITE_GAP + std::max(close.y, open.y);
}

}  // namespace

}  // namespace Ui::DialogGuildInvite

// The class is local to this source, so other code creates the prompt through this function.
void GuildInviteDialogProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::DialogGuildInvite::CGuildInviteFrame::FrameProc(hdr, param, out);
}
