#pragma once
// A model file: one pack file of type "MODL" loaded once and shared by every
// model, animation bank, preload and merge that names it. It holds the
// file's chunks (used in place, checked once at load), the renderer
// materials and geosets made from them, the skeleton data it uses (its own or
// that of a separate skeleton file) and the stages that take it from a name
// to a ready file without blocking the frame. Files are created, found,
// queued, aged and destroyed by the model-file manager (ModelFileManager.h).
// Client context thread only, except the merge job (see the manager).

#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"
#include "Core/Collections/List.h"
#include "Core/Platform/Common/Sync.h"
#include "Services/Packfile/PackRecordHeap.h"
#include "Services/TempHeap/TempHeap.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class CIGrAppDynaset;
class CIGrGeoset;
class CIGrMaterial;
class ILoadHandle;
class IPackFile;

struct ModelAnimationData;
struct ModelFileAnimation;
struct ModelFileAnimationBank;
struct ModelFileCollisionV10;
struct ModelFileData;
struct ModelFileGame;
struct ModelFileGeometry;
struct ModelFileProperties;
struct ModelFileRootMotion;
struct ModelFileSkeleton;
struct ModelFileTool;
struct ModelMaterialData;
struct ModelSkeletonData;
struct ModelSkeletonOverrides;

namespace Granny {
struct Animation;
struct MirrorSpec;
struct Skeleton;
}  // namespace Granny

namespace NModel {

// m_fileFlags.
enum : uint32_t {
    MODEL_FILE_FLAG_URGENT = 1u << 0,
    MODEL_FILE_FLAG_MERGED = 1u << 1,
};

// m_loadStage.
enum : uint32_t {
    LOAD_STAGE_ERROR = 0,             // invalid
    LOAD_STAGE_START = 1,             // created, nothing read
    LOAD_STAGE_FILE_OPEN = 2,         // asset read in flight
    LOAD_STAGE_FILE_LOADED = 3,       // pack file processed
    LOAD_STAGE_MATERIAL_LOADING = 4,  // materials created, not all loaded
    LOAD_STAGE_MERGING = 5,           // merged file being built
    LOAD_STAGE_LOADED = 6,            // done
    LOAD_STAGE_FAILED = 7,            // done with placeholder data
};

// Cached geosets per mesh: the full index list and the two coarser ones.
enum : unsigned {
    MODEL_FILE_GEOSET_FULL = 0,
    MODEL_FILE_GEOSET_LOD1 = 1,
    MODEL_FILE_GEOSET_LOD2 = 2,
    MODEL_FILE_GEOSET_KINDS = 3,
};

inline constexpr float MODEL_FILE_UNUSED_SECONDS = 30.0f;

using ModelFileKey = THashKeyStrCopy<char16_t, THashKeyStrCmpI<char16_t>>;

class CModelFile;
struct ModelFileChunkRoots;
struct ModelMergeParam;

// Animation playback keeps one entry per requested animation: up to three
// animation records (levels of detail) and the full files that hold their
// full-detail data.
enum : unsigned { MODEL_EXTERNAL_ANIM_SLOTS = 3 };

struct ModelExternalAnimEntry {
    const ModelAnimationData* animations[MODEL_EXTERNAL_ANIM_SLOTS];
    CModelFile* files[MODEL_EXTERNAL_ANIM_SLOTS];
};

// The key (the resolved name, without regard to case) and the hash link come
// from ModelFileKey. The chunk members point into the pack image (or into the
// scratch heap for placeholder and merged records) and are read in place by
// the model subsystem; the manager builds merged files through them.
class CModelFile : public ModelFileKey {
public:
    // A listener of a file; not referenced by the file.
    class CMFNotifier {
    public:
        virtual void OnModelFileReady(CModelFile* file) = 0;

    protected:
        ~CMFNotifier() = default;
    };

