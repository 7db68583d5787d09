#pragma once
// The picture tests of widgets that hold skill icons: the demonstration
// set's icon art and the material packs of the icon's layers, besides the
// art a test names, and the wait for the materials an icon's picture paints
// with.

#include "Engine/Frame/FrameKey.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Art/UiArtGlTestUtil.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Services/MaterialCache/McShaders.h"
#include "Game/Ui/Widgets/Skillbar/SkillIcon.h"

#include <array>
#include <functional>
#include <set>
#include <vector>

// The digit keys 1 to 9 and 0 on the skill-bar slots given, in that order,
// for as long as the object lives: the icons' key glyphs show the digits
// whatever an earlier test left bound.
class CSkillDigitKeys {
public:
    explicit CSkillDigitKeys(const std::vector<uint32_t>& slots) {
        FrameGetKeyRemap(FRAME_KEYS, m_saved.data());
        std::array<uint32_t, FRAME_KEYS> remap = m_saved;
        for (size_t i = 0; i < slots.size() && i < 10; ++i)
            remap[i < 9 ? '1' + i : '0'] = SkillImageSlotControlCode(slots[i]);
        FrameSetKeyRemap(FRAME_KEYS, remap.data());
    }
    ~CSkillDigitKeys() { FrameSetKeyRemap(FRAME_KEYS, m_saved.data()); }
    CSkillDigitKeys(const CSkillDigitKeys&) = delete;
    CSkillDigitKeys& operator=(const CSkillDigitKeys&) = delete;

private:
    std::array<uint32_t, FRAME_KEYS> m_saved;
};

class CSkillIconGlTest : public CUiArtGlTest {
protected:
    // The shaders the icon's layers use.
    static constexpr uint32_t SKILL_ICON_GL_TEST_SHADERS[] = {0, 1, 9, 13, 25, 29, 35};

    // Stores the icon's art and packs and the files the test also wants.
    void SetUpSkillArt(const std::function<bool(uint32_t baseId)>& alsoWanted) {
        std::set<uint32_t> shaderFiles;
        for (const uint32_t shader : SKILL_ICON_GL_TEST_SHADERS)
            shaderFiles.insert(Ui::MATERIAL_SHADER_TABLE[shader].fileId);
        SetUpArt([&](uint32_t baseId) {
            const bool icon = (baseId >= SKILL_IMAGE_ART_GROUND_MARKER && baseId <= SKILL_IMAGE_ART_LOCKED) ||
                              baseId == SKILL_IMAGE_ART_SLOT_LOCKED;
            return icon || shaderFiles.count(baseId) != 0 || alsoWanted(baseId);
        });
    }

    // The materials of each icon's picture at the rectangle, and the
    // test's own.
    static std::vector<CIGrMaterial*> SkillIconMaterials(const std::vector<uint32_t>& icons, const FrameRect& rect) {
        std::vector<CIGrMaterial*> materials;
        for (const uint32_t icon : icons) {
            SkillImagePicture picture;
            SkillImageBuildPicture(icon, rect, 0, &picture);
            for (uint32_t i = 0; i < picture.count; ++i) {
                const SkillImageQuad& quad = picture.quads[i];
                if (!quad.file[1]) {
                    materials.push_back(UiArtMaterial(quad.file[0], quad.shader));
                    continue;
                }
                const CUiArtName first(quad.file[0]), second(quad.file[1]);
                materials.push_back(UiMaterialCache()->GetFileMaterial2(first.Get(), second.Get(), quad.shader));
            }
        }
        return materials;
    }
};
