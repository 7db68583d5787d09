/*
 * Turns one draw entry and its gathered state into shader register values, and works out the
 * colour-write and depth state of a pass. The gather functions first reduce an item's light and
 * wind masks to index lists and sums in DxDrawSelected, and DxDrawSetConstants then sends them.
 * Vertex constants are looked up by id in vsConstants, which gives a packed range: first register
 * in the low 16 bits, register count in the high 16. Pixel constants arrive as id and range pairs
 * and reuse matrices that the vertex step leaves in DxDrawSelected, so the transforms must be set
 * first.
 */
#include "Engine/Gr/Dx9/DxDrawBatch.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dx9/DxShaderConst.h"
#include "Engine/Gr/Dx9/DxShaderState.h"
#include "Engine/Gr/Dx9/DxState.h"
#include "Engine/Gr/Dx9/DxTexture.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrModel.h"
#include "Services/Token/Token.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

enum : uint32_t {
    // Split like a packed range this would give register 65535 and a count of 65535, so it has to
    // be tested before a range is taken apart.
    DX_REGISTER_UNUSED = 0xFFFFFFFF,
    DX_LIGHT_POINT = 0,
    DX_LIGHT_GLOBAL = 2,
    DX_TIME_PERIOD = 100000,
    DX_CONST_INVERSE_WVP = 6,
};

// The two material keys drawn with a small forward bias.
constexpr uint32_t s_dxForwardBiasKeys[2][2] = {{0xD816C9EE, 0x6584}, {0x64F711EC, 0x2C26C0B}};

// Texture-transform pairs: the first constant id and the two tokens.
struct DxTexTransformPair {
    uint32_t id;
    uint32_t tokens[2];
};
// The tokens of a pair differ by one, so in a sorted table without duplicates the second can only
// stand directly behind the first. DxSetTexTransformPair relies on this and looks at a single
// neighbour.
constexpr DxTexTransformPair s_dxTexTransformPairs[] = {
    {DX_CONST_TEX_TRANSFORM + 0, {0x3674487D, 0x3674487E}},
    {DX_CONST_TEX_TRANSFORM + 2, {0x3F4721AE, 0x3F4721AF}},
    {DX_CONST_TEX_TRANSFORM + 4, {0x4819FADF, 0x4819FAE0}},
    {DX_CONST_TEX_TRANSFORM + 6, {0x50ECD410, 0x50ECD411}},
};

// Copied byte for byte out of the data of a slot whose form is DX_LIGHT_POINT, so the order and
// size of the fields must match what was stored there.
struct DxPointLightRecord {
    float position[3];
    float color[3];
    float nearDistance;
    float farDistance;
};
// The same kind of overlay for DX_LIGHT_GLOBAL. The sums of all selected global lights are added
// up, while the dominant part is taken whole from one of them.
struct DxGlobalLightRecord {
    float sums[4][4];
    float dominant[8];  // the seventh is its priority
};
struct DxWindRecord {
    float vector[3];
    // Near distance first, then far, the order in which DxInverseSpan takes them.
    float distances[2];
    float strength;
};

// The factor that scales a distance range to length one: 10 and 30 give 1 / 20 = 0.05. Equal ends
// would divide by zero and give 1 instead.
float DxInverseSpan(float nearValue, float farValue) {
    return farValue == nearValue ? 1.0f : 1.0f / (farValue - nearValue);
}

// The register range of a built-in constant, or DX_REGISTER_UNUSED.
uint32_t DxReg(const DxDrawSelected& s, uint32_t id) {
    return s.vsConstants[id];
}

// Writes a single register however many the range holds. The mask strips the count, because
// DxSetVertexConstant takes a plain register number.
void DxSendVec(DxContext* context, uint32_t range, float x, float y, float z, float w) {
    if (range == DX_REGISTER_UNUSED)
        return;
    const float value[4] = {x, y, z, w};
    DxSetVertexConstant(context, range & 0xFFFF, value);
}

