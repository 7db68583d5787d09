#pragma once
// Glue between the model records, the animation kit and the renderer:
// kit controls for animation requests, lookups of bones, animations, track
// masks and compound animations by token, track-mask building, matrix
// layouts, keyed curves, vertex bounds, float arrays and the vertex format
// of kit meshes.

#include "Engine/ModelFileFormat/ModelFileFormat.h"

#include "Kits/Anim/Anim.h"
#include "Services/Token/Token.h"

#include "Core/Basics/MathTransform.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/Dictionary.h"

#include <cstdint>

// Names and tokens.

// The token of the text after the last ':' of name (the whole name without
// one); 0 for a null name.
Token64 ModelTokenFromName(const char* name);

// The index of the first bone whose name, or the text after the first ':' of
// its name, has the token; -1 when none (and for a null skeleton).
int32_t ModelFindBone(const ModelGrannySkeleton* skeleton, Token64 token);
// That bone's record, or null.
const ModelBoneData* ModelFindBoneRecord(const ModelGrannySkeleton* skeleton, Token64 token);
// ModelTokenFromName of bone boneIndex's name; 0 past the bones.
Token64 ModelBoneTokenAt(const ModelGrannySkeleton* skeleton, uint32_t boneIndex);
// The indices of the bones whose parent is boneIndex, into children
// (emptied first).
void ModelBoneChildren(const ModelGrannySkeleton* skeleton, int32_t boneIndex,
                       TFArray<int32_t>* children);

// For a bone name, the name of its mirror bone into out (size bytes): when
// map pairs the token of the text after the last ':' with another, that
// text replaced by the other token's text, else a copy of name. map is a
// TDictionary<Token64, Token64> naming each bone's partner by token; the
// form is the kit's Granny::MirrorNameCallback.
void ModelMirrorNameCallback(const char* name, char* out, size_t size, void* map);

// Animation records.

using ModelAnimationList = NPackFile::TPackArray<NPackFile::TPackPtr<ModelAnimationData>>;

// The first record with the token (null when none). Each call that finds
// one advances the variant counter; a record with variants then stands, with
// variant selection on, for its variants and itself in turn: the counter
// modulo (variants + 1) picks variant k, or the record itself after the last.
const ModelAnimationData* ModelFindAnimation(const ModelAnimationList& animations, Token64 token);
// The same for count tokens into out (null for a token not found); the
// counter advances once, at the first token found, and every token uses that
// value.
void ModelFindAnimations(const ModelAnimationList& animations, unsigned count,
                         const Token64* tokens, const ModelAnimationData** out);
// The first record with the token, without variants or the counter; null
// when none.
const ModelAnimationData* ModelFindAnimationRecord(const ModelAnimationList& animations,
                                                   Token64 token);
// The duration of the record's kit animation (ModelUtilGetGrannyAnim); 0,
// asserted, without one.
float ModelGetAnimDuration(const ModelAnimationData* animationData);
// Calls of ModelFindAnimation and ModelFindAnimations that found a record.
uint32_t ModelAnimVariantCounter();

// Binary searches of the lists sorted by token (as unsigned 64-bit values);
// null when absent.
const ModelTrackMask* ModelFindTrackMask(const ModelSkeletonData* skeletonData, Token64 token);
const ModelCompoundAnimationData* ModelFindCompoundAnimation(const ModelFileAnimationBank* bank,
                                                              Token64 token);

// Controls.

// A control playing animation's track group `group` on instance, the
// animation authored on sourceModel: from clock start, weighted by weight,
// easing in over easeIn seconds after start + delay (none when negative),
// playing for playLength seconds (for ever when negative, to the end of the
// animation from startOffset when 0) and easing out over its last easeOut
// seconds, startOffset seconds into the animation at start + delay. An
// additive control takes no mirror and no basis transform. Null when the kit
// makes no control.
Granny::Control* ModelGrannyCreateControl(const Granny::Model* sourceModel,
                                          const Granny::Animation* animation,
                                          Granny::ModelInstance* instance,
                                          const Granny::TrackMask* trackMask,
                                          const Granny::MirrorSpec* mirror, int32_t group,
                                          float start, float delay, bool additive, float weight,
                                          float easeIn, float easeOut, float playLength,
                                          float startOffset);
