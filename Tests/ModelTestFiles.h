#pragma once
// Model files for the model tests, as model pack descriptions
// (docs/model-pack.md): a skinned mesh with two coarser index lists and
// everything a model file carries, a skeleton file and a model using it, an
// animation bank with imports, and broken variants. Each call answers the
// description; ModelTestImage builds it.

#include "Apps/ModelPack/ModelPack.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Services/Packfile/PackFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace ModelTestFiles {

// The skeleton's bones: a root, hips turned about y, two thighs turned
// about x (the left one scaled), a shin under the left thigh.
inline const char* const kRigBones = R"(
skeleton Rig
bone Root - 0 0 0
bone Hips Root 0 1 0 0 0.3826834 0 0.9238795
bone Thigh_L Hips 0.2 -0.1 0 0.2588190 0 0 0.9659258 1 1.5 1
bone Thigh_R Hips -0.2 -0.1 0 -0.2588190 0 0 0.9659258
bone Shin_L Thigh_L 0 -0.45 0.05 0.1305262 0 0 0.9914449
)";

// Eight vertices on the hips and thighs, a full list of six triangles and
// two coarser lists.
inline const char* const kBodyMesh = R"(
mesh Body skinned material 0
material-name Skin
bind Hips Thigh_L Thigh_R Shin_L
vertex 0 1 0        0 0 1   0 0      0 1
vertex 0.2 0.9 0    0 0 1   0.5 0    0 0.5 1 0.5
vertex -0.2 0.9 0   0 0 1   1 0      0 0.5 2 0.5
vertex 0.25 0.5 0   1 0 0   0.5 0.5  1 1
vertex -0.25 0.5 0  -1 0 0  1 0.5    2 1
vertex 0.25 0.1 0.1 1 0 0   0.5 1    1 0.25 3 0.75
vertex -0.25 0.1 0  -1 0 0  1 1      2 1
vertex 0 0.8 0.2    0 1 0   0.25 0.25 0 0.6 1 0.2 2 0.2
tri 0 1 2  1 3 2  2 3 4  3 5 4  4 5 6  0 2 7
lod 0 1 2 1 3 2 3 5 4
lod 0 3 4
)";

inline const char* const kEffectsAndMaterials = R"(
permutation Default
material Skin Materials/skin.amat id 0 sort 3
texture Textures/skin.tex
texture - flags 1
permutation Pale
material PaleSkin Materials/pale.amat id 1 sort 2
property Scale number 1.25
property Glows flag
emitter Hips 2 0.1
obstacle Root 1 0.5
cloud Hips 0 emitters 0 obstacles 0
light Hips 255 200 100 0.5 8 2
)";

inline const char* const kClips = R"(
animation Walk 2 speed 1.5
pos Hips 0   0 1 0
pos Hips 1   0 1.1 0.5
pos Hips 2   0 1 1
rot Thigh_L 0   0.2588190 0 0 0.9659258
rot Thigh_L 1   -0.2588190 0 0 0.9659258
rot Thigh_L 2   0.2588190 0 0 0.9659258
scale Thigh_R 0   1 1 1
scale Thigh_R 2   1.2 1 0.8
rot Shin_L 0.5   0.3826834 0 0 0.9238795
vector Glow 7 3
vkey 0   1 0 0
vkey 2   0 1 0
event 0.5 FootDown
event 1.5 FootUp
animprop Loud flag time 0.25
animation Wave 1 additive
rot Hips 0   0 0 0 1
rot Hips 1   0 0.7071068 0 0.7071068
pos Root 0.5   0 0 0.25
mask UpperBody 0
weight Hips 1
weight Thigh_L 0.5
mirror x
pair Thigh_L Thigh_R
)";

// The skinned mesh with two coarser lists, materials, effects, two clips,
// a track mask and a mirror pair.
inline std::string SkinnedTwoLodText() {
    return std::string(kRigBones) + kBodyMesh + kEffectsAndMaterials + kClips;
}