// A matrix's rows, at most as many registers as the range has.
void DxSendRows(DxContext* context, uint32_t range, const float (*rows)[4], uint32_t rowCount) {
    if (range == DX_REGISTER_UNUSED)
        return;
    // A shader may reserve fewer registers than the value has rows, and writing past them would
    // overwrite its other constants. Range 0x0003000A with four rows sends rows 0 to 2 to
    // registers 10 to 12. A count of zero is taken as one.
    const uint32_t count = std::min(rowCount, std::max(range >> 16, 1u));
    DxSetVertexConstants(context, (range & 0xFFFF) | count << 16, rows);
}

void DxSendMatrix(DxContext* context, uint32_t range, const Matrix& m) {
    if (range == DX_REGISTER_UNUSED)
        return;
    Matrix t;
    // Matrices here act on row vectors, so after the transpose register i holds column i and a
    // shader gets each output component from one dot product. A range of three registers therefore
    // leaves out the last column.
    DxMatrix4Transpose(&t, m);
    DxSendRows(context, range, t.m, 4);
}

void DxSetLightConstants(DxContext* context, const DxDrawSelected& s) {
    // DxDrawGatherLights must have filled pointLights and pointLightCount for this item. It lists
    // only slots of the point form, which is why the data can be read as a point record without a
    // look at the form.
    for (uint32_t i = 0; i < s.pointLightCount; ++i) {
        const uint32_t lightIndex = s.pointLights[i];
        ASSERTMSG(lightIndex < GR_DDI_LIGHTS, "lightIndex < arrsize(context->lights)");
        DxPointLightRecord light;
        std::memcpy(&light, context->lights[lightIndex].data, sizeof(light));
        // The far distance travels in w of the position and the inverse span in w of the colour,
        // so two registers describe a whole light.
        DxSendVec(context, DxReg(s, DX_CONST_LIGHT_POINT_POS + i), light.position[0], light.position[1],
                  light.position[2], light.farDistance);
        DxSendVec(context, DxReg(s, DX_CONST_LIGHT_POINT_COLOR + i), light.color[0], light.color[1], light.color[2],
                  DxInverseSpan(light.nearDistance, light.farDistance));
    }
    // On the vertex side id 23 names one range for all four rows; on the pixel side ids 23 to 26
    // name one row each, see DxPixelBuiltinRow.
    DxSendRows(context, DxReg(s, 23), s.lightSums, 4);
    // All zeros when no global light had a priority above zero; both registers are still sent,
    // which clears the values of an earlier draw.
    const float* d = s.dominantLight;
    DxSendVec(context, DxReg(s, DX_CONST_LIGHT_DIR), d[0], d[1], d[2], d[7]);
    DxSendVec(context, DxReg(s, DX_CONST_LIGHT_DIR + 1), d[3], d[4], d[5], d[6]);
}

void DxSetWindConstants(DxContext* context, const DxDrawSelected& s) {
    for (uint32_t i = 0; i < s.windCount; ++i) {
        const uint32_t windIndex = s.winds[i];
        ASSERTMSG(windIndex < GR_DDI_WINDS, "windIndex < arrsize(context->effectWind)");
        DxWindRecord wind;
        std::memcpy(&wind, context->effectWind[windIndex].data, sizeof(wind));
        // Strength is scaled by 200 on the way out, so 0.5 arrives as 100. The far distance and
        // the inverse span let the shader work out a falloff without dividing.
        DxSendVec(context, DxReg(s, DX_CONST_WIND_POS + i), wind.vector[0], wind.vector[1], wind.vector[2], -1);
        DxSendVec(context, DxReg(s, DX_CONST_WIND_PARAMS + i), wind.distances[1],
                  DxInverseSpan(wind.distances[0], wind.distances[1]), wind.strength * 200, -1);
    }
}

void DxMaterialColor(const GrCmdBatchItem& item, float out[4]) {
    for (uint32_t i = 0; i < 4; ++i)
        out[i] = item.colour[i] / 255.0f;
}

