#pragma once
// A character's transformation manager: the shapes a skill, the world or a
// debugging command give the character, in three slots of falling
// priority; the first occupied slot is the active transformation. The
// server's transformation and species messages fill the slots. While the
// controlled character's active transformation has a camera, the camera
// settings take its distance pair, and the character's own pair comes back
// when it ends. Listeners hear of each change of the active transformation
// (with the previous one) and of the manager going away. Client context
// thread only.

#include "Core/Collections/TagList.h"
#include "Game/Char/Cli/ChCliTransformationWrapper.h"

#include <cfloat>
#include <cstdint>

namespace Content {
class ISkillDef;
class ISkillPaletteDef;
class ISpeciesDef;
class ITransformationDef;
}  // namespace Content

namespace CharClient {

class CCharacter;
class CTransformationMgr;

// The transformation slots in priority order; CHAR_TRANSFORMATION_TYPES
// also answers "none".
enum : uint32_t {
    CHAR_TRANSFORMATION_TYPE_SKILL = 0,
    CHAR_TRANSFORMATION_TYPE_WORLD = 1,
    CHAR_TRANSFORMATION_TYPE_DEBUG_SPECIES = 2,
    CHAR_TRANSFORMATION_TYPES = 3,
};

// A transformation's flags the client reads.
enum : uint32_t {
    // The skill bar passes over the profession's skills.
    CHAR_TRANSFORMATION_FLAG_PROFESSION_OVERRIDE = 1u << 3,
    // The profession bar is hidden.
    CHAR_TRANSFORMATION_FLAG_HIDE_PROFESSION_BAR = 1u << 8,
};

// Every event has an empty default.
class ITransformationMgrNotify {
public:
    // After the active transformation changed; oldTransformation is the
    // previous one (null: none), valid for the call only.
    virtual void OnTransformationChanged(CTransformationMgr* mgr,
                                         const Content::ITransformationDef* oldTransformation) {}
    // Sent while the manager goes away; listeners leave during it.
    virtual void OnTransformationMgrDestroyed(CTransformationMgr* mgr) {}

protected:
    ~ITransformationMgrNotify() = default;
};

class ITransformationMgr {
public:
    // The active transformation and its slot (when slot is given); null and
    // CHAR_TRANSFORMATION_TYPES without one.
    virtual const Content::ITransformationDef* GetActiveTransformation(uint32_t* slot) const = 0;
    // The transformation of a slot; a slot past the slots reports "type <
    // arrsize(m_transformations)" and answers null.
    virtual const Content::ITransformationDef* GetTransformation(uint32_t slot) const = 0;
    virtual bool IsTransformed() const = 0;
    // A listener added twice reports "!iter.IsValid()", one removed that
    // is absent "iter.IsValid()"; both change nothing.
    virtual void AddNotify(ITransformationMgrNotify* notify) = 0;
    virtual void RemoveNotify(ITransformationMgrNotify* notify) = 0;

protected:
    ~ITransformationMgr() = default;
};

class CTransformationMgr final : public ITransformationMgr {
public:
    // owner: the character the manager lives in (the camera follows only
    // the controlled character's); null for none.
    explicit CTransformationMgr(const CCharacter* owner);
    // Leaves the active transformation's camera, then tells the listeners.
    ~CTransformationMgr();
    CTransformationMgr(const CTransformationMgr&) = delete;
    CTransformationMgr& operator=(const CTransformationMgr&) = delete;

    const Content::ITransformationDef* GetActiveTransformation(uint32_t* slot) const override;
    const Content::ITransformationDef* GetTransformation(uint32_t slot) const override;
    bool IsTransformed() const override;
    void AddNotify(ITransformationMgrNotify* notify) override;
    void RemoveNotify(ITransformationMgrNotify* notify) override;
    bool HasNotify(const ITransformationMgrNotify* notify) const { return m_notifyList.Contains(notify); }

    // Slot 0 or 1 takes the definition (null: clears it). The debug
    // species' slot and slots past the slots are reported and change
    // nothing.
    void SetTransformation(const Content::ITransformationDef* transformationDef, uint32_t slot);
    // The debug species' slot takes the species (null: clears it); no
    // camera changes.
    void SetSpecies(const Content::ISpeciesDef* speciesDef);
    // The species of the debug slot, null without one.
    const Content::ISpeciesDef* GetSpecies() const;

    // Whether the skill belongs to the active transformation: its palette,
    // or the palette of its main-hand or off-hand weapon.
    bool IsTransformationSkill(const Content::ISkillDef* skillDef) const;

    // The camera distance pair saved while a transformation's camera is
    // applied; (-FLT_MAX, -FLT_MAX) when none is.
    Content::ContentFloat2 GetSavedCameraDistance() const { return m_savedCameraDistance; }

private:
    void NotifyChanged(const Content::ITransformationDef* oldTransformation);
    void OnEnter(const Content::ITransformationDef* transformationDef);
    void OnLeave(const Content::ITransformationDef* transformationDef);
    bool OwnerIsControlled() const;

    const CCharacter* m_owner;
    TTagList<ITransformationMgrNotify> m_notifyList;
    Content::ContentFloat2 m_savedCameraDistance = {-FLT_MAX, -FLT_MAX};
    CharCommon::CTransformationWrapper m_transformations[CHAR_TRANSFORMATION_TYPES];
};

// True when a skill entry of any group of the palette is the skill. A null
// skill or palette is reported ("skillDef", "skillPalette") and answers
// false; null groups and entries are passed over.
bool SkillPaletteHasSkill(const Content::ISkillDef* skillDef, const Content::ISkillPaletteDef* skillPalette);

}  // namespace CharClient
