// Animations of model files: the kit animation of a record, animation
// records bound to the full-detail animation of another file, and the full
// files of animation playback.
//
// A binding is kept beside the records (a table from record to animation)
// rather than written into the target file's record: the two files' images
// lie in separate blocks that a 32-bit offset need not reach.

#include "Core/Collections/Dictionary.h"
#include "Core/Platform/Common/Log.h"
#include "Kits/Anim/Anim.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelFileInt.h"
#include "Engine/Model/ModelFileManager.h"

namespace NModel {

namespace {

using OverrideTable = TDictionary<uint64_t, const Granny::Animation*>;

// The table is built on first use, so no code depends on the order in which static objects of
// different sources are constructed.
OverrideTable& Overrides() {
    static OverrideTable s_overrides;
    return s_overrides;
}

// The key is the record's address and not its content. An entry must be removed before the
// record's memory goes, or a later record at the same address would find it.
uint64_t OverrideKey(const ModelAnimationData* animationData) {
    return uint64_t(reinterpret_cast<uintptr_t>(animationData));
}

// The kit animation of the record's animLod, or null.
const Granny::Animation* LodAnimation(const ModelAnimationData* animationData) {
    const ModelAnimationLod* lod = animationData->animLod.Get();
    return lod ? ModelFileBlobAnimation(lod->data) : nullptr;
}

}  // namespace

const Granny::Animation* ModelAnimOverrideFind(const ModelAnimationData* animationData) {
    const Granny::Animation* const* found = Overrides().Find(OverrideKey(animationData));
    return found ? *found : nullptr;
}

void ModelAnimOverrideSet(const ModelAnimationData* animationData, const Granny::Animation* anim) {
    Overrides().Set(OverrideKey(animationData), anim);
}

void ModelAnimOverrideRemove(const ModelAnimationData* animationData) {
    Overrides().Remove(OverrideKey(animationData));
}

const Granny::Animation* ModelUtilGetGrannyAnim(const ModelAnimationData* animationData) {
    if (!animationData)
        return nullptr;
    // The bound full animation comes first, then the record's own blob, then the blob of its
    // animLod. A record with none of the three gives null.
    if (const Granny::Animation* override = ModelAnimOverrideFind(animationData))
        return override;
    if (const Granny::Animation* own = ModelFileBlobAnimation(animationData->data))
        return own;
    return LodAnimation(animationData);
}

void CModelFile::SetAnimOverrideTarget(CModelFile* targetFile, const ModelAnimationData* anim) {
    // A file serves one record for as long as the binding lasts. A repeat with the same record
    // does nothing, and one with another record is logged and leaves the first binding and its
    // target reference as they were.
    if (m_overrideAnim) {
        if (m_overrideAnim != anim)
            LogMsg(LOG_SEVERITY_REPORT, u"CModelFile::SetAnimOverrideTarget call repeated with different anim.");
        return;
    }
    m_overrideAnim = anim;
    targetFile->AddRef();
    m_overrideTarget = targetFile;
    // Without animation data there is nothing to bind yet. The record and target are remembered,
    // and a later ApplyOverride completes the binding.
    if (m_animationData)
        ApplyOverride();
}

void CModelFile::ApplyOverride() {
    const Granny::Animation* full = m_animationData ? ModelFileBlobAnimation(m_animationData->anim) : nullptr;
    if (!full)
        return;
    // New lookups find the full animation through the table. Playback that already runs on the
    // low-detail one is moved over by the rebind below.
    ModelAnimOverrideSet(m_overrideAnim, full);
    if (const Granny::Animation* lod = LodAnimation(m_overrideAnim))
        Granny::RebindAnimation(lod, full);
}

void CModelFile::ReleaseOverride() {
    if (m_overrideAnim) {
        // The full animation is read from m_animationData again, so this must run while that data
        // is still held. Otherwise the table would keep its entry.
        const Granny::Animation* full = m_animationData ? ModelFileBlobAnimation(m_animationData->anim) : nullptr;
        // Another file may have bound the same record since. The entry is undone just when it
        // still names this file's animation.
        if (full && ModelAnimOverrideFind(m_overrideAnim) == full) {
            if (const Granny::Animation* lod = LodAnimation(m_overrideAnim))
                Granny::RebindAnimation(full, lod);
            ModelAnimOverrideRemove(m_overrideAnim);
        }
        m_overrideAnim = nullptr;
    }
    if (CModelFile* target = m_overrideTarget) {
        m_overrideTarget = nullptr;
        // The target's reference goes last because the steps above still read m_overrideAnim and
        // its animLod. The member is already null by then, so a second call releases nothing.
        target->Release();
    }
}

void ModelFileResolveExternalAnims(CModelFile* modelFile, unsigned count, ModelExternalAnimEntry* entries,
                                   bool loadNow) {
    CModelFileManager* manager = ModelFileGetManager();
    for (unsigned i = 0; i < count; ++i) {
        for (unsigned slot = 0; slot < MODEL_EXTERNAL_ANIM_SLOTS; ++slot) {
            const ModelAnimationData* animation = entries[i].animations[slot];
            const ModelAnimationLod* lod = animation ? animation->animLod.Get() : nullptr;
            // A slot that already has its file is passed over, so repeated calls take no second
            // reference.
            if (!lod || entries[i].files[slot])
                continue;
            const CModelRecordName name(lod->fileFull);
            const char16_t* fullName = name.Text();
            if (!fullName)
                continue;
            CModelFile* file =
                manager->FindOrCreate(fullName, true, MODEL_MEM_CATEGORY_ANIM_IMPORT, MEM_ARENA_ANIMATION);
            if (!file)
                continue;
            // This reference belongs to the entry and is given back by
            // ModelFileReleaseExternalAnims. The one SetAnimOverrideTarget takes on modelFile is
            // separate and ends in ReleaseOverride.
            file->AddRef();
            entries[i].files[slot] = file;
            file->SetAnimOverrideTarget(modelFile, animation);
            if (loadNow && !file->IsReady()) {
                manager->QueueFile(file);
                file->Advance(false);
            }
        }
    }
}

void ModelFileReleaseExternalAnims(unsigned count, ModelExternalAnimEntry* entries) {
    for (unsigned i = 0; i < count; ++i) {
        for (CModelFile*& file : entries[i].files) {
            if (file)
                file->Release();
            // Clearing the slot lets a second release pass over it and a later resolve fill it
            // again.
            file = nullptr;
        }
    }
}

}  // namespace NModel
