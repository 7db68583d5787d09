/*
 * Describes the stored records of a model file as packed C++ structs, so that code can point at
 * chunk bytes and read fields without a parse step. Control starts at the filter table:
 * ModelFileApplyFilters lifts older chunks to the versions named here, and after that a chunk's
 * bytes fit the root record that ModelFileChunks pairs with its fourcc. From a root record, data
 * is reached through pack arrays and pack pointers, while many links between records are plain
 * indices or tokens. The static_asserts tie the structs to the file layout, so changing a field
 * means changing the type definition, the version and the converters with it.
 */
#pragma once
// Model files: pack files of type "MODL" whose chunks hold one model, a part
// of a model, a skeleton or an animation bank. The records below are the
// current version of every chunk in their stored byte-packed layout
// (docs/pack-files.md, docs/model-files.md): pointers are self-relative
// 32-bit offsets resolved on access, so a locked chunk is read in place.
//
// Field names are those of the type definitions, with two exceptions that C++
// cannot spell: ModelMaterialTexTransform holds two fields both named "rotate"
// (the second is `rotate2` here), and the kit records' "ExtendedData.Type" and
// "ExtendedData.Object" are `ExtendedDataType` and `ExtendedDataObject` (as in
// the kit's own types, which the kit records are).
//
// Field types: byte uint8_t, word uint16_t (half floats too), dword uint32_t
// (Token32 when it holds a 32-bit token), qword uint64_t (Token64 for tokens),
// floatN float[N]; file names, file references and wide strings point to
// UTF-16 text, `char *` fields to 8-bit text.

#include "Kits/Anim/Anim.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"
#include "Services/Token/Token.h"

#include <cstddef>
#include <cstdint>

// The fixed uint32_t base gives these constants the same type width as the fourcc and version
// fields of ModelFileChunkInfo, so they compare without a cast. The enum is unscoped, which is why
// each name carries a prefix. PackFourcc has to be usable in a constant expression for this to
// compile.
enum : uint32_t {
    MODEL_FILE_TYPE = PackFourcc('M', 'O', 'D', 'L'),

    // This has the same four characters as MODEL_FILE_TYPE and therefore the same value. One
    // identifies the pack file and the other a chunk inside it, so which one is meant depends on
    // where the number was read from.
    MODEL_FILE_CHUNK_MODL = PackFourcc('M', 'O', 'D', 'L'),
    MODEL_FILE_CHUNK_ANIM = PackFourcc('A', 'N', 'I', 'M'),
    MODEL_FILE_CHUNK_COLL = PackFourcc('C', 'O', 'L', 'L'),
    MODEL_FILE_CHUNK_TOOL = PackFourcc('T', 'O', 'O', 'L'),
    MODEL_FILE_CHUNK_ROOT = PackFourcc('R', 'O', 'O', 'T'),
    MODEL_FILE_CHUNK_GAME = PackFourcc('G', 'A', 'M', 'E'),
    MODEL_FILE_CHUNK_SKEL = PackFourcc('S', 'K', 'E', 'L'),
    MODEL_FILE_CHUNK_PRPS = PackFourcc('P', 'R', 'P', 'S'),
    MODEL_FILE_CHUNK_GEOM = PackFourcc('G', 'E', 'O', 'M'),
    MODEL_FILE_CHUNK_GR2S = PackFourcc('G', 'R', '2', 'S'),
    MODEL_FILE_CHUNK_ICON = PackFourcc('I', 'C', 'O', 'N'),

    // Current versions; a chunk's version count is its current version + 1.
    MODEL_FILE_VERSION_MODL = 65,
    // As the current version plus one gives the version count, ANIM at 24 has 25 versions,
    // numbered 0 to 24. Raising the number without adding the matching table entry and converter
    // leaves the two out of step.
    MODEL_FILE_VERSION_ANIM = 24,
    // The collision records carry the suffix V10 while the chunk version is 4. The suffix is part
    // of the type name and must not be used to work out the chunk version.
    MODEL_FILE_VERSION_COLL = 4,
    MODEL_FILE_VERSION_TOOL = 14,
    MODEL_FILE_VERSION_ROOT = 1,
    // Version 0 is a real version and not a mark for "no version": by the count rule above, GAME
    // has one version.
    MODEL_FILE_VERSION_GAME = 0,
    MODEL_FILE_VERSION_SKEL = 1,
    MODEL_FILE_VERSION_PRPS = 0,
    MODEL_FILE_VERSION_GEOM = 1,
    // Here the V4 suffix of ModelFileGr2sV4 does match the chunk version, unlike the suffix of the
    // collision records.
    MODEL_FILE_VERSION_GR2S = 4,
    MODEL_FILE_VERSION_ICON = 0,

    // Entries of the model filter table ("GR2S" and "ICON" are not in it).
    MODEL_FILE_FILTER_COUNT = 9,

    // ModelGr2DataV4 flags: the bytes are a u32 size and compressed data.
    MODEL_GR2_FLAG_COMPRESSED = 1u << 0,
};

// The kit's model, skeleton, bone, transform and mesh binding are the stored
// "SKEL" records field for field (Kits/Anim/Anim.h): a checked record is used
// as the kit's data in place.
using ModelGrannyModel = Granny::Model;
using ModelGrannySkeleton = Granny::Skeleton;
using ModelBoneData = Granny::Bone;
using ModelTransformData = Granny::Transform;
using ModelMeshBindingData = Granny::MeshBinding;

#pragma pack(push, 1)

// The forward declarations let a root record name its children before they are defined, which
// works because pack arrays and pack pointers have a fixed size whatever they refer to. A record
// held by value still has to be defined first: PackVertexType comes before ModelClothData, and
// ModelMeshVertexData before ModelMeshGeometry.
struct ModelFileData;
struct ModelPermutationData;
struct ModelMaterialData;
struct ModelTextureData;
struct ModelConstantData;
struct ModelMatConstLink;
struct ModelUVTransLink;
struct ModelMaterialTexTransform;
struct ModelCloudData;
struct ModelParticleCloud;
struct ModelParticleEmitter;
struct ModelParticleCurve;
struct ModelParticleFlipbook;
struct ModelMatrix43;
struct ModelObstacleData;
struct ModelStreakData;
struct ModelStreak;
struct ModelStreakAnchor;
struct ModelLightData;
struct ModelEffectLight;
struct ModelWindData;
struct ModelEffectWind;
struct ModelClothData;
struct ModelClothMeshGroup;
struct ModelClothBoneWeight;
struct ModelClothGroupBinding;
struct ModelClothSoftLock;
struct ModelClothConstraint;
struct ModelLightningData;
struct ModelLightningSystem;
struct ModelLightningBolt;
struct ModelLightningNode;
struct ModelSoftBodyData;
struct ModelBoneOffsetData;
struct ModelBoundingSphere;
struct ModelFileGeometry;
struct ModelMeshData;
struct ModelMeshMorphTarget;
struct ModelMeshMorphVert;
struct GrBoundData;
struct ModelMeshGeometry;
struct ModelMeshVertexData;
struct ModelMeshIndexData;
struct ModelFileSkeleton;
struct ModelSkeletonData;
struct ModelSkeletonOverrides;
struct ModelBoneConstraint;
struct ModelBoneConstraintLink;
struct ModelTrackMask;
struct ModelFileAnimation;
struct ModelFileAnimationBank;
struct ModelAnimationData;
struct ModelAnimationLod;
struct ModelCompoundAnimationData;
struct ModelAnimationImportData;
struct ModelAnimationImportSequence;
struct ModelVisTrackData;
struct ModelUVAnimation;
struct ModelTrackTypeData;
struct ModelCloudAnim;
struct ModelMatConstAnim;
struct ModelLightAnimation;
struct ModelAnimPropertyData;
struct ModelTokenMapAnim;
struct ModelBoneConstraintAnim;
struct ModelStreakAnim;
struct ModelAnchorAnim;
struct ModelLightningAnim;
struct ModelWindAnimation;
struct ModelFileProperties;
struct ModelFixedOffsetData;
struct ModelPropertyData;
struct ModelFileTool;
struct ModelToolCloud;
struct ModelToolBlitTexture;
struct ModelToolStreak;
struct ModelToolLightning;
struct ModelToolAnimation;
struct ModelSequenceCompressionInfo;
struct ModelFileRootMotion;
struct ModelRootMotion;
struct ModelFileGame;
struct ModelFileIcon;
struct ModelFileCollisionV10;
struct ModelCollisionAnimationV10;
struct ModelCollisionAnimatedObjectV10;
struct ModelCollisionKeyFrameV10;
struct ModelCollisionMeshV10;
struct ModelCollisionBoxV10;
struct ModelCollisionSphereV10;
struct ModelCollisionCapsuleV10;
struct ModelCollisionSurfaceV10;
struct ModelFileGr2sV4;
struct ModelGr2DataV4;


// Custom inline records (kind 29 in their definitions).
struct PackVertexType {
    // The format decides how the bytes in `vertices` are cut into vertices, so the two fields must
    // change together. Replacing the format alone would make the same bytes decode with a wrong
    // stride.
    uint32_t fvf;                              // renderer vertex format
    // The elements are bytes, so the array's count is a byte count and not a vertex count. With a
    // 32-byte format, 100 vertices give a count of 3200, and the number of vertices is 3200 / 32.
    NPackFile::TPackArray<uint8_t> vertices;   // vertex count x the format's size
};
// Kit blobs: the root record at the first byte, offsets inside relative.
struct PackGrannyAnimationType {
    // The blob is typed as plain bytes, so the record layout says nothing about its inner
    // structure. Code that moves it has to move it as one block, since the offsets inside are
    // relative.
    NPackFile::TPackArray<uint8_t> animation;
};
struct PackGrannyTrackMaskType {
    // Same shape as the animation blob but a distinct type, which keeps a track mask from being
    // passed where an animation is expected.
    NPackFile::TPackArray<uint8_t> trackMask;
};
// Header {0, bone count n, offset of n u16 mirror bones, offset of n u8
// flags}, offsets from the blob's start, then the two arrays.
struct PackGrannyMirrorSpecType {
    // Bone count n also fixes the length of both trailing arrays. For n = 3 the mirror bones take
    // 6 bytes and the flags 3. As the offsets count from the start of the blob, the blob can be
    // placed anywhere without adjusting them.
    NPackFile::TPackArray<uint8_t> mirrorSpec;
};

