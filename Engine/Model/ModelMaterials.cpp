// The submodel materials of a model: textures resolved through the
// replacement list, the blit table, files and the default texture; the blit
// table and the rebuild of every submodel's material.

#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelFileInt.h"
#include "Engine/Model/ModelEffects.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/Img/ImgFmt.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace NModel {

namespace {

// Model flag bits 10 and 46: no default renderer flag on the materials.
constexpr uint64_t MODEL_FLAGS_NO_DEFAULT_GR_FLAG = (1ull << 10) | (1ull << 46);

// These values belong to different flag words, so equal numbers do not clash: 0x40 is a renderer
// material flag in MaterialGrFlags and a link flag in ModelApplyMaterialOverrides. Check which
// word a value is tested against before reusing it.
enum : uint32_t {
    MODEL_MAT_TEXTURE_CUBE = 1u << 0,
    MODEL_MAT_FILE_TEXTURE_FLAGS = 0x20,        // with model flag bit 13
    MODEL_MAT_DEFAULT_GR_FLAG = 0x40,           // unless model flag bit 10 or 46
    MODEL_MAT_GR_FLAG_FROM_MODEL = 0x100000,    // with model flag bit 15
    MODEL_MAT_FILE_FADE_OUT = 1u << 10,
    MODEL_MAT_FILE_FADE_BOTH = 1u << 12,
    MODEL_MAT_FILE_FADE_ALPHA = 1u << 2,
    MODEL_MAT_OVERRIDE_MAX_TEXTURES = 16,      // a submodel with more keeps its material
    MODEL_MAT_SUBMODEL_OVERRIDDEN = 1u << 4,   // submodel flag: an override's material
    MODEL_MAT_LINK_PASS_OVERRIDES = 0x40,      // link flag: the child takes the overrides
    MODEL_MAT_LINK_PASS_BLIT_TEXTURES = 0x80,  // link flag: the child takes the blit textures
};

// The local texture references of one material, released at the end.
class CModelMatTextures {
public:
    // Each slot that gets filled has to hold a reference of its own, because the destructor gives
    // back one per slot.
    explicit CModelMatTextures(uint32_t count) { m_textures.SetCount(count); }
    ~CModelMatTextures() {
        for (CIGrTexture* texture : m_textures)
            GrTextureRelease(texture);
    }
    // A copy would release the same references a second time.
    CModelMatTextures(const CModelMatTextures&) = delete;
    CModelMatTextures& operator=(const CModelMatTextures&) = delete;

    CIGrTexture*& operator[](uint32_t i) { return m_textures[i]; }
    CIGrTexture* const* Data() const { return m_textures.Ptr(); }

private:
    TFArray<CIGrTexture*> m_textures;
};

// One added reference of a caller's texture, which may be null.
CIGrTexture* ModelMatTakeRef(CIGrTexture* texture) {
    if (texture)
        GrTextureAddRef(texture);
    return texture;
}

// The material record of a submodel, null past the submodels.
const ModelMaterialData* ModelMatSubmodelRecord(const CModel& model, uint32_t submodel) {
    ASSERTMSG(submodel < model.m_submodelCount, "submodel < m_submodelCount");
    // The bound is the array's count, not m_submodelCount: the two can differ, and an index
    // between them gives null instead of a read past the array.
    return submodel < model.m_submodelData.Count() ? model.m_submodelData[submodel].materialInfo : nullptr;
}

// Appends read(texture record) for each texture of the submodel's material
// to an empty out; 1 when there was any.
template <class T, class Read>
int ModelMatCollectTextures(const CModel& model, uint32_t submodel, TFArray<T>* out, const char* assertText,
                            Read read) {
    ASSERTMSG(out && !out->Count(), assertText);
    const ModelMaterialData* record = ModelMatSubmodelRecord(model, submodel);
    if (!out || !record)
        return 0;
    const uint32_t count = record->textures.Count();
    for (uint32_t i = 0; i < count; ++i)
        out->Add(read(record->textures.Data()[i]));
    return count ? 1 : 0;
}

// A texture record's file (a cube with texture flag bit 0), or the default
// texture without a file name; one reference.
CIGrTexture* ModelMatLoadTexture(const ModelTextureData& record, uint32_t textureFlags, unsigned category,
                                 unsigned arena) {
    const CModelRecordName name(record.filename);
    // The returned reference belongs to the caller on each of the three paths, so callers release
    // the default texture just like a loaded one.
    if (!name.Text())
        return ModelFileGetManager()->GetDefaultTexture();
    if (record.textureFlags & MODEL_MAT_TEXTURE_CUBE)
        return GrTextureCubeCreateFromFile(name.Text(), textureFlags, category);
    return GrTextureCreateFromFile(name.Text(), textureFlags, category, arena);
}

}  // namespace

