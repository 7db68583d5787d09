// A guild's emblem on models and widgets.

#include "Game/Emblem/EmContextInt.h"
#include "Game/Emblem/EmLoader.h"
#include "Core/Common/Assert.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Model/IModel.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Services/Token/Token.h"

#include <cstring>

namespace Emblem {

namespace {

// Model readiness: finalized with a skeleton and its bank files ready.
inline constexpr uint32_t EMBLEM_MODEL_READY_FLAGS = 3;

// Null and sixteen zero bytes both mean no guild; a single non-zero byte makes it an id.
bool EmIsZeroId(const uint8_t* guildId) {
    if (!guildId)
        return true;
    for (unsigned i = 0; i < 16; ++i)
        if (guildId[i])
            return false;
    return true;
}

// The guild client's record of the guild's emblem.
bool EmGuildClientEmblem(const uint8_t* guildId, EmGuildEmblem* out) {
    // An unknown guild, a missing record and a record without an emblem all end in false, with out
    // left untouched.
    GuildClient::IGuild* guild = GuildClient::GldCliFindGuild(GldCliContextGet(), guildId);
    const GuildClient::CEmblem* emblem = guild ? guild->GetEmblem() : nullptr;
    if (!emblem || !emblem->HasEmblem())
        return false;
    const Content::IColorDef* const* colors = emblem->GetColors();
    *out = {emblem->GetBackground(), emblem->GetForeground(), {colors[0], colors[1], colors[2]}, emblem->GetFlags()};
    return true;
}

// Never null, as the setter puts the default back in place of null, so EmFindGuildEmblem can call
// it unchecked.
FEmGuildEmblemSource s_guildEmblemSource = EmGuildClientEmblem;

}  // namespace

void EmSetGuildEmblemSource(FEmGuildEmblemSource source) {
    s_guildEmblemSource = source ? source : EmGuildClientEmblem;
}

// Zero ids are answered here, so a source is never called with a null id.
bool EmFindGuildEmblem(const uint8_t* guildId, EmGuildEmblem* out) {
    if (EmIsZeroId(guildId))
        return false;
    return s_guildEmblemSource(guildId, out);
}

// Null means the guild has no emblem. An emblem whose images are missing gives the empty texture
// instead. The caller releases the result.
CIGrTexture* EmGuildTexture(const uint8_t* guildId) {
    EmGuildEmblem emblem;
    if (!EmFindGuildEmblem(guildId, &emblem))
        return nullptr;
    return EmblemContextGet()->GetEmblemTexture(emblem.background, emblem.foreground, emblem.colors, emblem.flags);
}

}  // namespace Emblem

void EmblemApplyGuildEmblem(const uint8_t* guildId, IModel* model, CIGrTexture** outTexture) {
    if (outTexture)
        *outTexture = nullptr;
    // Without a device there are no textures to bind (a program or test
    // that draws nothing).
    if (!GrDeviceIsAvailable())
        return;
    CIGrTexture* texture = Emblem::EmGuildTexture(guildId);
    // From here on the texture is set, so the model gets a binding even without an emblem.
    if (!texture)
        texture = EmblemGetEmptyTexture();
    if (model) {
        const Token64 slot = Token64FromStr("emblem");
        model->SetBlitTextures(1, &slot, &texture, true);
    }
    // The reference goes to the caller if there is an output; otherwise it is released here, after
    // the binding.
    if (outTexture)
        *outTexture = texture;
    else
        GrTextureRelease(texture);
}

// Unlike EmblemApplyGuildEmblem, this gives null for a guild without an emblem. The old value is
// overwritten, not released.
void EmblemGetGuildTexture(const uint8_t* guildId, CIGrTexture** outTexture) {
    ASSERTMSG(outTexture, "outputTexture");
    if (!outTexture)
        return;
    *outTexture = GrDeviceIsAvailable() ? Emblem::EmGuildTexture(guildId) : nullptr;
}

void EmblemApplyToModel(const uint8_t* guildId, IModel* model) {
    ASSERTMSG(model, "model");
    if (!model)
        return;
    if (model->IsReady(Emblem::EMBLEM_MODEL_READY_FLAGS)) {
        EmblemApplyGuildEmblem(guildId, model, nullptr);
        return;
    }
    // A null id becomes the zero id, so the loader always gets sixteen bytes.
    uint8_t id[16] = {};
    if (guildId)
        std::memcpy(id, guildId, sizeof(id));
    new Emblem::CEmblemLoader(id, model);
}
