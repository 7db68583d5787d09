/*
 * Works out where and how a cinema model is drawn from track, script and static property values,
 * and picks the material pack and speech animation for it. CinModelPlace produces the placement
 * whose position and scale CinModelWorldTransform uses; the placement's angles must reach that
 * function as axes, which the caller makes from them. No state is kept here between calls. Apart
 * from the two jaw functions, which act on the model passed in, the functions just return a
 * result.
 */
#include "Engine/Cinema/Content/CinModelUtil.h"

#include "Engine/Audio/AuUtil.h"
#include "Engine/Cinema/CinTrack.h"
#include "Engine/Model/IModel.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"

#include "Core/Basics/MathQuat.h"

#include "CinModelPresets.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Cinema {
namespace {

float CombineSum(int32_t mode, float track, float script) {
    switch (mode) {
        case MODEL_TRANSFORM_COMBINED: return track + script;
        case MODEL_TRANSFORM_SCRIPT: return script;
        default: return track;
    }
}

float CombineScale(int32_t mode, float track, float script) {
    // This check comes before the mode, so a script-only model with no scale given (0) keeps its
    // track scale instead of shrinking to nothing.
    if (script <= MODEL_SCRIPT_SCALE_MIN)
        return track;
    switch (mode) {
        case MODEL_TRANSFORM_COMBINED: return track * script;
        case MODEL_TRANSFORM_SCRIPT: return script;
        default: return track;
    }
}

template <size_t N>
constexpr GrMaterialPackBytes Pack(const uint8_t (&pack)[N]) {
    return {pack, uint32_t(N)};
}

struct SModelPreset {
    GrMaterialPackBytes opaque;
    GrMaterialPackBytes blended;
};

// Row 0 is preset 1, since index 0 has no row. Within a row the opaque pack comes first.
constexpr SModelPreset s_presets[MODEL_MATERIAL_PRESETS] = {
    {Pack(CIN_MODEL_PACK_SILHOUETTE_OPAQUE), Pack(CIN_MODEL_PACK_SILHOUETTE_BLEND)},
    {Pack(CIN_MODEL_PACK_SHADED_OPAQUE), Pack(CIN_MODEL_PACK_SHADED_BLEND)},
};

}  // namespace

GrMaterialPackBytes CinModelPresetPack(int32_t index, bool blended) {
    if (index < 1 || index > MODEL_MATERIAL_PRESETS)
        return {nullptr, 0};
    const SModelPreset& preset = s_presets[index - 1];
    return blended ? preset.blended : preset.opaque;
}

SModelPlacement CinModelPlace(const SModelTrackPlace& tracks, const SModelScriptPlace& script,
                              const SModelTransformModes& modes, bool portrait, float hostScale) {
    Vec3 trackPosition = tracks.position;
    // Only the track position is turned, and before the mix, so a script position is added to it
    // or replaces it as given. Tracks at (4, 50, 6) become (4, 6, -10050).
    if (portrait)
        trackPosition = {tracks.position.x, tracks.position.z, -MODEL_PORTRAIT_HEIGHT - tracks.position.y};
    SModelPlacement placement;
    placement.position = {CombineSum(modes.position, trackPosition.x, script.position.x),
                          CombineSum(modes.position, trackPosition.y, script.position.y),
                          CombineSum(modes.position, trackPosition.z, script.position.z)};
    placement.yaw = CombineSum(modes.yaw, tracks.yaw, script.yaw);
    placement.pitch = CombineSum(modes.pitch, tracks.pitch, script.pitch);
    placement.roll = tracks.roll;
    // The host scale belongs to the track side, so script-only mode drops it: track 2, host 1.5
    // and script 3 give 9 combined, but 3 from the script alone.
    placement.scale = CombineScale(modes.scale, tracks.scale * hostScale, script.scale);
    return placement;
}

Transform CinModelWorldTransform(const SModelPlacement& placement, const Vec3& forward, const Vec3& right,
                                 const Vec3& up, const Vec3& attachmentOffset) {
    const Vec3 axes[3] = {forward, right, -up};
    Transform world;
    for (unsigned row = 0; row < 3; ++row) {
        const float* axis[3] = {&axes[0].x, &axes[1].x, &axes[2].x};
        for (unsigned column = 0; column < 3; ++column)
            world.m[row][column] = axis[column][row] * placement.scale;
    }
    // The offset is scaled and rotated before it is subtracted, so the attachment point itself
    // lands on the position. Unrotated at scale 2, offset (1, 2, 3) and position (100, 200, 300)
    // give the translation (98, 196, 294).
    const Vec3 shifted = MathTransformVector(world, attachmentOffset);
    world.m[0][3] = placement.position.x - shifted.x;
    world.m[1][3] = placement.position.y - shifted.y;
    world.m[2][3] = placement.position.z - shifted.z;
    return world;
}