// Linear search; the first entry with the token wins. The result points into m_blitTextures, so do
// not keep it across an Add, which may move the entries.
ModelBlitTexture* CModel::FindBlitEntry(Token64 blitId) {
    for (ModelBlitTexture& entry : m_blitTextures)
        if (entry.token == blitId)
            return &entry;
    return nullptr;
}

const ModelBlitTexture* CModel::FindBlitEntry(Token64 blitId) const {
    // The cast is sound because the other overload changes nothing; it lets both share one search.
    return const_cast<CModel*>(this)->FindBlitEntry(blitId);
}

// Returns one reference for the caller. A texture with a blit id comes from the blit table when it
// has an entry. Otherwise the file is loaded and entered in the table, so later materials with the
// same id share it and SetBlitTextures can tell that a replacement affects existing materials.
CIGrTexture* CModel::CreateMaterialTexture(const ModelTextureData& record, uint32_t textureFlags) {
    Token64 blitId;
    // The id is copied bytewise because the file record does not store it as a Token64. A zero id
    // means the texture has no part in the blit table.
    std::memcpy(&blitId, &record.blitId, sizeof(blitId));
    if (blitId) {
        if (const ModelBlitTexture* entry = FindBlitEntry(blitId)) {
            GrTextureAddRef(entry->texture);
            return entry->texture;
        }
    }
    CIGrTexture* texture = ModelMatLoadTexture(record, textureFlags, m_memCategory + MODEL_MEM_CATEGORY_TEX_OFFSET,
                                               m_memArena);
    if (blitId) {
        // Two owners now: the table keeps this added reference, the caller gets the one from the
        // load.
        GrTextureAddRef(texture);
        m_blitTextures.Add({blitId, texture, nullptr});
    }
    return texture;
}

// Turns the fade bits of a material file into submodel flags. Bit 12 outranks bit 2 and includes
// its result: 0x400 gives 1, 0x4 gives 4, 0x1000 gives 6, and 0x1400 gives 7.
uint32_t CModel::MaterialSubmodelFlags(uint32_t fileFlags) {
    uint32_t flags = (fileFlags & MODEL_MAT_FILE_FADE_OUT) ? 1u : 0u;
    if (fileFlags & MODEL_MAT_FILE_FADE_BOTH)
        flags |= 2u | 4u;
    else if (fileFlags & MODEL_MAT_FILE_FADE_ALPHA)
        flags |= 4u;
    return flags;
}

// Adds the model's own choices to the converted file flags. A model with bit 15 set and bits 10
// and 46 clear adds 0x100040; setting either of those two bits leaves 0x100000.
uint32_t CModel::MaterialGrFlags(uint32_t fileFlags) const {
    uint32_t flags = ModelMaterialFlagsToGr(fileFlags);
    if (!(m_flags & MODEL_FLAGS_NO_DEFAULT_GR_FLAG))
        flags |= MODEL_MAT_DEFAULT_GR_FLAG;
    if (m_flags & MODEL_FLAG_CREATE_15)
        flags |= MODEL_MAT_GR_FLAG_FROM_MODEL;
    return flags;
}