// Chunk "MODL": effect data and materials. Permutations are sorted by token.
struct ModelFileData {
    // The order by token is a rule for writers too: a permutation added at the end without sorting
    // would break a lookup that relies on the order, such as a binary search.
    NPackFile::TPackArray<ModelPermutationData> permutations;
    NPackFile::TPackPtr<ModelCloudData> cloudData;
    // Clouds and cloth name obstacles by number through their obstacleIndices lists. Removing or
    // reordering obstacles therefore means renumbering those lists as well.
    NPackFile::TPackArray<ModelObstacleData> obstacles;
    // Streaks, lights, wind, clouds, lightning and the bounding sphere hang off 4-byte pointers,
    // unlike the 8-byte arrays around them. Check such a pointer before following it, because a
    // model need not have that kind of data.
    NPackFile::TPackPtr<ModelStreakData> streakData;
    NPackFile::TPackPtr<ModelLightData> lightData;
    NPackFile::TPackArray<ModelClothData> clothData;
    NPackFile::TPackPtr<ModelWindData> windData;
    // Names and offsets are held in two arrays, each with its own count. Nothing in the layout
    // forces the counts to agree, so code that walks them side by side has to bound the loop by
    // both.
    NPackFile::TPackArray<Token64> actionOffsetNames;
    NPackFile::TPackArray<float[3]> actionOffsets;
    // Stored inline, so these 8 bytes are present in the record whether or not the model makes use
    // of them. They take bytes 56 to 63, which puts soundScript at 64.
    float lodOverride[2];
    NPackFile::TPackPtr<const char16_t> soundScript;
    NPackFile::TPackPtr<ModelLightningData> lightningData;
    NPackFile::TPackArray<ModelSoftBodyData> softBodyData;
    NPackFile::TPackArray<ModelBoneOffsetData> boneOffsetData;
    NPackFile::TPackPtr<ModelBoundingSphere> boundingSphere;
};
struct ModelPermutationData {
    Token64 token;
    // An array of pointers, so its stride is 4 bytes and not the 65 of a material. Each element is
    // relative to its own address: copying the raw 4 bytes to another place makes them point
    // somewhere else.
    NPackFile::TPackArray<NPackFile::TPackPtr<ModelMaterialData>> materials;
};
struct ModelMaterialData {
    Token64 token;
    // A numeric id kept apart from the material's place in the list. ModelMatConstAnim in the
    // animation chunk carries a materialId of the same type, so the link does not depend on the
    // order of materials.
    uint32_t materialId;
    NPackFile::TPackPtr<const char16_t> filename;
    uint32_t materialFlags;
    uint32_t sortOrder;
    NPackFile::TPackArray<ModelTextureData> textures;
    // The constants are found by their 32-bit name, and the links below repeat that kind of name
    // in constantToken. Renaming a constant means updating both lists, and animation records that
    // use the same token.
    NPackFile::TPackArray<ModelConstantData> constants;
    NPackFile::TPackArray<ModelMatConstLink> matConstLinks;
    NPackFile::TPackArray<ModelUVTransLink> uvTransLinks;
    NPackFile::TPackArray<ModelMaterialTexTransform> texTransforms;
    // A single byte at the end makes the record 65 bytes long. There is no tail padding under pack
    // 1, so whatever the file stores next may begin at an odd address.
    uint8_t texCoordCount;
};
struct ModelTextureData {
    // Textures lie inline at a stride of 29 bytes. The second one starts at byte 29 and its token
    // at 29 + 8 = 37, so 64-bit fields can be unaligned. Read them by value through the packed
    // struct and do not form a plain uint64_t pointer to them.
    NPackFile::TPackPtr<const char16_t> filename;
    uint32_t textureFlags;
    Token64 token;
    // The same 64-bit id appears in ModelToolBlitTexture, where it stands beside a file name. That
    // record is in the "TOOL" chunk, so the pair is matched by value and not by pointer.
    Token64 blitId;
    uint32_t uvAnimId;
    uint8_t uvPSInputIndex;
};
struct ModelConstantData {
    // This is a 32-bit token, unlike the 64-bit tokens of materials and textures. The two widths
    // are not interchangeable, and widening this one would shift `value` away from offset 4.
    Token32 name;
    float value[4];
    uint32_t constantFlags;
};
struct ModelMatConstLink {
    // Joins a 64-bit link token to a 32-bit constant name. ModelTokenMapAnim also has a linkToken
    // of this type, so an animation can refer to the link without knowing the material's constant.
    Token64 linkToken;
    Token32 constantToken;
};
struct ModelUVTransLink {
    // Similar to ModelMatConstLink, but the far side is a UV animation id plus a type byte. The
    // trailing byte makes the stride 13, so the link token of the second entry begins at byte 13.
    Token64 linkToken;
    uint32_t uvAnimId;
    uint8_t type;
};
struct ModelMaterialTexTransform {
    // The three byte fields after the flags put `count` at 7 and the first float at 9, so the
    // floats in this record are at odd offsets. Inserting natural alignment would move all of them
    // and fail the offset checks.
    uint32_t flags;
    uint8_t uvIndex;
    uint8_t columns;
    uint8_t rows;
    // Sixteen bits are enough for the largest grid the two byte fields can describe: 255 columns
    // by 255 rows is 65025 cells, below the limit of 65535.
    uint16_t count;
    float fps;
    float scroll[2];
    float scrollFreq[2];
    float scale[2];
    float scaleFreq[2];
    float rotate;
    float rotate2;
};

// Particle clouds.
struct ModelCloudData {
    // Clouds and emitters are separate tables, joined by the emitterIndices of each cloud. The
    // layout lets two clouds list the same emitter, so an edit to one emitter may affect more than
    // one cloud.
    NPackFile::TPackArray<ModelParticleCloud> clouds;
    NPackFile::TPackArray<ModelParticleEmitter> emitters;
};
struct ModelParticleCloud {
    float acceleration[3];
    Token64 bone;
    float drag;
    // These are positions in a table and not pointers, so they stay valid when the chunk is moved
    // but go stale when emitters are inserted or removed. Check them against the emitter count
    // before use.
    NPackFile::TPackArray<uint32_t> emitterIndices;
    // The vertex format is recorded here without any vertex bytes, unlike PackVertexType. It
    // describes vertices that are made at run time and does not size anything in this record.
    uint32_t fvf;
    uint32_t flags;
    uint32_t materialIndex;
    NPackFile::TPackArray<uint32_t> obstacleIndices;
    float velocity[3];
};
struct ModelParticleEmitter {
    // Arrays of pairs are stored row by row, so the two floats of one pair are adjacent. Element
    // [2][1] is float number 2 * 2 + 1 = 5, at byte 20. Swapping the dimensions would keep the
    // size at 32 bytes and pass the asserts, yet change what each index reads.
    float acceleration[4][2];
    float accelerationDistRange[2];
    float accelerationDistSpeed[2];
    uint32_t affinity;
    float alignmentDir[3];
    Token64 bone;
    // Emitter colours are four floats, whereas streak anchors use a 32-bit value and lights use
    // three bytes. A value cannot be copied between those records without converting it.
    float colorBegin[4];
    float colorEnd[4];
    float colorPeriod;
    float colorFalloff[2];
    float drag;
    uint32_t emitterFlags;
    float offset;
    // Both a pointer to a curve and a preset number are stored, and scaleCurve below follows the
    // same pattern. Keep the two together when copying an emitter, and remember that the pointer
    // is relative to its own position.
    NPackFile::TPackPtr<ModelParticleCurve> opacityCurve;
    uint32_t opacityCurvePreset;
    uint32_t flags;
    NPackFile::TPackPtr<ModelParticleFlipbook> flipbook;
    float lifetime[2];
    float rotationChange[2];
    float rotationDrag;
    float rotationInitial[2];
    float scaleChange[2][2];
    float scaleInitial[2][2];
    NPackFile::TPackPtr<ModelParticleCurve> scaleCurve;
    uint32_t scaleCurvePreset;
    float velocity[4][2];
    float velocityDistRange[2];
    float velocityDistSpeed[2];
    float velocityInherit[2];
    float spawnGroupSize[2];
    float spawnPeriod;
    float spawnProbability;
    float spawnRadius[2];
    float spawnWindEmit[2];
    float spawnWindSpeed[2];
    float texCoordRect[4];
    NPackFile::TPackPtr<ModelMatrix43> transform;
    // Three single bytes close the record at offsets 328 to 330, giving a stride of 331. The
    // second emitter in the table thus begins at an odd offset from the first, and its floats are
    // unaligned.
    uint8_t windInfluence;
    uint8_t alignmentType;
    uint8_t spawnShape;
};
struct ModelParticleCurve {
    // The one-byte type puts the key array at offset 1. The keys themselves are pairs of floats,
    // so ten keys take 80 bytes outside this record.
    uint8_t curveType;
    NPackFile::TPackArray<float[2]> keys;
};
struct ModelParticleFlipbook {
    // The order here is columns, count, fps, rows, start, which differs from the columns, rows,
    // count order of ModelMaterialTexTransform. Assign by field name, because positional
    // initialisers copied from the other record would fill the wrong fields without a compile
    // error.
    uint8_t columns;
    // One byte limits the count to 255, so a 16 by 16 sheet with 256 cells cannot have all of them
    // counted. ModelMaterialTexTransform uses 16 bits for its count and does not have this limit.
    uint8_t count;
    float fps;
    uint8_t rows;
    uint8_t start;
};
struct ModelMatrix43 {
    // Three groups of four floats, 48 bytes, with no fourth row stored. Code that needs a 4x4
    // matrix has to supply the missing row itself.
    float x[4];
    float y[4];
    float z[4];
};

// Obstacles.
struct ModelObstacleData {
    // The length, width, height and radius fields are all stored for each obstacle whatever its
    // type, so the record has one fixed size of 46 bytes. Branch on `type` before relying on a
    // particular dimension.
    uint32_t affinity;
    Token64 bone;
    uint8_t type;
    uint8_t response;
    uint32_t flags;
    float dragCoef;
    float gravityCoef;
    float length;
    float width;
    float height;
    float radius;
    NPackFile::TPackPtr<ModelMatrix43> transform;
};

// Streaks.
struct ModelStreakData {
    // Works like the cloud tables: a streak lists its anchors by number in anchorIndices, so the
    // order of `anchors` matters. The order in which a streak lists them is separate from the
    // order of this table.
    NPackFile::TPackArray<ModelStreak> streaks;
    NPackFile::TPackArray<ModelStreakAnchor> anchors;
};
struct ModelStreak {
    float acceleration[3];
    float velocity[3];
    NPackFile::TPackArray<uint32_t> anchorIndices;
    Token64 bone;
    uint32_t flags;
    float jitter;
    uint32_t materialIndex;
    float noise;
    float spawnDist;
    float texScale;
    float wind;
};
struct ModelStreakAnchor {
    Token64 bone;
    // The start and end colours are stored as whole 32-bit values. Swapping byte order treats each
    // as one dword, which is different from swapping the bytes of a float colour.
    uint32_t colorStart;
    uint32_t colorEnd;
    float falloff;
    float lifetime;
    uint32_t flags;
    float texV;
};

// Effect lights and wind.
struct ModelLightData {
    NPackFile::TPackArray<ModelEffectLight> effectLights;
};
struct ModelEffectLight {
    Token64 bone;
    // Three bytes without a fourth for alpha or padding, so farDistance starts at 8 + 3 = 11.
    // Widening the colour to four bytes would move the three floats behind it.
    uint8_t color[3];
    // The far distance comes before the near one, with the intensity in between. ModelEffectWind
    // has the same order, so fill both records by name and not by position.
    float farDistance;
    float intensity;
    float nearDistance;
};
struct ModelWindData {
    NPackFile::TPackArray<ModelEffectWind> effectWind;
};
struct ModelEffectWind {
    // Without the colour bytes of ModelEffectLight the record is 20 bytes, and its floats start at
    // 8. The two records share field names but cannot be read through one another.
    Token64 bone;
    float farDistance;
    float intensity;
    float nearDistance;
};

