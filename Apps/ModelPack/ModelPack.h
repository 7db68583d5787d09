#pragma once
// The model pack builder: a short text description of a model (skeleton,
// meshes with their level-of-detail index lists, material permutations,
// keyed animations, track masks, mirror pairs, properties, a few effects)
// written as a model file through the pack writer and the animation kit's
// data builder, or as glTF 2.0 through Assimp's exporter
// (docs/model-pack.md).
//
// Names stand for the tokens the file stores (Token64FromStr; a bone by the
// text after its last ':'); file names are archive paths.

#include "Core/Basics/MathTransform.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A rest or key transform: position, orientation (x, y, z, w), scale along
// the axes (the scale-shear's diagonal).
struct SModelPackTransform {
    float position[3] = {0, 0, 0};
    float orientation[4] = {0, 0, 0, 1};
    float scale[3] = {1, 1, 1};
};

struct SModelPackBone {
    std::string name;
    int32_t parent = -1;  // -1 or the index of an earlier bone
    SModelPackTransform rest;  // relative to the parent
};

struct SModelPackSkeleton {
    std::string name;  // also the kit model's name and the track groups'
    std::vector<SModelPackBone> bones;
};

// Every field a vertex format can take from the description; the mesh's
// format says which are written.
struct SModelPackVertex {
    float position[3] = {0, 0, 0};
    float normal[3] = {0, 0, 1};
    float uv[2] = {0, 0};
    uint8_t bones[4] = {0, 0, 0, 0};  // indices into the mesh's bone bindings
    float weights[4] = {0, 0, 0, 0};  // stored as bytes, weight * 255
    uint32_t diffuse = 0xFFFFFFFF;  // ARGB
};

enum : uint32_t {
    // Position, weights, group, normal and one coordinate set.
    MODEL_PACK_FVF_SKINNED = 0x0000010F,
    // Position, normal and one coordinate set.
    MODEL_PACK_FVF_RIGID = 0x00000109,
};

// A vertex delta of a morph target: its position, or else its normal.
struct SModelPackMorphMove {
    uint32_t target = 0;  // index into the mesh's morph targets
    bool normal = false;
    uint16_t index = 0;  // the vertex
    float vector[3] = {};
};

struct SModelPackMesh {
    std::string name;
    uint32_t fvf = MODEL_PACK_FVF_SKINNED;  // a renderer vertex format (GR_FVF_*)
    std::vector<SModelPackVertex> vertices;
    std::vector<uint16_t> indices;  // triangle list
    std::vector<std::vector<uint16_t>> lods;  // coarser index lists (up to two are read)
    std::vector<std::string> boneBindings;  // bone names; vertex bone indices index these
    int32_t materialIndex = -1;  // into the permutation's materials, or -1
    std::string materialName;
    std::string visBone;  // empty for none
    uint32_t flags = 0;
    std::vector<std::string> morphTargets;  // names (tokens)
    std::vector<SModelPackMorphMove> morphMoves;  // the targets' vertex deltas
    std::vector<uint32_t> seamVertices;  // vertices on a seam with other pieces (written as given)
};

struct SModelPackTexture {
    std::string file;  // empty for the default texture
    uint32_t fileId = 0;  // else the archive file by its file-id path
    uint32_t flags = 0;  // bit 0: a cube texture
    std::string name;  // token
    std::string blit;  // blit id token; empty for none (0)
    uint32_t uvAnimId = 0;     // the UV animation that drives it
    uint8_t uvInputIndex = 0;  // its texture input
};

// Material shader constants and texture transforms.
struct SModelPackConstant {
    uint32_t id = 0;
    float value[4] = {};
};
struct SModelPackTexTransform {
    uint32_t flags = 0;
    uint8_t uvIndex = 0, columns = 1, rows = 1;
    uint16_t count = 1;
    float fps = 0;
    float scroll[2] = {}, scrollFreq[2] = {}, scale[2] = {}, scaleFreq[2] = {}, rotate[2] = {};
};

struct SModelPackMaterial {
    std::string name;  // token
    uint32_t materialId = 0;
    std::string file;
    uint32_t fileId = 0;  // not 0: the file-id path of this archive file, not file
    uint32_t flags = 0;
    uint32_t sortOrder = 0;
    uint8_t texCoordCount = 1;
    std::vector<SModelPackTexture> textures;
    std::vector<SModelPackConstant> constants;
    std::vector<SModelPackTexTransform> texTransforms;
};