Vec3 CinModelLightDirection(float elevation, float azimuth) {
    const float c = std::cos(elevation);
    return {c * std::cos(azimuth), c * std::sin(azimuth), std::sin(elevation)};
}

uint32_t CinModelShadowResolution(int32_t index) {
    constexpr int32_t last = int32_t(std::size(MODEL_SHADOW_RESOLUTION)) - 1;
    return MODEL_SHADOW_RESOLUTION[std::clamp(index, 0, last)];
}

float CinModelSeekOffset(const TrackDataV33* rateTrack, float keyTime, float startOffset, float time) {
    const float span = time - keyTime;
    // The negated test also catches a NaN span. An infinite span would otherwise make the result
    // infinite or NaN.
    if (!(span > 0.0f) || !std::isfinite(span))
        return startOffset;
    const STrackProperty& rate = *TrackPropertyGet(TRACK_ANIMATION_RATE);
    if (!rateTrack)
        return startOffset + rate.defaultValue * span;
    const float step = std::max(span / 10.0f, 0.1f);
    float sum = 0.0f;
    unsigned samples = 0;
    // Each sample time is computed from the count, so rounding does not build up over the steps.
    // The span is positive here, so at least one sample is taken and the division below is never
    // by zero.
    for (float at = keyTime; at < time; at = keyTime + step * float(samples)) {
        sum += TrackEvaluateCurve(rate, rateTrack->curveKey, at);
        ++samples;
    }
    return startOffset + sum / float(samples) * span;
}

bool CinModelLeavesBatchToNext(const SModelBatchTraits& self, const SModelBatchTraits* nextModel,
                               bool sequenceHasSolo) {
    if (self.batchEnd || self.ownLights || !nextModel)
        return false;
    const SModelBatchTraits& next = *nextModel;
    if (next.ownLights || !next.visible || next.hidden)
        return false;
    if (next.opacity != self.opacity || next.fov != self.fov)
        return false;
    // Solo matters in one direction only: a soloed model may not leave the batch to one that is
    // not, while the reverse is allowed.
    return !sequenceHasSolo || !self.soloed || next.soloed;
}

void CinModelStartJaw(IModel* model) {
    const Quat closed = {0, 0, 0, 1};
    const Quat open = MathQuatFromAxisAngle({-1, 0, 0}, MODEL_JAW_ANGLE);
    model->StartLocalOrientationControl(MODEL_JAW_CONTROL, closed, open, 0.0f);
}

void CinModelSetJaw(IModel* model, float weight) {
    model->SetLocalOrientationControl(MODEL_JAW_CONTROL, weight);
}

Token64 CinModelSpeechAnimation(const uint8_t* bytes, uint32_t size) {
    if (!bytes || !size || PackFileGetType(size, bytes) != MODEL_FILE_TYPE)
        return 0;
    std::vector<uint8_t> copy(bytes, bytes + size);
    IPackFile* packFile =
        PackFileCreate(PACKFILE_CREATE_READ_ONLY, size, copy.data(), MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE);
    if (!packFile)
        return 0;
    ModelFileApplyFilters(packFile);
    const auto* animationFile = static_cast<const ModelFileAnimation*>(
        packFile->LockChunkChecked(MODEL_FILE_CHUNK_ANIM, MODEL_FILE_VERSION_ANIM, ModelFileAnimationDef));
    Token64 found = 0;
    // A missing chunk or bank does not return early, because the pack file has to be closed below
    // either way.
    const ModelFileAnimationBank* bank = animationFile ? animationFile->bank.Get() : nullptr;
    if (bank) {
        const auto* animations = bank->animations.Data();
        const uint32_t count = animations ? bank->animations.Count() : 0;
        for (uint32_t i = 0; i < count && !found; ++i) {
            const ModelAnimationData* animation = animations[i].Get();
            if (animation && animation->token != ZERO_POSE_TOKEN)
                found = animation->token;
        }
    }
    AudioPackFileClose(&packFile, MODEL_FILE_CHUNK_ANIM, animationFile != nullptr);
    return found;
}

}  // namespace Cinema