// Cloth. Constraint distances are half floats; both constraint lists are
// sorted by relationship, welds (GR_CLOTH_CONSTRAINT_RELATIONSHIP_WELD of
// Engine/Gr/GrCloth.h) last.
struct ModelClothData {
    // The 32-bit material index is the first of eight 4-byte values, which is why the inline mesh
    // starts at offset 32.
    uint32_t materialIndex;
    float drag;
    float gravity;
    float compressibility;
    float slack;
    float stretchiness;
    float weight;
    float wind;
    // Held by value, so the format and the byte array are part of this record. No vertex count is
    // stored for the full mesh: it has to be worked out from the byte count and the size of the
    // format.
    PackVertexType mesh;
    // Sixteen-bit indices can address vertices 0 to 65535. The soft locks and constraints also use
    // 16-bit vertex numbers, so a cloth mesh cannot grow past that without a new layout.
    NPackFile::TPackArray<uint16_t> indices;
    NPackFile::TPackArray<ModelClothMeshGroup> groups;
    NPackFile::TPackArray<ModelClothGroupBinding> groupBindings;
    NPackFile::TPackArray<ModelClothSoftLock> softLocks;
    // Because the welds are last, one pass can handle the other constraints and stop at the first
    // weld. A constraint added at the end must therefore be sorted into place, and the lod1 list
    // has to follow the same rule.
    NPackFile::TPackArray<ModelClothConstraint> lod0Constraints;
    NPackFile::TPackArray<ModelClothConstraint> lod1Constraints;
    NPackFile::TPackArray<uint16_t> lod1Indices;
    // One element is three floats, while barycentricIndices has single 16-bit numbers, so their
    // counts are in different units. Compare them only after allowing for how many indices belong
    // to one coordinate.
    NPackFile::TPackArray<float[3]> barycentricCoords;
    NPackFile::TPackArray<uint16_t> barycentricIndices;
    NPackFile::TPackArray<uint32_t> obstacleIndices;
    // This 2-byte field shifts everything after it off the 4-byte grid: the next array starts at
    // 126. The second 2-byte field, lod1VertexCount at 150, brings the offset back to 152.
    uint16_t lockCount;
    // The normals, tangents and bitangents are three separate arrays of 32-bit values, each with
    // its own count. A change to the locked vertices has to be carried through all three.
    NPackFile::TPackArray<uint32_t> lockedNormals;
    NPackFile::TPackArray<uint32_t> lockedTanegents;
    NPackFile::TPackArray<uint32_t> lockedBitangents;
    uint16_t lod1VertexCount;
    uint8_t flags;
    uint8_t rigidness;
    float translateWeight;
    Token64 visBone;
};
struct ModelClothMeshGroup {
    // A group is just a list of weights, so its size varies while its record stays at 8 bytes. An
    // empty list is a valid layout and has to be handled before dividing by a weight total.
    NPackFile::TPackArray<ModelClothBoneWeight> weights;
};
struct ModelClothBoneWeight {
    // The bone is named by token and not by index, so the weight does not depend on bone order in
    // the skeleton. The weight is one byte, from 0 to 255, and has to be scaled before it is used
    // as a fraction.
    Token64 token;
    uint8_t weight;
};
struct ModelClothGroupBinding {
    // The token and the 8-bit text name are both stored. Changing the name does not update the
    // token, so keep them in step.
    Token64 strippedToken;
    NPackFile::TPackPtr<const char> boneName;
    float OBBMin[3];
    float OBBMax[3];
};
struct ModelClothSoftLock {
    // The weight byte comes first, so vertIndex is at offset 1 and the stride is 3. The second
    // lock starts at byte 3 and its vertex index at byte 4.
    uint8_t weight;
    uint16_t vertIndex;
};
struct ModelClothConstraint {
    // The bits are a half float and not an integer: a distance of 1.0 is stored as 0x3C00, which
    // reads as 15360 if taken as a number. Convert it before any arithmetic. The largest finite
    // value is 65504.
    uint16_t distance;
    uint16_t relationship;
    uint16_t vertIndexA;
    uint16_t vertIndexB;
};

// Lightning.
struct ModelLightningData {
    // The three tables form a chain: a system lists bolts, a bolt lists nodes, and a node lists
    // child nodes. The links are numbers into these tables, so removing an entry affects the lists
    // one level up, and for nodes also the lists of other nodes.
    NPackFile::TPackArray<ModelLightningSystem> systems;
    NPackFile::TPackArray<ModelLightningBolt> bolts;
    NPackFile::TPackArray<ModelLightningNode> nodes;
};
struct ModelLightningSystem {
    Token64 bone;
    // Lightning uses 16-bit indices, unlike the 32-bit lists of clouds and streaks. A helper
    // written for one list type cannot be pointed at the other, and entries past 65535 cannot be
    // named.
    NPackFile::TPackArray<uint16_t> boltIndices;
    uint32_t flags;
    uint32_t fvf;
    uint32_t materialIndex;
};
struct ModelLightningBolt {
    Token64 bone;
    NPackFile::TPackArray<uint16_t> nodeIndices;
    uint32_t colorBegin[3];
    uint32_t colorEnd[3];
    float colorPeriod;
    float colorFalloff[2];
    uint32_t flags;
    NPackFile::TPackPtr<ModelParticleFlipbook> flipbook;
    float fps;
    float frequency;
    // The maximum is stored before the minimum. Initialising the pair by position in the usual
    // order would swap them.
    uint32_t groupMax;
    uint32_t groupMin;
    float probability;
    float lifetime[2];
    // A 2-byte count in the middle of 4-byte fields puts `opacity` at 90 instead of 92. The single
    // bytes further on shift later floats again, so no fixed alignment can be assumed in this
    // record.
    uint16_t numSegments;
    float opacity[2];
    uint8_t opacityPreset;
    float texOffset;
    float texRange[2];
    float texScale;
    float texSpeed;
    uint8_t thicknessPreset;
    float thicknessRange[2];
    uint8_t type;
    float variance;
    uint8_t variancePreset;
    float noise;
};
struct ModelLightningNode {
    Token64 bone;
    // Children are indices of other nodes. The record does not itself rule out a node being listed
    // twice or a loop, so a recursive walk should have its own limit.
    NPackFile::TPackArray<uint16_t> childrenIndices;
    uint32_t flags;
    float probability;
    float radius[2];
    uint8_t shape;
    float updatePos;
};

// Soft bodies, bone offsets and the bounding sphere.
struct ModelSoftBodyData {
    // The vertex format and bytes are stored as two plain fields with the same 12-byte shape as
    // PackVertexType, but not as that type. Code that handles PackVertexType by its type does not
    // reach these vertices.
    uint32_t materialIndex;
    uint32_t flags;
    uint32_t vertexFvf;
    NPackFile::TPackArray<uint8_t> vertBytes;
    NPackFile::TPackArray<uint16_t> indices;
    NPackFile::TPackArray<Token64> bones;
};
struct ModelBoneOffsetData {
    // Translation, rotation and a 3x4 inverse offset are stored next to each other: 8 + 12 + 16 +
    // 48 = 84 bytes. Nothing recomputes one from another on load of the bytes, so an edit has to
    // update the related values together.
    Token64 bone;
    float translation[3];
    float rotation[4];
    float boneInverseOffset[3][4];
};
struct ModelBoundingSphere {
    // Centre and radius are packed as four consecutive floats. An animation carries its own centre
    // and radius in ModelAnimationData, so this sphere is not the place to look for animated
    // bounds.
    float center[3];
    float radius;
};

// Chunk "GEOM": meshes.
struct ModelFileGeometry {
    // An array of pointers, so a mesh's place in the list is found with a 4-byte stride and one
    // more step to the 88-byte record. Reordering the elements means recomputing their offsets,
    // since each is relative to its own address.
    NPackFile::TPackArray<NPackFile::TPackPtr<ModelMeshData>> meshes;
};
struct ModelMeshData {
    Token64 visBone;
    NPackFile::TPackArray<ModelMeshMorphTarget> morphTargets;
    uint32_t flags;
    NPackFile::TPackArray<uint32_t> seamVertIndices;
    Token64 meshName;
    // The corners of the box are inline, so the overall extent can be read without following a
    // pointer. The `bounds` array below is a separate, finer set of volumes with its own count.
    float minBound[3];
    float maxBound[3];
    NPackFile::TPackArray<GrBoundData> bounds;
    // The index and the text name are independent fields. The name is 8-bit text, while material
    // file names in ModelMaterialData are UTF-16, so the two cannot be compared directly.
    uint32_t materialIndex;
    NPackFile::TPackPtr<const char> materialName;
    // Tokens and not bone numbers, because the skeleton is in another chunk or even another file.
    // They have to be looked up in the skeleton in use, and a lookup may fail if that skeleton
    // lacks the bone.
    NPackFile::TPackArray<Token64> boneBindings;
    // Vertices and indices are behind a pointer, so names, bounds and flags can be read without
    // touching the large data.
    NPackFile::TPackPtr<ModelMeshGeometry> geometry;
};
struct ModelMeshMorphTarget {
    // Position and normal changes are separate lists with their own counts. Entry i of one need
    // not concern the same vertex as entry i of the other, so match them through `index`.
    NPackFile::TPackArray<ModelMeshMorphVert> positions;
    NPackFile::TPackArray<ModelMeshMorphVert> normals;
    Token64 mesh;
};
struct ModelMeshMorphVert {
    // The index makes the list sparse: vertices that do not change need no entry. Ten changed
    // vertices take 10 * 14 = 140 bytes. The vector starts at offset 2, so its floats are not
    // 4-byte aligned in general.
    uint16_t index;
    float vector[3];
};
struct GrBoundData {
    // The box and the sphere share one centre, so a cheap sphere test can come first and the box
    // test can reuse the same centre.
    float center[3];
    float boxExtent[3];
    float sphereRadius;
};
struct ModelMeshVertexData {
    // The count is stored as well as the vertex bytes, so the two must agree: the byte count
    // should be vertexCount times the size of the format. For 100 vertices of 32 bytes that is
    // 3200. A count of zero must be handled before dividing to get the stride.
    uint32_t vertexCount;
    PackVertexType mesh;
};
struct ModelMeshIndexData {
    // Wrapping the index array in a record lets the main indices and the elements of `lods` have
    // one type, so the same code can draw either.
    NPackFile::TPackArray<uint16_t> indices;
};
struct ModelMeshGeometry {
    // The lods hold index lists and no vertices, so they draw from this one vertex block.
    // Reordering the vertices means rewriting the main indices and those of all lods, plus seam
    // and morph indices that name the same vertices.
    ModelMeshVertexData verts;
    ModelMeshIndexData indices;
    NPackFile::TPackArray<ModelMeshIndexData> lods;
    NPackFile::TPackArray<uint32_t> transforms;
};

