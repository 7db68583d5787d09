// The animation kit's data in a model file: every blob and the skeleton
// checked before the kit reads them in place, and the once-per-run report of
// bones whose rest matrices are not valid.

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Model/ModelFileInt.h"
#include "Kits/Anim/Anim.h"

namespace NModel {

namespace {

// Names the first blob that fails for the file's one Error line.
class CKitCheck {
public:
    // Keeps the pointer, not a copy, so the name must outlive the check.
    explicit CKitCheck(const char16_t* name) : m_name(name) {}

    bool Passed() const { return m_passed; }
    // Only the first failure is logged and recorded. Callers may go on after it without adding
    // Error lines.
    void Fail(const char* what, uint32_t index) {
        if (!m_passed)
            return;
        m_passed = false;
        LogMsg(LOG_SEVERITY_ERROR, "Model '%S': %s %u fails its check; the file is not used",
               CModelFileDisplayName(m_name).Text(), what, index);
    }
    // An empty blob passes, since a record may have no animation of its own. After a failure the
    // kit's check is not run again.
    void Animation(const char* what, uint32_t index, const PackGrannyAnimationType& blob) {
        const uint32_t size = blob.animation.Count();
        if (m_passed && size && !Granny::CheckAnimation(blob.animation.Data(), size))
            Fail(what, index);
    }

private:
    const char16_t* m_name;
    bool m_passed = true;
};

// Goes through the chunk's own animation first and then the bank. The order decides which blob the
// Error line names when several are bad.
void CheckAnimations(CKitCheck* check, const ModelFileAnimation* animation) {
    if (!animation)
        return;
    check->Animation("animation blob", 0, animation->anim);
    const ModelFileAnimationBank* bank = animation->bank.Get();
    for (uint32_t i = 0; bank && i < bank->animations.Count(); ++i) {
        const ModelAnimationData* data = bank->animations.Data()[i].Get();
        if (!data)
            continue;
        // A record's own data and its level of detail are checked separately under the same index
        // i; the text in front of the index tells them apart.
        check->Animation("bank animation", i, data->data);
        if (const ModelAnimationLod* lod = data->animLod.Get())
            check->Animation("bank animation level of detail", i, lod->data);
    }
}

// The model comes first because the bone count is read through it. A model that fails ends the
// function before anything follows its pointers.
void CheckSkeleton(CKitCheck* check, const ModelFileChunkRoots& chunks) {
    const ModelSkeletonData* skeletonData = chunks.skeleton ? chunks.skeleton->skeletonData.Get() : nullptr;
    if (!skeletonData)
        return;
    const ModelGrannyModel* model = skeletonData->grannyModel.Get();
    if (model && !Granny::CheckModel(model, chunks.skeletonBytes, chunks.skeletonSize)) {
        check->Fail("skeleton model", 0);
        return;
    }
    // The count is 0 when there is no model, and a mirror spec is then checked against 0 bones.
    const uint32_t boneCount = ModelFileSkeletonBoneCount(skeletonData);
    for (uint32_t i = 0; i < skeletonData->trackMasks.Count(); ++i) {
        const PackGrannyTrackMaskType& mask = skeletonData->trackMasks.Data()[i].data;
        if (mask.trackMask.Count() && !Granny::CheckTrackMask(mask.trackMask.Data(), mask.trackMask.Count()))
            check->Fail("track mask", i);
    }
    // The spec must fit this skeleton's bone count, not just be well formed: one built from three
    // entries fails with a two-bone skeleton.
    const PackGrannyMirrorSpecType& mirror = skeletonData->mirrorSpec;
    if (mirror.mirrorSpec.Count() &&
        !Granny::CheckMirrorSpec(mirror.mirrorSpec.Data(), mirror.mirrorSpec.Count(), int32_t(boneCount)))
        check->Fail("mirror spec", 0);
}

void CheckTool(CKitCheck* check, const ModelFileTool* tool) {
    for (uint32_t i = 0; tool && i < tool->highLodAnimations.Count(); ++i)
        check->Animation("tool animation", i, tool->highLodAnimations.Data()[i].data);
}

}  // namespace

// Converts without checking, so the blob must have passed ModelFileCheckKitData before its
// animation is used.
const Granny::Animation* ModelFileBlobAnimation(const PackGrannyAnimationType& blob) {
    return blob.animation.Count() ? Granny::AnimationFromBlob(blob.animation.Data()) : nullptr;
}

// Null at any step, be it the data, the model or its skeleton, gives null. CreateGeosets compares
// this pointer to decide on sharing.
const Granny::Skeleton* ModelFileKitSkeleton(const ModelSkeletonData* skeletonData) {
    const ModelGrannyModel* model = skeletonData ? skeletonData->grannyModel.Get() : nullptr;
    return model ? model->Skeleton.Get() : nullptr;
}

const Granny::MirrorSpec* ModelFileKitMirrorSpec(const ModelSkeletonData* skeletonData) {
    const PackGrannyMirrorSpecType* mirror = skeletonData ? &skeletonData->mirrorSpec : nullptr;
    return mirror && mirror->mirrorSpec.Count() ? Granny::MirrorSpecFromBlob(mirror->mirrorSpec.Data()) : nullptr;
}

uint32_t ModelFileSkeletonBoneCount(const ModelSkeletonData* skeletonData) {
    const Granny::Skeleton* skeleton = ModelFileKitSkeleton(skeletonData);
    return skeleton ? skeleton->Bones.Count() : 0;
}

// The three parts share one CKitCheck, so a failure in the animations silences the later parts and
// the file gets a single Error line.
bool ModelFileCheckKitData(const char16_t* name, const ModelFileChunkRoots& chunks) {
    CKitCheck check(name);
    CheckAnimations(&check, chunks.animation);
    CheckSkeleton(&check, chunks);
    CheckTool(&check, chunks.tool);
    return check.Passed();
}

namespace {

// Adds one entry to the text and does not terminate it; the caller adds the final zero after the
// last bone.
void AppendBadBone(TFArray<char>* text, const char* kind, uint32_t bone, const char* name) {
    StrBufAppendPrintf(*text, "%s bone(%i,%s), \n", kind, int(bone), name ? name : "");
}

}  // namespace

void ModelFileCheckBones(const CModelFile* file) {
    const Granny::Skeleton* skeleton = ModelFileKitSkeleton(file->m_skeletonData);
    // The flag is shared by all files. Once one file has been reported, later ones return here
    // before any pose is built.
    if (!skeleton || CModelFile::s_reportedBadBones)
        return;
    const int32_t boneCount = int32_t(skeleton->Bones.Count());
    Granny::WorldPose* pose = Granny::NewWorldPose(boneCount);
    if (!pose)
        return;
    // The world matrices are computed from the skeleton's rest transforms, so a bad local
    // transform shows up even when the stored inverse is good.
    Granny::BuildRestWorldPose(skeleton, 0, boneCount, nullptr, pose);
    TFArray<char> text;
    for (int32_t i = 0; i < boneCount; ++i) {
        const Granny::Bone& bone = skeleton->Bones.Data()[i];
        Matrix inverse;
        std::memcpy(inverse.m, bone.InverseWorld4x4, sizeof(inverse.m));
        Transform inverse3x4, world3x4;
        MathTransformFrom4x4(&inverse3x4, inverse);
        MathTransformFrom4x4(&world3x4, *Granny::GetWorldPose4x4(pose, i));
        // The stored inverse and the computed world matrix are tested independently, so one bone
        // can add two entries.
        if (!MathTransformIsValid(inverse3x4))
            AppendBadBone(&text, "InverseWorld4x4", uint32_t(i), bone.Name.Get());
        if (!MathTransformIsValid(world3x4))
            AppendBadBone(&text, "File Load: World Transform", uint32_t(i), bone.Name.Get());
    }
    // The pose is no longer needed once the text is built, and freeing it here covers the early
    // return below as well.
    Granny::FreeWorldPose(pose);
    if (!text.Count())
        return;
    // The buffer is printed with %s and needs its terminating zero. It is added only after the
    // emptiness test, which it would otherwise defeat.
    text.Add('\0');
    char header[512];
    StrPrintf(header, sizeof(header), "File Load(Model '%S')", CModelFileDisplayName(file->GetString()).Text());
    LogMsg(LOG_SEVERITY_REPORT, "'0x%x' %s: \n%s", unsigned(reinterpret_cast<uintptr_t>(file)), header,
           text.Ptr());
    // Set only after a report, so files with good bones leave the one report of the run to a later
    // bad file.
    CModelFile::s_reportedBadBones = 1;
}

}  // namespace NModel