// Builds a submodel's own material and returns it with one reference, which the caller releases
// after handing it to the renderer model. The first textureCount entries of textures replace the
// record's textures where they are not null; -1 replaces none. With a count of 2 and textures {A,
// null}, a three-texture material gets A, then its own second and third.
CIGrMaterial* CModel::CreateMaterial(const ModelMaterialData& materialData, uint32_t* outSubmodelFlags,
                                     int32_t textureCount, CIGrTexture* const* textures) {
    const CModelRecordName materialName(materialData.filename);
    if (outSubmodelFlags)
        *outSubmodelFlags = 0;
    // Without a material file the submodel still gets something to draw: an opaque material with
    // the default texture. The replacement textures are ignored here and the submodel flags stay
    // 0.
    if (!materialName.Text()) {
        CIGrTexture* texture = ModelFileGetManager()->GetDefaultTexture();
        CIGrMaterial* material = GrMaterialCreateOpaque(texture, 0, 0);
        GrTextureRelease(texture);
        return material;
    }
    const uint32_t textureFlags = (m_flags & MODEL_FLAG_CREATE_13) ? uint32_t(MODEL_MAT_FILE_TEXTURE_FLAGS) : 0u;
    const uint32_t count = materialData.textures.Count();
    CModelMatTextures chosen(count);
    for (uint32_t i = 0; i < count; ++i) {
        // The test for -1 has to come before the cast, which would turn it into a huge unsigned
        // count and read through a null array.
        const bool replaced = textureCount != -1 && i < uint32_t(textureCount) && textures[i];
        chosen[i] = replaced ? ModelMatTakeRef(textures[i])
                             : CreateMaterialTexture(materialData.textures.Data()[i], textureFlags);
    }
    const uint32_t fileFlags = materialData.materialFlags;
    if (outSubmodelFlags)
        *outSubmodelFlags = MaterialSubmodelFlags(fileFlags);
    return GrMaterialCreateFromFile(materialName.Text(), count, chosen.Data(), MaterialGrFlags(fileFlags),
                                    ModelMaterialSortToGr(materialData.sortOrder));
}

// Gives each submodel its own material again and then puts the overrides back on top. The order
// matters: the loop overwrites overridden submodels too, so without the last call they would lose
// their override. A model without a renderer model is left alone.
void CModel::RebuildMaterials() {
    if (!m_model)
        return;
    const uint32_t count = std::min(m_submodelCount, m_submodelData.Count());
    for (uint32_t i = 0; i < count; ++i) {
        const ModelMaterialData* materialData = m_submodelData[i].materialInfo;
        if (!materialData)
            continue;
        CIGrMaterial* material = CreateMaterial(*materialData, nullptr, -1, nullptr);
        GrModelSetSubmodelMaterial(m_model, i, material);
        GrMaterialRelease(material);
    }
    ModelApplyMaterialOverrides(this);
}

namespace {

struct SModelMatBlitPassing {
    uint32_t count;
    const Token64* blitIds;
    CIGrTexture* const* textures;
    uint32_t changed;  // 1 once a child changed something
};

// Callback for ForEachLinkedChild. It passes propagate on as true, so the textures travel down the
// whole chain of children whose links carry the flag, and a change at any depth reaches the first
// caller's result.
void ModelMatPassBlitTextures(CModel* child, void* context) {
    SModelMatBlitPassing& passing = *static_cast<SModelMatBlitPassing*>(context);
    passing.changed |= child->SetBlitTextures(passing.count, passing.blitIds, passing.textures, true);
}

}  // namespace

// Binds textures to blit ids and returns 1 when this model or a child it reached swapped a bound
// texture for another. Adding a new id does not count as a change and rebuilds nothing, since
// CreateMaterialTexture leaves an entry behind for each blit id it loads. If an id occurs twice in
// the input with different textures, the second replaces the first and counts as a change.
uint32_t CModel::SetBlitTextures(uint32_t count, const Token64* blitIds, CIGrTexture* const* textures,
                                 bool propagate) {
    bool changed = false;
    for (uint32_t i = 0; i < count; ++i) {
        // A null texture binds nothing.
        if (!textures[i])
            continue;
        ModelBlitTexture* entry = FindBlitEntry(blitIds[i]);
        if (!entry) {
            GrTextureAddRef(textures[i]);
            m_blitTextures.Add({blitIds[i], textures[i], nullptr});
            continue;
        }
        if (entry->texture == textures[i])
            continue;
        // The entry's result goes together with the texture it stood beside. The old and new
        // textures are known to differ here, so releasing the old one first cannot drop the one
        // being bound.
        GrTextureRelease(entry->result);
        entry->result = nullptr;
        GrTextureRelease(entry->texture);
        GrTextureAddRef(textures[i]);
        entry->texture = textures[i];
        changed = true;
    }
    // One rebuild after the loop covers all swapped entries; rebuilding inside it would create the
    // materials once per texture.
    if (changed)
        RebuildMaterials();
    SModelMatBlitPassing passing = {count, blitIds, textures, 0};
    // Children are visited even when nothing changed here, because each has its own table and may
    // still hold other textures.
    if (propagate)
        ForEachLinkedChild(MODEL_MAT_LINK_PASS_BLIT_TEXTURES, ModelMatPassBlitTextures, &passing);
    return changed || passing.changed ? 1u : 0u;
}

