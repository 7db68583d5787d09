// One transformation slot: a transformation definition, a species that
// answers as a transformation, or nothing.

#include "Game/Char/Cli/ChCliTransformationWrapper.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Guid.h"

namespace CharCommon {

namespace {

// Shared by all six name getters through NoName.
constexpr char NO_NAME_TEXT[] = "/.species transforms do not have a name.";

}  // namespace

void CTransformationWrapper::SetTransformation(const Content::ITransformationDef* transformationDef) {
    // Type and pointer are set together, because the casts in GetDef and GetSpeciesDef rely on
    // m_type to tell what m_def points to.
    m_type = transformationDef ? COMMON_TRANSFORMATION_TYPE_DEFINITION : COMMON_TRANSFORMATION_TYPE_EMPTY;
    m_def = transformationDef;
}

void CTransformationWrapper::SetSpecies(const Content::ISpeciesDef* speciesDef) {
    m_type = speciesDef ? COMMON_TRANSFORMATION_TYPE_SPECIES : COMMON_TRANSFORMATION_TYPE_EMPTY;
    m_def = speciesDef;
}

const Content::ITransformationDef* CTransformationWrapper::GetDef() const {
    switch (m_type) {
    // The result is the slot itself, not a separate object: it is valid as long as the wrapper is,
    // and its answers change if the slot is later given something else.
    case COMMON_TRANSFORMATION_TYPE_SPECIES: return this;
    // The downcast holds because SetTransformation is the one place that sets this type, and it
    // stores an ITransformationDef with it.
    case COMMON_TRANSFORMATION_TYPE_DEFINITION: return static_cast<const Content::ITransformationDef*>(m_def);
    default: return nullptr;
    }
}

const Content::ISpeciesDef* CTransformationWrapper::GetSpeciesDef() const {
    return m_type == COMMON_TRANSFORMATION_TYPE_SPECIES ? static_cast<const Content::ISpeciesDef*>(m_def) : nullptr;
}

bool CTransformationWrapper::RequireSpecies() const {
    ASSERTMSG(m_type == COMMON_TRANSFORMATION_TYPE_SPECIES, "m_type == COMMON_TRANSFORMATION_TYPE_SPECIES");
    // The test is repeated as a result so that a caller can still take its fallback when execution
    // continues after the assertion.
    return m_type == COMMON_TRANSFORMATION_TYPE_SPECIES;
}

CStrPtr CTransformationWrapper::NoName() {
    ASSERTMSG(false, NO_NAME_TEXT);
    return CStrPtr::Make(u"");
}

CStrPtr CTransformationWrapper::GetFullName() const {
    return NoName();
}

CStrPtr CTransformationWrapper::GetName() const {
    return NoName();
}

CStrPtr CTransformationWrapper::GetNamespace() const {
    return NoName();
}

CStrPtr CTransformationWrapper::GetFullNameStr() const {
    return NoName();
}

CStrPtr CTransformationWrapper::GetNameStr() const {
    return NoName();
}

CStrPtr CTransformationWrapper::GetNamespaceStr() const {
    return NoName();
}

const Guid* CTransformationWrapper::GetGuid() const {
    // Static, so the returned address stays valid after the call.
    static const Guid s_zeroGuid = {};
    ASSERTMSG(false, "/.species transforms do not have a guid.");
    return &s_zeroGuid;
}

uint32_t CTransformationWrapper::GetUid() const {
    ASSERTMSG(false, "/.species transforms do not have a unique ID.");
    return 0;
}

float CTransformationWrapper::GetAnimationScale() const {
    // The check has to come first: GetSpeciesDef is null for an empty slot or a definition, and
    // the call through it would dereference null. The other getters that read the species follow
    // the same pattern.
    return RequireSpecies() ? GetSpeciesDef()->GetAnimationSpeed() : 0.0f;
}

float CTransformationWrapper::GetScale() const {
    return RequireSpecies() ? GetSpeciesDef()->GetScale() : 0.0f;
}

const Content::ISpeciesDef* CTransformationWrapper::GetSpecies() const {
    return RequireSpecies() ? GetSpeciesDef() : nullptr;
}

const Content::IItemDef* CTransformationWrapper::GetItemMainhand() const {
    return RequireSpecies() ? GetSpeciesDef()->GetEquipMain() : nullptr;
}

const Content::IItemDef* CTransformationWrapper::GetItemOffhand() const {
    return RequireSpecies() ? GetSpeciesDef()->GetEquipOffHand() : nullptr;
}

const Content::ISkillPaletteDef* CTransformationWrapper::GetSkillPalette() const {
    // The result is ignored because the answer is null either way; the call is made for its
    // report.
    RequireSpecies();
    return nullptr;
}

const Content::IItemDef* CTransformationWrapper::GetItemAquatic() const {
    return RequireSpecies() ? GetSpeciesDef()->GetEquipAquatic() : nullptr;
}

}  // namespace CharCommon
