// The message-of-the-day box: the guild's message, who set it and, for a
// member who may change it, a caption strip that opens the editor next to
// the mouse.

#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Portal/Cli/PlCliContext.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlFilteredText.h"
#include "Game/Ui/Controls/CtlScrollBar.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/Dialog/DlgGuildMotd.h"
#include "Game/Ui/Widgets/GuildMain/GuildMainInt.h"

#include <algorithm>

namespace Ui::GuildMain {

namespace {

constexpr uint32_t MOTD_CAPTION_STYLE = 0x410;
constexpr uint32_t MOTD_BODY_STYLE = 0x1010;
constexpr uint32_t MOTD_BODY_TEXT_STYLE_BITS = 0x30;
constexpr uint32_t MOTD_AUTHOR_STYLE = 0x10;
constexpr uint32_t MOTD_EDITOR_STYLE = 0x15;
constexpr int32_t MOTD_CAPTION_TEXT_STYLE = 5;
constexpr int32_t MOTD_BODY_TEXT_STYLE = 4;
constexpr int32_t MOTD_AUTHOR_TEXT_STYLE = 4;
constexpr uint32_t MOTD_PLACE_CAPTION = FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER;
// CONSUME_Y makes the author line take its height off the area it is placed in, which leaves the
// body the space above it.
constexpr uint32_t MOTD_PLACE_AUTHOR = FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_CONSUME_Y;
constexpr uint32_t MOTD_PLACE_BODY = FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y;
constexpr uint32_t MOTD_BACKGROUND_SHADER = 1;
constexpr uint32_t MOTD_LAYER = 0;
constexpr Vec2 MOTD_ART_DIMS = {256, 256};
// The part measures 228 - 28 = 200 by 224 - 42 = 182, the same as MOTD_MAX_WIDTH and
// MOTD_MAX_HEIGHT. Change them together or the picture is stretched at full size.
constexpr FrameRect MOTD_ART_PART = {28, 42, 228, 224};

// Shows the message of one guild and lets a permitted member open the editor. SetGuild registers
// with the guild, and Refresh then rewrites everything that depends on it: the texts, the author
// and whether the mouse is enabled. That mouse setting is what gates editing, since the hit test
// and the mouse handlers do not look at m_editable. Hover is not stored either: a mouse-over
// message asks for a repaint, and painting picks the art by where the mouse is then.
class CGuildMainMotd final : public TFrame<CGuildMainMotd, IGuildMainMotd>, public GuildClient::IGuildNotify {
public:
    ~CGuildMainMotd();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_HIT_TEST>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void*, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // IGuildMainMotd
    void SetGuild(GuildClient::IGuild* guild) override;
    bool IsEditable() const override { return m_editable; }

    // GuildClient::IGuildNotify
    void OnMotdChanged(GuildClient::IGuild* guild) override;
    void OnRolePermissionsChanged(GuildClient::IGuild* guild, GuildClient::IRole* role) override;
    void OnGuildDestroyed(GuildClient::IGuild* guild) override;

private:
    void Refresh();
    uint32_t BodyText() const;

