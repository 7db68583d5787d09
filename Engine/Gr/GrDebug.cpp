/*
 * Builds the replacement materials of a debug mode and answers the draw path's queries from values
 * copied when a set is built. GrDebugSetMode creates the sets, and their constructors fill the
 * slots through FillSlot; later each GetDebugMaterial picks a slot index and lets UseSlot
 * overwrite the caller's values. The sets are reference counted, and GrDebugSetMode overwrites its
 * two outputs without releasing what they held, so the old sets have to go through GrDebugRelease
 * first.
 */
#include "Engine/Gr/GrDebug.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrTexture.h"

#include "GrBuiltinPacks.h"

namespace {

// The size comes from the array type, so it cannot drift from the data; a plain pointer would not
// compile here.
template <size_t N>
constexpr GrMaterialPackBytes GrDebugPack(const uint8_t (&pack)[N]) {
    return {pack, uint32_t(N)};
}

// Adds the reference the receiver will own. A shared set passes through here twice, so it carries
// two references and survives the release of either output.
CIGrDebug* GrDebugHold(CIGrDebug* set) {
    if (set)
        set->IncRef();
    return set;
}

// Whether the mode's primary set serves as its secondary set too.
bool GrDebugModeSharesSet(uint32_t mode) {
    // Gives true for 2, 3, 4 and 6. The classes of the other modes with sets take the primary flag
    // and pick their pack by it, so they need two objects.
    return mode >= GR_DEBUG_MODE_OVERDRAW && mode <= GR_DEBUG_MODE_TEXEL_DENSITY &&
           mode != GR_DEBUG_MODE_CATEGORIES;
}

// A new set of the mode without a reference; null for modes without sets.
CIGrDebug* GrDebugCreate(uint32_t mode, bool primary) {
    switch (mode) {
    case GR_DEBUG_MODE_OVERDRAW:
        return new CIGrDebugOverdraw;
    case GR_DEBUG_MODE_OVERDRAW_WIREFRAME:
        return new CIGrDebugOverdrawWireframe;
    case GR_DEBUG_MODE_UNTEXTURED:
        return new CIGrDebugUntextured;
    case GR_DEBUG_MODE_CATEGORIES:
        return new CIGrDebugCategories(primary);
    case GR_DEBUG_MODE_TEXEL_DENSITY:
        return new CIGrDebugTexelDensity;
    default:
        // The model colour modes form a range up to, but without, GR_DEBUGS and build the same
        // class; modes 0 and 1 also land here and give null.
        return mode >= GR_DEBUG_MODE_MODEL_COLOR && mode < GR_DEBUGS ? new CIGrDebugModelColor(primary) : nullptr;
    }
}

}  // namespace

// ---- The set and its slots ----

CIGrDebug::CIGrDebug(uint32_t overdraw, uint32_t slotCount) : m_overdraw(overdraw), m_slotCount(slotCount) {
    // The slots are a fixed array, so a larger count would promise entries beyond its end.
    ASSERT(slotCount <= GR_DEBUG_MAX_SLOTS);
}

CIGrDebug::~CIGrDebug() {
    // Runs over the whole array, not just m_slotCount entries, so GrMaterialRelease also receives
    // the null of slots that were not filled.
    for (GrDebugSlot& slot : m_slot)
        GrMaterialRelease(slot.m_material);
}

void CIGrDebug::FillSlot(uint32_t index, const GrMaterialPackBytes& pack, CIGrTexture* texture,
                         uint32_t materialFlags) {
    // Meant for a slot that is still empty: an earlier material would be overwritten without being
    // released.
    GrDebugSlot& slot = m_slot[index];
    slot.m_material = GrMaterialCreateFromData(pack.bytes, pack.data, texture ? 1 : 0, &texture, materialFlags, 0);
    ASSERTMSG(slot.m_material, "material");
    if (!slot.m_material)
        return;
    // Copying the draw values here reduces a query to four assignments, but a later change to the
    // material would not reach the slot.
    GrMaterialDrawInfo info = {};
    GrMaterialGetDrawInfo(slot.m_material, &info);
    slot.collageId = info.collageId;
    slot.shaderId = info.shaderId;
    slot.shaderFlags = info.shaderFlags;
    slot.materialFlags = info.materialFlags;
}

void CIGrDebug::UseSlot(uint32_t index, int32_t* shaderId, uint32_t* shaderFlags, int32_t* collageId,
                        uint32_t* materialFlags) const {
    // The pointers are both input and output: callers choose the index from the submodel's values
    // before these are replaced. With an empty slot the submodel keeps its own values.
    const GrDebugSlot& slot = m_slot[index];
    ASSERTMSG(slot.m_material, "m_material");
    if (!slot.m_material)
        return;
    *shaderId = slot.shaderId;
    *shaderFlags = slot.shaderFlags;
    *collageId = slot.collageId;
    *materialFlags = slot.materialFlags;
}

// ---- Overdraw ----

CIGrDebugOverdraw::CIGrDebugOverdraw() : CIGrDebugOverdraw(GrDebugPack(GR_PACK_DEBUG_OVERDRAW)) {}