struct SModelPackPermutation {
    std::string name;  // token; permutations are written sorted by token
    std::vector<SModelPackMaterial> materials;
};

template <int N>
struct TModelPackKey {
    float time = 0;
    float value[N] = {};
};

// A bone's keys; a kind without keys leaves that part at rest.
struct SModelPackBoneTrack {
    std::string bone;
    std::vector<TModelPackKey<3>> position;
    std::vector<TModelPackKey<4>> orientation;  // x, y, z, w
    std::vector<TModelPackKey<3>> scale;  // written as diagonal scale-shear keys
};

struct SModelPackVectorKey {
    float time = 0;
    std::vector<float> values;  // dimension floats
};

struct SModelPackVectorTrack {
    std::string name;
    uint32_t trackKey = 0;
    int32_t dimension = 1;
    std::vector<SModelPackVectorKey> keys;
};

enum : uint32_t {
    MODEL_PACK_PROPERTY_FLAG = 0,  // value 1
    MODEL_PACK_PROPERTY_NUMBER = 1,  // the float in the value's low word
    MODEL_PACK_PROPERTY_TOKEN = 2,  // a 64-bit token
};

struct SModelPackProperty {
    std::string name;  // token; properties are written sorted by token
    uint32_t type = MODEL_PACK_PROPERTY_FLAG;
    float value = 0;  // a flag's 0 or 1, a number
    uint64_t token = 0;  // of a token
    float time = 0;  // of animation properties
    std::string file;  // empty for none
};

struct SModelPackEvent {
    float time = 0;
    std::string name;  // token
};

// A bone's visibility keys: the bone is hidden after an odd number of them.
struct SModelPackVisTrack {
    std::string bone;
    std::vector<float> keys;
};

// An effect channel of a clip driven by one of the clip's vector tracks:
// an emitter channel on a bone, or a material's shader constant.
struct SModelPackEffectTrack {
    std::string bone;         // of the emitter, light or wind
    uint32_t uvAnimId = 0;    // of the UV animation
    uint32_t channel = 0;     // of the emitter, light, wind or UV transform
    uint32_t materialId = 0;  // of the constant
    uint32_t constant = 0;
    uint32_t vectorTrack = 0;  // index in the clip's vector tracks
};

struct SModelPackAnimation {
    std::string name;  // token of the bank entry; also the kit animation's name
    float duration = 1;
    float moveSpeed = 0;
    bool additive = false;
    std::vector<SModelPackBoneTrack> tracks;
    std::vector<SModelPackVectorTrack> vectorTracks;
    std::vector<SModelPackProperty> properties;
    std::vector<SModelPackEvent> events;
    std::string lodFile;  // non-empty: the keys go to animLod with this full file
    std::vector<SModelPackVisTrack> visTracks;
    std::vector<SModelPackEffectTrack> cloudTracks;
    std::vector<SModelPackEffectTrack> constantTracks;
    std::vector<SModelPackEffectTrack> lightTracks;
    std::vector<SModelPackEffectTrack> windTracks;
    std::vector<SModelPackEffectTrack> uvTracks;
    bool morphWeights = false;  // the clip's vector tracks are morph weights
};

// A compound animation: start, loop and end name clips of the bank ("-" for
// none: token 0); written sorted by token.
struct SModelPackCompound {
    std::string name, start, loop, end;
};

struct SModelPackTrackMaskWeight {
    std::string bone;
    float weight = 0;
};

struct SModelPackTrackMask {
    std::string name;  // token; masks are written sorted by token
    float defaultWeight = 1;
    std::vector<SModelPackTrackMaskWeight> weights;
};

struct SModelPackMirrorPair {
    std::string boneA, boneB;
};

struct SModelPackMirror {
    uint8_t axis = 0;  // Granny::MIRROR_AXIS_*; every bone reflects on it
    std::vector<SModelPackMirrorPair> pairs;
};

// Effects: indices are written as given (broken variants name bad ones).
struct SModelPackEmitter {
    std::string bone;
    float lifetime[2] = {1, 1};
    float spawnPeriod = 0.1f;
    float colorBegin[4] = {1, 1, 1, 1};
};

struct SModelPackCloud {
    std::string bone;
    uint32_t materialIndex = 0;
    std::vector<uint32_t> emitterIndices;
    std::vector<uint32_t> obstacleIndices;
};

struct SModelPackObstacle {
    std::string bone;
    uint8_t type = 0;
    float radius = 1;
    uint32_t flags = 0;  // obstacle-flags
};

