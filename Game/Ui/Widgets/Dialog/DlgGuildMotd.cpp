/*
 * Takes a typed text and hands it to the guild of the controlled player. Creation builds the two
 * children with the button disabled; change notifications from the edit child then re-read the
 * text length and switch the button, and a click on the button sends and closes. The object has no
 * fields: it finds its children by code and looks up the guild at the click, so the guild and the
 * right at that moment count, not those at opening. The two size messages lay the children out and
 * report the room they need.
 */
#include "Game/Ui/Widgets/Dialog/DlgGuildMotd.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Ui/Controls/CtlDialogButton.h"
#include "Game/Ui/Controls/CtlEditBox.h"

#include <algorithm>

namespace Ui::DialogGuildMotd {

namespace {

constexpr uint32_t GUILD_MOTD_EDIT_STYLE = 0x6030;
constexpr uint32_t GUILD_MOTD_SEND_STYLE = 0x30;
// Consuming Y takes the edit line's height off the margins passed in, which puts the button below
// it instead of over it.
constexpr uint32_t GUILD_MOTD_PLACE_EDIT =
    FRAME_MARGINS_CONSUME_Y | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER;
constexpr uint32_t GUILD_MOTD_PLACE_SEND = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER;
// The margins parameters' bits: the width and the height are given.
constexpr uint32_t GUILD_MOTD_EDIT_SIZE_GIVEN = 5;

// The guild the player's character represents; null for none.
GuildClient::IGuild* DlgGuildMotdGuild() {
    const GuildClient::IContext* guilds = GldCliContextGet();
    CharClient::IPlayer* player = CharClientContext()->GetControlledPlayer();
    return guilds && player ? guilds->GetCharacterGuild(player) : nullptr;
}

class CGuildMotd final : public TCtlInstance<CGuildMotd> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

private:
    void OnTextChanged() const;
    void Send() const;
};

void CGuildMotd::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    if (const uint32_t edit = FrameCreate(self, GUILD_MOTD_EDIT_STYLE, GUILD_MOTD_CHILD_EDIT, CtlEditBoxProc, nullptr)) {
        FrameSendMsg(edit, CTL_EDIT_MSG_SET_HINT, const_cast<char16_t*>(TextGetCoded(GUILD_MOTD_TEXT_HINT)), nullptr);
        // The limit includes the terminator: typing 300 characters leaves 255, which with the
        // terminator just fill the 256-element buffer in Send.
        uint32_t maxChars = GUILD_MOTD_MAX_CHARS;
        FrameSendMsg(edit, CTL_EDIT_MSG_SET_MAX_CHARS, &maxChars, nullptr);
    }
    // Disabled from the start, since the edit line begins empty and OnTextChanged runs only after
    // a change.
    if (const uint32_t send = CtlBtnCreate(self, GUILD_MOTD_SEND_STYLE, GUILD_MOTD_CHILD_SEND, CtlDialogButtonProc,
                                           TextGetCoded(GUILD_MOTD_TEXT_SEND)))
        FrameEnable(send, false);
}

void CGuildMotd::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* notify = static_cast<const FrameNotifyMsg*>(param);
    if (notify->childCode == GUILD_MOTD_CHILD_EDIT && notify->notifyId == CTL_EDIT_NOTIFY_CHANGED)
        OnTextChanged();
    else if (notify->childCode == GUILD_MOTD_CHILD_SEND && notify->notifyId == CTL_BTN_NOTIFY_CLICKED)
        Send();
}

// The button is usable exactly while the edit line holds text.
void CGuildMotd::OnTextChanged() const {
    const uint32_t edit = GetChildFrame(GUILD_MOTD_CHILD_EDIT);
    // Stays 0 when the edit child is missing, which leaves the button disabled.
    uint32_t length = 0;
    if (edit)
        FrameSendMsg(edit, CTL_EDIT_MSG_GET_TEXT_LENGTH, nullptr, &length);
    if (const uint32_t send = GetChildFrame(GUILD_MOTD_CHILD_SEND))
        FrameEnable(send, length != 0);
}

// Closing may destroy this object: nothing is touched after it.
void CGuildMotd::Send() const {
    const uint32_t motdFrameId = GetChildFrame(GUILD_MOTD_CHILD_EDIT);
    ASSERTMSG(motdFrameId, "motdFrameId");
    if (motdFrameId) {
        char16_t text[GUILD_MOTD_MAX_CHARS] = {};
        // The text is copied out first because the edit line is emptied further down.
        CtlEditGetText(motdFrameId, text, GUILD_MOTD_MAX_CHARS);
        FrameClearFocusWithin(motdFrameId);
        GuildClient::IGuild* guild = DlgGuildMotdGuild();
        if (guild && guild->CanSetMotd())
            guild->SetMotd(text);
        CtlEditSetText(motdFrameId, u"");
    }
    FrameClose(ThisFrame());
}

// The edit line at its fixed size at the top, centred; the button centred
// below it.
void CGuildMotd::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // What is left of the page, shrinking from the top as children are placed. At a height of 180
    // the edit line takes 150 and the gap 5, so the button's top edge lies at 25.
    FrameRect margins = {0, 0, sized->width, sized->height};
    if (const uint32_t edit = GetChildFrame(GUILD_MOTD_CHILD_EDIT)) {
        FrameMarginsParams params{};
        params.inputMask = GUILD_MOTD_EDIT_SIZE_GIVEN;
        params.width = GUILD_MOTD_EDIT_WIDTH;
        params.height = GUILD_MOTD_EDIT_HEIGHT;
        FrameSetMargins(edit, GUILD_MOTD_PLACE_EDIT, &margins, &params);
    }
    FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &margins, GUILD_MOTD_GAP);
    if (const uint32_t send = GetChildFrame(GUILD_MOTD_CHILD_SEND))
        FrameSetMargins(send, GUILD_MOTD_PLACE_SEND, &margins, nullptr);
}

void CGuildMotd::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t send = GetChildFrame(GUILD_MOTD_CHILD_SEND);
    // With a button of 80 x 20 the answer is 230 x 175: the larger width, and 150 + 20 + 5. A
    // missing button counts as 0 x 0, but the gap stays.
    const Vec2 button = send ? FrameGetNativeSize(send) : Vec2{0, 0};
    msg->answer[0] = std::max(button.x, GUILD_MOTD_EDIT_WIDTH);
    msg->answer[1] = GUILD_MOTD_EDIT_HEIGHT + button.y + GUILD_MOTD_GAP;
}

}  // namespace

}  // namespace Ui::DialogGuildMotd

void DlgGuildMotdProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::DialogGuildMotd::CGuildMotd::FrameProc(hdr, param, out);
}
