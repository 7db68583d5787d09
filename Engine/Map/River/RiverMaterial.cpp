/*
 * Makes a reach's flow texture and material on the thread that steps the reach, after its jobs
 * have done their part. The flow texture comes from texels the depth maps hand over, and it is
 * kept through builds that leave the vertices alone. The material is made from the imported
 * description, with the flow texture in its last slot, or from a checker when there is no
 * description. StepFinish calls BuildMaterial before BuildModel, which puts the material and its
 * constants on the model.
 */
#include "Engine/Map/River/River.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrImage.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/Img/ImgFmt.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace NRiver {

namespace {

constexpr uint32_t RIVER_WHITE = 0xFFFFFFFFu;

// The 2 x 2 checker of a reach without a material file, texels in memory
// order (B, G, R, A).
CIGrTexture* RiCheckerTexture() {
    static const uint8_t s_texels[16] = {255, 45, 25, 175, 155, 145, 125, 195,
                                         155, 145, 125, 195, 255, 45, 25, 175};
    uint8_t** bits = GrImageAlloc(GR_FORMAT_ARGB_8888, {2, 2}, 1);
    if (!bits)
        return nullptr;
    // The array is 2 x 2 texels of 4 bytes. The transfer flag below hands the bits to the texture,
    // so they are not freed here.
    std::memcpy(bits[0], s_texels, sizeof(s_texels));
    return GrTextureCreate(bits, GR_FORMAT_ARGB_8888, {2, 2}, 1,
                           GR_TEXTURE_DISABLE_MIP_MAPPING | GR_TEXTURE_TRANSFER_OWNERSHIP,
                           GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
}

// For log lines only: each unit from 0x80 up becomes one '?', so a surrogate pair shows as two.
std::string RiNarrow(const std::u16string& text) {
    std::string narrow;
    for (const char16_t unit : text)
        narrow.push_back(unit < 0x80 ? char(unit) : '?');
    return narrow;
}

}  // namespace

void RiReach::BuildMaterial() {
    if (m_buildMask & RIVER_BUILD_VERTICES) {
        GrTextureRelease(m_flowTexture);
        m_flowTexture = nullptr;
        // Null leaves the reach without a flow texture, and flow below is then false even if the
        // reach's flag asks for it.
        uint8_t** flowBits = m_depth.TakeFlowBits();
        if (flowBits)
            m_flowTexture = GrTextureCreate(flowBits, GR_FORMAT_ARGB_8888, m_depth.GetFlowDims(), 1,
                                            GR_TEXTURE_DISABLE_MIP_MAPPING | GR_TEXTURE_TRANSFER_OWNERSHIP,
                                            GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    }
    if (!(m_buildMask & RIVER_BUILD_MATERIAL))
        return;
    GrMaterialRelease(m_material);
    m_material = nullptr;
    const RiMaterialDesc& desc = m_materialDesc;
    if (!m_hasMaterial || desc.materialFile.empty()) {
        CIGrTexture* checker = RiCheckerTexture();
        m_material = GrMaterialCreateOpaque(checker, RIVER_MATERIAL_FLAGS, 0);
        GrTextureRelease(checker);
        return;
    }
    const std::string name = RiNarrow(desc.materialFile);
    const bool flow = (m_packFlags & 1u) && m_flowTexture;
    uint32_t count = uint32_t(desc.textureFiles.size()) + (flow ? 1 : 0);
    if (count > RIVER_TEXTURES_MAX) {
        LogMsg(LOG_SEVERITY_DEBUG, "Reach %u using material %s references too many textures (%u)", m_index,
               name.c_str(), count);
        // The cut falls on the files: with one texture too many the last file is dropped, and the
        // flow texture still gets the last slot.
        count = RIVER_TEXTURES_MAX;
    }
    CIGrTexture* textures[RIVER_TEXTURES_MAX] = {};
    const uint32_t files = flow ? count - 1 : count;
    for (uint32_t i = 0; i < files; ++i) {
        const std::u16string& file = desc.textureFiles[i];
        // An empty name still fills its slot, with white, so the textures after it keep their
        // numbers.
        textures[i] = file.empty() ? GrBuildColorTexture(RIVER_WHITE, 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT)
                                   : GrTextureCreateFromFile(file.c_str(), 0, GR_TEXTURE_MEM_CATEGORY,
                                                             MEM_ARENA_DEFAULT);
    }
    if (flow) {
        // This reference is for the loop at the end, which releases every slot; without it the
        // reach would lose its own.
        GrTextureAddRef(m_flowTexture);
        textures[count - 1] = m_flowTexture;
    }
    const size_t constants = desc.constantTokens.size();
    // Only reported here; BuildModel cuts the list.
    if (constants > RIVER_CONSTANTS_MAX)
        LogMsg(LOG_SEVERITY_DEBUG, "Reach %u using material %s references too many constants (%u)", m_index,
               name.c_str(), uint32_t(constants));
    m_material = GrMaterialCreateFromFile(desc.materialFile.c_str(), count, textures, RIVER_MATERIAL_FLAGS, 0);
    for (uint32_t i = 0; i < count; ++i)
        GrTextureRelease(textures[i]);
}

}  // namespace NRiver