// The caller owns the returned reference and must release it; null means the id has no entry.
CIGrTexture* CModel::FindBlitTexture(Token64 blitId) const {
    const ModelBlitTexture* entry = FindBlitEntry(blitId);
    return entry ? ModelMatTakeRef(entry->texture) : nullptr;
}

void CModel::GetSubmodelMaterialName(uint32_t submodel, char16_t* out, uint32_t outChars) const {
    const ModelMaterialData* record = ModelMatSubmodelRecord(*this, submodel);
    ASSERTMSG(record, "submodelPtr");
    if (!out || !outChars)
        return;
    // The terminator is written before the record is checked, so a caller with a usable buffer
    // gets an empty string when there is no record.
    out[0] = 0;
    if (!record)
        return;
    const CModelRecordName name(record->filename);
    const char16_t* text = name.Text();
    uint32_t i = 0;
    // Stops one short of the buffer to leave room for the terminator: with outChars 4, "stone"
    // becomes "sto". A missing name gives an empty string.
    for (; text && text[i] && i + 1 < outChars; ++i)
        out[i] = text[i];
    out[i] = 0;
}

int CModel::GetSubmodelTextureFlags(uint32_t submodel, TFArray<uint32_t>* outFlags) const {
    return ModelMatCollectTextures(*this, submodel, outFlags, "flags && !flags->Count()",
                                   [](const ModelTextureData& texture) { return uint32_t(texture.textureFlags); });
}

int CModel::GetSubmodelTextureTokens(uint32_t submodel, TFArray<Token64>* outTokens) const {
    return ModelMatCollectTextures(*this, submodel, outTokens, "tokens && !tokens->Count()",
                                   [](const ModelTextureData& texture) {
                                       Token64 token;
                                       std::memcpy(&token, &texture.token, sizeof(token));
                                       return token;
                                   });
}


// ---- Permutations ----

namespace {

// Permutations are read from the first geometry file; later ones are not consulted. Null when
// there is no file or it has no data.
const ModelFileData* ModelMatFirstFileData(const CModel& model) {
    const CModelFile* file = model.m_geomFiles.Count() ? model.m_geomFiles[0] : nullptr;
    return file ? file->m_data : nullptr;
}

Token64 ModelMatPermutationToken(const ModelPermutationData& permutation) {
    Token64 token;
    std::memcpy(&token, &permutation.token, sizeof(token));
    return token;
}

}  // namespace

// Finds the permutation for m_permutationToken, or falls back to the first; null when the file has
// none. The fallback does not change the stored token, so a later call looks for the wanted
// permutation again.
const ModelPermutationData* CModel::ChoosePermutation() const {
    const ModelFileData* data = ModelMatFirstFileData(*this);
    const uint32_t count = data ? data->permutations.Count() : 0;
    if (!count)
        return nullptr;
    const ModelPermutationData* permutations = data->permutations.Data();
    // An unset token takes the first permutation's token and keeps it, even though the method is
    // const. The search below then matches at index 0.
    if (m_permutationToken == MODEL_PERMUTATION_UNSET)
        m_permutationToken = ModelMatPermutationToken(permutations[0]);
    for (uint32_t i = 0; i < count; ++i) {
        const Token64 token = ModelMatPermutationToken(permutations[i]);
        // The early stop relies on the file listing permutations by ascending token. Looking for
        // 25 among 10, 20 and 30 stops at 30 and falls back to 10; in an unsorted list a later
        // match would be missed.
        if (token > m_permutationToken)
            break;
        if (token == m_permutationToken)
            return &permutations[i];
    }
    // With either flag set the fallback happens without a log line.
    if (!(m_flags & (MODEL_FLAG_WAIT_BLIT_TEXTURES | MODEL_FLAG_VARIANT_BIT))) {
        char text[21] = "(null)";
        if (m_permutationToken)
            Token64ToStr(m_permutationToken, text, sizeof(text));
        ModelLog(this, LOG_SEVERITY_ERROR, "Permutation '%s' not found, auto selecting permutation", text);
    }
    return &permutations[0];
}

