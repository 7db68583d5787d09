// The transformation manager: three slots in priority order, the
// listeners of the active transformation, and the camera distance of the
// controlled character's transformation.

#include "Game/Char/Cli/ChCliTransformationMgr.h"

#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliSkillMgr.h"
#include "Game/WorldView/WvTweaker.h"

namespace CharClient {

namespace {

// Keeps up to three transformations of a character and treats the first occupied slot, lowest
// index first, as the active one. Filling the skill or world slot compares the active
// transformation before and after; when it differs, the old one's camera is left, the new one's is
// entered, and then the listeners are told. Both camera steps share one saved distance pair, which
// also marks whether a transformation's camera is applied. The species slot tells the listeners
// without any camera step.
constexpr char SLOT_TEXT[] = "type < arrsize(m_transformations)";

// The palette of a hand's item, which must be a weapon; null without one.
const Content::ISkillPaletteDef* TransformationHandPalette(const Content::IItemDef* itemDef) {
    if (!itemDef)
        return nullptr;
    if (itemDef->GetItemType() != Content::ITEM_TYPE_WEAPON) {
        ASSERTMSG(false, "itemDef->GetItemType() == Content::ITEM_TYPE_WEAPON");
        return nullptr;
    }
    const Content::IItemWeapon* weapon = itemDef->GetItemWeapon();
    return weapon ? weapon->GetSkillPalette() : nullptr;
}

}  // namespace

CTransformationMgr::CTransformationMgr(const CCharacter* owner) : m_owner(owner) {}

CTransformationMgr::~CTransformationMgr() {
    if (const Content::ITransformationDef* active = GetActiveTransformation(nullptr))
        OnLeave(active);
    // Listeners remove themselves from inside this loop, so the list has to allow removal while it
    // runs. One that stays is reported by the next line.
    m_notifyList.ForEach([&](ITransformationMgrNotify* notify) { notify->OnTransformationMgrDestroyed(this); });
    ASSERTMSG(!m_notifyList.Head(), "!m_notifyList.Head().IsValid()");
}

const Content::ITransformationDef* CTransformationMgr::GetActiveTransformation(uint32_t* slot) const {
    for (uint32_t index = 0; index < CHAR_TRANSFORMATION_TYPES; ++index) {
        if (const Content::ITransformationDef* def = m_transformations[index].GetDef()) {
            if (slot)
                *slot = index;
            return def;
        }
    }
    // The answer for "none" equals the number of slots, so it is no valid index: GetTransformation
    // reports it and answers null.
    if (slot)
        *slot = CHAR_TRANSFORMATION_TYPES;
    return nullptr;
}

const Content::ITransformationDef* CTransformationMgr::GetTransformation(uint32_t slot) const {
    if (slot >= CHAR_TRANSFORMATION_TYPES) {
        ASSERTMSG(false, SLOT_TEXT);
        return nullptr;
    }
    return m_transformations[slot].GetDef();
}

bool CTransformationMgr::IsTransformed() const {
    return GetActiveTransformation(nullptr) != nullptr;
}

void CTransformationMgr::AddNotify(ITransformationMgrNotify* notify) {
    const bool added = m_notifyList.AddUnique(notify);
    ASSERTMSG(added, "!iter.IsValid()");
}

void CTransformationMgr::RemoveNotify(ITransformationMgrNotify* notify) {
    const bool removed = m_notifyList.RemoveTag(notify);
    ASSERTMSG(removed, "iter.IsValid()");
}

void CTransformationMgr::SetTransformation(const Content::ITransformationDef* transformationDef, uint32_t slot) {
    if (slot >= CHAR_TRANSFORMATION_TYPES) {
        ASSERTMSG(false, SLOT_TEXT);
        return;
    }
    if (slot == CHAR_TRANSFORMATION_TYPE_DEBUG_SPECIES) {
        ASSERTMSG(false, "type != CHAR_TRANSFORMATION_TYPE_DEBUG_SPECIES");
        return;
    }
    const Content::ITransformationDef* oldTransformation = GetActiveTransformation(nullptr);
    m_transformations[slot].SetTransformation(transformationDef);
    const Content::ITransformationDef* newTransformation = GetActiveTransformation(nullptr);
    // Compares what is active, not what was written. With slot 0 filled, a new definition in slot
    // 1 is stored but nobody hears of it until slot 0 empties.
    if (oldTransformation == newTransformation)
        return;
    // Leaving must come before entering. OnLeave puts the character's own pair back and clears the
    // saved one, so OnEnter saves the own pair afresh and then applies the new camera. In the
    // other order OnLeave would overwrite the new camera's distance.
    if (oldTransformation)
        OnLeave(oldTransformation);
    if (newTransformation)
        OnEnter(newTransformation);
    NotifyChanged(oldTransformation);
}

void CTransformationMgr::SetSpecies(const Content::ISpeciesDef* speciesDef) {
    uint32_t oldSlot;
    GetActiveTransformation(&oldSlot);
    // The species leaving the slot, kept for the listeners while they hear
    // of it.
    CharCommon::CTransformationWrapper oldSpecies;
    // For a species, GetDef answers the wrapper's own address, so a pointer into the slot would
    // already show the new species when the listeners run. The copy shows the old one until this
    // method returns. It stays empty, and so gives null, when nothing was active before.
    if (oldSlot == CHAR_TRANSFORMATION_TYPE_DEBUG_SPECIES)
        oldSpecies = m_transformations[CHAR_TRANSFORMATION_TYPE_DEBUG_SPECIES];
    m_transformations[CHAR_TRANSFORMATION_TYPE_DEBUG_SPECIES].SetSpecies(speciesDef);
    uint32_t newSlot;
    GetActiveTransformation(&newSlot);
    // The species has the lowest priority, so a change under an occupied slot 0 or 1 leaves both
    // indices elsewhere and is not heard. Setting the same species again while it is active is
    // heard.
    if (oldSlot == CHAR_TRANSFORMATION_TYPE_DEBUG_SPECIES || newSlot == CHAR_TRANSFORMATION_TYPE_DEBUG_SPECIES)
        NotifyChanged(oldSpecies.GetDef());
}

const Content::ISpeciesDef* CTransformationMgr::GetSpecies() const {
    return m_transformations[CHAR_TRANSFORMATION_TYPE_DEBUG_SPECIES].GetSpeciesDef();
}

bool CTransformationMgr::IsTransformationSkill(const Content::ISkillDef* skillDef) const {
    const Content::ITransformationDef* active = GetActiveTransformation(nullptr);
    const Content::ITransformationSkills* skills = active ? active->GetSkills() : nullptr;
    if (!skills)
        return false;
    if (const Content::ISkillPaletteDef* palette = skills->GetSkillPalette()) {
        if (SkillPaletteHasSkill(skillDef, palette))
            return true;
    }
    for (const Content::IItemDef* hand : {skills->GetItemMainhand(), skills->GetItemOffhand()}) {
        // A null palette only moves on to the next hand, so a main hand without a usable weapon
        // does not hide the off hand's skills.
        const Content::ISkillPaletteDef* palette = TransformationHandPalette(hand);
        if (palette && SkillPaletteHasSkill(skillDef, palette))
            return true;
    }
    return false;
}

void CTransformationMgr::NotifyChanged(const Content::ITransformationDef* oldTransformation) {
    m_notifyList.ForEach(
        [&](ITransformationMgrNotify* notify) { notify->OnTransformationChanged(this, oldTransformation); });
}

bool CTransformationMgr::OwnerIsControlled() const {
    // The null test keeps a manager without an owner from matching a context that has no
    // controlled character.
    return m_owner && CharClientContext()->GetControlledCharacter() == m_owner;
}

void CTransformationMgr::OnEnter(const Content::ITransformationDef* transformationDef) {
    const Content::ITransformationCamera* camera = transformationDef->GetCamera();
    WorldViewInt::ICameraTweaker* settings = CameraSettings();
    if (!camera || !settings || !OwnerIsControlled())
        return;
    // A pair already saved is kept, so a transformation's distance never replaces the character's
    // own. Exact comparison works because the marker is assigned, not computed.
    if (m_savedCameraDistance.v[0] == -FLT_MAX && m_savedCameraDistance.v[1] == -FLT_MAX) {
        Vec2 current;
        settings->GetZoomRange(&current);
        m_savedCameraDistance = {{current.x, current.y}};
    }
    const Content::ContentFloat2 distance = camera->GetDistance();
    settings->SetZoomRange({distance.v[0], distance.v[1]});
}

void CTransformationMgr::OnLeave(const Content::ITransformationDef* transformationDef) {
    if (!transformationDef->GetCamera())
        return;
    // Goes by the saved pair, not by who is controlled now, so a camera applied earlier is undone
    // even if control has moved on.
    if (m_savedCameraDistance.v[0] == -FLT_MAX && m_savedCameraDistance.v[1] == -FLT_MAX)
        return;
    if (WorldViewInt::ICameraTweaker* settings = CameraSettings())
        settings->SetZoomRange({m_savedCameraDistance.v[0], m_savedCameraDistance.v[1]});
    m_savedCameraDistance = {{-FLT_MAX, -FLT_MAX}};
}

bool SkillPaletteHasSkill(const Content::ISkillDef* skillDef, const Content::ISkillPaletteDef* skillPalette) {
    ASSERTMSG(skillDef, "skillDef");
    ASSERTMSG(skillPalette, "skillPalette");
    // A report does not end the call, so both pointers are tested again before the palette is
    // searched.
    return skillDef && skillPalette && CharSkillPaletteContainsSkill(skillPalette, skillDef);
}

}  // namespace CharClient