// Chunk "SKEL": the skeleton or the name of the file that holds it.
struct ModelFileSkeleton {
    // Three pointers of 4 bytes each. Test the skeleton data and the file reference before use, as
    // the chunk may hold a name in place of the skeleton.
    NPackFile::TPackPtr<ModelSkeletonData> skeletonData;
    NPackFile::TPackPtr<const char16_t> fileReference;
    NPackFile::TPackPtr<ModelSkeletonOverrides> overrides;
};
struct ModelSkeletonData {
    // Leads straight to the kit's own structure in the chunk bytes. That works because the sizes
    // and offsets of the kit types are checked further down.
    NPackFile::TPackPtr<ModelGrannyModel> grannyModel;
    NPackFile::TPackArray<ModelBoneConstraint> boneConstraints;
    // Flags are in an array of their own and not in the bone records, since those have the kit's
    // fixed layout. The entries are matched to bones by position, so the count has to be checked
    // against the number of bones.
    NPackFile::TPackArray<uint32_t> boneFlags;
    PackGrannyMirrorSpecType mirrorSpec;
    NPackFile::TPackArray<uint32_t> emitterBones;
    NPackFile::TPackArray<ModelTrackMask> trackMasks;
};
struct ModelSkeletonOverrides {
    // Overrides can replace constraints but not bones, flags or masks, as the record holds nothing
    // else. The constraints have the same type as those of the skeleton and carry a token to match
    // them by.
    NPackFile::TPackArray<ModelBoneConstraint> boneConstraints;
};
struct ModelBoneConstraint {
    // After the common settings come four limits with one pattern: a pair of floats, a strength
    // and a type byte, 13 bytes each. The `links` array stands between the inner and outer
    // distance limits, so the four groups cannot be addressed as one array.
    Token64 token;
    uint16_t flags;
    float twistOffset;
    float animBlend;
    float drag;
    float ellipseRatio;
    float gravity;
    float collisionRadius;
    float wind;
    float angle[2];
    float angleStrength;
    uint8_t angleType;
    float distanceInner[2];
    float distanceInnerStrength;
    uint8_t distanceInnerType;
    NPackFile::TPackArray<ModelBoneConstraintLink> links;
    float distanceOuter[2];
    float distanceOuterStrength;
    uint8_t distanceOuterType;
    float twist[2];
    float twistStrength;
    uint8_t twistType;
};
struct ModelBoneConstraintLink {
    // The token comes last in this record, at offset 16, while many other records begin with
    // theirs. Code that reads a token from the first 8 bytes of a record does not work here.
    float angle;
    float azimuth;
    float distance[2];
    Token64 token;
};
struct ModelTrackMask {
    // The mask blob is first and the token second, at offset 8. A search by token therefore has to
    // compare at that offset in every 16-byte entry.
    PackGrannyTrackMaskType data;
    Token64 token;
};

// Chunk "ANIM": the animation bank.
struct ModelFileAnimation {
    // The bank is behind a pointer while the blob beside it is inline. This blob is separate from
    // the `data` blobs that the animations of the bank hold.
    NPackFile::TPackPtr<ModelFileAnimationBank> bank;
    PackGrannyAnimationType anim;
};
struct ModelFileAnimationBank {
    // Animations are reached through pointers, compound animations lie inline. The first array has
    // a stride of 4 bytes and the second one of 32.
    NPackFile::TPackArray<NPackFile::TPackPtr<ModelAnimationData>> animations;
    NPackFile::TPackArray<ModelCompoundAnimationData> compoundAnimations;
    // Fallbacks are tokens and not pointers, so finding the animation behind one takes a lookup
    // that may fail.
    NPackFile::TPackArray<Token64> fallbacks;
    NPackFile::TPackArray<ModelAnimationImportData> imports;
};
struct ModelAnimationData {
    Token64 token;
    PackGrannyAnimationType data;
    // A second animation blob and a file name sit behind this pointer, apart from the main `data`.
    // Code that looks for the full animation has to consider the file name there as well.
    NPackFile::TPackPtr<ModelAnimationLod> animLod;
    float moveSpeed;
    NPackFile::TPackArray<ModelVisTrackData> visTrackData;
    NPackFile::TPackArray<ModelUVAnimation> uvAnimData;
    NPackFile::TPackArray<ModelCloudAnim> cloudAnim;
    NPackFile::TPackArray<ModelMatConstAnim> matConstAnim;
    // The track groups are 16-bit numbers here but 32-bit in ModelTrackTypeData, so widen them
    // before comparing.
    NPackFile::TPackArray<uint16_t> morphTrackGroups;
    // Times and tokens are parallel arrays with separate counts. Sorting or removing triggers has
    // to be done in both at once, and a loop should stop at the smaller count.
    NPackFile::TPackArray<float> triggerTimes;
    NPackFile::TPackArray<Token64> triggerTokens;
    NPackFile::TPackArray<ModelLightAnimation> lightAnimData;
    // A yes or no value stored as a full dword. Declaring it as a C++ bool would shrink it to one
    // byte on the usual platforms and shift everything after offset 88.
    uint32_t isAdditive;
    // There are three slots whatever the count says. A count above 3 would lead a loop past offset
    // 108 into `properties`, so limit it to 3 before reading the indices.
    uint32_t variantCount;
    uint32_t variantIndices[3];
    NPackFile::TPackArray<ModelAnimPropertyData> properties;
    // Centre and radius are inline here, whereas the model's bounding sphere is behind a pointer.
    // The four floats have the same order as ModelBoundingSphere.
    float center[3];
    float radius;
    NPackFile::TPackArray<ModelTokenMapAnim> tokenMapAnims;
    NPackFile::TPackArray<ModelBoneConstraintAnim> bcAnim;
    NPackFile::TPackArray<ModelStreakAnim> streakAnim;
    NPackFile::TPackArray<ModelLightningAnim> lightningAnim;
    NPackFile::TPackArray<ModelWindAnimation> windAnimData;
};
struct ModelAnimationLod {
    PackGrannyAnimationType data;
    NPackFile::TPackPtr<const char16_t> fileFull;
};
struct ModelCompoundAnimationData {
    // The parts are named by token and not stored here, so each has to be looked up among the
    // animations. The first token names the compound itself.
    Token64 token;
    Token64 start;
    Token64 loop;
    Token64 end;
};
struct ModelAnimationImportData {
    // Names another file and lists the sequences wanted from it. As the durations are stored with
    // the names, a sequence's length is known without opening that file.
    NPackFile::TPackPtr<const char16_t> filename;
    NPackFile::TPackArray<ModelAnimationImportSequence> sequences;
};
struct ModelAnimationImportSequence {
    Token64 name;
    float duration;
};
struct ModelVisTrackData {
    // A key is a single float with no value stored beside it, unlike the pairs in
    // ModelParticleCurve.
    Token64 boneToken;
    NPackFile::TPackArray<float> keys;
};
struct ModelUVAnimation {
    // The id has the same type and name as the one in ModelTextureData and ModelUVTransLink.
    // Changing it in one place breaks the link to the others, which are in a different chunk.
    uint32_t uvAnimId;
    NPackFile::TPackArray<ModelTrackTypeData> uvTransformData;
};
struct ModelTrackTypeData {
    // Seven kinds of animation record share this entry: UV, cloud, light, bone constraint, streak
    // anchor, lightning and wind. Interpret the type byte according to the owning record, and do
    // not assume that one number means the same in all of them.
    uint8_t type;
    // The two indices pick a track group in the kit animation and then a vector track inside it.
    // Re-exporting the animation with its tracks in another order makes them point at the wrong
    // data. Check both against the counts of the blob.
    uint32_t trackGroupIndex;
    uint32_t vectorTrackIndex;
    float initialValue[4];
};
struct ModelCloudAnim {
    Token64 bone;
    NPackFile::TPackArray<ModelTrackTypeData> cloudTrackData;
};
struct ModelMatConstAnim {
    // Has the track indices and initial value of ModelTrackTypeData but no type byte, so the
    // fields are at 8, 12 and 16 instead of 1, 5 and 9. The two cannot share a cast.
    uint32_t materialId;
    Token32 constToken;
    uint32_t trackGroupIndex;
    uint32_t vectorTrackIndex;
    float initialValue[4];
};
struct ModelLightAnimation {
    Token64 bone;
    NPackFile::TPackArray<ModelTrackTypeData> lightTrackData;
};
struct ModelAnimPropertyData {
    Token64 id;
    uint32_t type;
    float time;
    // A raw 64-bit value whose meaning depends on `type`. Text is not packed into it but has its
    // own pointer, so copying just this field loses a string value.
    uint64_t val;
    NPackFile::TPackPtr<const char16_t> strVal;
};
struct ModelTokenMapAnim {
    // Targets a link token instead of a material and constant, so one animation can drive whatever
    // the model has linked to that token.
    Token64 linkToken;
    uint32_t trackGroupIndex;
    uint32_t vectorTrackIndex;
    float initialValue[4];
};
struct ModelBoneConstraintAnim {
    Token64 bone;
    NPackFile::TPackArray<ModelTrackTypeData> bcTrackData;
};
struct ModelStreakAnim {
    // One level deeper than the other effect animations: the streak is picked by bone, then the
    // anchor by its own bone, and the tracks come below that.
    Token64 bone;
    NPackFile::TPackArray<ModelAnchorAnim> anchorAnim;
};
struct ModelAnchorAnim {
    Token64 bone;
    NPackFile::TPackArray<ModelTrackTypeData> anchorTrackData;
};
struct ModelLightningAnim {
    // Lightning, wind, light and cloud animations have the same 16-byte shape, but they are
    // separate types. The type keeps their track numbers from being mixed up.
    Token64 bone;
    NPackFile::TPackArray<ModelTrackTypeData> lightningTrackData;
};
struct ModelWindAnimation {
    Token64 bone;
    NPackFile::TPackArray<ModelTrackTypeData> windTrackData;
};

// Chunk "PRPS": properties (sorted by id) and fixed offsets.
struct ModelFileProperties {
    // Offsets come first and properties second, with the array at byte 8. The sorted order applies
    // to the properties, so adding one means inserting it by id.
    NPackFile::TPackArray<ModelFixedOffsetData> fixedOffsetData;
    NPackFile::TPackArray<ModelPropertyData> properties;
};
struct ModelFixedOffsetData {
    // Holds a translation and no rotation, which gives 8 + 8 + 12 = 28 bytes. ModelBoneOffsetData
    // is the record that also has a rotation.
    Token64 name;
    Token64 parentBone;
    float translation[3];
};
struct ModelPropertyData {
    Token64 id;
    uint32_t type;
    // ModelAnimPropertyData has no such field, so `time` is at 16 here and at 12 there, and the
    // fields after it also differ by four bytes. Despite the shared names, one record cannot be
    // read as the other.
    uint32_t mergeIndex;
    float time;
    uint64_t val;
    NPackFile::TPackPtr<const char16_t> strVal;
};

// Chunks "TOOL", "ROOT", "GAME" and "ICON".
struct ModelFileTool {
    // The names in this chunk are held apart from the records they describe, so those records stay
    // free of text. Name lists have their own counts, and a reader has to allow for a missing or
    // shorter list.
    Token64 modelType;
    NPackFile::TPackArray<NPackFile::TPackPtr<const char>> materialNames;
    NPackFile::TPackArray<NPackFile::TPackPtr<const char>> obstacleNames;
    NPackFile::TPackPtr<ModelToolCloud> cloudData;
    NPackFile::TPackArray<ModelToolBlitTexture> blitTextures;
    NPackFile::TPackPtr<ModelToolStreak> streakData;
    NPackFile::TPackPtr<ModelToolLightning> lightningData;
    NPackFile::TPackArray<Token64> permutationTokens;
    NPackFile::TPackArray<ModelToolAnimation> highLodAnimations;
    NPackFile::TPackArray<ModelSequenceCompressionInfo> compressionInfos;
};
struct ModelToolCloud {
    // Cloud and emitter names are separate lists, as clouds and emitters are separate tables in
    // the "MODL" chunk. Each element is a pointer to 8-bit text and takes 4 bytes.
    NPackFile::TPackArray<NPackFile::TPackPtr<const char>> cloudNames;
    NPackFile::TPackArray<NPackFile::TPackPtr<const char>> emitterNames;
};
struct ModelToolBlitTexture {
    Token64 blitId;
    NPackFile::TPackPtr<const char16_t> filename;
};
struct ModelToolStreak {
    NPackFile::TPackArray<NPackFile::TPackPtr<const char>> streakNames;
    NPackFile::TPackArray<NPackFile::TPackPtr<const char>> anchorNames;
};
struct ModelToolLightning {
    // Three lists to go with the three tables of ModelLightningData. Inserting a system, bolt or
    // node without touching these lists shifts the names against the entries.
    NPackFile::TPackArray<NPackFile::TPackPtr<const char>> systemNames;
    NPackFile::TPackArray<NPackFile::TPackPtr<const char>> boltNames;
    NPackFile::TPackArray<NPackFile::TPackPtr<const char>> nodeNames;
};
struct ModelToolAnimation {
    // The record carries both a file name and an animation blob. The blob is inline at offset 12,
    // so the record is 20 bytes and the pointer in it is again relative to its own position.
    Token64 name;
    NPackFile::TPackPtr<const char16_t> filename;
    PackGrannyAnimationType data;
};
struct ModelSequenceCompressionInfo {
    Token64 animToken;
    // The group and type are wide text and not numbers or tokens, so they have to be compared as
    // UTF-16 strings.
    NPackFile::TPackPtr<const char16_t> cmpGroup;
    NPackFile::TPackPtr<const char16_t> cmpType;
};
struct ModelFileRootMotion {
    NPackFile::TPackArray<ModelRootMotion> rootMotions;
};
struct ModelRootMotion {
    // Links the motion to an animation sequence by token. The "ROOT" chunk can therefore be read
    // without the animation chunk, and a token may have no match there.
    Token64 sequence;
    // The key times are stored once, and positions and rotations are in arrays of their own with
    // separate counts. Check both counts before using a key's index in them.
    NPackFile::TPackArray<float> keys;
    NPackFile::TPackArray<float[3]> posValues;
    NPackFile::TPackArray<float[4]> quatValues;
};
struct ModelFileGame {
    NPackFile::TPackArray<uint8_t> gameData;
};
struct ModelFileIcon {
    NPackFile::TPackArray<uint8_t> jpgData;
};