// The frustum's matrices, cached while the frustum stays; the device's
// clip planes follow the frustum when it clips with them.
void DxSelectFrustum(DxContext* context, int32_t frustumId, DxDrawSelected* s) {
    // The id is the whole cache key. Consecutive items with the same frustum skip all the matrix
    // work, and anything changed under the same id is picked up only after s->frustumId has been
    // set to another value.
    if (frustumId == s->frustumId)
        return;
    Vec3 eye{};
    GrDepthPair depth{};
    GrFrustumDdiGetParams(frustumId, &s->view, &s->projection, &eye, &depth, nullptr);
    // There are two ways to clip. With COMPAT_NO_CLIP_PLANES the plane is folded into the
    // projection, which has room for just one; otherwise the device's own planes are set further
    // down.
    if (context->clipPlanes && (context->desc.compatFlags & COMPAT_NO_CLIP_PLANES)) {
        ASSERTMSG(context->clipPlanes == 1, "context->clipPlanes == 1");
        Matrix oblique;
        DxObliqueClipProjection(context, s->view, s->projection, &oblique);
        s->projection = oblique;
    }
    // Has to follow the oblique step, so that this product and the transposed copies below all
    // carry the changed projection.
    DxMatrix4Multiply(&s->viewProjection, s->view, s->projection);
    DxMatrix4Transpose(&s->viewRows, s->view);
    DxMatrix4Transpose(&s->projectionRows, s->projection);
    DxMatrix4Transpose(&s->viewProjectionRows, s->viewProjection);
    if (context->clipPlanes && !(context->desc.compatFlags & COMPAT_NO_CLIP_PLANES) &&
        DxDevGetClipFrustum(context) != frustumId) {
        // Planes move by the inverse transpose of the matrix that moves points, hence the
        // inversion and the transpose before the device gets the matrix. The test above avoids
        // this when the device's planes already belong to this frustum.
        Matrix inverse;
        DxMatrix4Invert(&inverse, s->viewProjection);
        DxMatrix4TransposeInPlace(&inverse);
        DxDevSetFrustumClipPlanes(context, &inverse.m[0][0], frustumId);
    }
    s->eye[0] = eye.x;
    s->eye[1] = eye.y;
    s->eye[2] = eye.z;
    s->eye[3] = depth.farDepth;
    s->depthPair[0] = depth.nearDepth;
    s->depthPair[1] = depth.farDepth;
    // Stored together with the finished values, so that a matching id means that matrices, eye and
    // depths are all filled in.
    s->frustumId = frustumId;
}

void DxWorldMatrix(const DxDrawEntry& entry, const GrModelDdiItemData& model, Matrix* world) {
    // Vertices already in world space must not be moved a second time. Without groups there is no
    // palette entry to read, so this case gets the identity too; otherwise the first group's
    // matrix stands for the whole model.
    if (entry.worldSpace || !model.groupCount)
        DxMatrix4Identity(world);
    else
        MathMatrixFrom3x4(world, model.palette[model.paletteIndexes[0]]);
}

// The submodel's group matrices in palette order, as registers of three
// rows; with an instance, each moved by the instance's transform.
void DxSendBones(DxContext* context, uint32_t boneRange, const GrModelDdiItemData& model,
                 const Transform* instance = nullptr) {
    // With a first register of 16, group 2 goes to registers 22 to 24. The palette is reached
    // through paletteIndexes, so the shader's bone numbers are group numbers and not palette
    // positions.
    const uint32_t first = boneRange & 0xFFFF;
    for (uint32_t group = 0; group < model.groupCount; ++group) {
        const Transform& bone = model.palette[model.paletteIndexes[group]];
        Transform moved;
        if (instance)
            MathTransformMultiply(&moved, bone, *instance);
        DxSetVertexConstants(context, (first + 3 * group) | 3u << 16, instance ? moved.m : bone.m);
    }
}