// A named offset the model data lists for a bone (a weapon's grip, a hand's
// hold point).
struct SModelPackActionOffset {
    std::string bone;
    float offset[3] = {0, 0, 0};
};

struct SModelPackLight {
    std::string bone;
    uint8_t color[3] = {255, 255, 255};
    float nearDistance = 0;
    float farDistance = 10;
    float intensity = 1;
};

struct SModelPackWind {
    std::string bone;
    float nearDistance = 0;
    float farDistance = 10;
    float intensity = 1;
};

// Bone constraints: limits with their strength and falloff type, links
// toward other bones (angles in degrees), written as the file stores them.
struct SModelPackConstraintLimit {
    float min = 0, max = 0, strength = 0;
    uint8_t falloff = 0;  // NModel::BONE_CONSTRAINT_FALLOFF_*
};

struct SModelPackConstraintLink {
    std::string bone;
    float angle = 0, azimuth = 0;
    float distance[2] = {0, 0};
};

struct SModelPackConstraint {
    std::string bone;
    uint16_t flags = 0;  // NModel::BONE_CONSTRAINT_*
    float twistOffset = 0, animBlend = 0, drag = 0, ellipseRatio = 0, gravity = 0, collisionRadius = 0, wind = 0;
    SModelPackConstraintLimit angle, distanceInner, distanceOuter, twist;
    std::vector<SModelPackConstraintLink> links;
};

struct SModelPackImportSequence {
    std::string name;  // token; written sorted by token
    float duration = 0;
};

// A mesh of the description written as a cloth of the model data (with
// these cloth flags) instead of a mesh of the geometry.
struct SModelPackCloth {
    std::string mesh;
    uint8_t flags = 0;
};

struct SModelPackImport {
    std::string file;
    std::vector<SModelPackImportSequence> sequences;
};

// Chunks to write (all by default; broken variants leave some out).
enum : uint32_t {
    MODEL_PACK_CHUNK_MODL = 1u << 0,
    MODEL_PACK_CHUNK_GEOM = 1u << 1,
    MODEL_PACK_CHUNK_SKEL = 1u << 2,
    MODEL_PACK_CHUNK_ANIM = 1u << 3,
    MODEL_PACK_CHUNK_PRPS = 1u << 4,
    MODEL_PACK_CHUNK_ALL = 0x1F,
};

// Faults written on purpose into otherwise sound files.
enum : uint32_t {
    MODEL_PACK_FAULT_ANIMATION_PAST_END = 1u << 0,  // an offset in the first animation blob past its end
    MODEL_PACK_FAULT_TRACK_MASK_PAST_END = 1u << 1,  // the same in the first track-mask blob
    MODEL_PACK_FAULT_MIRROR_PAST_END = 1u << 2,  // the mirror spec's index offset past its end
};

// The chunks besides the five of MODEL_PACK_CHUNK_*, each written when the
// description has records for it: collision shapes ("COLL"), root motions
// ("ROOT"), the tool chunk's names and blit textures ("TOOL"), game data
// ("GAME").
enum : uint8_t {
    MODEL_PACK_COLLISION_BOX = 0,      // a: dimensions, b: position
    MODEL_PACK_COLLISION_SPHERE = 1,   // a: position, radius
    MODEL_PACK_COLLISION_CAPSULE = 2,  // a, b: the ends, radius
};
struct SModelPackCollisionShape {
    uint8_t kind = MODEL_PACK_COLLISION_BOX;
    float a[3] = {}, b[3] = {};
    float radius = 0;
};
// A triangle mesh of the collision chunk: model-space positions, a
// triangle list into them (three indices a triangle, each below the vertex
// count) and the surface byte every triangle is written with.
struct SModelPackCollisionMesh {
    std::vector<std::array<float, 3>> vertices;
    std::vector<uint16_t> indices;
    uint8_t surface = 0;
};

// The keys of one sequence's root motion; orientations only when a key gave
// one (the others are then the identity).
struct SModelPackRootMotion {
    std::string sequence;  // token
    std::vector<float> times;
    std::vector<std::array<float, 3>> positions;
    std::vector<std::array<float, 4>> orientations;
};

struct SModelPackToolBlit {
    std::string blit;  // token of the blit id
    std::string file;
};

// A chunk written at a version of its history (`chunk-version`).
struct SModelPackChunkVersion {
    uint32_t fourcc = 0;
    uint32_t version = 0;
};