// Chunk "COLL" (the records of version 4 keep their suffixed names).
struct ModelFileCollisionV10 {
    // Animations stand beside the shapes and refer to them by number. The surface table is shared
    // too: shapes store a surface number and not the tokens.
    NPackFile::TPackArray<ModelCollisionAnimationV10> animations;
    NPackFile::TPackArray<ModelCollisionMeshV10> meshes;
    NPackFile::TPackArray<ModelCollisionBoxV10> boxes;
    NPackFile::TPackArray<ModelCollisionSphereV10> spheres;
    NPackFile::TPackArray<ModelCollisionCapsuleV10> capsules;
    NPackFile::TPackArray<ModelCollisionSurfaceV10> surfaces;
};
struct ModelCollisionAnimationV10 {
    Token64 animation;
    NPackFile::TPackArray<ModelCollisionAnimatedObjectV10> objects;
    NPackFile::TPackArray<float[3]> targetPoints;
};
struct ModelCollisionAnimatedObjectV10 {
    // An entry is a bare number without a mark saying which shape table it belongs to. Keep the
    // order of the shapes when editing, as nothing in the entry would reveal that it now names a
    // different one.
    NPackFile::TPackArray<uint32_t> shapeIndices;
    NPackFile::TPackArray<ModelCollisionKeyFrameV10> keyFrames;
};
struct ModelCollisionKeyFrameV10 {
    // Time, position and a four-float orientation make 4 + 12 + 16 = 32 bytes, so keyframes have
    // an even stride and are 4-byte aligned relative to the first one.
    float time;
    float position[3];
    float orientation[4];
};
struct ModelCollisionMeshV10 {
    NPackFile::TPackArray<float[3]> vertices;
    NPackFile::TPackArray<uint16_t> indices;
    // Surfaces are one byte here and in the box, sphere and capsule records, so at most 256
    // different surfaces can be named, whatever the length of the surface table.
    NPackFile::TPackArray<uint8_t> surfaces;
    NPackFile::TPackArray<float[3]> navSeedPoints;
};
struct ModelCollisionBoxV10 {
    // The closing surface byte makes the stride 41, so the floats of the second box start at byte
    // 41 and are unaligned relative to the first.
    float dimensions[3];
    float position[3];
    float rotation[4];
    uint8_t surface;
};
struct ModelCollisionSphereV10 {
    float radius;
    float position[3];
    uint8_t surface;
};
struct ModelCollisionCapsuleV10 {
    // The capsule is given by the two ends of its axis and a radius. If both ends are equal the
    // axis has zero length and the shape is a sphere, so do not normalise p1 - p0 without
    // checking.
    float p0[3];
    float p1[3];
    float radius;
    uint8_t surface;
};
struct ModelCollisionSurfaceV10 {
    NPackFile::TPackArray<Token64> tokens;
};

// Chunk "GR2S": embedded kit files (removed when a model file is opened).
struct ModelFileGr2sV4 {
    // As the chunk is dropped on opening, code that works on an opened model file should not
    // expect to find these records.
    NPackFile::TPackArray<ModelGr2DataV4> gr2Data;
};
struct ModelGr2DataV4 {
    NPackFile::TPackPtr<const char16_t> filename;
    // Test MODEL_GR2_FLAG_COMPRESSED before reading the data. When it is set, the first 4 bytes
    // are the size and the rest is compressed: an array of 1000 bytes then has 996 bytes of
    // compressed data. When it is clear there is no such prefix to skip.
    uint32_t flags;
    NPackFile::TPackArray<uint8_t> data;
};

#pragma pack(pop)