void DxSetTransformConstants(DxContext* context, const DxDrawEntry& entry, DxDrawSelected* s) {
    const GrCmdBatchItem& item = *entry.item;
    // Must come first: the products below read the view and projection matrices that it caches in
    // s.
    DxSelectFrustum(context, item.frustumId, s);
    Matrix world;
    DxWorldMatrix(entry, s->model, &world);
    // Computed even when the vertex shader has no use for it, because DxPixelBuiltin inverts it
    // later for DX_CONST_INVERSE_WVP.
    DxMatrix4Multiply(&s->worldViewProjection, world, s->viewProjection);
    // These three are sent as plain rows since DxSelectFrustum has already transposed them; the
    // world matrices below change per item and go through DxSendMatrix.
    DxSendRows(context, DxReg(*s, DX_CONST_VIEW), s->viewRows.m, 4);
    DxSendRows(context, DxReg(*s, 0), s->projectionRows.m, 4);
    DxSendRows(context, DxReg(*s, DX_CONST_VIEW_PROJ), s->viewProjectionRows.m, 4);
    DxSendMatrix(context, DxReg(*s, DX_CONST_WORLD), world);
    // World x view only where the shader reads it.
    const uint32_t worldViewRange = DxReg(*s, DX_CONST_WORLD_VIEW);
    if (worldViewRange != DX_REGISTER_UNUSED) {
        Matrix worldView;
        DxMatrix4Multiply(&worldView, world, s->view);
        DxSendMatrix(context, worldViewRange, worldView);
    }
    DxSendMatrix(context, DxReg(*s, DX_CONST_WORLD_VIEW_PROJ), s->worldViewProjection);
    const uint32_t boneRange = DxReg(*s, DX_CONST_BONES);
    if (boneRange != DX_REGISTER_UNUSED) {
        ASSERTMSG(s->model.groupCount, "groupCount");
        DxSendBones(context, boneRange, s->model);
    }
    DxSendVec(context, DxReg(*s, DX_CONST_EYE_POS), s->eye[0], s->eye[1], s->eye[2], s->eye[3]);
}

// The index of the token in the sorted table, or count.
uint32_t DxFindToken(const GrCmdBatchItem& item, uint32_t token) {
    // Binary search for the first token not below the wanted one, which needs the table in
    // ascending order. In {10, 20, 30} a search for 20 ends at 1. A search for 15 also ends at 1,
    // but finds 20 there and returns the count, 3. An empty table returns 0, which is its count.
    uint32_t low = 0;
    uint32_t high = item.textureTransformCount;
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        if (item.textureTransformTokens[mid] < token)
            low = mid + 1;
        else
            high = mid;
    }
    return low < item.textureTransformCount && item.textureTransformTokens[low] == token
               ? low
               : item.textureTransformCount;
}

void DxSetTexTransformPair(DxContext* context, const DxDrawSelected& s, const DxTexTransformPair& pair) {
    const uint32_t first = DxReg(s, pair.id);
    if (first == DX_REGISTER_UNUSED)
        return;
    // A shader that uses the first row must use the second as well, since both are written from
    // here on.
    ASSERTMSG(DxReg(s, pair.id + 1) != DX_REGISTER_UNUSED,
              "selected->vsConstants[constantIndex + 1] != (unsigned)-1");
    const GrCmdBatchItem& item = *s.item;
    const uint32_t at = DxFindToken(item, pair.tokens[0]);
    // Values run parallel to the tokens, four floats each, so a token's index is also its row.
    const auto* rows = reinterpret_cast<const float(*)[4]>(item.textureTransformValues);
    const bool found = at < item.textureTransformCount;
    if (found && at + 1 < item.textureTransformCount && item.textureTransformTokens[at + 1] == pair.tokens[1]) {
        DxSendRows(context, first, rows + at, 1);
        DxSendRows(context, DxReg(s, pair.id + 1), rows + at + 1, 1);
        return;
    }
    // Only a first token without its partner is reported. When the first is absent the item simply
    // has no such transform, and the default below is used without a message.
    if (found) {
        char a[9] = {};
        char b[9] = {};
        Token32ToStr(pair.tokens[0], a, sizeof(a));
        Token32ToStr(pair.tokens[1], b, sizeof(b));
        LogMsgThrottled(LOG_SEVERITY_ERROR, __FILE__, __LINE__, "File '0x%x': Invalid texture transform (\"%s\" and \"%s\")",
                        s.model.debugToken, a, b);
    }
    // The first two rows of an identity matrix, which leave the texture coordinates as they are.
    DxSendVec(context, first, 1, 0, 0, 0);
    DxSendVec(context, DxReg(s, pair.id + 1), 0, 1, 0, 0);
}