void CModel::GetPermutationTokens(TFArray<Token64>* outTokens) const {
    const ModelFileData* data = ModelMatFirstFileData(*this);
    const uint32_t count = data ? data->permutations.Count() : 0;
    // The previous content is replaced; without file data the caller gets an empty array.
    outTokens->SetCount(count);
    for (uint32_t i = 0; i < count; ++i)
        (*outTokens)[i] = ModelMatPermutationToken(data->permutations.Data()[i]);
}

// ---- UV-animation bindings ----

void CModel::AddUVAnimBindings(uint32_t submodel, const ModelMaterialData& material) {
    // Duplicates are searched from here on, so just among the bindings of this call. Textures with
    // animation and input pairs (7, 0), (7, 0) and (7, 1) add two bindings. A second call for the
    // same submodel would add them again.
    const uint32_t first = m_submodelToUVAnim.Count();
    for (uint32_t i = 0; i < material.textures.Count(); ++i) {
        const ModelTextureData& texture = material.textures.Data()[i];
        const ModelUVAnimTarget binding = {submodel, texture.uvAnimId, texture.uvPSInputIndex};
        bool added = false;
        for (uint32_t k = first; k < m_submodelToUVAnim.Count() && !added; ++k) {
            const ModelUVAnimTarget& at = m_submodelToUVAnim[k];
            added = at.word1 == binding.word1 && at.uvAnimId == binding.uvAnimId && at.word2 == binding.word2;
        }
        if (!added)
            m_submodelToUVAnim.Add(binding);
    }
}

// ---- Material overrides ----

