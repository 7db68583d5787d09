// Converter of the "COLL" chunk: cubes become boxes, and the collision
// animations are made from the file's animation bank.

#include "Engine/ModelFileFormat/ModelFileConvertAnim.h"

#include "Core/Basics/MathTransform.h"
#include "Core/Common/Assert.h"
#include "Engine/ModelFileFormat/ModelFileConvertCommon.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Engine/ModelFileFormat/ModelFileRecord.h"
#include "Kits/Anim/Anim.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <vector>

using NPackFile::CRecordHeap;

namespace {

// A token's number lies in the top four bits of its high word.
constexpr uint64_t kTokenNumberMask = 0xF000000000000000ull;

// A collision animation to be made: its token and duration.
struct ModelFileCollAnimation {
    Token64 token;
    float duration;
};

// The duration of a bank animation's kit data; 0 for data that is empty or
// fails its check.
float ModelFileCollKitDuration(const ModelAnimationData& animation) {
    const uint32_t size = animation.data.animation.Count();
    const uint8_t* bytes = animation.data.animation.Data();
    if (!size || !bytes || !Granny::CheckAnimation(bytes, size))
        return 0.0f;
    return Granny::AnimationFromBlob(bytes)->Duration;
}

const ModelAnimationData* ModelFileCollBankAnimation(const ModelFileAnimationBank& bank, uint32_t i) {
    return bank.animations.Data()[i].Get();
}

bool ModelFileCollHasCompound(const ModelFileAnimationBank& bank, Token64 token) {
    const ModelCompoundAnimationData* compounds = bank.compoundAnimations.Data();
    const ModelCompoundAnimationData* end = compounds + bank.compoundAnimations.Count();
    return std::any_of(compounds, end, [token](const ModelCompoundAnimationData& c) { return c.token == token; });
}

// Whether an animation of the token lists animation `index` among its
// variants.
bool ModelFileCollIsVariantOf(const ModelFileAnimationBank& bank, Token64 token, uint32_t index) {
    for (uint32_t i = 0; i < bank.animations.Count(); ++i) {
        const ModelAnimationData* animation = ModelFileCollBankAnimation(bank, i);
        if (!animation || animation->token != token)
            continue;
        uint32_t variants[std::extent_v<decltype(ModelAnimationData::variantIndices)>];
        std::memcpy(variants, animation->variantIndices, sizeof(variants));
        const uint32_t count = std::min<uint32_t>(animation->variantCount, std::size(variants));
        if (std::find(variants, variants + count, index) != variants + count)
            return true;
    }
    return false;
}

// A compound animation lasts as long as the (at most three) bank animations
// of its start, loop and end.
float ModelFileCollCompoundDuration(const ModelFileAnimationBank& bank, const ModelCompoundAnimationData& compound) {
    float duration = 0.0f;
    unsigned summed = 0;
    for (uint32_t i = 0; i < bank.animations.Count() && summed < 3; ++i) {
        const ModelAnimationData* animation = ModelFileCollBankAnimation(bank, i);
        if (!animation)
            continue;
        const Token64 token = animation->token;
        if (token == compound.start || token == compound.loop || token == compound.end) {
            duration += ModelFileCollKitDuration(*animation);
            ++summed;
        }
    }
    return duration;
}

// The animations of the bank: every compound animation, then every bank
// animation but the numbered ones whose base is a compound animation or
// lists them as a variant.
std::vector<ModelFileCollAnimation> ModelFileCollAnimations(const ModelFileAnimationBank& bank) {
    std::vector<ModelFileCollAnimation> animations;
    for (uint32_t i = 0; i < bank.compoundAnimations.Count(); ++i) {
        const ModelCompoundAnimationData compound = bank.compoundAnimations.Data()[i];
        animations.push_back({compound.token, ModelFileCollCompoundDuration(bank, compound)});
    }
    for (uint32_t i = 0; i < bank.animations.Count(); ++i) {
        const ModelAnimationData* animation = ModelFileCollBankAnimation(bank, i);
        if (!animation)
            continue;
        const Token64 token = animation->token;
        const Token64 base = token & ~kTokenNumberMask;
        if (token != base && (ModelFileCollHasCompound(bank, base) || ModelFileCollIsVariantOf(bank, base, i)))
            continue;
        animations.push_back({token, ModelFileCollKitDuration(*animation)});
    }
    return animations;
}

// The animations of the file's "ANIM" chunk (current); none without one.
std::vector<ModelFileCollAnimation> ModelFileCollFileAnimations(IPackFile* packFile) {
    const auto* root = static_cast<const ModelFileAnimation*>(
        PackFileLockChunkChecked(packFile, MODEL_FILE_CHUNK_ANIM, MODEL_FILE_VERSION_ANIM, ModelFileAnimationDef));
    if (!root)
        return {};
    std::vector<ModelFileCollAnimation> animations;
    if (const ModelFileAnimationBank* bank = root->bank.Get())
        animations = ModelFileCollAnimations(*bank);
    packFile->UnlockChunk(MODEL_FILE_CHUNK_ANIM);
    return animations;
}

// Cubes become boxes: the 3x4 transform splits into scale, rotation and
// translation.
void ModelFileCollCubesToBoxes(const CModelFileRecord& oldRoot, const CModelFileRecord& newRoot, CRecordHeap* heap) {
    const uint32_t count = oldRoot.Count("cubes");
    if (!newRoot.NewArray(heap, "boxes", count))
        return;
    for (uint32_t i = 0; i < count; ++i) {
        const CModelFileRecord cube = oldRoot.Element("cubes", i);
        const CModelFileRecord box = newRoot.Element("boxes", i);
        const Transform transform = cube.Get<Transform>("transform");
        box.Set<Vec3>("dimensions", MathTransformGetScale(transform));
        box.Set<Vec3>("position", Vec3{transform.m[0][3], transform.m[1][3], transform.m[2][3]});
        box.Set<Quat>("rotation", MathTransformToQuat(transform));
        box.Set<uint8_t>("surface", cube.Get<uint8_t>("surface"));
    }
}

// The shapes an animation moves: the meshes that list its token, then every
// box, sphere and capsule, indexed over the shapes in that order.
std::vector<uint32_t> ModelFileCollShapes(const CModelFileRecord& oldRoot, const CModelFileRecord& newRoot, Token64 token) {
    std::vector<uint32_t> shapes;
    const uint32_t meshCount = oldRoot.Count("meshes");
    for (uint32_t m = 0; m < meshCount; ++m) {
        const CModelFileRecord mesh = oldRoot.Element("meshes", m);
        for (uint32_t s = 0; s < mesh.Count("animationSequences"); ++s) {
            if (mesh.Get<uint64_t>("animationSequences", s) == token) {
                shapes.push_back(m);
                break;
            }
        }
    }
    const uint32_t others = newRoot.Count("boxes") + newRoot.Count("spheres") + newRoot.Count("capsules");
    for (uint32_t i = 0; i < others; ++i)
        shapes.push_back(meshCount + i);
    return shapes;
}

// One collision animation: one object with two resting key frames, at 0 and
// at the duration.
void ModelFileCollFillAnimation(const CModelFileRecord& record, const ModelFileCollAnimation& animation,
                                const std::vector<uint32_t>& shapes, CRecordHeap* heap) {
    record.Set<uint64_t>("animation", animation.token);
    const CModelFileRecord object = record.NewArray(heap, "objects", 1);
    if (!object || !object.NewArray(heap, "keyFrames", 2))
        return;
    for (uint32_t k = 0; k < 2; ++k) {
        const CModelFileRecord frame = object.Element("keyFrames", k);
        frame.Set<float>("time", k ? animation.duration : 0.0f);
        frame.Set<Vec3>("position", Vec3{0.0f, 0.0f, 0.0f});
        frame.Set<Quat>("orientation", MATH_QUAT_IDENTITY);
    }
    if (!object.NewArray(heap, "shapeIndices", uint32_t(shapes.size())))
        return;
    for (uint32_t s = 0; s < shapes.size(); ++s)
        object.Set<uint32_t>("shapeIndices", s, shapes[s]);
}

// 3: boxes from cubes; collision animations from the file's animations.
void ModelFileConvertColl3(void* context, const void* oldData, void* newData, CRecordHeap* heap) {
    const ModelFileConvertRoots roots = ModelFileConvertViews(MODEL_FILE_CHUNK_COLL, 3, oldData, newData);
    ASSERTMSG(context, "packFile");
    if (!roots.oldRoot || !roots.newRoot)
        return;
    ModelFileCollCubesToBoxes(roots.oldRoot, roots.newRoot, heap);
    if (!context)
        return;
    const std::vector<ModelFileCollAnimation> animations = ModelFileCollFileAnimations(static_cast<IPackFile*>(context));
    if (!roots.newRoot.NewArray(heap, "animations", uint32_t(animations.size())))
        return;
    for (uint32_t i = 0; i < animations.size(); ++i) {
        const std::vector<uint32_t> shapes = ModelFileCollShapes(roots.oldRoot, roots.newRoot, animations[i].token);
        ModelFileCollFillAnimation(roots.newRoot.Element("animations", i), animations[i], shapes, heap);
    }
    ModelFileSortRecords(roots.newRoot, "animations", "animation");
}

}  // namespace

const ModelFileConverterRow ModelFileCollConverters[] = {
    {MODEL_FILE_CHUNK_COLL, 3, ModelFileConvertColl3},
};
const unsigned ModelFileCollConverterCount = unsigned(std::size(ModelFileCollConverters));