// Sizes and offsets of the stored layout.
static_assert(sizeof(ModelFileData) == 92);
// For records stored inline in an array, the size is also the stride. An error of one byte would
// leave the first element right and misread the ones after it, which is why sizes are checked as
// well as offsets.
static_assert(sizeof(ModelPermutationData) == 16);
// 8 + 4 + 4 + 4 + 4 for the leading fields, five arrays of 8 bytes and one closing byte make 65.
// With default packing this would be rounded up, so the check also notices a lost pack directive.
static_assert(sizeof(ModelMaterialData) == 65);
static_assert(sizeof(ModelTextureData) == 29);
static_assert(sizeof(ModelConstantData) == 24);
static_assert(sizeof(ModelMatConstLink) == 12);
static_assert(sizeof(ModelUVTransLink) == 13);
static_assert(sizeof(ModelMaterialTexTransform) == 53);
static_assert(sizeof(ModelCloudData) == 16);
static_assert(sizeof(ModelParticleCloud) == 64);
static_assert(sizeof(ModelParticleEmitter) == 331);
static_assert(sizeof(ModelParticleCurve) == 9);
static_assert(sizeof(ModelParticleFlipbook) == 8);
static_assert(sizeof(ModelMatrix43) == 48);
static_assert(sizeof(ModelObstacleData) == 46);
static_assert(sizeof(ModelStreakData) == 16);
static_assert(sizeof(ModelStreak) == 68);
static_assert(sizeof(ModelStreakAnchor) == 32);
static_assert(sizeof(ModelLightData) == 8);
static_assert(sizeof(ModelEffectLight) == 23);
static_assert(sizeof(ModelWindData) == 8);
static_assert(sizeof(ModelEffectWind) == 20);
static_assert(sizeof(ModelClothData) == 166);
// 4 bytes of format and an 8-byte array. The record is embedded by value in cloth and mesh vertex
// data, so a change here would also break the checks of those records.
static_assert(sizeof(PackVertexType) == 12);
static_assert(sizeof(ModelClothMeshGroup) == 8);
static_assert(sizeof(ModelClothBoneWeight) == 9);
static_assert(sizeof(ModelClothGroupBinding) == 36);
static_assert(sizeof(ModelClothSoftLock) == 3);
static_assert(sizeof(ModelClothConstraint) == 8);
static_assert(sizeof(ModelLightningData) == 24);
static_assert(sizeof(ModelLightningSystem) == 28);
static_assert(sizeof(ModelLightningBolt) == 138);
static_assert(sizeof(ModelLightningNode) == 37);
static_assert(sizeof(ModelSoftBodyData) == 36);
static_assert(sizeof(ModelBoneOffsetData) == 84);
static_assert(sizeof(ModelBoundingSphere) == 16);
static_assert(sizeof(ModelFileGeometry) == 8);
static_assert(sizeof(ModelMeshData) == 88);
static_assert(sizeof(ModelMeshMorphTarget) == 24);
static_assert(sizeof(ModelMeshMorphVert) == 14);
static_assert(sizeof(GrBoundData) == 28);
static_assert(sizeof(ModelMeshGeometry) == 40);
static_assert(sizeof(ModelMeshVertexData) == 16);
static_assert(sizeof(ModelMeshIndexData) == 8);
static_assert(sizeof(ModelFileSkeleton) == 12);
static_assert(sizeof(ModelSkeletonData) == 44);
static_assert(sizeof(ModelSkeletonOverrides) == 8);
// The kit types are declared in another header, so this check and the four after it catch a change
// made there. The sizes also require 4-byte pointers in the kit records, even in a 64-bit build.
static_assert(sizeof(ModelGrannyModel) == 92);
static_assert(sizeof(ModelGrannySkeleton) == 24);
// 8 bytes of name and parent, a 68-byte transform, a 64-byte matrix, a 4-byte LOD error and 8
// bytes of extended data add up to 152.
static_assert(sizeof(ModelBoneData) == 152);
static_assert(sizeof(ModelTransformData) == 68);
static_assert(sizeof(ModelMeshBindingData) == 4);
// 38 bytes of common settings, four limits of 13 bytes and an 8-byte array: 38 + 52 + 8 = 98.
static_assert(sizeof(ModelBoneConstraint) == 98);
static_assert(sizeof(ModelBoneConstraintLink) == 24);
static_assert(sizeof(ModelTrackMask) == 16);
static_assert(sizeof(PackGrannyTrackMaskType) == 8);
static_assert(sizeof(PackGrannyMirrorSpecType) == 8);
static_assert(sizeof(ModelFileAnimation) == 12);
static_assert(sizeof(ModelFileAnimationBank) == 32);
static_assert(sizeof(ModelAnimationData) == 172);
static_assert(sizeof(ModelAnimationLod) == 12);
static_assert(sizeof(ModelCompoundAnimationData) == 32);
static_assert(sizeof(ModelAnimationImportData) == 12);
static_assert(sizeof(ModelAnimationImportSequence) == 12);
static_assert(sizeof(ModelVisTrackData) == 16);
static_assert(sizeof(ModelUVAnimation) == 12);
static_assert(sizeof(ModelTrackTypeData) == 25);
static_assert(sizeof(ModelCloudAnim) == 16);
static_assert(sizeof(ModelMatConstAnim) == 32);
static_assert(sizeof(ModelLightAnimation) == 16);
static_assert(sizeof(ModelAnimPropertyData) == 28);
static_assert(sizeof(ModelTokenMapAnim) == 32);
static_assert(sizeof(ModelBoneConstraintAnim) == 16);
static_assert(sizeof(ModelStreakAnim) == 16);
static_assert(sizeof(ModelAnchorAnim) == 16);
static_assert(sizeof(ModelLightningAnim) == 16);
static_assert(sizeof(ModelWindAnimation) == 16);
static_assert(sizeof(PackGrannyAnimationType) == 8);
static_assert(sizeof(ModelFileProperties) == 16);
static_assert(sizeof(ModelFixedOffsetData) == 28);
static_assert(sizeof(ModelPropertyData) == 32);
static_assert(sizeof(ModelFileTool) == 68);
static_assert(sizeof(ModelToolCloud) == 16);
static_assert(sizeof(ModelToolBlitTexture) == 12);
static_assert(sizeof(ModelToolStreak) == 16);
static_assert(sizeof(ModelToolLightning) == 24);
static_assert(sizeof(ModelToolAnimation) == 20);
static_assert(sizeof(ModelSequenceCompressionInfo) == 16);
static_assert(sizeof(ModelFileRootMotion) == 8);
static_assert(sizeof(ModelRootMotion) == 32);
static_assert(sizeof(ModelFileGame) == 8);
static_assert(sizeof(ModelFileIcon) == 8);
static_assert(sizeof(ModelFileCollisionV10) == 48);
static_assert(sizeof(ModelCollisionAnimationV10) == 24);
static_assert(sizeof(ModelCollisionAnimatedObjectV10) == 16);
static_assert(sizeof(ModelCollisionKeyFrameV10) == 32);
static_assert(sizeof(ModelCollisionMeshV10) == 32);
static_assert(sizeof(ModelCollisionBoxV10) == 41);
static_assert(sizeof(ModelCollisionSphereV10) == 17);
static_assert(sizeof(ModelCollisionCapsuleV10) == 29);
static_assert(sizeof(ModelCollisionSurfaceV10) == 8);
static_assert(sizeof(ModelFileGr2sV4) == 8);
static_assert(sizeof(ModelGr2DataV4) == 16);
// The sizes alone would not notice two fields of equal size changing places, but these offset
// checks do. A record's first field is left out, since the offsets of the others and the total
// size already fix it at zero.
static_assert(offsetof(ModelFileData, cloudData) == 8);
static_assert(offsetof(ModelFileData, obstacles) == 12);
static_assert(offsetof(ModelFileData, streakData) == 20);
static_assert(offsetof(ModelFileData, lightData) == 24);
static_assert(offsetof(ModelFileData, clothData) == 28);
static_assert(offsetof(ModelFileData, windData) == 36);
static_assert(offsetof(ModelFileData, actionOffsetNames) == 40);
static_assert(offsetof(ModelFileData, actionOffsets) == 48);
static_assert(offsetof(ModelFileData, lodOverride) == 56);
static_assert(offsetof(ModelFileData, soundScript) == 64);
static_assert(offsetof(ModelFileData, lightningData) == 68);
static_assert(offsetof(ModelFileData, softBodyData) == 72);
static_assert(offsetof(ModelFileData, boneOffsetData) == 80);
static_assert(offsetof(ModelFileData, boundingSphere) == 88);
static_assert(offsetof(ModelPermutationData, materials) == 8);
static_assert(offsetof(ModelMaterialData, materialId) == 8);
static_assert(offsetof(ModelMaterialData, filename) == 12);
static_assert(offsetof(ModelMaterialData, materialFlags) == 16);
static_assert(offsetof(ModelMaterialData, sortOrder) == 20);
static_assert(offsetof(ModelMaterialData, textures) == 24);
static_assert(offsetof(ModelMaterialData, constants) == 32);
static_assert(offsetof(ModelMaterialData, matConstLinks) == 40);
static_assert(offsetof(ModelMaterialData, uvTransLinks) == 48);
static_assert(offsetof(ModelMaterialData, texTransforms) == 56);
static_assert(offsetof(ModelMaterialData, texCoordCount) == 64);
static_assert(offsetof(ModelTextureData, textureFlags) == 4);
static_assert(offsetof(ModelTextureData, token) == 8);
static_assert(offsetof(ModelTextureData, blitId) == 16);
static_assert(offsetof(ModelTextureData, uvAnimId) == 24);
static_assert(offsetof(ModelTextureData, uvPSInputIndex) == 28);
static_assert(offsetof(ModelConstantData, value) == 4);
static_assert(offsetof(ModelConstantData, constantFlags) == 20);
static_assert(offsetof(ModelMatConstLink, constantToken) == 8);
static_assert(offsetof(ModelUVTransLink, uvAnimId) == 8);
static_assert(offsetof(ModelUVTransLink, type) == 12);
static_assert(offsetof(ModelMaterialTexTransform, uvIndex) == 4);
static_assert(offsetof(ModelMaterialTexTransform, columns) == 5);
static_assert(offsetof(ModelMaterialTexTransform, rows) == 6);
// A 16-bit field at an odd offset, which is possible only with 1-byte packing. The checks that
// follow stay odd up to the end of the record.
static_assert(offsetof(ModelMaterialTexTransform, count) == 7);
static_assert(offsetof(ModelMaterialTexTransform, fps) == 9);
static_assert(offsetof(ModelMaterialTexTransform, scroll) == 13);
static_assert(offsetof(ModelMaterialTexTransform, scrollFreq) == 21);
static_assert(offsetof(ModelMaterialTexTransform, scale) == 29);
static_assert(offsetof(ModelMaterialTexTransform, scaleFreq) == 37);
static_assert(offsetof(ModelMaterialTexTransform, rotate) == 45);
static_assert(offsetof(ModelMaterialTexTransform, rotate2) == 49);
static_assert(offsetof(ModelCloudData, emitters) == 8);
static_assert(offsetof(ModelParticleCloud, bone) == 12);
static_assert(offsetof(ModelParticleCloud, drag) == 20);
static_assert(offsetof(ModelParticleCloud, emitterIndices) == 24);
static_assert(offsetof(ModelParticleCloud, fvf) == 32);
static_assert(offsetof(ModelParticleCloud, flags) == 36);
static_assert(offsetof(ModelParticleCloud, materialIndex) == 40);
static_assert(offsetof(ModelParticleCloud, obstacleIndices) == 44);
static_assert(offsetof(ModelParticleCloud, velocity) == 52);
static_assert(offsetof(ModelParticleEmitter, accelerationDistRange) == 32);
static_assert(offsetof(ModelParticleEmitter, accelerationDistSpeed) == 40);
static_assert(offsetof(ModelParticleEmitter, affinity) == 48);
static_assert(offsetof(ModelParticleEmitter, alignmentDir) == 52);
static_assert(offsetof(ModelParticleEmitter, bone) == 64);
static_assert(offsetof(ModelParticleEmitter, colorBegin) == 72);
static_assert(offsetof(ModelParticleEmitter, colorEnd) == 88);
static_assert(offsetof(ModelParticleEmitter, colorPeriod) == 104);
static_assert(offsetof(ModelParticleEmitter, colorFalloff) == 108);
static_assert(offsetof(ModelParticleEmitter, drag) == 116);
static_assert(offsetof(ModelParticleEmitter, emitterFlags) == 120);
static_assert(offsetof(ModelParticleEmitter, offset) == 124);
static_assert(offsetof(ModelParticleEmitter, opacityCurve) == 128);
static_assert(offsetof(ModelParticleEmitter, opacityCurvePreset) == 132);
static_assert(offsetof(ModelParticleEmitter, flags) == 136);
static_assert(offsetof(ModelParticleEmitter, flipbook) == 140);
static_assert(offsetof(ModelParticleEmitter, lifetime) == 144);
static_assert(offsetof(ModelParticleEmitter, rotationChange) == 152);
static_assert(offsetof(ModelParticleEmitter, rotationDrag) == 160);
static_assert(offsetof(ModelParticleEmitter, rotationInitial) == 164);
static_assert(offsetof(ModelParticleEmitter, scaleChange) == 172);
static_assert(offsetof(ModelParticleEmitter, scaleInitial) == 188);
static_assert(offsetof(ModelParticleEmitter, scaleCurve) == 204);
static_assert(offsetof(ModelParticleEmitter, scaleCurvePreset) == 208);
static_assert(offsetof(ModelParticleEmitter, velocity) == 212);
static_assert(offsetof(ModelParticleEmitter, velocityDistRange) == 244);
static_assert(offsetof(ModelParticleEmitter, velocityDistSpeed) == 252);
static_assert(offsetof(ModelParticleEmitter, velocityInherit) == 260);
static_assert(offsetof(ModelParticleEmitter, spawnGroupSize) == 268);
static_assert(offsetof(ModelParticleEmitter, spawnPeriod) == 276);
static_assert(offsetof(ModelParticleEmitter, spawnProbability) == 280);
static_assert(offsetof(ModelParticleEmitter, spawnRadius) == 284);
static_assert(offsetof(ModelParticleEmitter, spawnWindEmit) == 292);
static_assert(offsetof(ModelParticleEmitter, spawnWindSpeed) == 300);
static_assert(offsetof(ModelParticleEmitter, texCoordRect) == 308);
static_assert(offsetof(ModelParticleEmitter, transform) == 324);
static_assert(offsetof(ModelParticleEmitter, windInfluence) == 328);
static_assert(offsetof(ModelParticleEmitter, alignmentType) == 329);
static_assert(offsetof(ModelParticleEmitter, spawnShape) == 330);
static_assert(offsetof(ModelParticleCurve, keys) == 1);
static_assert(offsetof(ModelParticleFlipbook, count) == 1);
static_assert(offsetof(ModelParticleFlipbook, fps) == 2);
static_assert(offsetof(ModelParticleFlipbook, rows) == 6);
static_assert(offsetof(ModelParticleFlipbook, start) == 7);
static_assert(offsetof(ModelMatrix43, y) == 16);
static_assert(offsetof(ModelMatrix43, z) == 32);
static_assert(offsetof(ModelObstacleData, bone) == 4);
static_assert(offsetof(ModelObstacleData, type) == 12);
static_assert(offsetof(ModelObstacleData, response) == 13);
static_assert(offsetof(ModelObstacleData, flags) == 14);
static_assert(offsetof(ModelObstacleData, dragCoef) == 18);
static_assert(offsetof(ModelObstacleData, gravityCoef) == 22);
static_assert(offsetof(ModelObstacleData, length) == 26);
static_assert(offsetof(ModelObstacleData, width) == 30);
static_assert(offsetof(ModelObstacleData, height) == 34);
static_assert(offsetof(ModelObstacleData, radius) == 38);
static_assert(offsetof(ModelObstacleData, transform) == 42);
static_assert(offsetof(ModelStreakData, anchors) == 8);
static_assert(offsetof(ModelStreak, velocity) == 12);
static_assert(offsetof(ModelStreak, anchorIndices) == 24);
static_assert(offsetof(ModelStreak, bone) == 32);
static_assert(offsetof(ModelStreak, flags) == 40);
static_assert(offsetof(ModelStreak, jitter) == 44);
static_assert(offsetof(ModelStreak, materialIndex) == 48);
static_assert(offsetof(ModelStreak, noise) == 52);
static_assert(offsetof(ModelStreak, spawnDist) == 56);
static_assert(offsetof(ModelStreak, texScale) == 60);
static_assert(offsetof(ModelStreak, wind) == 64);
static_assert(offsetof(ModelStreakAnchor, colorStart) == 8);
static_assert(offsetof(ModelStreakAnchor, colorEnd) == 12);
static_assert(offsetof(ModelStreakAnchor, falloff) == 16);
static_assert(offsetof(ModelStreakAnchor, lifetime) == 20);
static_assert(offsetof(ModelStreakAnchor, flags) == 24);
static_assert(offsetof(ModelStreakAnchor, texV) == 28);
static_assert(offsetof(ModelEffectLight, color) == 8);
static_assert(offsetof(ModelEffectLight, farDistance) == 11);
static_assert(offsetof(ModelEffectLight, intensity) == 15);
static_assert(offsetof(ModelEffectLight, nearDistance) == 19);
static_assert(offsetof(ModelEffectWind, farDistance) == 8);
static_assert(offsetof(ModelEffectWind, intensity) == 12);
static_assert(offsetof(ModelEffectWind, nearDistance) == 16);
static_assert(offsetof(ModelClothData, drag) == 4);
static_assert(offsetof(ModelClothData, gravity) == 8);
static_assert(offsetof(ModelClothData, compressibility) == 12);
static_assert(offsetof(ModelClothData, slack) == 16);
static_assert(offsetof(ModelClothData, stretchiness) == 20);
static_assert(offsetof(ModelClothData, weight) == 24);
static_assert(offsetof(ModelClothData, wind) == 28);
static_assert(offsetof(ModelClothData, mesh) == 32);
static_assert(offsetof(ModelClothData, indices) == 44);
static_assert(offsetof(ModelClothData, groups) == 52);
static_assert(offsetof(ModelClothData, groupBindings) == 60);
static_assert(offsetof(ModelClothData, softLocks) == 68);
static_assert(offsetof(ModelClothData, lod0Constraints) == 76);
static_assert(offsetof(ModelClothData, lod1Constraints) == 84);
static_assert(offsetof(ModelClothData, lod1Indices) == 92);
static_assert(offsetof(ModelClothData, barycentricCoords) == 100);
static_assert(offsetof(ModelClothData, barycentricIndices) == 108);
static_assert(offsetof(ModelClothData, obstacleIndices) == 116);
static_assert(offsetof(ModelClothData, lockCount) == 124);
// The 2-byte lockCount before it explains 126 and not 128.
static_assert(offsetof(ModelClothData, lockedNormals) == 126);
static_assert(offsetof(ModelClothData, lockedTanegents) == 134);
static_assert(offsetof(ModelClothData, lockedBitangents) == 142);
static_assert(offsetof(ModelClothData, lod1VertexCount) == 150);
static_assert(offsetof(ModelClothData, flags) == 152);
static_assert(offsetof(ModelClothData, rigidness) == 153);
static_assert(offsetof(ModelClothData, translateWeight) == 154);
static_assert(offsetof(ModelClothData, visBone) == 158);
static_assert(offsetof(PackVertexType, vertices) == 4);
static_assert(offsetof(ModelClothBoneWeight, weight) == 8);
static_assert(offsetof(ModelClothGroupBinding, boneName) == 8);
static_assert(offsetof(ModelClothGroupBinding, OBBMin) == 12);
static_assert(offsetof(ModelClothGroupBinding, OBBMax) == 24);
static_assert(offsetof(ModelClothSoftLock, vertIndex) == 1);
static_assert(offsetof(ModelClothConstraint, relationship) == 2);
static_assert(offsetof(ModelClothConstraint, vertIndexA) == 4);
static_assert(offsetof(ModelClothConstraint, vertIndexB) == 6);
static_assert(offsetof(ModelLightningData, bolts) == 8);
static_assert(offsetof(ModelLightningData, nodes) == 16);
static_assert(offsetof(ModelLightningSystem, boltIndices) == 8);
static_assert(offsetof(ModelLightningSystem, flags) == 16);
static_assert(offsetof(ModelLightningSystem, fvf) == 20);
static_assert(offsetof(ModelLightningSystem, materialIndex) == 24);
static_assert(offsetof(ModelLightningBolt, nodeIndices) == 8);
static_assert(offsetof(ModelLightningBolt, colorBegin) == 16);
static_assert(offsetof(ModelLightningBolt, colorEnd) == 28);
static_assert(offsetof(ModelLightningBolt, colorPeriod) == 40);
static_assert(offsetof(ModelLightningBolt, colorFalloff) == 44);
static_assert(offsetof(ModelLightningBolt, flags) == 52);
static_assert(offsetof(ModelLightningBolt, flipbook) == 56);
static_assert(offsetof(ModelLightningBolt, fps) == 60);
static_assert(offsetof(ModelLightningBolt, frequency) == 64);
static_assert(offsetof(ModelLightningBolt, groupMax) == 68);
static_assert(offsetof(ModelLightningBolt, groupMin) == 72);
static_assert(offsetof(ModelLightningBolt, probability) == 76);
static_assert(offsetof(ModelLightningBolt, lifetime) == 80);
// The segment count takes bytes 88 and 89, so the following pair starts at 90.
static_assert(offsetof(ModelLightningBolt, numSegments) == 88);
static_assert(offsetof(ModelLightningBolt, opacity) == 90);
static_assert(offsetof(ModelLightningBolt, opacityPreset) == 98);
static_assert(offsetof(ModelLightningBolt, texOffset) == 99);
static_assert(offsetof(ModelLightningBolt, texRange) == 103);
static_assert(offsetof(ModelLightningBolt, texScale) == 111);
static_assert(offsetof(ModelLightningBolt, texSpeed) == 115);
static_assert(offsetof(ModelLightningBolt, thicknessPreset) == 119);
static_assert(offsetof(ModelLightningBolt, thicknessRange) == 120);
static_assert(offsetof(ModelLightningBolt, type) == 128);
static_assert(offsetof(ModelLightningBolt, variance) == 129);
static_assert(offsetof(ModelLightningBolt, variancePreset) == 133);
static_assert(offsetof(ModelLightningBolt, noise) == 134);
static_assert(offsetof(ModelLightningNode, childrenIndices) == 8);
static_assert(offsetof(ModelLightningNode, flags) == 16);
static_assert(offsetof(ModelLightningNode, probability) == 20);
static_assert(offsetof(ModelLightningNode, radius) == 24);
static_assert(offsetof(ModelLightningNode, shape) == 32);
static_assert(offsetof(ModelLightningNode, updatePos) == 33);
static_assert(offsetof(ModelSoftBodyData, flags) == 4);
static_assert(offsetof(ModelSoftBodyData, vertexFvf) == 8);
static_assert(offsetof(ModelSoftBodyData, vertBytes) == 12);
static_assert(offsetof(ModelSoftBodyData, indices) == 20);
static_assert(offsetof(ModelSoftBodyData, bones) == 28);
static_assert(offsetof(ModelBoneOffsetData, translation) == 8);
static_assert(offsetof(ModelBoneOffsetData, rotation) == 20);
static_assert(offsetof(ModelBoneOffsetData, boneInverseOffset) == 36);
static_assert(offsetof(ModelBoundingSphere, radius) == 12);
static_assert(offsetof(ModelMeshData, morphTargets) == 8);
static_assert(offsetof(ModelMeshData, flags) == 16);
static_assert(offsetof(ModelMeshData, seamVertIndices) == 20);
static_assert(offsetof(ModelMeshData, meshName) == 28);
static_assert(offsetof(ModelMeshData, minBound) == 36);
static_assert(offsetof(ModelMeshData, maxBound) == 48);
static_assert(offsetof(ModelMeshData, bounds) == 60);
static_assert(offsetof(ModelMeshData, materialIndex) == 68);
static_assert(offsetof(ModelMeshData, materialName) == 72);
static_assert(offsetof(ModelMeshData, boneBindings) == 76);
static_assert(offsetof(ModelMeshData, geometry) == 84);
static_assert(offsetof(ModelMeshMorphTarget, normals) == 8);
static_assert(offsetof(ModelMeshMorphTarget, mesh) == 16);
static_assert(offsetof(ModelMeshMorphVert, vector) == 2);
static_assert(offsetof(GrBoundData, boxExtent) == 12);
static_assert(offsetof(GrBoundData, sphereRadius) == 24);
static_assert(offsetof(ModelMeshGeometry, indices) == 16);
static_assert(offsetof(ModelMeshGeometry, lods) == 24);
static_assert(offsetof(ModelMeshGeometry, transforms) == 32);
static_assert(offsetof(ModelMeshVertexData, mesh) == 4);
static_assert(offsetof(ModelFileSkeleton, fileReference) == 4);
static_assert(offsetof(ModelFileSkeleton, overrides) == 8);
static_assert(offsetof(ModelSkeletonData, boneConstraints) == 4);
static_assert(offsetof(ModelSkeletonData, boneFlags) == 12);
static_assert(offsetof(ModelSkeletonData, mirrorSpec) == 20);
static_assert(offsetof(ModelSkeletonData, emitterBones) == 28);
static_assert(offsetof(ModelSkeletonData, trackMasks) == 36);
// These offsets guard the in-place use of the kit structures: the name pointer takes the first 4
// bytes, and the 68-byte placement runs from 8 to 75.
static_assert(offsetof(ModelGrannyModel, Skeleton) == 4);
static_assert(offsetof(ModelGrannyModel, InitialPlacement) == 8);
static_assert(offsetof(ModelGrannyModel, MeshBindings) == 76);
static_assert(offsetof(ModelGrannyModel, ExtendedDataType) == 84);
static_assert(offsetof(ModelGrannyModel, ExtendedDataObject) == 88);
static_assert(offsetof(ModelGrannySkeleton, Bones) == 4);
static_assert(offsetof(ModelGrannySkeleton, LODType) == 12);
static_assert(offsetof(ModelGrannySkeleton, ExtendedDataType) == 16);
static_assert(offsetof(ModelGrannySkeleton, ExtendedDataObject) == 20);
static_assert(offsetof(ModelBoneData, ParentIndex) == 4);
static_assert(offsetof(ModelBoneData, LocalTransform) == 8);
static_assert(offsetof(ModelBoneData, InverseWorld4x4) == 76);
static_assert(offsetof(ModelBoneData, LODError) == 140);
static_assert(offsetof(ModelBoneData, ExtendedDataType) == 144);
static_assert(offsetof(ModelBoneData, ExtendedDataObject) == 148);
static_assert(offsetof(ModelTransformData, Position) == 4);
static_assert(offsetof(ModelTransformData, Orientation) == 16);
static_assert(offsetof(ModelTransformData, ScaleShear) == 32);
static_assert(offsetof(ModelBoneConstraint, flags) == 8);
// The 16-bit flags take bytes 8 and 9, so the run of floats begins at 10 and stays two bytes off
// the 4-byte grid.
static_assert(offsetof(ModelBoneConstraint, twistOffset) == 10);
static_assert(offsetof(ModelBoneConstraint, animBlend) == 14);
static_assert(offsetof(ModelBoneConstraint, drag) == 18);
static_assert(offsetof(ModelBoneConstraint, ellipseRatio) == 22);
static_assert(offsetof(ModelBoneConstraint, gravity) == 26);
static_assert(offsetof(ModelBoneConstraint, collisionRadius) == 30);
static_assert(offsetof(ModelBoneConstraint, wind) == 34);
static_assert(offsetof(ModelBoneConstraint, angle) == 38);
static_assert(offsetof(ModelBoneConstraint, angleStrength) == 46);
static_assert(offsetof(ModelBoneConstraint, angleType) == 50);
static_assert(offsetof(ModelBoneConstraint, distanceInner) == 51);
static_assert(offsetof(ModelBoneConstraint, distanceInnerStrength) == 59);
static_assert(offsetof(ModelBoneConstraint, distanceInnerType) == 63);
static_assert(offsetof(ModelBoneConstraint, links) == 64);
static_assert(offsetof(ModelBoneConstraint, distanceOuter) == 72);
static_assert(offsetof(ModelBoneConstraint, distanceOuterStrength) == 80);
static_assert(offsetof(ModelBoneConstraint, distanceOuterType) == 84);
static_assert(offsetof(ModelBoneConstraint, twist) == 85);
static_assert(offsetof(ModelBoneConstraint, twistStrength) == 93);
static_assert(offsetof(ModelBoneConstraint, twistType) == 97);
static_assert(offsetof(ModelBoneConstraintLink, azimuth) == 4);
static_assert(offsetof(ModelBoneConstraintLink, distance) == 8);
static_assert(offsetof(ModelBoneConstraintLink, token) == 16);
static_assert(offsetof(ModelTrackMask, token) == 8);
static_assert(offsetof(ModelFileAnimation, anim) == 4);
static_assert(offsetof(ModelFileAnimationBank, compoundAnimations) == 8);
static_assert(offsetof(ModelFileAnimationBank, fallbacks) == 16);
static_assert(offsetof(ModelFileAnimationBank, imports) == 24);
static_assert(offsetof(ModelAnimationData, data) == 8);
static_assert(offsetof(ModelAnimationData, animLod) == 16);
static_assert(offsetof(ModelAnimationData, moveSpeed) == 20);
static_assert(offsetof(ModelAnimationData, visTrackData) == 24);
static_assert(offsetof(ModelAnimationData, uvAnimData) == 32);
static_assert(offsetof(ModelAnimationData, cloudAnim) == 40);
static_assert(offsetof(ModelAnimationData, matConstAnim) == 48);
static_assert(offsetof(ModelAnimationData, morphTrackGroups) == 56);
static_assert(offsetof(ModelAnimationData, triggerTimes) == 64);
static_assert(offsetof(ModelAnimationData, triggerTokens) == 72);
static_assert(offsetof(ModelAnimationData, lightAnimData) == 80);
static_assert(offsetof(ModelAnimationData, isAdditive) == 88);
static_assert(offsetof(ModelAnimationData, variantCount) == 92);
static_assert(offsetof(ModelAnimationData, variantIndices) == 96);
static_assert(offsetof(ModelAnimationData, properties) == 108);
static_assert(offsetof(ModelAnimationData, center) == 116);
static_assert(offsetof(ModelAnimationData, radius) == 128);
static_assert(offsetof(ModelAnimationData, tokenMapAnims) == 132);
static_assert(offsetof(ModelAnimationData, bcAnim) == 140);
static_assert(offsetof(ModelAnimationData, streakAnim) == 148);
static_assert(offsetof(ModelAnimationData, lightningAnim) == 156);
static_assert(offsetof(ModelAnimationData, windAnimData) == 164);
static_assert(offsetof(ModelAnimationLod, fileFull) == 8);
static_assert(offsetof(ModelCompoundAnimationData, start) == 8);
static_assert(offsetof(ModelCompoundAnimationData, loop) == 16);
static_assert(offsetof(ModelCompoundAnimationData, end) == 24);
static_assert(offsetof(ModelAnimationImportData, sequences) == 4);
static_assert(offsetof(ModelAnimationImportSequence, duration) == 8);
static_assert(offsetof(ModelVisTrackData, keys) == 8);
static_assert(offsetof(ModelUVAnimation, uvTransformData) == 4);
// The one-byte type shifts the indices to 1 and 5 and the four floats to 9, ending at 25.
static_assert(offsetof(ModelTrackTypeData, trackGroupIndex) == 1);
static_assert(offsetof(ModelTrackTypeData, vectorTrackIndex) == 5);
static_assert(offsetof(ModelTrackTypeData, initialValue) == 9);
static_assert(offsetof(ModelCloudAnim, cloudTrackData) == 8);
static_assert(offsetof(ModelMatConstAnim, constToken) == 4);
static_assert(offsetof(ModelMatConstAnim, trackGroupIndex) == 8);
static_assert(offsetof(ModelMatConstAnim, vectorTrackIndex) == 12);
static_assert(offsetof(ModelMatConstAnim, initialValue) == 16);
static_assert(offsetof(ModelLightAnimation, lightTrackData) == 8);
static_assert(offsetof(ModelAnimPropertyData, type) == 8);
static_assert(offsetof(ModelAnimPropertyData, time) == 12);
static_assert(offsetof(ModelAnimPropertyData, val) == 16);
static_assert(offsetof(ModelAnimPropertyData, strVal) == 24);
static_assert(offsetof(ModelTokenMapAnim, trackGroupIndex) == 8);
static_assert(offsetof(ModelTokenMapAnim, vectorTrackIndex) == 12);
static_assert(offsetof(ModelTokenMapAnim, initialValue) == 16);
static_assert(offsetof(ModelBoneConstraintAnim, bcTrackData) == 8);
static_assert(offsetof(ModelStreakAnim, anchorAnim) == 8);
static_assert(offsetof(ModelAnchorAnim, anchorTrackData) == 8);
static_assert(offsetof(ModelLightningAnim, lightningTrackData) == 8);
static_assert(offsetof(ModelWindAnimation, windTrackData) == 8);
static_assert(offsetof(ModelFileProperties, properties) == 8);
static_assert(offsetof(ModelFixedOffsetData, parentBone) == 8);
static_assert(offsetof(ModelFixedOffsetData, translation) == 16);
static_assert(offsetof(ModelPropertyData, type) == 8);
static_assert(offsetof(ModelPropertyData, mergeIndex) == 12);
// Four bytes later than in ModelAnimPropertyData because of mergeIndex at 12.
static_assert(offsetof(ModelPropertyData, time) == 16);
static_assert(offsetof(ModelPropertyData, val) == 20);
static_assert(offsetof(ModelPropertyData, strVal) == 28);
static_assert(offsetof(ModelFileTool, materialNames) == 8);
static_assert(offsetof(ModelFileTool, obstacleNames) == 16);
static_assert(offsetof(ModelFileTool, cloudData) == 24);
static_assert(offsetof(ModelFileTool, blitTextures) == 28);
static_assert(offsetof(ModelFileTool, streakData) == 36);
static_assert(offsetof(ModelFileTool, lightningData) == 40);
static_assert(offsetof(ModelFileTool, permutationTokens) == 44);
static_assert(offsetof(ModelFileTool, highLodAnimations) == 52);
static_assert(offsetof(ModelFileTool, compressionInfos) == 60);
static_assert(offsetof(ModelToolCloud, emitterNames) == 8);
static_assert(offsetof(ModelToolBlitTexture, filename) == 8);
static_assert(offsetof(ModelToolStreak, anchorNames) == 8);
static_assert(offsetof(ModelToolLightning, boltNames) == 8);
static_assert(offsetof(ModelToolLightning, nodeNames) == 16);
static_assert(offsetof(ModelToolAnimation, filename) == 8);
static_assert(offsetof(ModelToolAnimation, data) == 12);
static_assert(offsetof(ModelSequenceCompressionInfo, cmpGroup) == 8);
static_assert(offsetof(ModelSequenceCompressionInfo, cmpType) == 12);
static_assert(offsetof(ModelRootMotion, keys) == 8);
static_assert(offsetof(ModelRootMotion, posValues) == 16);
static_assert(offsetof(ModelRootMotion, quatValues) == 24);
static_assert(offsetof(ModelFileCollisionV10, meshes) == 8);
static_assert(offsetof(ModelFileCollisionV10, boxes) == 16);
static_assert(offsetof(ModelFileCollisionV10, spheres) == 24);
static_assert(offsetof(ModelFileCollisionV10, capsules) == 32);
static_assert(offsetof(ModelFileCollisionV10, surfaces) == 40);
static_assert(offsetof(ModelCollisionAnimationV10, objects) == 8);
static_assert(offsetof(ModelCollisionAnimationV10, targetPoints) == 16);
static_assert(offsetof(ModelCollisionAnimatedObjectV10, keyFrames) == 8);
static_assert(offsetof(ModelCollisionKeyFrameV10, position) == 4);
static_assert(offsetof(ModelCollisionKeyFrameV10, orientation) == 16);
static_assert(offsetof(ModelCollisionMeshV10, indices) == 8);
static_assert(offsetof(ModelCollisionMeshV10, surfaces) == 16);
static_assert(offsetof(ModelCollisionMeshV10, navSeedPoints) == 24);
static_assert(offsetof(ModelCollisionBoxV10, position) == 12);
static_assert(offsetof(ModelCollisionBoxV10, rotation) == 24);
static_assert(offsetof(ModelCollisionBoxV10, surface) == 40);
static_assert(offsetof(ModelCollisionSphereV10, position) == 4);
static_assert(offsetof(ModelCollisionSphereV10, surface) == 16);
static_assert(offsetof(ModelCollisionCapsuleV10, p1) == 12);
static_assert(offsetof(ModelCollisionCapsuleV10, radius) == 24);
static_assert(offsetof(ModelCollisionCapsuleV10, surface) == 28);
static_assert(offsetof(ModelGr2DataV4, flags) == 4);
static_assert(offsetof(ModelGr2DataV4, data) == 8);

