/*
 * Builds a transformation definition in memory from plain members, with no content loaded. The
 * definition holds its camera and its skills by value and hands out pointers to them once
 * WithCamera or WithSkills has been called; until then GetCamera and GetSkills answer null, as for
 * a definition without those parts. Both calls return the object itself, so they can be chained.
 * The pointers handed out lead into the definition, which therefore has to outlive whoever reads
 * them.
 */
#pragma once
// A transformation definition built by hand for tests: its flags, an
// optional camera distance pair and optional skills (palette and hands).

#include "Game/Content/ContentInterfaces.h"

#include <cstdint>

namespace ChCliTest {

class CTestTransformationCamera final : public Content::ITransformationCamera {
public:
    Content::ContentFloat2 GetDistance() const override { return m_distance; }
    Content::ContentFloat2 m_distance = {};
};

class CTestTransformationSkills final : public Content::ITransformationSkills {
public:
    const Content::IItemDef* GetItemMainhand() const override { return m_mainhand; }
    const Content::IItemDef* GetItemOffhand() const override { return m_offhand; }
    const Content::ISkillPaletteDef* GetSkillPalette() const override { return m_palette; }
    const Content::IItemDef* GetItemAquatic() const override { return nullptr; }
    // The three pointers are borrowed: nothing here frees them, so the test keeps the items and
    // the palette alive.
    const Content::IItemDef* m_mainhand = nullptr;
    const Content::IItemDef* m_offhand = nullptr;
    const Content::ISkillPaletteDef* m_palette = nullptr;
};

// The definition header is a transformation's (content type 113) without a
// name.
class CTestTransformation final : public Content::TContentDef<Content::ITransformationDef> {
public:
    // The content type goes into the header inherited from TContentDef, so code that checks the
    // type takes this object for a real transformation.
    explicit CTestTransformation(uint32_t flags = 0) : m_flags(flags) { m_header.m_contentType = 113; }
    // A camera of the distance pair.
    CTestTransformation& WithCamera(float nearDistance, float farDistance) {
        m_camera.m_distance = {{nearDistance, farDistance}};
        m_hasCamera = true;
        return *this;
    }
    // Only switches the skills on; the items and palette are set through the public m_skills,
    // before or after this call.
    CTestTransformation& WithSkills() {
        m_hasSkills = true;
        return *this;
    }

    const Content::ITransformationArmor* GetArmor() const override { return nullptr; }
    const Content::ITransformationAttributes* GetAttributes() const override { return nullptr; }
    const Content::ISkillDef* GetBuff() const override { return nullptr; }
    const Content::ITransformationCamera* GetCamera() const override { return m_hasCamera ? &m_camera : nullptr; }
    uint32_t GetFlags() const override { return m_flags; }
    const Content::ITransformationModel* GetModel() const override { return nullptr; }
    uint32_t GetSiegeType() const override { return 0; }
    const Content::ITransformationSkills* GetSkills() const override { return m_hasSkills ? &m_skills : nullptr; }

    // Values written here stay invisible to readers of GetSkills until WithSkills has been called.
    CTestTransformationSkills m_skills;

private:
    uint32_t m_flags;
    bool m_hasCamera = false;
    bool m_hasSkills = false;
    CTestTransformationCamera m_camera;
};

}  // namespace ChCliTest
