/*
 * Shows one guild's emblem in a square frame and repaints when that guild reports a new one.
 * Setting an id finds the guild in the client context, subscribes to it and takes its emblem
 * texture, from which a material is made; painting uses that material or, without one, the default
 * crest art. The frame holds the subscription, texture and material, and gives them up on a change
 * of guild and in its destructor.
 */
#include "Game/Ui/Widgets/GuildDialog/GuildCrest.h"

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTexture.h"
#include "Game/Emblem/EmContext.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"

namespace Ui::GuildDialog {

namespace {

constexpr uint32_t CREST_LAYER = 0;
constexpr uint32_t CREST_DEFAULT_SHADER = 1;
constexpr Vec2 CREST_IMAGE_DIMS = {GUILD_CREST_IMAGE_SIZE, GUILD_CREST_IMAGE_SIZE};
constexpr FrameRect CREST_DEFAULT_SUB_RECT = {GUILD_CREST_DEFAULT_SUB_MIN, GUILD_CREST_DEFAULT_SUB_MIN,
                                              GUILD_CREST_DEFAULT_SUB_MAX, GUILD_CREST_DEFAULT_SUB_MAX};

class CGuildCrest final : public TFrame<CGuildCrest, IGuildCrest>, public GuildClient::IGuildNotify {
public:
    ~CGuildCrest();

    // IGuildCrest
    void SetGuildId(const Guid& guildId) override;
    bool HasEmblem() const override { return m_texture != nullptr; }

    // GuildClient::IGuildNotify
    void OnEmblemChanged(GuildClient::IGuild* guild) override;
    void OnGuildDestroyed(GuildClient::IGuild* guild) override;

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

private:
    void StopFollowing();
    void ReleaseTexture();
    void TakeTexture(const Guid& guildId);

    GuildClient::IGuild* m_guild = nullptr;
    CIGrTexture* m_texture = nullptr;
    CIGrMaterial* m_material = nullptr;
};

CGuildCrest::~CGuildCrest() {
    StopFollowing();
    ReleaseTexture();
}

void CGuildCrest::StopFollowing() {
    if (m_guild)
        m_guild->RemoveNotify(this);
    m_guild = nullptr;
}

// Both pointers end up null, so a second call in a row does nothing. SetGuildId relies on this: it
// releases first, and TakeTexture releases again.
void CGuildCrest::ReleaseTexture() {
    if (m_material)
        GrMaterialRelease(m_material);
    if (m_texture)
        GrTextureRelease(m_texture);
    m_material = nullptr;
    m_texture = nullptr;
}

// The guild's emblem texture and the material drawn from it; none when the
// guild has no emblem.
void CGuildCrest::TakeTexture(const Guid& guildId) {
    // The old pair has to go first: the lookup below writes into m_texture, and a reference still
    // held there would be lost.
    ReleaseTexture();
    EmblemGetGuildTexture(reinterpret_cast<const uint8_t*>(&guildId), &m_texture);
    if (m_texture)
        m_material = GrMaterialCreateOpaque(m_texture, 0, 0);
}

void CGuildCrest::SetGuildId(const Guid& guildId) {
    StopFollowing();
    GuildClient::IContext* guilds = GldCliContextGet();
    m_guild = guilds ? guilds->FindGuild(guildId) : nullptr;
    // Done outside the branch so that an unknown id also clears the old emblem and the next paint
    // falls back to the default crest.
    ReleaseTexture();
    if (m_guild) {
        m_guild->AddNotify(this);
        TakeTexture(guildId);
    }
    FrameInvalidate(ThisFrame());
}

void CGuildCrest::OnEmblemChanged(GuildClient::IGuild* guild) {
    ASSERTMSG(guild == m_guild, "guild == m_guild");
    if (guild != m_guild)
        return;
    TakeTexture(guild->GetGroupId());
    FrameInvalidate(ThisFrame());
}

// The texture stays until the next change.
void CGuildCrest::OnGuildDestroyed(GuildClient::IGuild* guild) {
    ASSERTMSG(guild == m_guild, "guild == m_guild");
    // StopFollowing also nulls m_guild; otherwise the destructor or the next SetGuildId would call
    // RemoveNotify on a guild that is gone.
    if (guild == m_guild)
        StopFollowing();
}

void CGuildCrest::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FramePaintMsg*>(param);
    const FrameRect rect = {msg->x0, msg->y0, msg->x1, msg->y1};
    FrameContentParams params;
    params.Init();
    // The default art shows only its part from 28 to 228, 200 of 256 units. To fill a 64 wide
    // frame with that part, the whole image has to span 81.92 and start 8.96 left of the frame.
    if (!m_material) {
        UiArtDrawQuad(ThisFrame(), GUILD_CREST_ART_DEFAULT, CREST_DEFAULT_SHADER, CREST_IMAGE_DIMS, params,
                      UiImageRectForSubRect(rect, CREST_IMAGE_DIMS, CREST_DEFAULT_SUB_RECT), CREST_LAYER);
        return;
    }
    params.SetLayer(CREST_LAYER);
    params.SetMaterial(m_material, CREST_IMAGE_DIMS);
    params.SetModelRect(rect);
    FrameSetContent(ThisFrame(), params);
}

void CGuildCrest::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = GUILD_CREST_SIZE;
    msg->answer[1] = GUILD_CREST_SIZE;
}

}  // namespace

}  // namespace Ui::GuildDialog

void GuildCrestProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildDialog::CGuildCrest::FrameProc(hdr, param, out);
}
