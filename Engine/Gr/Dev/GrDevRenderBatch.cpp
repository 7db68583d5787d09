// Emitting chained sort groups as one draw batch: a shader record when the
// shader changes, a texture record when the collage changes, and one item
// record per submodel, with the pass shader's material key and the light
// and wind keys chosen here. Under a debug mode the debug material's
// shader, collage and flags stand in for the submodel's own.

#include "Core/Common/Assert.h"
#include "Engine/Gr/Dev/GrDevDebug.h"
#include "Engine/Gr/Dev/GrDevRenderInt.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrWind.h"
#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"

namespace {

// Pass shader keys, and the replacements of one item key under two passes.
inline constexpr uint64_t GR_PASS_KEY_2 = 0x0052B0A55E8A40A4ull;
inline constexpr uint64_t GR_PASS_KEY_4 = 0x00000C29608A40A4ull;
inline constexpr uint64_t GR_PASS_KEY_10 = 0x005DE40A268A40A4ull;
inline constexpr uint64_t GR_PASS_KEY_20 = 0x0914C6A8A883B1EEull;
inline constexpr uint64_t GR_PASS_KEY_80 = 0x00006584D816C9EEull;
inline constexpr uint64_t GR_PASS_SUBSTITUTED_KEY = 0x00000001481311ECull;
inline constexpr uint64_t GR_PASS_KEY_10_SUBSTITUTE = 0x00001779028991ECull;
inline constexpr uint64_t GR_PASS_KEY_80_SUBSTITUTE = 0x02C26C0B64F711ECull;

struct GrEmitState {
    uint32_t queue;
    uint32_t flags;
    uint64_t globalLightKey;
    int32_t shaderId;
    int32_t collageId;
    uint32_t groupValue;
    uint32_t sortGroup;
};

// The queue the record went to: the main one, or the next while the main
// one executes.
uint32_t GrEmitQueueOf(const CIGrDevice& device, const GrCmd* cmd) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(cmd);
    for (uint32_t queue = 0; queue < GR_QUEUES; ++queue) {
        const TFArray<uint8_t>& records = device.m_queues[queue];
        if (bytes >= records.Ptr() && bytes < records.Ptr() + records.Count())
            return queue;
    }
    return GR_QUEUE_MAIN;
}

// The shader, collage and flags the submodel draws with: its own, or the
// debug material's.
GrDevDebugDraw GrEmitDrawValues(const GrSubmodel& submodel) {
    GrDevDebugDraw draw = {submodel.shaderId, GrSubmodelGetShaderFlags(submodel.renderData), submodel.collageId,
                           GrSubmodelGetMaterialFlags(submodel.renderData)};
    GrDevGetDebugMaterial(submodel.type, &draw);
    return draw;
}

void GrEmitStateRecords(CIGrDevice& device, GrEmitState* state, const GrDevDebugDraw& draw) {
    if (draw.shaderId != state->shaderId) {
        auto* shader = GrDevRecord<GrCmdBatchShader>(device, state->queue, GR_CMD_BATCH_SHADER);
        shader->shaderId = draw.shaderId;
        shader->shaderFlags = draw.shaderFlags;
        state->shaderId = draw.shaderId;
    }
    if (draw.collageId != state->collageId) {
        auto* texture = GrDevRecord<GrCmdBatchTexture>(device, state->queue, GR_CMD_BATCH_TEXTURE);
        texture->collageId = draw.collageId;
        state->collageId = draw.collageId;
    }
}

Vec4 GrEmitSphere(const GrSubmodel& submodel) {
    const Vec3& centre = submodel.bound.m_centre;
    return {centre.x, centre.y, centre.z, submodel.bound.m_sphereRadius};
}

uint64_t GrEmitLightKey(const GrEmitState& state, const GrSubmodel& submodel, uint32_t shaderFlags,
                        bool backToFront) {
    if (!(shaderFlags & GR_SHADER_FLAG_LIT) || (state.flags & GR_RENDER_UNLIT_MASK))
        return 0;
    if (backToFront || (state.flags & GR_RENDER_OWN_LIGHTS))
        return GrLightGetMask(GrEmitSphere(submodel));
    return state.globalLightKey;
}

uint64_t GrEmitWindKey(const GrSubmodel& submodel, uint32_t materialFlags) {
    if (!(materialFlags & GR_ITEM_FLAG_WIND))
        return 0;
    return GrWindGetMask(GrEmitSphere(submodel));
}

void GrEmitSplit(uint64_t value, uint32_t out[2]) {
    out[0] = uint32_t(value);
    out[1] = uint32_t(value >> 32);
}

// Items of the pass-split group draw pass 0 at their first emission and
// the remaining passes at the next.
void GrEmitPasses(GrSubmodel* submodel, uint32_t sortGroup, GrCmdBatchItem* item) {
    item->firstPass = 0;
    item->endPass = GR_BATCH_ALL_PASSES;
    if (sortGroup != GR_SORT_GROUP_PASS_SPLIT)
        return;
    item->firstPass = submodel->drawMark++;
    item->endPass = item->firstPass ? GR_BATCH_ALL_PASSES : 1;
}