// The value of a constant token for the item: its own table, then the
// global constants.
void DxItemConstant(const DxDrawSelected& s, uint32_t token, float out[4]) {
    const GrCmdBatchItem& item = *s.item;
    uint32_t globalCount;
    const DxConstEntry* global = DxGetGlobalConstants(&globalCount);
    DxConstFindValue(token, item.textureTransformCount, item.textureTransformTokens,
                     reinterpret_cast<const float(*)[4]>(item.textureTransformValues), globalCount, global,
                     s.model.debugToken, out);
}

void DxTimeValue(const DxContext* context, float out[4]) {
    // Wrapping keeps the angle small enough for a float to resolve its fraction. The sines repeat
    // after 1, 3 and 10 units of time: t = 2.5 gives about 0, -0.87 and 1.
    const float t = std::fmod(context->sceneTime, float(DX_TIME_PERIOD));
    const float turn = 2 * std::numbers::pi_v<float> * t;
    out[0] = t;
    out[1] = std::sin(turn);
    out[2] = std::sin(turn / 3);
    out[3] = std::sin(turn / 10);
}

void DxSet4(float out[4], float x, float y, float z, float w) {
    out[0] = x;
    out[1] = y;
    out[2] = z;
    out[3] = w;
}

// The size of the current render target.
void DxTargetSize(const DxContext* context, float* width, float* height) {
    // The back buffer's size holds only while no render target is set; otherwise the texture's
    // dimensions replace it.
    uint32_t w = context->backBufferDesc.Width;
    uint32_t h = context->backBufferDesc.Height;
    if (context->renderTarget)
        DxTextureGetDims(DxTextureOf(context->renderTarget), &w, &h);
    *width = float(w);
    *height = float(h);
}

// A built-in pixel constant's single row; false for one not set here.
bool DxPixelBuiltinRow(DxContext* context, const DxDrawSelected& s, uint32_t id, float out[4]) {
    const GrCmdBatchItem& item = *s.item;
    const float* d = s.dominantLight;
    float width = 0;
    float height = 0;
    DxTargetSize(context, &width, &height);
    const float stencil = float(item.stencilFlags) / 255.0f;
    // Each id picks one row here, so a shader that needs all four sums binds four ids.
    if (id >= 23 && id <= 26)
        std::memcpy(out, s.lightSums[id - 23], 4 * sizeof(float));
    else if (id >= DX_CONST_GLOBAL && id < DX_CONST_GLOBAL + 6)
        std::memcpy(out, context->fog[id - DX_CONST_GLOBAL], 4 * sizeof(float));
    else if (id == DX_CONST_LIGHT_DIR)
        DxSet4(out, d[0], d[1], d[2], d[7]);
    else if (id == DX_CONST_LIGHT_DIR + 1)
        DxSet4(out, d[3], d[4], d[5], d[6]);
    else if (id == DX_CONST_EYE_POS)
        std::memcpy(out, s.eye, 4 * sizeof(float));
    else if (id == DX_CONST_MATERIAL_COLOR)
        DxMaterialColor(item, out);
    else if (id == 41)
        DxSet4(out, width ? 1 / width : 0, height ? 1 / height : 0, s.depthPair[0], s.depthPair[1]);
    else if (id == 42) {
        ASSERTMSG(item.stencilFlags <= 255, "selected->item->stencilFlags <= 255");
        // The flags are spread over all four components as a fraction of 255, so 51 becomes 0.2.
        DxSet4(out, stencil, stencil, stencil, stencil);
    } else if (id == DX_CONST_TIME)
        DxTimeValue(context, out);
    else
        return false;
    return true;
}