// A file of the skeleton alone (with its mirror spec and mask).
inline std::string SkeletonFileText() {
    return std::string(kRigBones) + "mask UpperBody 0\nweight Hips 1\nmirror x\npair Thigh_L Thigh_R\n";
}

// The mesh on the skeleton of skeletonFile.
inline std::string OnSkeletonFileText(const std::string& skeletonFile) {
    return "skeleton-file " + skeletonFile + "\n" + kBodyMesh + kEffectsAndMaterials;
}

// An animation bank for the rig: two clips and two imported files.
inline std::string BankText() {
    return std::string("skeleton Rig\n") + kClips +
           "import Models/Emotes.modl\nsequence Cheer 2.5\nsequence Bow 1.25\n"
           "import Models/Dances.modl\nsequence Spin 4\n";
}

// A tail of four bones behind hips turned about y, the first tail bone
// tilted about x; an ear and a jaw that nothing uses. Indices: Root 0,
// Hips 1, Tail01 2 .. Tail04 5, Ear 6, Jaw 7.
inline const char* const kTailBones = R"(
skeleton Tailed
bone Root - 0 0 0
bone Hips Root 0 1 0 0 0.3826834 0 0.9238795
bone Tail01 Hips 0 0 -0.2 0.2588190 0 0 0.9659258
bone Tail02 Tail01 0 0 -0.2
bone Tail03 Tail02 0 0 -0.2
bone Tail04 Tail03 0 0 -0.2
bone Ear Hips 0 0.3 0
bone Jaw Hips 0 0.4 0.1
)";

// A mesh on the hips and the tail's last bone (so the whole tail counts as
// used).
inline const char* const kTailMesh = R"(
mesh Tail skinned
bind Hips Tail04
vertex 0 1 0      0 0 1  0 0  0 1
vertex 0 1 -0.8   0 0 1  1 0  1 1
vertex 0.1 1 -0.4 0 0 1  0 1  0 0.5 1 0.5
tri 0 1 2
)";

// Constraints of every flag on the tail (in no bone order), one on the
// unused ear, and overrides: one replacing Tail03's, one adding Tail02's.
inline const char* const kTailConstraints = R"(
constraint Tail04 rotate-parent+reset-position anim-blend 0.75
constraint Tail01 angle+twist angle 0 0.5 2 smooth twist -0.3 0.3 1 constant drag 2
link Hips 10 20 0.1 0.5
link Tail03 0 90 0 1
constraint Tail03 plane+collide collision-radius 0.05
constraint Ear angle
override-constraint Tail03 plane+collide collision-radius 0.08 gravity 0.5 wind 0.3
override-constraint Tail02 distance+ellipse distance-inner 0.1 0.2 3 sqrt distance-outer 0.3 0.4 5 square ellipse-ratio 2 twist-offset 0.25
)";

inline std::string TailConstraintsText() {
    return std::string(kTailBones) + kTailMesh + kTailConstraints;
}

// A sword to hang on a hand: its grip at the root, a blade turned 45
// degrees about z and scaled by 2, a tip turned about x; action offsets for
// the tip and the grip, and one rigid triangle of one material.
inline const char* const kWeapon = R"(
skeleton Sword
bone Grip - 0 0 0
bone Blade Grip 0 0.2 0 0 0 0.3826834 0.9238795 2 2 2
bone Tip Blade 0 0.8 0 0.7071068 0 0 0.7071068
mesh Steel rigid material 0
bind Grip
vertex 0 0 0      0 0 1  0 0
vertex 0.05 1 0   0 0 1  1 0
vertex -0.05 1 0  0 0 1  0 1
tri 0 1 2
permutation Default
material Steel - id 0 sort 1
texture -
action-offset Tip 0 0.1 0.05
action-offset Grip 0.01 0 0
)";

inline std::string WeaponText() {
    return kWeapon;
}

