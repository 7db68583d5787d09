#pragma once
// One transformation slot of a character: empty, a transformation
// definition, or a species. A species answers the transformation
// definition's interface itself (a model of the species' scale and
// animation speed, the species' weapons as the skills' items), so every
// reader of transformations sees one kind of object. A species has no name,
// guid or unique id: reading them is reported and answers empty values.
// Client context thread only.

#include "Game/Content/ContentInterfaces.h"

#include <cstdint>

namespace CharCommon {

// What a wrapper holds.
enum : uint32_t {
    COMMON_TRANSFORMATION_TYPE_SPECIES = 0,
    COMMON_TRANSFORMATION_TYPE_DEFINITION = 1,
    COMMON_TRANSFORMATION_TYPE_EMPTY = 2,
};

// The content type a wrapped species answers (the transformation
// definition's), and its siege type: one past the last (Wall, 10).
enum : uint32_t {
    COMMON_TRANSFORMATION_CONTENT_TYPE = 113,
    COMMON_TRANSFORMATION_SIEGE_TYPE_NONE = 11,
};

class CTransformationWrapper final : public Content::ITransformationDef,
                                     public Content::ITransformationModel,
                                     public Content::ITransformationSkills {
public:
    CTransformationWrapper() = default;
    CTransformationWrapper(const CTransformationWrapper& other) = default;
    CTransformationWrapper& operator=(const CTransformationWrapper& other) = default;

    // Null empties the wrapper.
    void SetTransformation(const Content::ITransformationDef* transformationDef);
    void SetSpecies(const Content::ISpeciesDef* speciesDef);

    uint32_t GetType() const { return m_type; }
    // The wrapper itself for a species, the definition, or null when empty.
    const Content::ITransformationDef* GetDef() const;
    // The wrapped species; null unless the wrapper holds one.
    const Content::ISpeciesDef* GetSpeciesDef() const;

    // Content::IContentDef, for a species.
    uint32_t GetContentType() const override { return COMMON_TRANSFORMATION_CONTENT_TYPE; }
    CStrPtr GetFullName() const override;
    const Guid* GetGuid() const override;
    CStrPtr GetName() const override;
    CStrPtr GetNamespace() const override;
    CStrPtr GetFullNameStr() const override;
    CStrPtr GetNameStr() const override;
    CStrPtr GetNamespaceStr() const override;
    uint32_t GetUid() const override;

    // Content::ITransformationDef, for a species.
    const Content::ITransformationArmor* GetArmor() const override { return nullptr; }
    const Content::ITransformationAttributes* GetAttributes() const override { return nullptr; }
    const Content::ISkillDef* GetBuff() const override { return nullptr; }
    const Content::ITransformationCamera* GetCamera() const override { return nullptr; }
    uint32_t GetFlags() const override { return 0; }
    const Content::ITransformationModel* GetModel() const override { return this; }
    uint32_t GetSiegeType() const override { return COMMON_TRANSFORMATION_SIEGE_TYPE_NONE; }
    const Content::ITransformationSkills* GetSkills() const override { return this; }

    // Content::ITransformationModel, for a species: its animation speed,
    // scale and itself.
    float GetAnimationScale() const override;
    float GetScale() const override;
    const Content::ISpeciesDef* GetSpecies() const override;

    // Content::ITransformationSkills, for a species: its weapons, no
    // palette.
    const Content::IItemDef* GetItemMainhand() const override;
    const Content::IItemDef* GetItemOffhand() const override;
    const Content::ISkillPaletteDef* GetSkillPalette() const override;
    const Content::IItemDef* GetItemAquatic() const override;

private:
    // Reports a read that only a species answers when another is held;
    // whether a species is held.
    bool RequireSpecies() const;
    static CStrPtr NoName();

    uint32_t m_type = COMMON_TRANSFORMATION_TYPE_EMPTY;
    const Content::IContentDef* m_def = nullptr;
};

}  // namespace CharCommon