// A built-in pixel constant's rows; 0 for one not set here.
uint32_t DxPixelBuiltin(DxContext* context, const DxDrawSelected& s, uint32_t id, float (*rows)[4]) {
    // The caller's array must have room for four rows, as both matrix cases fill it completely.
    if (id == DX_CONST_VIEW) {
        std::memcpy(rows, s.viewRows.m, sizeof(s.viewRows.m));
        return 4;
    }
    if (id == DX_CONST_INVERSE_WVP) {
        // Goes out as computed, without the transpose that the other matrices get. It reads the
        // product left by DxSetTransformConstants for the current item; a singular product yields
        // a matrix of zeros.
        DxMatrix4Invert(reinterpret_cast<Matrix*>(rows), s.worldViewProjection);
        return 4;
    }
    return DxPixelBuiltinRow(context, s, id, rows[0]) ? 1 : 0;
}

void DxSetPixelBindings(DxContext* context, const DxDrawSelected& s, const TFArray<uint32_t>& bindings) {
    // The list alternates id and packed range; a last id without a range is ignored.
    for (uint32_t pair = 0; pair + 1 < bindings.Count(); pair += 2) {
        const uint32_t id = bindings[pair];
        const uint32_t range = bindings[pair + 1];
        float rows[4][4];
        uint32_t count = 1;
        // Ids below DX_CONST_COUNT are built in. Larger values are tokens, looked up in the item's
        // table and the global constants, and always fill one row.
        if (id >= DX_CONST_COUNT)
            DxItemConstant(s, id, rows[0]);
        else
            count = DxPixelBuiltin(context, s, id, rows);
        // Never more rows than were produced or than the range holds: a matrix bound to a range of
        // three sends three. An id not handled by DxPixelBuiltin gives a count of zero and leaves
        // the register untouched.
        count = std::min(count, std::max(range >> 16, 1u));
        if (count)
            DxSetPixelConstants(context, (range & 0xFFFF) | count << 16, rows);
    }
}

void DxSetSceneConstants(DxContext* context, const DxDrawSelected& s) {
    const float* v = context->globalVector;
    DxSendVec(context, DxReg(s, DX_CONST_SCENE_VECTOR), v[0], v[1], v[2], 0);
    const float t = context->sceneTime;
    // The vertex side gets the raw time in all four components, whereas the same id on the pixel
    // side gets the wrapped time and its sines from DxTimeValue.
    DxSendVec(context, DxReg(s, DX_CONST_TIME), t, t, t, t);
    DxSendRows(context, DxReg(s, DX_CONST_WIND_BASE), reinterpret_cast<const float(*)[4]>(context->globalDirection), 1);
    DxSendRows(context, DxReg(s, DX_CONST_WIND_VARIATION),
               reinterpret_cast<const float(*)[4]>(context->globalDirection + 4), 1);
    for (uint32_t id : {uint32_t(DX_CONST_ANIM_PARAMS), uint32_t(DX_CONST_INSTANCE_FADE)}) {
        // Tested ahead of DxSendRows, which would skip it as well, to save the lookup in the
        // constant tables.
        if (DxReg(s, id) == DX_REGISTER_UNUSED)
            continue;
        float value[4];
        DxItemConstant(s, DxConstGetToken(id), value);
        DxSendRows(context, DxReg(s, id), &value, 1);
    }
}

}  // namespace

// Rewrites only the bone registers, so instances of one model can follow each other after a single
// DxDrawSetConstants. False means that nothing was sent, because the shader reads no bones or the
// model has no groups.
bool DxDrawSendInstanceBones(DxContext* context, const DxDrawSelected& selected, const Transform& instance) {
    const uint32_t boneRange = DxReg(selected, DX_CONST_BONES);
    if (boneRange == DX_REGISTER_UNUSED || !selected.model.groupCount)
        return false;
    DxSendBones(context, boneRange, selected.model, &instance);
    return true;
}