// A cape on the rig written as a cloth to be turned into a mesh (cloth flag
// 0x20) of a two-sided material with normals: six vertices on the hips and
// thighs, four triangles and a coarser list of two.
inline const char* const kCape = R"(
mesh Cape skinned material 0
bind Hips Thigh_L Thigh_R
vertex -0.2 1 -0.1   0 0 -1  0 0    0 1
vertex 0 1 -0.1      0 0 -1  0.5 0  0 1
vertex 0.2 1 -0.1    0 0 -1  1 0    0 1
vertex -0.2 0.6 -0.1 0 0 -1  0 1    0 0.5 2 0.5
vertex 0 0.6 -0.1    0 0 -1  0.5 1  0 0.4 1 0.3 2 0.3
vertex 0.2 0.6 -0.1  0 0 -1  1 1    0 0.5 1 0.5
tri 0 1 3  1 4 3  1 2 4  2 5 4
lod 0 2 3  2 5 3
cloth Cape 0x20
permutation Default
material Cape Materials/cape.amat id 0 flags 0x108
)";

inline std::string ClothCapeText() {
    return std::string(kRigBones) + kCape;
}

// Broken variants of the skinned file.
enum EBroken {
    BROKEN_ANIMATION_PAST_END,  // an offset in an animation blob past its end
    BROKEN_TRACK_MASK_PAST_END,
    BROKEN_MIRROR_PAST_END,
    BROKEN_PACK_TYPE,  // not "MODL"
    BROKEN_MISSING_CHUNKS,  // only the MODL chunk
};

inline std::string BrokenText(EBroken broken) {
    static const char* const kLines[] = {
        "fault animation-past-end\n", "fault mask-past-end\n", "fault mirror-past-end\n",
        "type GEOM\n", "chunks MODL\n",
    };
    return SkinnedTwoLodText() + kLines[broken];
}

// One side of a skeleton cycle: a file whose skeleton is otherFile's
// (A names B and B names A).
inline std::string SkeletonCycleText(const std::string& otherFile) {
    return "skeleton-file " + otherFile + "\n" + kBodyMesh;
}

inline SModelPackDesc Desc(const std::string& text) {
    SModelPackDesc desc;
    std::string error;
    if (!ModelPackParse(text, &desc, &error))
        ADD_FAILURE() << error;
    return desc;
}

// The model file of a description.
inline std::vector<uint8_t> Image(const std::string& text) {
    std::vector<uint8_t> image;
    std::string error;
    if (!ModelPackBuild(Desc(text), &image, &error))
        ADD_FAILURE() << error;
    return image;
}

// Element i of a stored array, copied: elements lie at any alignment (an
// array of tokens is only 4-aligned), so they are never dereferenced in
// place.
template <class T>
T At(const NPackFile::TPackArray<T>& list, uint32_t i) {
    T value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(list.Data()) + size_t(i) * sizeof(T), sizeof(T));
    return value;
}

// A model file image opened as a pack file, its chunks brought to their
// current versions; chunks are locked at those (with their bytes).
class CRead {
public:
    explicit CRead(const std::vector<uint8_t>& image)
        : m_image(image), m_file(PackFileCreateDefault(0, uint32_t(m_image.size()), m_image.data())) {
        ModelFileApplyFilters(m_file);
    }
    ~CRead() { m_file->Release(); }
    CRead(const CRead&) = delete;
    CRead& operator=(const CRead&) = delete;

    IPackFile* File() const { return m_file; }
    // The chunk's root record, or null when the file lacks it.
    bool Has(uint32_t fourcc) const {
        TFArray<uint32_t> chunks;
        m_file->GetChunkList(&chunks);
        return std::find(chunks.begin(), chunks.end(), fourcc) != chunks.end();
    }
    template <class T>
    const T* Lock(uint32_t fourcc, uint32_t* bytes = nullptr) {
        if (!Has(fourcc))
            return nullptr;
        uint32_t size = 0;
        const void* root = m_file->LockChunk(fourcc, ModelFileFindChunk(fourcc)->version, &size);
        if (bytes)
            *bytes = size;
        return static_cast<const T*>(root);
    }

private:
    std::vector<uint8_t> m_image;  // the pack file reads it in place
    IPackFile* m_file;
};

}  // namespace ModelTestFiles
