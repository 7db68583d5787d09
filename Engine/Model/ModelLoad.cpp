// Loading a model: its files, their readiness, the finalization that turns
// them into a skeleton, submodels and a renderer model, and geometry swaps.

#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelBoneConstraint.h"
#include "Engine/Model/ModelEffects.h"
#include "Engine/Model/ModelFileInt.h"
#include "Engine/Model/ModelFileMerge.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelIK.h"
#include "Engine/Model/ModelInt.h"
#include "Engine/Model/ModelMorph.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Kits/Anim/Anim.h"

#include <cstring>

namespace NModel {

namespace {

// Create flags and the model flags they set.
constexpr struct {
    // Entries are only ever OR-ed in by ApplyCreateFlags, so a create flag that is absent leaves
    // the model's bit as it was. MODEL_CREATE_FINALIZE_NOW and MODEL_CREATE_NO_OWNER_TAG have no
    // entry because they are tested directly on the create flags.
    uint32_t createFlag;
    uint64_t modelFlag;
} kModelCreateFlagBits[] = {
    {MODEL_CREATE_MERGE_OPTION, MODEL_FLAG_MERGE_OPTION},
    {MODEL_CREATE_FLAG_11, MODEL_FLAG_CREATE_11},
    {MODEL_CREATE_FLAG_13, MODEL_FLAG_CREATE_13},
    {MODEL_CREATE_FLAG_15, MODEL_FLAG_CREATE_15},
    {MODEL_CREATE_FLAG_16, MODEL_FLAG_CREATE_16},
    {MODEL_CREATE_FORCE_LOAD, MODEL_FLAG_FORCE_LOAD},
    {MODEL_CREATE_LOAD_NOW, MODEL_FLAG_LOAD_NOW},
    {MODEL_CREATE_DEFORM_VARIANT, MODEL_FLAG_DEFORM_VARIANT},
    {MODEL_CREATE_VARIANT_BIT, MODEL_FLAG_VARIANT_BIT},
    {MODEL_CREATE_NO_FILE_BANKS, MODEL_FLAG_NO_FILE_BANKS},
    {MODEL_CREATE_ANIMATION_REQUESTED, MODEL_FLAG_ANIMATION_REQUESTED},
    {MODEL_CREATE_COMPUTE_OPTION, MODEL_FLAG_COMPUTE_OPTION},
    {MODEL_CREATE_IGNORE_ZERO_POSE, MODEL_FLAG_IGNORE_ZERO_POSE},
};

enum : uint32_t { MODEL_IS_READY_ALL = 3 };
enum : uint32_t { MODEL_LOCAL_POSE_ALIGNMENT = 8 };
enum : uint32_t { MODEL_OWNER_TAG_NONE = 0xFFFFFFFFu };

// Accepts null and skips ready files, so callers can pass the same file more than once. The file
// may still not be ready afterwards, which is why ForceLoad asks AreFilesReady before it
// finalizes.
void ModelLoadFileNow(CModelFile* file) {
    if (file && !file->IsReady())
        file->Advance(true);
}

void ModelQueueFileUrgent(CModelFile* file) {
    if (file && !file->IsReady())
        ModelFileGetManager()->QueueFileUrgent(file);
}

IModel* ModelCreateInstance(const char16_t* fileName, uint32_t createFlags, uint64_t geomVariant,
                            const Transform* transform, uint32_t blitCount, const Token64* blitTokens,
                            CIGrTexture* const* blitTextures, unsigned memCategory, unsigned arena) {
    CModel* model = new (arena, memCategory) CModel;
    // Taken before Load, which may already finalize the model. It is the one reference the caller
    // receives and has to release.
    model->AddRef();
    // The global flags are joined here, so Load treats them exactly like flags the caller passed.
    model->Load(fileName, createFlags | ModelGetGlobalFlags(), geomVariant, transform, blitCount, blitTokens,
                blitTextures, memCategory, arena);
    return model;
}

}  // namespace

IModel* ModelCreate(const char16_t* fileName, uint32_t createFlags, uint64_t geomVariant, const Transform* transform,
                    uint32_t blitCount, const Token64* blitTokens, CIGrTexture* const* blitTextures,
                    unsigned memCategory, unsigned arena) {
    return ModelCreateInstance(fileName, createFlags, geomVariant, transform, blitCount, blitTokens, blitTextures,
                               memCategory, arena);
}

IModel* ModelCreateComposite(const char16_t* fileName, uint32_t createFlags, uint64_t geomVariant,
                             const Transform* transform, uint32_t blitCount, const Token64* blitTokens,
                             CIGrTexture* const* blitTextures, unsigned memCategory, unsigned arena) {
    return ModelCreateInstance(fileName, createFlags, geomVariant, transform, blitCount, blitTokens, blitTextures,
                               memCategory, arena);
}

// ---- Load start ----

void CModel::Load(const char16_t* fileName, uint32_t createFlags, uint64_t geomVariant, const Transform* transform,
                  uint32_t blitCount, const Token64* blitTokens, CIGrTexture* const* blitTextures,
                  unsigned memCategory, unsigned arena) {
    // Load is meant for a fresh model only. The asserts report a second call, and the return below
    // keeps it from adding another root file and bank.
    ASSERTMSG(!m_blitTextures.Count(), "!m_blitTextures.Count()");
    ASSERTMSG(!m_geomFiles.Count(), "!m_geomFiles.Count()");
    ASSERTMSG(!m_animationBanks, "!m_animationBanks");
    ASSERTMSG(!IsLoadFinalized(), "!IsLoadFinalized()");
    ASSERTMSG(m_skeleton == nullptr, "m_skeleton == NULL");
    if (m_animationBanks || m_geomFiles.Count())
        return;
    // A category that is not a model asset one leaves the model's own and
    // asks for the files under "Model Assets".
    if (ModelFileCheckMemCategory(memCategory)) {
        m_memCategory = memCategory;
        m_fileMemCategory = memCategory;
    }
    // Arena and categories have to be set before AddRootFile, which passes them on to the file
    // manager.
    m_memArena = arena;
    ApplyCreateFlags(createFlags);
    m_geomVariant = geomVariant;
    AddBlitRequests(blitCount, blitTokens, blitTextures);
    if (!AddRootFile(fileName))
        return;

    CModelFileManager* manager = ModelFileGetManager();
    // Tested on createFlags because this flag has no model flag. Finalization is forced only if
    // MODEL_FLAG_FORCE_LOAD is set too, so with finalize-now alone a blit texture that is not
    // ready leaves the model on the list.
    if (createFlags & MODEL_CREATE_FINALIZE_NOW) {
        // Waiting first: a finalization that has to wait stays on the list.
        manager->AddWaitingModelHead(this);
        if (AreFilesReady())
            FinalizeLoad(m_flags & MODEL_FLAG_FORCE_LOAD);
    } else {
        manager->AddWaitingModel(this);
    }
    // Force load wins when both flags are set. If the model was finalized just above and its bank
    // files are ready, ForceLoad finds nothing to do.
    if (m_flags & MODEL_FLAG_FORCE_LOAD)
        ForceLoad();
    else if (m_flags & MODEL_FLAG_LOAD_NOW)
        RequestFilesUrgent();
    // Comes after any finalization done above, so in that case BuildRestPoses has already run with
    // the transform the model had before.
    if (transform)
        SetTransform(*transform);
}

void CModel::ApplyCreateFlags(uint32_t createFlags) {
    for (const auto& bit : kModelCreateFlagBits) {
        if (createFlags & bit.createFlag)
            m_flags |= bit.modelFlag;
    }
    if (createFlags & MODEL_CREATE_COMPUTE_OPTION)
        SetLightFlags(1);
    if (createFlags & MODEL_CREATE_NO_OWNER_TAG)
        m_ownerTag = MODEL_OWNER_TAG_NONE;
}

void CModel::AddBlitRequests(uint32_t count, const Token64* tokens, CIGrTexture* const* textures) {
    if (!tokens || !textures)
        return;
    // The arrays run in parallel. Tokens {0, 21, 22} give two requests, for 21 and 22, and the
    // texture paired with 0 gets no reference. A null texture is kept as a request, since
    // SetBlitResult can still give it a result.
    for (uint32_t i = 0; i < count; ++i) {
        const Token64 currToken = tokens[i];
        ASSERT(currToken);
        // A request without a token could never be given a result.
        if (!currToken)
            continue;
        if (textures[i])
            GrTextureAddRef(textures[i]);
        m_blitTextures.Add({currToken, textures[i], nullptr});
    }
}

bool CModel::AddRootFile(const char16_t* fileName) {
    CModelFile* file = ModelFileGetManager()->FindOrCreate(fileName, true, m_fileMemCategory, m_memArena);
    ASSERT(file);
    // Without a file the model stays empty: never ready, never finalized.
    if (!file)
        return false;
    // FindOrCreate hands out no reference of its own, so each holder takes one: this one is for
    // the geometry list, the next for the head bank. The bank's reference keeps the root file
    // alive when a geometry swap releases the list.
    file->AddRef();
    m_geomFiles.Add(file);
    auto* bank = new ModelAnimBankDirectory(fileName);
    file->AddRef();
    bank->bankModelFile = file;
    m_animationBanks = bank;
    return true;
}

// ---- Readiness and urgent reads ----

void CModel::RequestFilesUrgent() {
    if (IsReady(MODEL_IS_READY_ALL) && AreBankFilesReady())
        return;
    // Queued by itself because after a geometry swap the root file need not be in m_geomFiles any
    // more.
    ModelQueueFileUrgent(GetRootFile());
    for (CModelFile* file : m_geomFiles)
        ModelQueueFileUrgent(file);
    // Starts at the second bank: the head bank's file is the root file, handled above.
    for (ModelAnimBankDirectory* bank = m_animationBanks ? m_animationBanks->next : nullptr; bank; bank = bank->next)
        ModelQueueFileUrgent(bank->bankModelFile);
}

void CModel::ForceLoad() {
    ASSERT(m_animationBanks);
    if (!m_animationBanks || (IsReady(MODEL_IS_READY_ALL) && AreBankFilesReady()))
        return;
    CTelemetryZone zone("ModelForceLoad");
    ModelLoadFileNow(GetRootFile());
    // After SetGeometryFiles these are the files the next finalization takes over, so they must be
    // loaded before it is tried below.
    for (CModelFile* file : m_geomFilesDeferred)
        ModelLoadFileNow(file);
    for (CModelFile* file : m_geomFiles)
        ModelLoadFileNow(file);
    // A read that outlasted its wait leaves the model waiting.
    if (!IsLoadFinalized() && AreFilesReady())
        FinalizeLoad(true);
    // Runs after finalization, so a bank linked into the list during FinalizeLoad is loaded by the
    // same call.
    for (ModelAnimBankDirectory* bank = m_animationBanks->next; bank; bank = bank->next)
        ModelLoadFileNow(bank->bankModelFile);
}

// ---- Finalization ----

void CModel::FinalizeLoad(bool force) {
    // An early return here or at the next test leaves the model unfinalized and on the waiting
    // list, to be tried again. A merge already done is not repeated, because the list then holds a
    // single file.
    if (!MergeGeometryFiles(force))
        return;
    // Force skips the wait for blit textures only while MODEL_FLAG_WAIT_BLIT_TEXTURES is clear.
    // SetGeometryFiles sets that flag, so after a swap even a forced finalization waits for them.
    if (!(force && !(m_flags & MODEL_FLAG_WAIT_BLIT_TEXTURES)) && !AreBlitTexturesReady())
        return;
    CTelemetryZone zone("ModelFinalizeLoad");
    // Only past both tests may the model leave the list; removed earlier, a model that still has
    // to wait would not be tried again.
    ModelFileGetManager()->RemoveWaitingModel(this);
    ReleaseEffectResources();
    // Must precede PrepareSkeleton, which loads properties from m_geomFiles and should see the new
    // files.
    TakeDeferredGeometry();
    ApplyFileLodOverrides();
    PrepareSkeleton();
    CreateAudio();
    CreateGrResources();
    ModelResetMorphDynasets(this);
    ModelCreateObstacles(this);
    ModelCreateBoneConstraints(this);
    CreateAttachPoints();
    ApplyBoneOffsets();
    // Set before the model is animated and the listeners are called, so that code already sees a
    // finalized model.
    SetLoadFinalized(true);
    if (AnimateIsNeeded()) {
        CTelemetryZone animate("FinalizeLoad Animate");
        EnsureLayerSet();
        ComputeUpdate();
        if (!IsLinked())
            AddToAnimatedList();
        if (!HasControls())
            PlayZeroPose();
        if (m_skeleton) {
            SetAllBoneBits();
            AnimateNow();
        }
    } else if (m_skeleton) {
        CTelemetryZone push("FinalizeLoad PushTransforms");
        PushTransforms();
    }
    // The renderer model made by this load takes the scene the model was
    // given before it had one: its occlusion objects find their cells by it.
    if (m_scene && m_model)
        GrModelSetScene(m_model, m_scene);
    {
        // On the animating path this is the second run, now with the pose made and the scene
        // handed to the renderer model.
        CTelemetryZone compute("ModelComputeUpdate");
        ComputeUpdate();
    }
    RefreshLinkedChildren();
    {
        CTelemetryZone appearance("ModelUpdateAppearance");
        UpdateAppearance(0.0f);
    }
    CTelemetryZone loaded("ModelGeometryLoadedCallback");
    // Last, so listeners meet a complete model. They are told of every finalization, not just the
    // first: moving from variant 0 to 0x1234567890 and then to 7 gives two calls.
    NotifyListeners(&IModelNotify::OnModelLoaded);
}

bool CModel::MergeGeometryFiles(bool force) {
    // A reference, so the merged file replaces its sources in whichever list was chosen. Pending
    // geometry goes first; the current files are left alone while it exists.
    TFArray<CModelFile*>& files = m_geomFilesDeferred.Count() ? m_geomFilesDeferred : m_geomFiles;
    if (files.Count() <= 1)
        return true;
    // A deform variant deforms by its morph targets; other models have them baked.
    const uint32_t options = (m_flags & MODEL_FLAG_MERGE_OPTION ? uint32_t(MERGE_OPTION_CLOTH_TO_MESH) : 0u) |
                             (m_flags & MODEL_FLAG_DEFORM_VARIANT ? 0u : uint32_t(MERGE_OPTION_BAKE_MORPHS));
    TFArray<ModelMergeParam> params;
    params.SetCount(m_morphWeights.Count());
    // The weights are copied as raw bytes. This checks the size alone, so a change to the field
    // order of one struct has to be made in the other as well.
    static_assert(sizeof(ModelMorphWeight) == sizeof(ModelMergeParam));
    if (m_morphWeights.Count())
        std::memcpy(params.Ptr(), m_morphWeights.Ptr(), m_morphWeights.Count() * sizeof(ModelMergeParam));
    CModelFile* merged =
        ModelFileGetManager()->Merge(GetRootFile(), files.Count(), files.Ptr(), params.Count(), params.Ptr(),
                                     options, force, m_geomVariant, m_fileMemCategory, m_memArena);
    // Without a skeleton to merge over the files stay as they are.
    if (!merged)
        return true;
    // The sources are released only once the merge has used them. Merge returns its file with a
    // reference, which passes to the list, so there is no AddRef.
    ReleaseFiles(&files);
    files.Add(merged);
    // Without force the merged file may still be loading; false then keeps the model waiting.
    return force || merged->IsReady();
}

bool CModel::AreBlitTexturesReady() const {
    for (const ModelBlitTexture& request : m_blitTextures) {
        // A result, once given, stands in for the requested texture. A request with neither does
        // not hold the model back.
        const CIGrTexture* texture = request.result ? request.result : request.texture;
        if (texture && !GrTextureIsReady(texture))
            return false;
    }
    return true;
}

void CModel::TakeDeferredGeometry() {
    if (!m_geomFilesDeferred.Count())
        return;
    ASSERT(m_geomFilesDeferred.Count() == 1);
    // Emptying the current list first means the swap below leaves the deferred list empty.
    // MergeGeometryFiles and this method both use that list's count to tell whether a swap is
    // pending.
    ReleaseFiles(&m_geomFiles);
    ReleaseSubmodelData();
    ResetLodDistances();
    m_geomFiles.Swap(m_geomFilesDeferred);
}

void CModel::PrepareSkeleton() {
    // The skeleton comes from the root file and not from the geometry, so later finalizations keep
    // it together with its poses and banks.
    if (m_skeleton)
        return;
    CTelemetryZone zone("ModelPrepareSkeleton");
    ASSERT(m_animationBanks);
    CModelFile* rootFile = GetRootFile();
    const bool ready = rootFile && rootFile->IsReady();
    ASSERTMSG(ready, "rootFile->IsReady()");
    // This return and the next leave m_skeleton null, which FinalizeLoad checks before it poses
    // the model.
    if (!ready)
        return;
    const ModelFileData* root = rootFile->m_data;
    const ModelSkeletonData* skeleton = rootFile->GetSkeletonData();
    ASSERT(root);
    ASSERT(skeleton);
    if (!root || !skeleton || !ModelFileKitSkeleton(skeleton))
        return;
    m_grannyModel = reinterpret_cast<const Granny::Model*>(skeleton->grannyModel.Get());
    // Has to be set before BuildRestPoses, which reads the bones through it.
    m_skeleton = ModelFileKitSkeleton(skeleton);

    m_animationBanks->OnModelFileReady(rootFile);
    LoadProperties(rootFile);
    // The root file's properties are loaded first. On a fresh model it is also in this list, hence
    // the test that avoids loading them twice.
    for (CModelFile* file : m_geomFiles) {
        if (file != rootFile)
            LoadProperties(file);
    }
    if (!(m_flags & MODEL_FLAG_NO_FILE_BANKS))
        AddImportedAnimationBanks();
    BuildRestPoses();
    PrecomputeBillboardFlag();
    if (m_ikc && m_ikc->ikData)
        ModelIKResolveBones(m_ikc->ikData, this);
    // Sets one bit per bone: a skeleton of 5 bones gets bits 0 to 4, and bit 5 stays clear.
    for (uint32_t bone = 0; bone < GetBoneCount(); ++bone)
        m_boneBits.Set(bone);
    SetLayersSkeleton(skeleton);
    ApplyPendingBoneScales();
}

void CModel::BuildRestPoses() {
    ReleasePoses();
    const int32_t boneCount = int32_t(GetBoneCount());
    // The local pose is built in memory allocated here, so it uses the model's arena and category;
    // Granny allocates the world pose itself.
    m_localPose = Granny::NewLocalPoseInPlace(
        boneCount, MemAlloc(m_memArena, unsigned(Granny::GetLocalPoseSize(boneCount)), MODEL_LOCAL_POSE_ALIGNMENT,
                            true, __FILE__, __LINE__, m_memCategory, 0));
    m_worldPose = Granny::NewWorldPose(boneCount);
    if (!m_localPose || !m_worldPose)
        return;
    for (int32_t bone = 0; bone < boneCount; ++bone)
        *Granny::GetLocalPoseTransform(m_localPose, bone) = m_skeleton->Bones.Data()[bone].LocalTransform;
    // The model's transform is the offset of the rest pose, which puts the bones where the model
    // stands and not at the origin.
    Matrix offset;
    ModelMatrixToGranny(&offset, m_transform);
    Granny::BuildRestWorldPose(m_skeleton, 0, boneCount, &offset, m_worldPose);
    m_flags |= MODEL_FLAG_WORLD_POSE_VALID;
}

// ---- Geometry swaps ----

void CModel::SetGeomVariant(uint64_t variant, bool force, bool deformVariant) {
    // An equal variant ends the call before deformVariant is looked at, so the variant bit keeps
    // its value too.
    if (variant == m_geomVariant)
        return;
    m_geomVariant = variant;
    m_flags = deformVariant ? m_flags | MODEL_FLAG_VARIANT_BIT : m_flags & ~MODEL_FLAG_VARIANT_BIT;
    // While files are loading, storing the value is enough: the finalization still to come merges
    // with the new variant.
    if (!AreFilesReady())
        return;
    SetLoadFinalized(false);
    // Listed before the attempt, because FinalizeLoad takes the model off only when it goes
    // through. If it has to wait, the model is still there for a later try.
    ModelFileGetManager()->AddWaitingModel(this);
    FinalizeLoad(force);
}

void CModel::SetGeometryFiles(uint32_t fileCount, const char16_t* const* fileNames, uint32_t blitSourceCount,
                              const Token64* blitIds, CIGrTexture* const* blitTextures) {
    ASSERT(blitSourceCount <= m_blitTextures.Count());
    // A second call before the next finalization replaces the pending geometry instead of adding
    // to it.
    ReleaseFiles(&m_geomFilesDeferred);
    m_flags |= MODEL_FLAG_WAIT_BLIT_TEXTURES;
    CModelFileManager* manager = ModelFileGetManager();
    CModelFile* merged = nullptr;
    // A merged file is looked up by names and variant, not by morph weights. Unless the model is a
    // deform variant its weights are baked into the merge, so a file found this way could carry
    // other weights; such a model always lists its parts.
    if ((m_flags & MODEL_FLAG_DEFORM_VARIANT) || !m_morphWeights.Count())
        merged = manager->FindMerged(fileCount, fileNames, m_geomVariant);
    if (merged) {
        // FindMerged adds no reference, unlike Merge, so the list takes its own.
        merged->AddRef();
        m_geomFilesDeferred.Add(merged);
    } else {
        for (uint32_t i = 0; i < fileCount; ++i) {
            CModelFile* file = manager->FindOrCreate(fileNames[i], true, m_fileMemCategory, m_memArena);
            ASSERT(file);
            if (!file)
                continue;
            file->AddRef();
            m_geomFilesDeferred.Add(file);
        }
    }
    SetLoadFinalized(false);
    manager->AddWaitingModel(this);
    // Must come before the loop, or it could drop the results just given.
    ReleaseBlitTextures(false);
    for (uint32_t i = 0; blitIds && blitTextures && i < blitSourceCount; ++i)
        SetBlitResult(blitIds[i], blitTextures[i]);
    LoadByGlobalFlags();
}

void CModel::SetBlitResult(Token64 blitId, CIGrTexture* texture) {
    const Token64 currBlitId = blitId;
    ASSERT(currBlitId);
    if (!currBlitId)
        return;
    // With requests 21 and 22, id 22 sets the second request's result, 0 stops at the check above,
    // and 99 matches nothing and reaches the assert at the end.
    for (ModelBlitTexture& request : m_blitTextures) {
        if (request.token != blitId)
            continue;
        // The new texture is referenced before the old result is released, so giving the same
        // texture again cannot destroy it in between.
        if (texture)
            GrTextureAddRef(texture);
        if (request.result)
            GrTextureRelease(request.result);
        request.result = texture;
        return;
    }
    // Reached only when no request has the id. The variable's name is the text the assert reports,
    // and the tests compare it.
    const bool blitIdIsUsed = false;
    ASSERT(blitIdIsUsed);
}

void CModel::LoadByGlobalFlags() {
    // Reads the global flags as they are now, not the flags the model was created with.
    const uint32_t flags = ModelGetGlobalFlags();
    if (flags & MODEL_CREATE_FORCE_LOAD)
        ForceLoad();
    else if (flags & MODEL_CREATE_LOAD_NOW)
        RequestFilesUrgent();
}

}  // namespace NModel
