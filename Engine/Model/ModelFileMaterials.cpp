// The renderer materials of a model file's permutation.

#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelFileInt.h"
#include "Engine/Model/ModelFileManager.h"

namespace NModel {

namespace {

// Model sort orders to renderer sort orders.
constexpr uint32_t MODEL_TO_GR_SORT[MODEL_MATERIAL_SORT_COUNT] = {0, 2, 2, 3, 6, 8, 8, 9, 9,
                                                                  9, 5, 12, 12, 12, 12, 13, 14};
static_assert(sizeof(MODEL_TO_GR_SORT) / sizeof(MODEL_TO_GR_SORT[0]) == MODEL_MATERIAL_SORT_COUNT);

enum : uint32_t {
    MODEL_TEXTURE_FLAG_CUBE = 1u << 0,
    MODEL_MATERIAL_LOCAL_TEXTURES = 32,
};

// The textures of one material: room for 32 before they move to the heap.
class CModelMaterialTextures {
public:
    // 32 textures still fit the local array and 33 go to the heap. Data() repeats this test on
    // m_count, so the count must not change after construction.
    explicit CModelMaterialTextures(uint32_t count) : m_count(count) {
        if (count > MODEL_MATERIAL_LOCAL_TEXTURES) {
            LogMsg(LOG_SEVERITY_PERF, "Model: Local array switched to heap memory");
            m_heap.SetCount(count);
        }
    }
    // Releases one reference per slot, default textures included, so every slot must have been
    // filled by then.
    ~CModelMaterialTextures() {
        for (uint32_t i = 0; i < m_count; ++i)
            GrTextureRelease(Data()[i]);
    }
    // A copy would release the same textures a second time.
    CModelMaterialTextures(const CModelMaterialTextures&) = delete;
    CModelMaterialTextures& operator=(const CModelMaterialTextures&) = delete;

    CIGrTexture** Data() { return m_count > MODEL_MATERIAL_LOCAL_TEXTURES ? m_heap.Ptr() : m_local; }
    uint32_t Count() const { return m_count; }

private:
    uint32_t m_count;
    CIGrTexture* m_local[MODEL_MATERIAL_LOCAL_TEXTURES] = {};
    TFArray<CIGrTexture*> m_heap;
};

}  // namespace

// Translates bit by bit, and bits without a counterpart are dropped: 0x11 gives 0x8 | 0x8000 =
// 0x8008, while 0x4 gives 0.
uint32_t ModelMaterialFlagsToGr(uint32_t materialFlags) {
    uint32_t flags = 0;
    if (materialFlags & 0x10)
        flags |= 0x8;
    if (materialFlags & 0x1)
        flags |= 0x8000;
    if (materialFlags & 0x2)
        flags |= 0x4000;
    if (materialFlags & 0x80)
        flags |= 0x100000;
    return flags;
}

uint32_t ModelMaterialSortToGr(uint32_t sortOrder) {
    // The load check has already replaced a sort order past the table by 0.
    ASSERTMSG(sortOrder < MODEL_MATERIAL_SORT_COUNT, "materialData->sortOrder < arrsize(MODEL_TO_GR_SORT)");
    // The range is tested again so that the table is never read past its end, even if execution
    // continues after the assertion. Order 4 gives 6, order 10 gives 5, and an order out of range
    // gives entry 0.
    return sortOrder < MODEL_MATERIAL_SORT_COUNT ? MODEL_TO_GR_SORT[sortOrder] : MODEL_TO_GR_SORT[0];
}

CIGrMaterial* ModelFileCreateMaterial(const ModelMaterialData& materialData, unsigned textureCategory,
                                      unsigned textureArena) {
    CModelFileManager* manager = ModelFileGetManager();
    const CModelRecordName materialName(materialData.filename);
    const char16_t* filename = materialName.Text();
    // A material without a file name becomes an opaque one on the default texture, with flags and
    // sort order 0; its own texture list is ignored.
    if (!filename) {
        CIGrTexture* texture = manager->GetDefaultTexture();
        CIGrMaterial* material = GrMaterialCreateOpaque(texture, 0, 0);
        GrTextureRelease(texture);
        return material;
    }
    const uint32_t count = materialData.textures.Count();
    CModelMaterialTextures textures(count);
    for (uint32_t i = 0; i < count; ++i) {
        const ModelTextureData& textureData = materialData.textures.Data()[i];
        const CModelRecordName name(textureData.filename);
        const char16_t* textureName = name.Text();
        // A nameless texture still fills its slot, so slot i always belongs to texture record i
        // and the count passed on stays right.
        if (!textureName)
            textures.Data()[i] = manager->GetDefaultTexture();
        else if (textureData.textureFlags & MODEL_TEXTURE_FLAG_CUBE)
            textures.Data()[i] = GrTextureCubeCreateFromFile(textureName, 0, textureCategory);
        else
            textures.Data()[i] = GrTextureCreateFromFile(textureName, 0, textureCategory, textureArena);
    }
    // The material is created before the local textures object is destroyed, so the textures are
    // still referenced during the call.
    return GrMaterialCreateFromFile(filename, count, textures.Data(),
                                    ModelMaterialFlagsToGr(materialData.materialFlags),
                                    ModelMaterialSortToGr(materialData.sortOrder));
}

CIGrMaterial* CModelFile::CreateMaterial(const ModelMaterialData& materialData) {
    return ModelFileCreateMaterial(materialData, m_memCategory + MODEL_MEM_CATEGORY_TEX_OFFSET, m_arena);
}

void CModelFile::CreateMaterials() {
    ASSERTMSG(m_data, "m_data");
    ASSERTMSG(!m_materials.Count(), "!m_materials.Count()");
    // Only a file with exactly one permutation gets materials.
    if (!m_data || m_materials.Count() || m_data->permutations.Count() != 1)
        return;
    const ModelPermutationData& permutation = m_data->permutations.Data()[0];
    // Null entries are skipped, so indexes can shift: entries A, null, C give two materials with C
    // at 1. A null returned by CreateMaterial is added all the same, and CheckMaterials then fails
    // the file.
    for (uint32_t i = 0; i < permutation.materials.Count(); ++i)
        if (const ModelMaterialData* materialData = permutation.materials.Data()[i].Get())
            m_materials.Add(CreateMaterial(*materialData));
}

// Without wait this is a poll: it returns at the first material that is not ready and leaves the
// stage as it is, so the next call starts again from the first. With wait the materials are not
// looked at and the stage moves on at once, as it does for an empty list.
void CModelFile::CheckMaterials(bool wait) {
    ASSERTMSG(CheckLoadStage(LOAD_STAGE_MATERIAL_LOADING), "CheckLoadStage(LOAD_STAGE_MATERIAL_LOADING)");
    if (!CheckLoadStage(LOAD_STAGE_MATERIAL_LOADING))
        return;
    if (!wait) {
        for (CIGrMaterial* material : m_materials) {
            // Resolving may find the material invalid.
            const bool ready = material && GrMaterialIsReady(material);
            // Validity is tested after the readiness call, because that call may be what finds the
            // material invalid. An invalid material fails the file whether or not it was ready.
            if (!material || !GrMaterialIsValid(material)) {
                Fail();
                return;
            }
            if (!ready)
                return;
        }
    }
    SetLoadStage(LOAD_STAGE_LOADED);
}

}  // namespace NModel