void GrEmitItemRecord(CIGrDevice& device, const GrEmitState& state, GrSubmodel* submodel,
                      const GrDevDebugDraw& draw, uint64_t lightKey, uint64_t windKey) {
    const bool geoset = submodel->type == DDI_ID_GEOSET;
    auto* item = GrDevRecord<GrCmdBatchItem>(device, state.queue,
                                             geoset ? GR_CMD_BATCH_DRAW_B : GR_CMD_BATCH_DRAW_A);
    const GrSubmodelWin* renderData = submodel->renderData;
    item->transformId = submodel->ownerId;
    item->boneSet = submodel->index;
    item->geometryId = submodel->geometryId;
    item->vertexDataId = geoset ? submodel->bufferId : -1;
    item->frustumId = submodel->viewId;
    item->itemFlags = draw.materialFlags;
    GrSubmodelGetColor(renderData, item->colour);
    item->groupValue = state.groupValue;
    GrEmitSplit(lightKey, item->lightMask);
    GrEmitSplit(windKey, item->windMask);
    GrEmitSplit(GrDevPassMaterialKey(state.flags, GrSubmodelGetShaderKey(renderData)), item->materialKey);
    item->vsItemBits = GrSubmodelGetTextureTransformCount(renderData);
    item->stencilFlags = submodel->userFlags;
    GrEmitPasses(submodel, state.sortGroup, item);
    GrSubmodelGetConstants(renderData, &item->textureTransformCount, &item->textureTransformTokens,
                           &item->textureTransformValues);
    item->submodel = submodel;
}

void GrEmitItem(CIGrDevice& device, GrEmitState* state, GrSubmodel* submodel, uint32_t group) {
    ASSERTMSG(submodel, "*curr");
    if (!submodel)
        return;
    if (submodel->type != DDI_ID_GEOSET && submodel->type != DDI_ID_DYNASET) {
        ASSERT_ALWAYS("!\"Unhandled geometry type!\"");
        return;
    }
    const GrDevDebugDraw draw = GrEmitDrawValues(*submodel);
    GrEmitStateRecords(device, state, draw);
    const bool backToFront = GrDevGetSortType(group) == GR_SORT_TYPE_BACK_TO_FRONT;
    const uint32_t sortGroup = GrSubmodelGetSortOrder(submodel->renderData);
    if (sortGroup != state->sortGroup || backToFront)
        ++state->groupValue;
    state->sortGroup = sortGroup;
    const uint64_t lightKey = GrEmitLightKey(*state, *submodel, draw.shaderFlags, backToFront);
    const uint64_t windKey = GrEmitWindKey(*submodel, draw.materialFlags);
    GrSubmodelSetLightMask(submodel->renderData, lightKey);
    GrSubmodelSetWindMask(submodel->renderData, windKey);
    GrEmitItemRecord(device, *state, submodel, draw, lightKey, windKey);
}

// Asks for the submodel four ahead of item k and the render data of the
// one two ahead (its submodel asked for before), so that their reads do not
// wait on memory.
void GrEmitPrefetch(const GrSortList& group, uint32_t k) {
    if (k + 4 < group.Count())
        __builtin_prefetch(group[k + 4]);
    if (k + 2 < group.Count() && group[k + 2])
        __builtin_prefetch(group[k + 2]->renderData);
}

void GrEmitSwitch(CIGrDevice& device, uint32_t type, uint32_t value) {
    GrDevRecord<GrCmdValue>(device, GR_QUEUE_MAIN, type)->value = value;
}

}  // namespace

uint64_t GrDevPassMaterialKey(uint32_t flags, uint64_t itemKey) {
    switch (flags & GR_RENDER_PASS_MASK) {
    case 0x2:
        return GR_PASS_KEY_2;
    case 0x4:
        return GR_PASS_KEY_4;
    case 0x10:
        return itemKey == GR_PASS_SUBSTITUTED_KEY ? GR_PASS_KEY_10_SUBSTITUTE : GR_PASS_KEY_10;
    case 0x20:
        return GR_PASS_KEY_20;
    case 0x80:
        return itemKey == GR_PASS_SUBSTITUTED_KEY ? GR_PASS_KEY_80_SUBSTITUTE : GR_PASS_KEY_80;
    default:
        return itemKey;  // no pass shader
    }
}

void GrDevEmitChain(const GrDevChain& chain, uint32_t flags) {
    if (!chain.count)
        return;
    CIGrDevice& device = *GrDevActive();
    GrEmitSwitch(device, GR_CMD_SET_SWITCH_A, GR_SWITCH_INSTANCING);
    GrEmitSwitch(device, GR_CMD_SET_SWITCH_B, GR_SWITCH_ITEM_SHADER_KEY);
    const GrCmd* header = &GrDevRecord<GrCmdDrawBatch>(device, GR_QUEUE_MAIN, GR_CMD_DRAW_BATCH)->hdr;
    GrEmitState state = {GrEmitQueueOf(device, header), flags, GrLightGetShMask(), -1, -1, 0, 0};
    TFArray<uint8_t>& records = device.m_queues[state.queue];
    // The queue may move as it grows: the header is found again by offset.
    const uint32_t offset = uint32_t(reinterpret_cast<const uint8_t*>(header) - records.Ptr());
    const GrSortList* groups = GrDevGetSortGroups();
    for (uint32_t i = 0; i < chain.count; ++i) {
        const GrSortList& group = groups[chain.groups[i]];
        for (uint32_t k = 0; k < group.Count(); ++k) {
            GrEmitPrefetch(group, k);
            GrEmitItem(device, &state, group[k], chain.groups[i]);
        }
    }
    auto* batch = reinterpret_cast<GrCmdDrawBatch*>(records.Ptr() + offset);
    batch->batchBytes = records.Count() - offset;
}