    // A merged file (no image).
    CModelFile(const char16_t* name, unsigned memCategory, unsigned arena);
    // With data and bytes both non-zero the image is copied and processed at
    // once; the file is then queued on the manager until it is ready.
    CModelFile(const char16_t* name, const void* data, uint32_t bytes, unsigned memCategory,
               unsigned arena);
    ~CModelFile() override;
    CModelFile(const CModelFile&) = delete;
    // Zero-filled in arena under "Model-Programmer": new (arena) CModelFile(...).
    static void* operator new(size_t bytes, unsigned arena);
    static void operator delete(void* memory);
    static void operator delete(void* memory, unsigned arena);
    CModelFile& operator=(const CModelFile&) = delete;

    // Sharing. Release at zero parks the file on s_unused while file caching
    // is on (ModelFileSetCaching), else deletes it.
    void AddRef();
    void Release();

    // Final and the skeleton file, if any, ready.
    bool IsReady() const;
    bool CheckLoadStage(uint32_t stage) const { return m_loadStage == stage; }
    uint32_t GetLoadStage() const { return m_loadStage; }
    // Written with an atomic exchange (the merge job sets the final stage).
    void SetLoadStage(uint32_t stage);
    const ModelSkeletonData* GetSkeletonData() const { return m_skeletonData; }

    // One step of the load; with wait (or an urgent file) every step to the end.
    void Advance(bool wait);

    // Listeners: an added one hears at once when the file is ready.
    void AddNotifier(CMFNotifier* notifier);
    void RemoveNotifier(CMFNotifier* notifier);
    // Releases the merge sources and tells every listener, last first.
    void NotifyReady();

    // Binds targetFile's animation record anim to this file's single ANIM
    // animation.
    void SetAnimOverrideTarget(CModelFile* targetFile, const ModelAnimationData* anim);

    // The full-index geoset of a mesh, and optionally its LOD geosets (null
    // when absent); each with one reference for the caller. Cached when
    // skeleton is this file's own.
    CIGrGeoset* CreateGeosets(uint32_t meshIndex, const Granny::Skeleton* skeleton,
                              CIGrGeoset** outLod1, CIGrGeoset** outLod2);
    // A new application dynaset with the mesh's bone groups; the mesh's
    // vertex format into outVertexFormat.
    CIGrAppDynaset* CreateDynaset(uint32_t meshIndex, uint32_t* outVertexFormat);
    // 1 plus the non-empty LOD index lists of the mesh.
    uint32_t GetMeshIndexSetCount(uint32_t meshIndex) const;
    // False when any mesh has an LOD index list without indices.
    bool HasAllLodIndices() const;

    // The pending link (the manager's m_pendingList) and the unused link.
    TLink<CModelFile> m_pendingLink;
    TLink<CModelFile> m_unusedLink;
    volatile uint32_t m_loadStage = LOAD_STAGE_START;
    uint32_t m_fileFlags = 0;
    int32_t m_refCount = 0;
    float m_unusedTime = 0;
    CEvent m_mergeEvent{true};
    const ModelFileAnimation* m_animationData = nullptr;
    const ModelFileAnimationBank* m_animBank = nullptr;
    const ModelFileCollisionV10* m_collisionData = nullptr;
    const ModelFileData* m_data = nullptr;
    const ModelFileProperties* m_propertyData = nullptr;
    const ModelFileSkeleton* m_skeletonChunk = nullptr;
    const ModelSkeletonData* m_skeletonData = nullptr;
    const ModelSkeletonOverrides* m_skeletonOverrides = nullptr;
    const ModelFileTool* m_toolData = nullptr;
    const ModelFileGame* m_gameData = nullptr;
    const ModelFileGeometry* m_geomData = nullptr;
    uint32_t m_geomBytes = 0;  // the GEOM chunk's image, for its load checks
    const ModelFileRootMotion* m_rootMotionData = nullptr;
    const ModelAnimationData* m_overrideAnim = nullptr;
    CModelFile* m_overrideTarget = nullptr;
    TFArray<CIGrGeoset*> m_geosets[MODEL_FILE_GEOSET_KINDS];
    TFArray<CIGrMaterial*> m_materials;
    IPackFile* m_packFile = nullptr;
    ILoadHandle* m_asset = nullptr;
    CTempHeap m_heap;
    // A merged file's records (and its skeleton record): one range, so that
    // every record can point at every other.
    std::unique_ptr<NPackFile::CRecordHeap> m_mergeHeap;
    TFArray<CModelFile*> m_mergeSources;
    // A merged file's identity: its sources' names, each terminated, then
    // the token's four 16-bit words (the manager compares it whole).
    TFArray<char16_t> m_mergeKey;
    TFArray<CMFNotifier*> m_notifiers;
    CModelFile* m_skeletonModelFile = nullptr;
    uint32_t m_arena;
    uint32_t m_memCategory;

