// The model instance: the subsystem's start-up state, construction,
// reference counting, destruction and the small accessors of its fields.

#include "Engine/Model/AnimLayerSet.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelDebugVis.h"
#include "Engine/Model/ModelInt.h"
#include "Engine/Model/ModelTrace.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Engine/Gr/GrDyn.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTexture.h"
#include "Kits/Anim/Anim.h"

namespace NModel {

namespace {

enum : unsigned {
    MODEL_RANDOM_SEED = 80085,
    MODEL_COMPUTE_HOLDERS = 1,  // the renderer model; ComputeUpdate keeps no reference
};

uint32_t s_modelCount = 0;
uint32_t s_finalizedCount = 0;
uint32_t s_globalCreateFlags = 0;
// Shared by all models and seeded with a constant, so models built in the same order draw the same
// seeds in each run.
CRandom s_modelRandom(MODEL_RANDOM_SEED);

// The kit allocates through the model subsystem before any model exists.
const bool s_grannyMemoryHooked = (Granny::SetAllocator(ModelGrannyAllocate, ModelGrannyFree), true);

}  // namespace

void* CModel::operator new(size_t bytes, unsigned arena, unsigned memCategory) {
    return MemAlloc(arena, unsigned(bytes), 0, true, __FILE__, __LINE__, memCategory, 0);
}

void CModel::operator delete(void* memory) {
    MemFree(memory);
}

// Matches the placement form of operator new: the language calls it only when a constructor
// throws, and an ordinary delete uses the overload above.
void CModel::operator delete(void* memory, unsigned, unsigned) {
    MemFree(memory);
}

CModel::CModel() {
    ModelTraceInstallManagerHooks();
    m_listeners.SetGrowSize(64);
    m_blitTextures.SetGrowSize(16);
    m_morphWeights.SetGrowSize(16);
    m_geomFiles.SetGrowSize(64);
    m_geomFilesDeferred.SetGrowSize(64);
    m_submodelData.SetGrowSize(2);
    m_submodelBones.SetGrowSize(64);
    m_meshBindings.SetGrowSize(64);
    // One draw per model gives each its own sequence; SetRandomSeed can replace it later.
    m_random.Seed(s_modelRandom.GetUnsigned());
    MathTransformIdentity(&m_transform);
    m_flags |= MODEL_FLAG_TRANSFORM_DIRTY;
    ++s_modelCount;
    ModelTraceAddModel(&m_traceFile, &m_traceLine);
}

CModel::~CModel() {
    --s_modelCount;
    // Goes through the setter so that the finalized count drops only if this model had been
    // counted.
    SetLoadFinalized(false);
    // Listeners hear of it while the layers, banks, files and renderer model are still in place.
    // The model count has already gone down by then.
    NotifyListeners(&IModelNotify::OnModelDestroyed);
    DestroyAudioComponent();
    DestroyIKComponent();
    DestroyLinkComponent();
    RemoveAllBoneConstraints();
    delete m_boneConstraints;
    delete m_animLayerSet;
    m_animLayerSet = nullptr;
    ModelDebugVisDestroy(m_debugVis);
    // The model owns this chain. The head moves on before its entry is deleted, because next lies
    // in the entry itself. Once the loop ends, GetRootFile answers null.
    while (ModelAnimBankDirectory* bank = m_animationBanks) {
        m_animationBanks = bank->next;
        delete bank;
    }
    ReleaseBlitTextures(true);
    ReleaseFiles(&m_geomFilesDeferred);
    ReleaseFiles(&m_geomFiles);
    DestroyEffectComponents();
    // Has to come before m_model is released and cleared: the compute is reached only through the
    // renderer model.
    ReleaseCompute();
    if (m_scene)
        m_scene->DecRef();
    m_scene = nullptr;
    if (m_model)
        GrModelRelease(m_model);
    m_model = nullptr;
    ReleaseSubmodelData();
    ReleasePoses();
    // The manager must not keep a pointer to a model whose memory is about to go.
    ModelFileGetManager()->RemoveWaitingModel(this);
    ModelTraceRemoveModel(m_traceFile, m_traceLine);
}

void CModel::Release() {
    ASSERTMSG(m_refCount, "m_refCount.count");
    // A release at zero stops here; decrementing would wrap the unsigned count to its maximum.
    if (!m_refCount)
        return;
    // The last release destroys the object, so nothing after this line may touch a member.
    if (!--m_refCount)
        delete this;
}

void CModel::AddRef() {
    ++m_refCount;
}

uint32_t CModel::GetRefCount() const {
    return m_refCount;
}

void CModel::ReleaseFiles(TFArray<CModelFile*>* files) {
    for (unsigned i = files->Count(); i-- > 0;)
        (*files)[i]->Release();
    files->SetCount(0);
}

// With sources false only the results go, and the entries stay in the list with their source
// textures. With sources true both textures of each entry are released and the list is emptied.
void CModel::ReleaseBlitTextures(bool sources) {
    for (ModelBlitTexture& request : m_blitTextures) {
        if (request.result)
            GrTextureRelease(request.result);
        request.result = nullptr;
        if (sources && request.texture)
            GrTextureRelease(request.texture);
    }
    if (sources)
        m_blitTextures.SetCount(0);
}

void CModel::ReleaseCompute() {
    if (!(m_flags & MODEL_FLAG_COMPUTE))
        return;
    // Cleared before the lookup, so a second call returns at once even if no compute was found.
    m_flags &= ~MODEL_FLAG_COMPUTE;
    CIGrCompute* compute = m_model ? GrModelGetCompute(m_model) : nullptr;
    ASSERT(compute);
    if (!compute)
        return;
    // The renderer model's reference beside the getter's; the renderer
    // model lets go of its own when it is released.
    ASSERTMSG(compute->GetRefCount() == MODEL_COMPUTE_HOLDERS + 1, "HandleRefCount(compute) == 2");
    // Gives back only the getter's reference. ComputeUpdate creates the compute with a model as
    // its callback context, which is why another holder matters: it could keep the compute alive
    // past that model.
    compute->DecRef();
}

void CModel::ReleasePoses() {
    MemFree(m_localPose);
    m_localPose = nullptr;
    if (m_worldPose)
        Granny::FreeWorldPose(m_worldPose);
    m_worldPose = nullptr;
}

bool CModel::IsLoadFinalized() const {
    return m_flags & MODEL_FLAG_LOAD_FINALIZED;
}

void CModel::SetLoadFinalized(bool finalized) {
    // Only a real change passes, so repeating a call never counts a model twice. Two calls with
    // true add 1, and one with false takes it off again.
    if (finalized == IsLoadFinalized())
        return;
    if (finalized) {
        m_flags |= MODEL_FLAG_LOAD_FINALIZED;
        ++s_finalizedCount;
    } else {
        m_flags &= ~MODEL_FLAG_LOAD_FINALIZED;
        --s_finalizedCount;
    }
}

CModelFile* CModel::GetRootFile() const {
    // The root file is that of the first bank in the chain, so whatever changes the head also
    // changes the name, skeleton data and readiness answered below.
    return m_animationBanks ? m_animationBanks->bankModelFile : nullptr;
}

const CModelFile* CModel::GetBankModelFile() const {
    return GetRootFile();
}

const ModelSkeletonData* CModel::GetSkeletonData() const {
    const CModelFile* root = GetRootFile();
    // Null has two causes here: there is no root file, or it is not ready yet.
    return root && root->IsReady() ? root->GetSkeletonData() : nullptr;
}

const char16_t* CModel::GetName() const {
    const CModelFile* root = GetRootFile();
    return root ? root->GetString() : nullptr;
}

// Deferred and ordinary geometry files must all be ready, and the root file too. A model without
// banks has no root and answers false, even with no geometry files to wait for.
bool CModel::AreFilesReady() {
    for (const CModelFile* file : m_geomFilesDeferred) {
        if (!file->IsReady())
            return false;
    }
    for (const CModelFile* file : m_geomFiles) {
        if (!file->IsReady())
            return false;
    }
    const CModelFile* root = GetRootFile();
    return root && root->IsReady();
}

bool CModel::AreBankFilesReady() {
    // A positive answer is remembered: while the flag stays set, the chain is not walked again,
    // and a bank added since is not looked at.
    if (m_flags & MODEL_FLAG_BANK_FILES_READY)
        return true;
    for (const ModelAnimBankDirectory* bank = m_animationBanks; bank; bank = bank->next) {
        // A bank without a file holds nothing up, and an empty chain counts as ready, unlike in
        // AreFilesReady.
        if (bank->bankModelFile && !bank->bankModelFile->IsReady())
            return false;
    }
    m_flags |= MODEL_FLAG_BANK_FILES_READY;
    return true;
}

uint32_t CModel::GetBoneCount() const {
    return m_skeleton ? m_skeleton->Bones.Count() : 0;
}

void CModel::GetLodDistances(float* outNear, float* outFar) const {
    *outNear = m_lodDistances[0];
    *outFar = m_lodDistances[1];
}

uint64_t CModel::GetGeomVariant() const {
    return m_geomVariant;
}

uint32_t CModel::GetRandomSeed() const {
    return m_random.GetSeed();
}

void CModel::SetRandomSeed(uint32_t seed) {
    m_random.Seed(seed);
}

void CModel::SetFlag13Clear(bool on) {
    // The sense is inverted: true clears the bit and false sets it. The other flags are kept
    // either way.
    m_flags = on ? m_flags & ~MODEL_FLAG_CREATE_13 : m_flags | MODEL_FLAG_CREATE_13;
}

void CModel::SetFlag14Clear(bool on) {
    m_flags = on ? m_flags & ~MODEL_FLAG_14 : m_flags | MODEL_FLAG_14;
}

uint32_t CModel::GetMemCategory() const {
    return m_memCategory;
}

void CModel::Reserved119(uint32_t) {}
void CModel::Reserved217(uint32_t, uint32_t) {}

uint32_t ModelGetCount() {
    // Counts models from construction until their destructor starts, whether or not their files
    // have loaded.
    return s_modelCount;
}

uint32_t ModelGetFinalizedCount() {
    return s_finalizedCount;
}

void ModelSetGlobalFlags(uint32_t createFlags) {
    // Replaces the whole set instead of adding to it: setting 1 and then 2 leaves 2, not 3.
    s_globalCreateFlags = createFlags;
}

uint32_t ModelGetGlobalFlags() {
    return s_globalCreateFlags;
}

}  // namespace NModel