namespace {


bool ModelMatHasName(const char16_t* name) { return name && name[0]; }

// A record of a material file: the name and the textures (each non-null one
// with a reference) copied into one block.
ModelMaterialOverride ModelMatFileOverride(const char16_t* fileName, Token64 token, uint32_t textureCount,
                                           CIGrTexture* const* textures, uint32_t materialFlags, uint32_t sortOrder,
                                           bool propagate) {
    ModelMaterialOverride record = {token,         nullptr,   nullptr, textureCount, nullptr,
                                    materialFlags, sortOrder, propagate, nullptr};
    // KEEP_TEXTURES is a marker, not a count, so it must never size the block or bound a loop. The
    // record still carries it for the later steps.
    const uint32_t slots = textureCount == ModelMaterialOverride::KEEP_TEXTURES ? 0 : textureCount;
    const size_t nameChars = ModelMatHasName(fileName) ? std::char_traits<char16_t>::length(fileName) + 1 : 0;
    // The pointers come first in the block and the name follows, which keeps both aligned. With
    // 8-byte pointers, two textures and a three-letter name take 16 + 8 = 24 bytes, terminator
    // included.
    const size_t bytes = slots * sizeof(CIGrTexture*) + nameChars * sizeof(char16_t);
    if (!bytes)
        return record;
    record.block = MemAlloc(MODEL_MEM_ARENA, unsigned(bytes), 0, true, __FILE__, __LINE__, MODEL_MEM_CATEGORY, 0);
    if (slots) {
        record.textures = static_cast<CIGrTexture**>(record.block);
        // A null array with a nonzero count gives null slots, which mean that the submodel's own
        // textures are used.
        for (uint32_t i = 0; i < slots; ++i)
            record.textures[i] = ModelMatTakeRef(textures ? textures[i] : nullptr);
    }
    if (nameChars) {
        char16_t* name = reinterpret_cast<char16_t*>(static_cast<uint8_t*>(record.block) + slots * sizeof(CIGrTexture*));
        std::memcpy(name, fileName, nameChars * sizeof(char16_t));
        record.fileName = name;
    }
    return record;
}

// The texture pointers live inside the block, so their references are released before it is freed.
// Records are copied member by member without new references, so exactly one copy of each may be
// passed here.
void ModelMatDestroyOverride(ModelMaterialOverride* record) {
    if (record->textureCount != ModelMaterialOverride::KEEP_TEXTURES)
        for (uint32_t i = 0; record->textures && i < record->textureCount; ++i)
            GrTextureRelease(record->textures[i]);
    MemFree(record->block);
    if (record->material)
        GrMaterialRelease(record->material);
    *record = {};
}

// Texture i of an override's material file: the override's own, else the
// submodel material's (through the blit table with a blit id, none when the
// table lacks it; else its file), else a new checkerboard.
CIGrTexture* ModelMatOverrideTexture(CModel* model, const ModelMaterialOverride& record,
                                     const ModelMaterialData& data, uint32_t i) {
    // A null slot falls through to the submodel's own texture, so an override can replace the
    // second texture and leave the first.
    if (record.textureCount != ModelMaterialOverride::KEEP_TEXTURES && i < record.textureCount && record.textures &&
        record.textures[i])
        return ModelMatTakeRef(record.textures[i]);
    const unsigned category = model->m_memCategory + MODEL_MEM_CATEGORY_TEX_OFFSET;
    // Reached when the override asks for more textures than the submodel has: with 4 against 2,
    // indices 2 and 3 get the checkerboard unless the override supplies them.
    if (i >= data.textures.Count())
        return GrBuildCheckerTexture(GR_FORMAT_XRGB_8888, 0, category);
    const ModelTextureData& texture = data.textures.Data()[i];
    Token64 blitId;
    std::memcpy(&blitId, &texture.blitId, sizeof(blitId));
    if (blitId) {
        const ModelBlitTexture* entry = model->FindBlitEntry(blitId);
        return entry ? ModelMatTakeRef(entry->texture) : nullptr;
    }
    return ModelMatLoadTexture(texture, 0, category, MODEL_MEM_ARENA);
}

// The material an override gives a submodel, with one reference; the
// submodel's override flag follows it.
CIGrMaterial* ModelMatOverrideMaterial(CModel* model, const ModelMaterialOverride& record,
                                       const ModelMaterialData& data, uint32_t textureCount, uint32_t* submodelFlags) {
    // Three kinds of record, in this order: a material file, a ready material, or neither. The
    // last builds the submodel's own material, with the record's textures replacing its own, and
    // clears the override flag; ResetMaterial relies on that.
    if (record.fileName) {
        CModelMatTextures chosen(textureCount);
        for (uint32_t i = 0; i < textureCount; ++i)
            chosen[i] = ModelMatOverrideTexture(model, record, data, i);
        *submodelFlags |= MODEL_MAT_SUBMODEL_OVERRIDDEN;
        return GrMaterialCreateFromFile(record.fileName, textureCount, chosen.Data(), record.materialFlags,
                                        record.sortOrder);
    }
    if (!record.material) {
        *submodelFlags &= ~uint32_t(MODEL_MAT_SUBMODEL_OVERRIDDEN);
        return model->CreateMaterial(data, nullptr, int32_t(record.textureCount), record.textures);
    }
    *submodelFlags |= MODEL_MAT_SUBMODEL_OVERRIDDEN;
    GrMaterialAddRef(record.material);
    return record.material;
}

// Sets the override's material on every submodel it names.
void ModelMatApplyToSubmodels(CModel* model, const ModelMaterialOverride& record) {
    if (!model->m_model)
        return;
    const uint32_t count = std::min(model->m_submodelCount, model->m_submodelData.Count());
    for (uint32_t i = 0; i < count; ++i) {
        ModelSubmodelData& submodel = model->m_submodelData[i];
        const ModelMaterialData* data = submodel.materialInfo;
        if (!data)
            continue;
        Token64 token;
        std::memcpy(&token, &data->token, sizeof(token));
        // A zero token in the record matches every submodel; otherwise the tokens must be equal.
        if (record.token && token != record.token)
            continue;
        // With a material file, an override of 3 textures on a submodel with 5 builds a material
        // with 3, while KEEP_TEXTURES builds one with 5.
        const uint32_t textureCount =
            record.textureCount == ModelMaterialOverride::KEEP_TEXTURES ? data->textures.Count() : record.textureCount;
        // Fifteen textures is the largest count that is applied. A ready material is stored with a
        // count of 0, so it passes whatever the submodel's own count is.
        if (textureCount >= MODEL_MAT_OVERRIDE_MAX_TEXTURES)
            continue;
        CIGrMaterial* material = ModelMatOverrideMaterial(model, record, *data, textureCount, &submodel.flags);
        GrModelSetSubmodelMaterial(model->m_model, i, material);
        GrMaterialRelease(material);
    }
}

struct SModelMatPassing {
    const ModelMaterialOverride* record;
    CModel* onlyChild;
};

// The child stores its own copy with its own references, so parent and child records can be
// destroyed independently. A record with neither file nor material takes the second path, which
// lets a reset reach the children as well.
void ModelMatPassToChild(CModel* child, void* context) {
    const SModelMatPassing& passing = *static_cast<const SModelMatPassing*>(context);
    const ModelMaterialOverride& record = *passing.record;
    if (passing.onlyChild && child != passing.onlyChild)
        return;
    if (record.material)
        child->SetMaterialOverrideMaterial(record.material, record.token, record.propagate);
    else
        child->SetMaterialOverride(record.fileName, record.token, record.textureCount, record.textures,
                                   record.materialFlags, record.sortOrder, record.propagate);
}

}  // namespace

