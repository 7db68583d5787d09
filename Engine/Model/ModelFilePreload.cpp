// Preloads: a file held by name with the files its animation bank imports
// and the materials of its permutation, counted by request.

#include "Engine/Model/ModelFileInt.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelFileManagerInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Services/FileUtil/FileNameTable.h"

#include <new>

namespace NModel {

// DestroyPreload releases the held files and materials before its delete gets here.
CModelFileManager::Preload::~Preload() = default;

CModelFileManager::Preload* CModelFileManager::FindPreload(const char16_t* name) {
    // Preloads are stored under their resolved name. The name is first tried as given, which finds
    // it when the caller already has that form, and resolved just when that misses and a name
    // table exists. Null is looked up as an empty name at first.
    const char16_t* given = name ? name : u"";
    Preload* preload = m_preloads.Find(ModelFileKeyPtr(given), ModelFileKeyHash(given));
    if (!preload && FileUtilHasNameTable()) {
        const char16_t* key = ModelFileResolveName(name);
        preload = m_preloads.Find(ModelFileKeyPtr(key), ModelFileKeyHash(key));
    }
    return preload;
}

void CModelFileManager::AddPreload(const char16_t* name, unsigned memCategory, unsigned arena) {
    const char16_t* key = ModelFileResolveName(name);
    // A repeated request adds to the count and nothing else, so the memory category and arena of
    // the first request stay in force.
    if (Preload* preload = m_preloads.Find(ModelFileKeyPtr(key), ModelFileKeyHash(key))) {
        ++preload->refCount;
        return;
    }
    void* block = MemAlloc(arena, sizeof(Preload), alignof(Preload), true, __FILE__, __LINE__,
                           MODEL_MEM_CATEGORY_PROGRAMMER, 0);
    auto* preload = new (block) Preload(key);
    preload->files.SetGrowSize(MODEL_FILE_ARRAY_GROW);
    preload->materials.SetGrowSize(MODEL_FILE_ARRAY_GROW);
    if (m_traceGet)
        m_traceGet(&preload->traceFile, &preload->traceLine);
    // FindOrCreate queues the file for loading but takes no reference for the caller, hence the
    // AddRef. DestroyPreload gives it back.
    preload->file = FindOrCreate(key, true, memCategory, arena);
    preload->file->AddRef();
    // Both values must be stored before FinishPreload, which passes them on to the imports and
    // materials.
    preload->memCategory = memCategory;
    preload->arena = arena;
    // The contents of an unready file are not known yet, so its preload waits in the list; a ready
    // file is finished on the spot.
    if (!preload->file->IsReady())
        m_waitingPreloads.InsertTail(preload, preload->waitingLink);
    else
        FinishPreload(preload);
    m_preloads.Add(preload, ModelFileKeyHash(key));
    preload->refCount = 1;
}

// The file must be ready, since its records are read here. Unlinking also tells IsPreloadReady
// that the imports and materials have been asked for.
void CModelFileManager::FinishPreload(Preload* preload) {
    preload->waitingLink.Unlink();
    const CModelFile* file = preload->file;
    if (const ModelFileAnimationBank* bank = file->m_animBank) {
        const uint32_t count = bank->imports.Count();
        const ModelAnimationImportData* imports = bank->imports.Data();
        preload->files.SetAlloc(count, 0);
        // Each import record takes its own reference, so a file named twice is held twice and
        // later released twice.
        for (uint32_t i = 0; i < count; ++i) {
            const CModelRecordName filename(imports[i].filename);
            CModelFile* imported = FindOrCreate(filename.Text(), true, preload->memCategory, preload->arena);
            imported->AddRef();
            preload->files.Add(imported);
        }
    }
    const ModelFileData* data = file->m_data;
    // Materials are created just for a file with exactly one permutation; with none or several,
    // the preload holds the file and its imports alone.
    if (!data || data->permutations.Count() != 1)
        return;
    const ModelPermutationData& permutation = data->permutations.Data()[0];
    const uint32_t count = permutation.materials.Count();
    for (uint32_t i = 0; i < count; ++i) {
        // Null entries are skipped, so the list can be shorter than the permutation's.
        if (const ModelMaterialData* materialData = permutation.materials.Data()[i].Get()) {
            preload->materials.Add(ModelFileCreateMaterial(
                *materialData, preload->memCategory + MODEL_MEM_CATEGORY_TEX_OFFSET, MEM_ARENA_DEFAULT));
        }
    }
}

bool CModelFileManager::IsPreloadReady(const char16_t* name) {
    Preload* preload = FindPreload(name);
    ASSERT(preload != NULL);
    if (!preload)
        return false;
    // Readiness is remembered once reached, and later calls no longer look at the files.
    if (preload->ready)
        return true;
    // A preload still waiting has not asked for its imports and materials.
    if (preload->waitingLink.IsLinked() || !preload->file->IsReady())
        return false;
    for (const CModelFile* imported : preload->files) {
        if (!imported->IsReady())
            return false;
    }
    for (CIGrMaterial* material : preload->materials) {
        // A material holds the preload back while it is unready but still valid. An invalid one
        // counts as done, or a failed load would keep the preload waiting forever.
        if (!GrMaterialIsReady(material) && GrMaterialIsValid(material))
            return false;
    }
    preload->ready = 1;
    return true;
}

void CModelFileManager::ReleasePreload(const char16_t* name, uint32_t count) {
    Preload* preload = FindPreload(name);
    ASSERT(preload && "Preload does not exist");
    if (!preload)
        return;
    ASSERT(preload->refCount >= count);
    // Releasing more than is held changes nothing: with two requests, a release of three leaves
    // the count at two.
    if (preload->refCount < count)
        return;
    preload->refCount -= count;
    if (!preload->refCount)
        DestroyPreload(preload);
}

// References are dropped before the delete, because the lists naming them go with the preload.
void CModelFileManager::DestroyPreload(Preload* preload) {
    for (CIGrMaterial* material : preload->materials)
        GrMaterialRelease(material);
    for (CModelFile* imported : preload->files)
        imported->Release();
    preload->file->Release();
    delete preload;
}

void ModelFilePreload(const char16_t* name, unsigned memCategory, unsigned arena) {
    ModelFileGetManager()->AddPreload(name, memCategory, arena);
}

// Gives back a single request, so each ModelFilePreload call needs its own release.
void ModelFileReleasePreload(const char16_t* name) {
    ModelFileGetManager()->ReleasePreload(name, 1);
}

bool ModelFileIsPreloadReady(const char16_t* name) {
    return ModelFileGetManager()->IsPreloadReady(name);
}

}  // namespace NModel