// Pass and item can each mask channels, and the masks add up. An alpha-only pass with an item that
// forbids alpha leaves no channel, so the result is 0 and not one of the two partial masks.
uint32_t DxDrawColorWrites(uint32_t passFlags, uint32_t itemFlags) {
    const bool colorMasked = (passFlags & DX_DRAW_PASS_ALPHA_ONLY) || (itemFlags & DX_ITEM_ALPHA_ONLY);
    const bool alphaMasked = (passFlags & DX_DRAW_PASS_NO_ALPHA) || (itemFlags & DX_ITEM_NO_ALPHA);
    if ((passFlags & DX_DRAW_PASS_NO_COLOR) || (itemFlags & DX_ITEM_NO_COLOR) || (colorMasked && alphaMasked))
        return 0;
    if (colorMasked)
        return D3DCOLORWRITEENABLE_ALPHA;
    if (alphaMasked)
        return D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN | D3DCOLORWRITEENABLE_BLUE;
    // Red, green, blue and alpha are the bits 1, 2, 4 and 8.
    return 15;
}

DxDepthState DxDrawDepthState(bool hasDepth, uint32_t shaderFlags, uint32_t pass, uint32_t passFlags,
                              uint32_t itemFlags, const uint32_t materialKey[2]) {
    DxDepthState d{};
    // The first pass lays down the depth. Later passes test for equality, so they touch just the
    // pixels that it left visible, unless the pass asks for less-equal or the item writes no depth
    // to be equal to.
    const bool lessEqual = pass == 0 || (passFlags & DX_DRAW_PASS_LESS_EQUAL) || (itemFlags & DX_ITEM_NO_DEPTH_WRITE);
    d.func = lessEqual ? D3DCMP_LESSEQUAL : D3DCMP_EQUAL;
    if (itemFlags & DX_ITEM_DEPTH_EQUAL)
        d.func = D3DCMP_EQUAL;
    // Placed last so that it overrides both choices above: without a depth buffer there is nothing
    // to compare with.
    if (!hasDepth)
        d.func = D3DCMP_ALWAYS;
    d.write = hasDepth && !(shaderFlags & DX_DRAW_SHADER_TRANSLUCENT) && !(passFlags & DX_DRAW_PASS_NO_DEPTH_WRITE) &&
              !(itemFlags & DX_ITEM_NO_DEPTH_WRITE);
    d.test = !(passFlags & DX_DRAW_PASS_NO_DEPTH_TEST) && !(itemFlags & DX_ITEM_NO_DEPTH_TEST);
    if (pass != 0 && !(itemFlags & DX_ITEM_NO_PASS_BIAS)) {
        // The render state takes the bits of a float in an integer. Each pass comes 1 / 65535
        // nearer than the one before, so pass 2 gets about -0.00003. The early return means that
        // the biases below apply only to the first pass and to items with DX_ITEM_NO_PASS_BIAS.
        d.bias = std::bit_cast<uint32_t>(-float(pass) / 65535.0f);
        return d;
    }
    for (const auto& key : s_dxForwardBiasKeys)
        if (materialKey[0] == key[0] && materialKey[1] == key[1])
            d.bias = DX_DEPTH_BIAS_FORWARD;
    // A forward bias from the material key takes precedence over a request to push back.
    if (!d.bias && ((passFlags & DX_DRAW_PASS_DEPTH_BIAS_BACK) || (itemFlags & DX_ITEM_DEPTH_BIAS_BACK)))
        d.bias = DX_DEPTH_BIAS_BACK;
    return d;
}

