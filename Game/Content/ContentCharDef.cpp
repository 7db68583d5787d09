// A colour's material records by material type, and a palette entry's sort
// key by sort kind.

#include "Game/Content/ContentClasses.h"

#include <numbers>

namespace Content {

namespace {

// What a colour without a record of the asked type or a Default one
// answers: no change of brightness, full contrast, saturation and lightness.
const CMaterial s_defaultMaterial = {128.0f, 128.0f, 0.0f, 128.0f, 128.0f, 0};

enum : uint32_t {
    MATERIAL_TYPE_DEFAULT = 0,
    COLOR_VALUES = 5,  // brightness, contrast, hue, saturation, lightness
};

enum : uint32_t {
    SORT_KIND_HUE = 0,
    SORT_KIND_MATERIAL = 1,
    SORT_KIND_SET = 2,
};

}  // namespace

const CMaterial* CColorDef::GetMaterial(uint32_t materialType) const {
    const CMaterial* fallback = &s_defaultMaterial;
    for (uint32_t index = 0; index < m_Material.m_count; ++index) {
        const auto* material = static_cast<const CMaterial*>(m_Material.m_data[index]);
        if (!material)
            continue;
        if (material->m_Type == materialType)
            return material;
        if (material->m_Type == MATERIAL_TYPE_DEFAULT)
            fallback = material;
    }
    return fallback;
}

void CColorDef::GetMaterialColor(float* color, uint32_t materialType) const {
    const CMaterial* material = GetMaterial(materialType);
    const float values[COLOR_VALUES] = {
        (material->m_Brightness - 128.0f) / 128.0f,
        material->m_Contrast / 128.0f,
        material->m_Hue * std::numbers::pi_v<float> / 180.0f,
        material->m_Saturation / 128.0f,
        material->m_Lightness / 128.0f,
    };
    for (uint32_t index = 0; index < COLOR_VALUES; ++index)
        color[index] = values[index];
}

int32_t CColorPaletteEntry::GetSortKey(uint32_t sortKind) const {
    switch (sortKind) {
    case SORT_KIND_HUE:
        return m_SortHue;
    case SORT_KIND_MATERIAL:
        return m_SortMaterial;
    case SORT_KIND_SET:
        return m_SortSet;
    default:
        return 0;
    }
}

}  // namespace Content