// Type definitions of the current versions (ModelFileFormat.cpp): the root
// record of every chunk and the custom inline records. Those of
// PackVertexType and PackGrannyMirrorSpecType name byte-order functions
// (ModelFileByteOrder.h).
extern const NPackFile::PackTypeDef ModelFileDataDef[];
// Declared without a bound, so sizeof and range-based for cannot be used on these arrays outside
// the file that defines them. Pass them on as pointers to the first entry, as rootType does.
extern const NPackFile::PackTypeDef ModelFileAnimationDef[];
extern const NPackFile::PackTypeDef ModelFileCollisionV10Def[];
extern const NPackFile::PackTypeDef ModelFileToolDef[];
extern const NPackFile::PackTypeDef ModelFileRootMotionDef[];
extern const NPackFile::PackTypeDef ModelFileGameDef[];
extern const NPackFile::PackTypeDef ModelFileSkeletonDef[];
extern const NPackFile::PackTypeDef ModelFilePropertiesDef[];
extern const NPackFile::PackTypeDef ModelFileGeometryDef[];
extern const NPackFile::PackTypeDef ModelFileGr2sV4Def[];
extern const NPackFile::PackTypeDef ModelFileIconDef[];
// The four definitions from here on describe records embedded in others. They are not chunk roots
// and have no entry of their own among the eleven chunks.
extern const NPackFile::PackTypeDef PackVertexTypeDef[];
extern const NPackFile::PackTypeDef PackGrannyAnimationTypeDef[];
extern const NPackFile::PackTypeDef PackGrannyTrackMaskTypeDef[];
extern const NPackFile::PackTypeDef PackGrannyMirrorSpecTypeDef[];