    // Files without a holder, linked through m_unusedLink.
    static TList<CModelFile> s_unused;
    // Asset reads in flight.
    static uint32_t s_pendingReads;
    // 1 once one file's bone check has reported.
    static uint32_t s_reportedBadBones;

private:
    // The merge of the manager may fail a merged file with the placeholder.
    friend void ModelMergeModels(CModelFile* file, unsigned paramCount, const ModelMergeParam* params,
                                 uint32_t paramWord, uint64_t token);

    bool IsFinal() const;
    // A read only starts; wait is the step's.
    void StartRead(bool wait);
    bool WaitForRead() const;
    void FinishRead(bool wait);
    void ReleaseAsset();
    // Reads a file that has not been read yet, waiting for the read.
    void ReadNow();
    void ProcessPackfile(void* data, uint32_t bytes, bool ownsData);
    void* LockChunk(uint32_t fourcc, uint32_t version, uint32_t rootBytes, uint32_t* bytes);
    template <class T>
    T* Lock(uint32_t fourcc, uint32_t version, uint32_t* bytes);
    void TakeChunks(ModelFileChunkRoots* chunks);
    bool TakeSkeleton();
    bool HasSkeletonFile() const;
    void FailSkeletonChain(const char16_t* reference);
    bool TakeSkeletonFileData(bool wait);
    void LoadSkeletonAndMaterials(bool wait);
    void CreateMaterials();
    CIGrMaterial* CreateMaterial(const ModelMaterialData& materialData);
    void CheckMaterials(bool wait);
    // Unload, placeholder, LOAD_STAGE_FAILED (nothing when already failed).
    void Fail();
    void SetFailureData();
    void Unload();
    void WaitForMerge();
    void ApplyOverride();
    void ReleaseOverride();
    void ReleaseChunks();
    void ReleaseGeosets();
    void ReleaseMaterials();
    void ReleaseMergeSources();
    CIGrGeoset* CreateGeoset(uint32_t meshIndex, unsigned kind) const;
};

// Whether memCategory is one of the model asset groups' categories (asserts
// otherwise).
bool ModelFileCheckMemCategory(unsigned memCategory);

// How long a waiting step waits for an asset read before it gives up (the
// stage stays; default 10 s).
void ModelFileSetReadWaitLimit(uint32_t ms);

// Renderer flags and sort order of a material record.
uint32_t ModelMaterialFlagsToGr(uint32_t materialFlags);
uint32_t ModelMaterialSortToGr(uint32_t sortOrder);

// The kit animation of a record: its own data, else its animLod's, else null.
const Granny::Animation* ModelUtilGetGrannyAnim(const ModelAnimationData* animationData);

// The full files of the entries' animLod records, bound to modelFile's
// records; loadNow advances files that are not ready once.
void ModelFileResolveExternalAnims(CModelFile* modelFile, unsigned count,
                                   ModelExternalAnimEntry* entries, bool loadNow);
void ModelFileReleaseExternalAnims(unsigned count, ModelExternalAnimEntry* entries);

}  // namespace NModel