// Ends the control at clock t: complete from t on, then silent and held
// (CONTROL_FLAG_SILENT_WHEN_COMPLETE, CONTROL_FLAG_HOLD_AT_COMPLETION); a t
// at the control's clock (or before it) silences it at once.
void ModelGrannyEndControlAt(Granny::Control* control, float t);
// Eases the control out over duration (at least 1e-6 with minimum) and
// answers the clock at which it is silent. Without blend the ease runs from
// the control's clock and its present ease value; with blend from clock and
// the smaller of its ease-in and ease-out values.
float ModelGrannyEaseOutControl(Granny::Control* control, bool blend, float clock, float duration,
                                bool minimum);

// Track masks.

// mask's bone weights: 1 for every bone when count is 0, else for each
// bone the largest weight that the skeleton's masks of the tokens give it
// (tokens without a mask skipped; 0 when none is found).
void ModelBuildTrackMask(const ModelSkeletonData* skeletonData, unsigned count,
                         const Token64* tokens, Granny::TrackMask* mask);
// mask's bone weights: for each bone the largest weight the masks give it,
// 0 without masks.
void ModelCombineTrackMasks(const Granny::TrackMask* const* masks, unsigned count,
                            Granny::TrackMask* mask);

// Matrices. A kit 4x4 is in row-vector form: rows 0-2 are the basis axes,
// row 3 the translation.

// The 3x4 transform of a kit 4x4 (the 3x3 transposed, translation in
// column 3).
void ModelMatrixFromGranny(Transform* out, const Matrix& granny);
// The kit 4x4 of a 3x4 transform, with (0, 0, 0, 1) in column 3.
void ModelMatrixToGranny(Matrix* out, const Transform& transform);
// x row0 + y row1 + z row2 + row3.
Vec3 ModelGrannyTransformPoint(const Matrix& granny, const Vec3& point);
// Transposes the 3x3 part in place; the translation stays.
void ModelTransformTranspose3x3(Transform* transform);

// Keyed curves: count values at ascending times. At or before the first
// time the first value, at or after the last the last; between, the two
// keys around t blended linearly (quaternions along the shorter arc,
// normalised). Of keys at one time the earlier counts. A curve without keys
// asserts and gives zero (the identity for quaternions).
Vec3 ModelCurveSampleVector(const float* times, const Vec3* values, unsigned count, float t);
Quat ModelCurveSampleQuat(const float* times, const Quat* values, unsigned count, float t);

// Bounds: the component-wise minimum and maximum of the positions (the first
// three floats) of vertexCount vertices in the vertex format fvf. No
// vertices, no data or a format without a full position assert and give
// zero bounds.
void ModelVertexBounds(const void* vertexData, unsigned vertexCount, uint32_t fvf, Vec3* min,
                       Vec3* max);

// Float arrays of count floats: out = scale in, out += scale in, and
// values = -values.
void ModelFloatsCopyScaled(float* out, const float* in, unsigned count, float scale);
void ModelFloatsAddScaled(float* out, const float* in, unsigned count, float scale);
void ModelFloatsNegate(float* values, unsigned count);

// Vertex formats of kit meshes.

// Kit vertex members a mesh's vertex type may have.
enum : unsigned { MAX_GRANNY_VERTEX_ELEMENTS = 15 };

// The vertex format of the mesh's vertices (morph 0) or of its first morph
// target (morph 1; 0 without one): the OR of its members' bits. An unknown
// member asserts and adds nothing; members past MAX_GRANNY_VERTEX_ELEMENTS
// assert and are not read.
uint32_t ModelGrannyMeshFvf(const Granny::Mesh* mesh, uint32_t morph);

// The GR_FVF_* bit of a kit vertex member (the name compared without case);
// 0 for a name the renderer has no field for.
uint32_t ModelGrannyVertexMemberFvf(const char* memberName);

// Animation variants: whether ModelFindAnimation plays the variants of a
// record in turn (on until set otherwise).
void ModelSetAnimVariantSelection(bool on);
bool ModelGetAnimVariantSelection();
