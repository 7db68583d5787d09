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

enum : uint64_t {
    MODEL_FLAG_NO_DEFAULT_MATERIAL_FLAG = 1ull << 10,
    MODEL_FLAG_NO_DEFAULT_MATERIAL_FLAG_HIGH = 1ull << 46,
};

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

// Fade flags of a submodel: bit 0 fade out, bits 1 and 2 together, else bit 2 alone.
uint32_t ModelMatSubmodelFlags(uint32_t materialFlags) {
    uint32_t flags = (materialFlags & MODEL_MAT_FILE_FADE_OUT) ? 1u : 0u;
    if (materialFlags & MODEL_MAT_FILE_FADE_BOTH)
        flags |= 2u | 4u;
    else if (materialFlags & MODEL_MAT_FILE_FADE_ALPHA)
        flags |= 4u;
    return flags;
}

// One added reference of a caller's texture, which may be null.
CIGrTexture* ModelMatTakeRef(CIGrTexture* texture) {
    if (texture)
        GrTextureAddRef(texture);
    return texture;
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

uint32_t CModel::MaterialGrFlags(uint32_t fileFlags) const {
    uint32_t flags = ModelMaterialFlagsToGr(fileFlags);
    if (!(m_flags & (MODEL_FLAG_NO_DEFAULT_MATERIAL_FLAG | MODEL_FLAG_NO_DEFAULT_MATERIAL_FLAG_HIGH)))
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
        *outSubmodelFlags = ModelMatSubmodelFlags(fileFlags);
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
        ModelBlitTexture* entry = FindBlitEntry(blitIds[i]);
        if (!entry) {
            m_blitTextures.Add({blitIds[i], ModelMatTakeRef(textures[i]), nullptr});
            continue;
        }
        if (entry->texture == textures[i])
            continue;
        GrTextureRelease(entry->result);
        entry->result = nullptr;
        GrTextureRelease(entry->texture);
        entry->texture = ModelMatTakeRef(textures[i]);
        changed = true;
    }
    if (changed)
        RebuildMaterials();
}

CIGrTexture* CModel::FindBlitTexture(Token64 blitId) const {
    const ModelBlitTexture* entry = FindBlitEntry(blitId);
    return entry ? ModelMatTakeRef(entry->texture) : nullptr;
}

}  // namespace NModel