// The records hold references and blocks that have to be given back one by one before the array is
// freed.
void ModelReleaseMaterialOverrides(CEffectComponent* component) {
    for (ModelMaterialOverride& record : component->m_materialOverrides)
        ModelMatDestroyOverride(&record);
    component->m_materialOverrides.Free();
}

// Passes propagating overrides to the linked children and applies each one to this model's
// submodels. With onlyChild set, that child alone receives them and this model's materials stay
// untouched. Overrides are applied in array order, so a later one wins where two match the same
// submodel.
void ModelApplyMaterialOverrides(CModel* model, CModel* onlyChild) {
    if (!model->m_effectc)
        return;
    const TFArray<ModelMaterialOverride>& overrides = model->m_effectc->m_materialOverrides;
    for (uint32_t i = 0; i < overrides.Count(); ++i) {
        SModelMatPassing passing = {&overrides[i], onlyChild};
        if (overrides[i].propagate)
            model->ForEachLinkedChild(MODEL_MAT_LINK_PASS_OVERRIDES, ModelMatPassToChild, &passing);
        if (!onlyChild)
            ModelMatApplyToSubmodels(model, overrides[i]);
    }
}

// Takes over the record's references and block; the caller must not destroy it. The list is kept
// in token order with one record per token, so a whole-model record with token 0 sits first and
// the specific ones are applied over it.
uint32_t CModel::StoreMaterialOverride(const ModelMaterialOverride& record) {
    TFArray<ModelMaterialOverride>& overrides = ModelEnsureEffectComponent(this)->m_materialOverrides;
    TFArray<ModelMaterialOverride> replaced;
    unsigned index = 0;
    // A new whole-model override sweeps out all earlier ones: with records for tokens 5 and 9,
    // storing token 0 leaves just the new record.
    if (!record.token && overrides.Count()) {
        replaced.AddArray(overrides);
        overrides.SetCount(0);
        // When the token is not found, index receives the place that keeps the order: adding 7 to
        // 0, 5 and 9 inserts at index 2.
        overrides.Add(record);
    } else if (ModelMaterialOverride* existing = overrides.SortedFind<uint64_t>(record.token, &index)) {
        replaced.Add(*existing);
        *existing = record;
    } else {
        overrides.Insert(index, record);
    }
    // The old records were copied out before being overwritten, and are destroyed once the new one
    // is in place. The new one already holds its own references, so a texture used by both stays
    // alive.
    for (ModelMaterialOverride& old : replaced)
        ModelMatDestroyOverride(&old);
    // Before the load is finalized the override is just stored.
    if (IsLoadFinalized())
        ModelApplyMaterialOverrides(this);
    return PruneConstantOverrides();
}

uint32_t CModel::SetMaterialOverride(const char16_t* fileName, Token64 material, uint32_t textureCount,
                                     CIGrTexture* const* textures, uint32_t materialFlags, uint32_t sortOrder,
                                     bool propagate) {
    return StoreMaterialOverride(
        ModelMatFileOverride(fileName, material, textureCount, textures, materialFlags, sortOrder, propagate));
}

// Adds a reference for the record, so the caller keeps its own. A null replacement gives a record
// with neither file nor material, which restores the submodel's own material.
uint32_t CModel::SetMaterialOverrideMaterial(CIGrMaterial* replacement, Token64 material, bool propagate) {
    ModelMaterialOverride record = {};
    record.token = material;
    record.material = replacement;
    if (replacement)
        GrMaterialAddRef(replacement);
    record.propagate = propagate;
    return StoreMaterialOverride(record);
}

uint32_t CModel::ResetMaterial(Token64 material) {
    // Stores an empty record instead of removing the old one: applying it is what rebuilds the
    // submodel's own material, here and in the linked children. A zero token resets the whole
    // model.
    return SetMaterialOverride(nullptr, material, 0, nullptr, 0, 0, true);
}

}  // namespace NModel