    // Not owned; non-null exactly while this box is registered with that guild.
    GuildClient::IGuild* m_guild = nullptr;
    // The answer of CanSetMotd at the last Refresh, kept for IsEditable. It is false until a guild
    // is set.
    bool m_editable = false;
};

CGuildMainMotd::~CGuildMainMotd() {
    if (m_guild)
        m_guild->RemoveNotify(this);
}

void CGuildMainMotd::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    const CtlTextRecord caption{TextGetCoded(MOTD_TEXT_CAPTION)};
    if (const uint32_t text =
            FrameCreate(self, MOTD_CAPTION_STYLE, MOTD_CHILD_CAPTION, CtlTextFrameProc, const_cast<CtlTextRecord*>(&caption)))
        CtlTextSetStyle(text, MOTD_CAPTION_TEXT_STYLE);
    const CtlTextRecord empty{};
    // The message is the content of a scroll view, so a long one can scroll. The view makes the
    // text frame itself from this record, which is why its style is set afterwards through
    // BodyText.
    const CtlViewFrameRecord body{MOTD_BODY_TEXT_STYLE_BITS, CtlFilteredTextProc, const_cast<CtlTextRecord*>(&empty)};
    FrameCreate(self, MOTD_BODY_STYLE, MOTD_CHILD_BODY, CtlScrollViewProc, const_cast<CtlViewFrameRecord*>(&body));
    if (const uint32_t text = BodyText())
        CtlTextSetStyle(text, MOTD_BODY_TEXT_STYLE);
    if (const uint32_t author =
            FrameCreate(self, MOTD_AUTHOR_STYLE, MOTD_CHILD_AUTHOR, CtlTextFrameProc, const_cast<CtlTextRecord*>(&empty)))
        CtlTextSetStyle(author, MOTD_AUTHOR_TEXT_STYLE);
    // Without a guild nobody may edit, so the mouse stays off until Refresh decides.
    FrameEnableMouse(self, 0);
}

// Gives the text frame inside the scroll view, not the view itself, or 0 when there is no view.
// Callers treat 0 as nothing to write to.
uint32_t CGuildMainMotd::BodyText() const {
    const uint32_t view = GetChildFrame(MOTD_CHILD_BODY);
    return view ? CtlViewGetContentFrameId(view) : 0;
}

void CGuildMainMotd::SetGuild(GuildClient::IGuild* guild) {
    ASSERTMSG(guild, "guild");
    ASSERTMSG(!m_guild, "!m_guild");
    // Unlike the header, the box does not switch guilds: a null guild, or a second one while the
    // first is held, is ignored. Once OnGuildDestroyed has cleared the pointer, a new guild can be
    // set.
    if (!guild || m_guild)
        return;
    m_guild = guild;
    m_guild->AddNotify(this);
    Refresh();
}

// The message, its author's display name (empty when the portal does not
// know the author) and whether the caption takes clicks.
void CGuildMainMotd::Refresh() {
    ASSERTMSG(m_guild, "m_guild");
    if (!m_guild)
        return;
    if (const uint32_t text = BodyText())
        CtlTextSetCodedText(text, m_guild->GetMotdText());
    PortalClient::IContext* portal = PlCliContextGet();
    // Any of three steps can come up empty: no portal context, no such user, or a user without a
    // display name.
    PortalClient::IUser* author = portal ? portal->FindUser(m_guild->GetMotdAuthorId()) : nullptr;
    const char16_t* authorName = author ? author->GetDisplayName() : nullptr;
    if (const uint32_t line = GetChildFrame(MOTD_CHILD_AUTHOR))
        CtlTextSetRawText(line, authorName ? authorName : u"");
    m_editable = m_guild->CanSetMotd();
    // Passing 0 switches the mouse off again, so a member who loses the right while the page is
    // open can no longer click the caption.
    FrameEnableMouse(ThisFrame(), m_editable ? FRAME_MOUSE_ENABLE_BUTTONS | FRAME_MOUSE_ENABLE_HOVER : 0);
    // New text can change how much height the author line takes from the body, so the children are
    // placed again as well as the box repainted.
    FrameInvalidateLayout(ThisFrame());
    FrameInvalidate(ThisFrame());
}

void CGuildMainMotd::OnMotdChanged(GuildClient::IGuild* guild) {
    ASSERTMSG(m_guild == guild, "m_guild == guild");
    if (guild == m_guild)
        Refresh();
}

// Only the player's own rank decides whether the box takes clicks.
void CGuildMainMotd::OnRolePermissionsChanged(GuildClient::IGuild* guild, GuildClient::IRole* role) {
    ASSERTMSG(guild == m_guild, "guild == m_guild");
    if (guild != m_guild)
        return;
    const GuildClient::IContext* guilds = GldCliContextGet();
    // The null test on role matters: if the player had no role, a null role would otherwise
    // compare equal to it. A change to some other rank is skipped, as it cannot alter what
    // CanSetMotd says for this player.
    if (guilds && role && role == guilds->GetPlayerRole())
        Refresh();
}

void CGuildMainMotd::OnGuildDestroyed(GuildClient::IGuild* guild) {
    ASSERTMSG(m_guild == guild, "m_guild == guild");
    if (guild != m_guild)
        return;
    m_guild->RemoveNotify(this);
    m_guild = nullptr;
}

// Only the caption strip along the top edge counts as the box.
void CGuildMainMotd::OnMsg(TCtlMsg<FRAME_MSG_HIT_TEST>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameHitTestMsg*>(param);
    // The y axis points up, so the top strip has the large values: in a box 182 high it runs from
    // 148 to 182, both ends included. In a box lower than 34 the whole height counts.
    const bool inCaption = msg->x >= 0 && msg->x <= msg->width && msg->y >= msg->height - MOTD_CAPTION_HEIGHT &&
                           msg->y <= msg->height;
    *msg->answer = inCaption ? 1 : 0;
}

// The left button opens the editor anew at the mouse.
void CGuildMainMotd::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
    const auto* mouse = static_cast<const FrameMouseMsg*>(param);
    if (!mouse || mouse->button != 0)
        return;
    // An editor still open is destroyed first, so that there is never more than one under this
    // child code.
    if (const uint32_t open = GetChildFrame(MOTD_CHILD_EDITOR))
        FrameDestroy(open);
    const uint32_t editor = CtlDialogCreate(ThisFrame(), MOTD_EDITOR_STYLE, MOTD_CHILD_EDITOR, 0, DlgGuildMotdProc, nullptr);
    if (editor)
        FrameSetPosAndSize(editor, {mouse->x, mouse->y}, FrameGetNativeSize(editor));
}