// A chunk of the format at its current version.
struct ModelFileChunkInfo {
    // Fourcc and version belong together: the root type describes the chunk's bytes at this
    // version alone. Reading an older chunk through it before the filters have run would misplace
    // its fields.
    uint32_t fourcc;
    uint32_t version;
    // Points to one of the definition arrays above, which have static lifetime, so the pointer is
    // not owned and must not be freed.
    const NPackFile::PackTypeDef* rootType;
};
// The nine filtered chunks plus the two outside the filter table: 9 + 2 = 11. A new chunk needs
// this number raised, an entry in ModelFileChunks, and MODEL_FILE_FILTER_COUNT raised as well if
// it is to be converted between versions.
inline constexpr unsigned MODEL_FILE_CHUNK_COUNT = 11;
// The nine chunks of the filter table in its order, then "GR2S" and "ICON".
extern const ModelFileChunkInfo ModelFileChunks[MODEL_FILE_CHUNK_COUNT];
// The chunk of a fourcc, or null for one the format does not have.
const ModelFileChunkInfo* ModelFileFindChunk(uint32_t fourcc);

// The model filter table (MODEL_FILE_FILTER_COUNT entries): every version
// of each registered chunk with its definition, converter and skip mark
// (ModelFileHistory.h). Built on first use.
const PackFilter* ModelFileGetFilters();

// Brings the chunks of a model file to their current versions (the pack file
// is the converters' context). Chunks newer than the table stay as stored.
void ModelFileApplyFilters(IPackFile* packFile);