// The leading 1 is the overdraw mark that GrDebugAdjustClear tests. Both slots use the same pack
// and differ only in culling.
CIGrDebugOverdraw::CIGrDebugOverdraw(const GrMaterialPackBytes& pack) : CIGrDebug(1, 2) {
    FillSlot(0, pack, nullptr, 0);
    FillSlot(1, pack, nullptr, GR_MATERIAL_NO_CULL);
}

void CIGrDebugOverdraw::GetDebugMaterial(uint32_t, int32_t* shaderId, uint32_t* shaderFlags, int32_t* collageId,
                                         uint32_t* materialFlags) const {
    // Bit 15 itself is the slot index: 0x8000 gives 1, 0x7FFF gives 0. This matches the
    // constructor's slot order only while GR_MATERIAL_NO_CULL is that bit.
    UseSlot((*materialFlags >> 15) & 1, shaderId, shaderFlags, collageId, materialFlags);
}

// Only the pack differs; the slot choice and the overdraw mark are inherited.
CIGrDebugOverdrawWireframe::CIGrDebugOverdrawWireframe()
    : CIGrDebugOverdraw(GrDebugPack(GR_PACK_DEBUG_OVERDRAW_WIRE)) {}

// ---- Categories ----

CIGrDebugCategories::CIGrDebugCategories(bool primary) : CIGrDebug(0, GR_DEBUG_MAX_SLOTS) {
    const GrMaterialPackBytes pack =
        primary ? GrDebugPack(GR_PACK_DEBUG_CATEGORIES) : GrDebugPack(GR_PACK_DEBUG_CATEGORIES_FLAT);
    for (uint32_t slot = 0; slot < GR_DEBUG_MAX_SLOTS; ++slot) {
        CIGrTexture* texture = GrBuildColorTextureDefault(GR_DEBUG_CATEGORY_COLORS[slot]);
        FillSlot(slot, pack, texture, GR_MATERIAL_NO_CULL);
        // Given back only after FillSlot, so that the texture is alive while the material is built
        // over it.
        GrTextureRelease(texture);
    }
}

void CIGrDebugCategories::GetDebugMaterial(uint32_t kind, int32_t* shaderId, uint32_t* shaderFlags,
                                           int32_t* collageId, uint32_t* materialFlags) const {
    // The later tests win over the kind: a dynamic vertex set with a translucent shader gets slot
    // 2, and with any depth sort bit set it gets slot 3.
    uint32_t slot = kind == GR_DEBUG_KIND_DYNASET ? 1 : 0;
    if (*materialFlags & GR_MATERIAL_DEPTH_SORT_MASK)
        slot = 3;
    else if (*shaderFlags & GR_SHADER_FLAG_TRANSLUCENT)
        slot = 2;
    UseSlot(slot, shaderId, shaderFlags, collageId, materialFlags);
}

// ---- One-slot sets ----

CIGrDebugOneSlot::CIGrDebugOneSlot(const GrMaterialPackBytes& pack) : CIGrDebug(0, 1) {
    FillSlot(0, pack, nullptr, GR_MATERIAL_NO_CULL);
}

void CIGrDebugOneSlot::GetDebugMaterial(uint32_t, int32_t* shaderId, uint32_t* shaderFlags, int32_t* collageId,
                                        uint32_t* materialFlags) const {
    UseSlot(0, shaderId, shaderFlags, collageId, materialFlags);
}

CIGrDebugUntextured::CIGrDebugUntextured() : CIGrDebugOneSlot(GrDebugPack(GR_PACK_DEBUG_UNTEXTURED)) {}

CIGrDebugTexelDensity::CIGrDebugTexelDensity() : CIGrDebugOneSlot(GrDebugPack(GR_PACK_DEBUG_TEXEL_DENSITY)) {}

CIGrDebugModelColor::CIGrDebugModelColor(bool primary)
    : CIGrDebugOneSlot(primary ? GrDebugPack(GR_PACK_DEBUG_MODEL_COLOR) : GrDebugPack(GR_PACK_DEBUG_MODEL_COLOR_FLAT)) {
}

// ---- The device's use ----

void GrDebugSetMode(uint32_t mode, CIGrDebug** primary, CIGrDebug** secondary) {
    *primary = GrDebugHold(GrDebugCreate(mode, true));
    *secondary = GrDebugModeSharesSet(mode) ? GrDebugHold(*primary) : GrDebugHold(GrDebugCreate(mode, false));
    GrDevQueueCommand<GrCmdValue>(GR_QUEUE_DEBUG, GR_CMD_SET_PERF_HUD)->value = mode == GR_DEBUG_MODE_PERF_HUD;
}

void GrDebugRelease(CIGrDebug* set) {
    if (set)
        set->DecRef();
}

// The set must not be null, unlike in GrDebugRelease, and modes without sets do yield null. The
// other clear flags are kept, while the colour is replaced.
void GrDebugAdjustClear(const CIGrDebug* set, uint32_t* clearFlags, uint32_t* color) {
    if (!set->OverdrawMark())
        return;
    *clearFlags |= GR_CLEAR_COLOR;
    *color = GR_DEBUG_OVERDRAW_CLEAR_COLOR;
}