// Repaints so that the background can change between its normal and hover art.
void CGuildMainMotd::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void*, void*) {
    FrameInvalidate(ThisFrame());
}

void CGuildMainMotd::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FramePaintMsg*>(param);
    const FrameRect rect = {msg->x0, msg->y0, msg->x1, msg->y1};
    const uint32_t art = FrameIsMouseOver(ThisFrame()) ? MOTD_ART_BACKGROUND_HOVER : MOTD_ART_BACKGROUND;
    FrameContentParams params;
    params.Init();
    UiArtDrawQuad(ThisFrame(), art, MOTD_BACKGROUND_SHADER, MOTD_ART_DIMS, params,
                  UiImageRectForSubRect(rect, MOTD_ART_DIMS, MOTD_ART_PART), MOTD_LAYER);
}

// The caption in the strip along the top; below it, inset at the sides,
// the author line at the bottom right and the body over the rest.
void CGuildMainMotd::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // The clamp keeps the strip inside a low box: at height 20 the bottom would be -14 and becomes
    // 0, leaving the body no height.
    const float stripBottom = std::max(0.0f, sized->height - MOTD_CAPTION_HEIGHT);
    FrameRect strip = {MOTD_INSET, stripBottom, sized->width, sized->height};
    if (const uint32_t caption = GetChildFrame(MOTD_CHILD_CAPTION))
        FrameSetMargins(caption, MOTD_PLACE_CAPTION, &strip, nullptr);
    // At 200 by 182 this is 5 to 195 across and 0 to 148 up. In a box narrower than 10 the right
    // edge is held at 5, so the width becomes 0 and not negative.
    FrameRect area = {MOTD_INSET, 0, std::max(MOTD_INSET, sized->width - MOTD_INSET), stripBottom};
    if (const uint32_t author = GetChildFrame(MOTD_CHILD_AUTHOR))
        FrameSetMargins(author, MOTD_PLACE_AUTHOR, &area, nullptr);
    if (const uint32_t body = GetChildFrame(MOTD_CHILD_BODY))
        FrameSetMargins(body, MOTD_PLACE_BODY, &area, nullptr);
}

void CGuildMainMotd::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // Asks for the largest size that fits: an offer of 300 by 300 gives 200 by 182, an offer of
    // 150 by 100 is taken whole.
    msg->answer[0] = std::min(msg->maxWidth, MOTD_MAX_WIDTH);
    msg->answer[1] = std::min(msg->maxHeight, MOTD_MAX_HEIGHT);
}

}  // namespace

}  // namespace Ui::GuildMain

void GuildMainMotdProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildMain::CGuildMainMotd::FrameProc(hdr, param, out);
}
