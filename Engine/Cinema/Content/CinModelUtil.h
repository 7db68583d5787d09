#pragma once
// The arithmetic of cinema model content kept apart from the model it moves:
// placement from tracks and script values, the world transform, light
// directions, the shadow map size, seek offsets of animation keys, the
// batching decision, the jaw control and the speech animation banks.

#include "Engine/Cinema/CinSceneFormat.h"
#include "Engine/Gr/GrMaterial.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/MathTransform.h"
#include "Services/Token/Token.h"

#include <cstdint>

class IModel;

namespace Cinema {

// Static properties [54]..[57]: how a track value and a script value mix.
enum EModelTransformMode : int32_t {
    MODEL_TRANSFORM_TRACKS   = 0,
    MODEL_TRANSFORM_COMBINED = 1,  // positions and angles add, scales multiply
    MODEL_TRANSFORM_SCRIPT   = 2,
};

// Portrait models live in a private space this far above the origin.
inline constexpr float MODEL_PORTRAIT_HEIGHT = 10000.0f;
// A script scale counts only above this.
inline constexpr float MODEL_SCRIPT_SCALE_MIN = 0.00001f;

// Angles in degrees, as the tracks and the script functions give them.
struct SModelTrackPlace {
    Vec3 position;  // properties 24, 25, 26
    float yaw;      // 29
    float pitch;    // 27
    float roll;     // 28
    float scale;    // 30
};

struct SModelScriptPlace {
    Vec3 position = {0, 0, 0};
    float yaw = 0;
    float pitch = 0;
    float scale = 0;  // not above MODEL_SCRIPT_SCALE_MIN: none given
};

struct SModelTransformModes {
    int32_t position = MODEL_TRANSFORM_TRACKS;
    int32_t yaw = MODEL_TRANSFORM_TRACKS;
    int32_t pitch = MODEL_TRANSFORM_TRACKS;
    int32_t scale = MODEL_TRANSFORM_TRACKS;
};

struct SModelPlacement {
    Vec3 position;
    float yaw;
    float pitch;
    float roll;
    float scale;
};

// Portrait positions are (x, z, -10000 - y); the track scale is multiplied
// by the host's scale. An unknown mode reads as tracks only.
SModelPlacement CinModelPlace(const SModelTrackPlace& tracks, const SModelScriptPlace& script,
                              const SModelTransformModes& modes, bool portrait, float hostScale);

// translate(position) x scale x rotation x translate(-offset); the rotation
// maps x to forward, y to right and z to -up (the axes of the angles, whose
// up is -z), so zero angles give no rotation.
Transform CinModelWorldTransform(const SModelPlacement& placement, const Vec3& forward, const Vec3& right,
                                 const Vec3& up, const Vec3& attachmentOffset);

// The unit direction of a light at elevation and azimuth (radians):
// (cos el cos az, cos el sin az, sin el).
Vec3 CinModelLightDirection(float elevation, float azimuth);

// Shadow map sizes by static property [49]; an index past the table takes
// its last entry, a negative one its first.
inline constexpr uint32_t MODEL_SHADOW_RESOLUTION[] = {512, 1024, 2048, 4096};
uint32_t CinModelShadowResolution(int32_t index);

// The start offset of an animation key replayed from a seek to time: the
// key's offset plus the average rate of the track (property 2, sampled from
// the key time in steps of max(span / 10, 0.1) s) times the span. A span
// that is not positive and finite leaves the offset as it is. A missing
// track rates 1.
float CinModelSeekOffset(const TrackDataV33* rateTrack, float keyTime, float startOffset, float time);

// What the batching decision needs to know of a model content.
struct SModelBatchTraits {
    bool batchEnd;   // static property [16]
    bool ownLights;  // any of [8]..[15]
    bool visible;
    bool hidden;     // or skipped
    bool soloed;     // its group carries the solo flag
    float opacity;   // effective opacity
    float fov;       // property 13
};

// Whether a model leaves drawing the shared batch to the next content: it
// neither ends batches nor has lights of its own, and the next is a model
// without own lights, visible, shown, of the same opacity and field of view
// and, when the sequence has a solo group, soloed whenever this one is.
bool CinModelLeavesBatchToNext(const SModelBatchTraits& self, const SModelBatchTraits* nextModel,
                               bool sequenceHasSolo);

// The material presets of static property [36] (ModelPresets/, see
// docs/cinema-model.md): index 0 keeps the model's own materials, 1 draws
// the flat material colour, 2 the colour shaded by the eye angle. Each is a
// pair: the opaque pack, and the pack blended by the colour's alpha. An
// index past the presets answers no pack (empty bytes).
inline constexpr int32_t MODEL_MATERIAL_PRESETS = 2;
GrMaterialPackBytes CinModelPresetPack(int32_t index, bool blended);

// The jaw of a speaking model: a local orientation control on this token
// from no rotation to 12 degrees about (-1, 0, 0).
inline constexpr Token64 MODEL_JAW_CONTROL = 23594;
inline constexpr float MODEL_JAW_ANGLE = 0.20943952f;
void CinModelStartJaw(IModel* model);
void CinModelSetJaw(IModel* model, float weight);

// The animation a speech animation file plays: a pack file of type "MODL"
// whose "ANIM" chunk at version 24 holds a bank; the first animation token
// of the bank other than the zero pose. 0 for a file of another type, one
// without the chunk or its bank, or a bank with no such token.
Token64 CinModelSpeechAnimation(const uint8_t* bytes, uint32_t size);

}  // namespace Cinema