struct SModelPackDesc {
    // No bones: no skeleton data in the SKEL chunk. With skeletonFile the
    // bones only give the meshes' bone indices and are not written.
    SModelPackSkeleton skeleton;
    std::string skeletonFile;  // non-empty: the SKEL chunk names this file
    std::vector<SModelPackMesh> meshes;
    std::vector<SModelPackPermutation> permutations;
    std::vector<SModelPackAnimation> animations;
    std::vector<SModelPackCompound> compounds;
    std::vector<SModelPackTrackMask> trackMasks;
    bool writeMirror = false;  // the skeleton gets a mirror spec
    SModelPackMirror mirror;
    std::vector<SModelPackProperty> properties;
    std::vector<SModelPackImport> imports;
    std::vector<SModelPackEmitter> emitters;
    std::vector<SModelPackCloud> clouds;
    std::vector<SModelPackObstacle> obstacles;
    std::vector<SModelPackLight> lights;
    std::vector<SModelPackActionOffset> actionOffsets;
    std::string soundScript;  // the model's sound script, empty for none
    std::vector<SModelPackWind> winds;
    // The skeleton data's constraints (with bones of its own), and the
    // skeleton chunk's overrides (also beside a skeleton file).
    std::vector<SModelPackConstraint> constraints;
    std::vector<SModelPackConstraint> constraintOverrides;
    uint32_t chunks = MODEL_PACK_CHUNK_ALL;
    float lodOverride[2] = {0.0f, 0.0f};  // the model data's level-of-detail switch values
    uint32_t faults = 0;
    uint32_t packType = 0x4C444F4D;  // "MODL"
    std::vector<SModelPackCloth> cloths;
    // Chunks written at older versions; the last entry of a chunk holds.
    std::vector<SModelPackChunkVersion> chunkVersions;
    std::vector<SModelPackCollisionShape> collisionShapes;
    std::vector<SModelPackCollisionMesh> collisionMeshes;
    std::vector<SModelPackRootMotion> rootMotions;
    std::vector<std::string> toolMaterials, toolObstacles;
    std::vector<SModelPackToolBlit> toolBlits;
    std::vector<uint8_t> gameData;
};

// The model file of the description. False with the fault in *error (a bone
// parent that is not an earlier bone, a name that is no bone, a vertex bone
// index past the bindings, an index past the vertices, ...).
bool ModelPackBuild(const SModelPackDesc& desc, std::vector<uint8_t>* image, std::string* error);

// Reads a description (docs/model-pack.md). False with "line N: ..." in
// *error.
bool ModelPackParse(const std::string& text, SModelPackDesc* desc, std::string* error);

// The description as glTF 2.0 binary (glb): nodes for the bones, skinned
// meshes (full index lists) with their inverse bind matrices and weights
// (as stored: bytes / 255), one animation per clip with its keys as given
// and the rest value as the one key of a kind without keys.
bool ModelPackWriteGlb(const SModelPackDesc& desc, std::vector<uint8_t>* out, std::string* error);
// The same into a file: glb for a name ending ".glb", else glTF with its
// buffer beside it.
bool ModelPackWriteGltfFile(const SModelPackDesc& desc, const std::string& path, std::string* error);

// The byte a weight is stored as.
uint8_t ModelPackWeightByte(float weight);

// The rest world matrix of every bone (row-vector form, translation in row
// 3: a bone's is its local matrix times its parent's), the inverse of which
// the skeleton stores. False when a parent is not an earlier bone.
bool ModelPackRestWorld(const SModelPackSkeleton& skeleton, std::vector<Matrix>* world);

// The version a description writes a chunk at: that of its last
// chunk-version entry, else the current one.
uint32_t ModelPackChunkVersion(const SModelPackDesc& desc, uint32_t fourcc);

// The model file of the description at older chunk versions: "all-0" with
// every chunk it writes at version 0, then "<FOURCC>-<V>" with that chunk at
// version V and the others as the description says, for every older V that
// names a converter and the version before it.
struct SModelPackVariant {
    std::string name;
    std::vector<uint8_t> image;
};
bool ModelPackBuildOldVersions(const SModelPackDesc& desc, std::vector<SModelPackVariant>* variants,
                               std::string* error);

// ModelPack <description> <out.modl> [--gltf <out.gltf|out.glb>]
// ModelPack <description> <folder> --old-versions
int ModelPackToolRun(int argc, char** argv);