// Has to run for an item before DxDrawSetConstants reads the lists. It starts from zero each time,
// as the global lights are added up and would otherwise pile up from item to item.
void DxDrawGatherLights(DxContext* context, const GrCmdBatchItem& item, DxDrawSelected* s) {
    s->pointLightCount = 0;
    std::memset(s->lightSums, 0, sizeof(s->lightSums));
    std::memset(s->dominantLight, 0, sizeof(s->dominantLight));
    s->dominantPriority = 0;
    for (uint32_t index = 0; index < GR_DDI_LIGHTS; ++index) {
        // One bit per light, 32 to a word: light 37 is bit 5 of word 1.
        if (!(item.lightMask[index / 32] & (1u << (index % 32))))
            continue;
        const DxLightSlot& slot = context->lights[index];
        if (slot.form == DX_LIGHT_POINT) {
            // Lights beyond the limit are dropped without notice, so the lowest indexes win.
            if (s->pointLightCount < DX_DRAW_POINT_LIGHTS)
                s->pointLights[s->pointLightCount++] = index;
            continue;
        }
        ASSERTMSG(slot.form == DX_LIGHT_GLOBAL, "No valid case for switch variable 'light.type'");
        if (slot.form != DX_LIGHT_GLOBAL)
            continue;
        DxGlobalLightRecord light;
        std::memcpy(&light, slot.data, sizeof(light));
        for (uint32_t v = 0; v < 4; ++v)
            for (uint32_t c = 0; c < 4; ++c)
                s->lightSums[v][c] += light.sums[v][c];
        // Strictly greater, so on a tie the lower index stays: priorities 0.5, 0.8 and 0.8 choose
        // the second light. A priority of zero or less never becomes dominant, though its sums
        // still count.
        if (light.dominant[6] > s->dominantPriority) {
            s->dominantPriority = light.dominant[6];
            std::memcpy(s->dominantLight, light.dominant, sizeof(s->dominantLight));
        }
    }
}

void DxDrawGatherWinds(DxContext* context, const GrCmdBatchItem& item, DxDrawSelected* s) {
    s->windCount = 0;
    // Stops as soon as the list is full, so as with the point lights the lowest indexes are kept.
    for (uint32_t index = 0; index < GR_DDI_WINDS && s->windCount < DX_DRAW_WINDS; ++index) {
        if (!(item.windMask[index / 32] & (1u << (index % 32))))
            continue;
        ASSERTMSG(context->effectWind[index].reserved == 0, "No valid case for switch variable 'wind.type'");
        if (context->effectWind[index].reserved == 0)
            s->winds[s->windCount++] = index;
    }
}

// Expects s to hold the item, the model, the shader's vsConstants and the gathered lights and
// winds already. The transform step also writes to s, which is why s is not const.
void DxDrawSetConstants(DxContext* context, const DxDrawEntry& entry, DxDrawSelected* s,
                        const TFArray<uint32_t>* pixelBindings) {
    if (entry.shader->shaderFlags & DX_DRAW_SHADER_LIT)
        DxSetLightConstants(context, *s);
    DxSetWindConstants(context, *s);
    float color[4];
    DxMaterialColor(*entry.item, color);
    DxSendRows(context, DxReg(*s, DX_CONST_MATERIAL_COLOR), &color, 1);
    for (uint32_t i = 0; i < 6; ++i)
        DxSendRows(context, DxReg(*s, DX_CONST_GLOBAL + i), &context->fog[i], 1);
    DxSetTransformConstants(context, entry, s);
    for (const DxTexTransformPair& pair : s_dxTexTransformPairs)
        DxSetTexTransformPair(context, *s, pair);
    // Has to stay behind the transform step, which fills the view rows, eye, depths and
    // world-view-projection that the pixel constants read. A null list skips the step.
    if (pixelBindings)
        DxSetPixelBindings(context, *s, *pixelBindings);
    DxSetSceneConstants(context, *s);
}

void DxSetVertexConstant(DxContext* context, uint32_t reg, const float value[4]) {
    DxConstSetVertexRegister(context, reg, value);
}

// Here the packed count is taken literally: a plain register number has a count of zero and writes
// nothing, so callers must add the count themselves.
void DxSetVertexConstants(DxContext* context, uint32_t regCount, const float (*values)[4]) {
    for (uint32_t i = 0; i < (regCount >> 16); ++i)
        DxConstSetVertexRegister(context, (regCount & 0xFFFF) + i, values[i]);
}

void DxSetPixelConstant(DxContext* context, uint32_t reg, const float value[4]) {
    DxConstSetPixelRegister(context, reg, value);
}

void DxSetPixelConstants(DxContext* context, uint32_t regCount, const float (*values)[4]) {
    for (uint32_t i = 0; i < (regCount >> 16); ++i)
        DxConstSetPixelRegister(context, (regCount & 0xFFFF) + i, values[i]);
}
