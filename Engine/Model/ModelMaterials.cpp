// The submodel materials of a model: textures resolved through the
// replacement list, the blit table, files and the default texture; the blit
// table and the rebuild of every submodel's material.

#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelFileInt.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelInt.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"

#include <algorithm>
#include <cstring>

namespace NModel {

namespace {

// Model flag bits 10 and 46: no default renderer flag on the materials.
constexpr uint64_t MODEL_FLAGS_NO_DEFAULT_GR_FLAG = (1ull << 10) | (1ull << 46);

enum : uint32_t {
    MODEL_MAT_TEXTURE_CUBE = 1u << 0,
    MODEL_MAT_FILE_TEXTURE_FLAGS = 0x20,        // with model flag bit 13
    MODEL_MAT_DEFAULT_GR_FLAG = 0x40,           // unless model flag bit 10 or 46
    MODEL_MAT_GR_FLAG_FROM_MODEL = 0x100000,    // with model flag bit 15
    MODEL_MAT_FILE_FADE_OUT = 1u << 10,
    MODEL_MAT_FILE_FADE_BOTH = 1u << 12,
    MODEL_MAT_FILE_FADE_ALPHA = 1u << 2,
};

// The local texture references of one material, released at the end.
class CModelMatTextures {
public:
    explicit CModelMatTextures(uint32_t count) { m_textures.SetCount(count); }
    ~CModelMatTextures() {
        for (CIGrTexture* texture : m_textures)
            GrTextureRelease(texture);
    }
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

}  // namespace

ModelBlitTexture* CModel::FindBlitEntry(Token64 blitId) {
    for (ModelBlitTexture& entry : m_blitTextures)
        if (entry.token == blitId)
            return &entry;
    return nullptr;
}

const ModelBlitTexture* CModel::FindBlitEntry(Token64 blitId) const {
    return const_cast<CModel*>(this)->FindBlitEntry(blitId);
}

CIGrTexture* CModel::CreateMaterialTexture(const ModelTextureData& record, uint32_t textureFlags) {
    Token64 blitId;
    std::memcpy(&blitId, &record.blitId, sizeof(blitId));
    if (blitId) {
        if (const ModelBlitTexture* entry = FindBlitEntry(blitId)) {
            GrTextureAddRef(entry->texture);
            return entry->texture;
        }
    }
    const unsigned category = m_memCategory + MODEL_MEM_CATEGORY_TEX_OFFSET;
    const CModelRecordName name(record.filename);
    CIGrTexture* texture;
    if (!name.Text())
        texture = ModelFileGetManager()->GetDefaultTexture();
    else if (record.textureFlags & MODEL_MAT_TEXTURE_CUBE)
        texture = GrTextureCubeCreateFromFile(name.Text(), textureFlags, category);
    else
        texture = GrTextureCreateFromFile(name.Text(), textureFlags, category, m_memArena);
    if (blitId) {
        GrTextureAddRef(texture);
        m_blitTextures.Add({blitId, texture, nullptr});
    }
    return texture;
}

uint32_t CModel::MaterialSubmodelFlags(uint32_t fileFlags) {
    uint32_t flags = (fileFlags & MODEL_MAT_FILE_FADE_OUT) ? 1u : 0u;
    if (fileFlags & MODEL_MAT_FILE_FADE_BOTH)
        flags |= 2u | 4u;
    else if (fileFlags & MODEL_MAT_FILE_FADE_ALPHA)
        flags |= 4u;
    return flags;
}

uint32_t CModel::MaterialGrFlags(uint32_t fileFlags) const {
    uint32_t flags = ModelMaterialFlagsToGr(fileFlags);
    if (!(m_flags & MODEL_FLAGS_NO_DEFAULT_GR_FLAG))
        flags |= MODEL_MAT_DEFAULT_GR_FLAG;
    if (m_flags & MODEL_FLAG_CREATE_15)
        flags |= MODEL_MAT_GR_FLAG_FROM_MODEL;
    return flags;
}

CIGrMaterial* CModel::CreateMaterial(const ModelMaterialData& materialData, uint32_t* outSubmodelFlags,
                                     int32_t textureCount, CIGrTexture* const* textures) {
    const CModelRecordName materialName(materialData.filename);
    if (outSubmodelFlags)
        *outSubmodelFlags = 0;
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
}

void CModel::SetBlitTextures(uint32_t count, const Token64* blitIds, CIGrTexture* const* textures, bool) {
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
        GrTextureRelease(entry->result);
        entry->result = nullptr;
        GrTextureRelease(entry->texture);
        GrTextureAddRef(textures[i]);
        entry->texture = textures[i];
        changed = true;
    }
    if (changed)
        RebuildMaterials();
}

CIGrTexture* CModel::FindBlitTexture(Token64 blitId) const {
    const ModelBlitTexture* entry = FindBlitEntry(blitId);
    return entry ? ModelMatTakeRef(entry->texture) : nullptr;
}

void CModel::GetSubmodelMaterialName(uint32_t submodel, char16_t* out, uint32_t outChars) const {
    const ModelMaterialData* record = ModelMatSubmodelRecord(*this, submodel);
    ASSERTMSG(record, "submodelPtr");
    if (!out || !outChars)
        return;
    out[0] = 0;
    if (!record)
        return;
    const CModelRecordName name(record->filename);
    const char16_t* text = name.Text();
    uint32_t i = 0;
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

}  // namespace NModel
