#pragma once
// The visual agents: the presentation objects of the agents the game shows
// (characters, gadgets, gadget attack targets and world items). Every visual
// answers IAvAgent; its primary face is AgentView::IAvBase, and each kind
// adds its own face (IAvCharacter, IAvGadget, IAvGadgetAttackTarget,
// IAvItem). The faces share one IAvAgent (virtual bases), so the answers
// through a kind's face are those through IAvBase, and one chain of weak
// references serves every face.
// Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathTransform.h"
#include "Core/Common/RefLink.h"
#include "Game/Agent/AgAgent.h"

#include <cstdint>
#include <limits>

class CIGrModel;
class IAgent;
class IAvAgent;
class IComposite;
class IModel;
class IAvCharacter;
class IAvGadget;
class IAvGadgetAttackTarget;
class IAvItem;
namespace AgentView {
class CAvCharEffect;
class CAvCharSound;
class CAvCharEquipment;
}

// A weak reference to a visual: reads null once the visual is gone.
using TAvAgentRef = TRefLink<IAvAgent>;

// What every visual agent answers.
class IAvAgent : public IRefTarget<IAvAgent> {
public:
    // Every weak reference to the visual reads null once it is gone.
    virtual ~IAvAgent() { IRefTarget<IAvAgent>::ClearRefs(); }

    // The kind's face, or null when the visual is of another kind.
    virtual IAvCharacter* AsCharacter() { return nullptr; }
    const IAvCharacter* AsCharacter() const { return const_cast<IAvAgent*>(this)->AsCharacter(); }
    virtual IAvGadget* AsGadget() { return nullptr; }
    const IAvGadget* AsGadget() const { return const_cast<IAvAgent*>(this)->AsGadget(); }
    virtual IAvGadgetAttackTarget* AsAttackTarget() { return nullptr; }
    const IAvGadgetAttackTarget* AsAttackTarget() const {
        return const_cast<IAvAgent*>(this)->AsAttackTarget();
    }
    virtual IAvItem* AsItem() { return nullptr; }
    const IAvItem* AsItem() const { return const_cast<IAvAgent*>(this)->AsItem(); }

    // The agent the visual shows; never null while the visual lives.
    virtual IAgent* GetAgent() = 0;
    // The agent's id.
    virtual uint32_t GetAgentId() { return GetAgent()->GetAgentId(); }
    // The display name of the game object (a coded text), or null.
    virtual const char16_t* GetDisplayName() = 0;
    virtual Vec3 GetCenter() = 0;
    // The point that effects and overhead displays aim at.
    virtual Vec3 GetTargetPoint() = 0;
    virtual Vec3 GetForward() = 0;
    virtual float GetYaw() = 0;
    virtual Vec3 GetVelocity() = 0;
    // Where the visual is shown.
    virtual Vec3 GetPosition() = 0;

protected:
    IAvAgent() = default;
};

namespace CharClient {
class CCharacter;
}

// The face of a visual character. The defaults are the answers of a visual
// without a model.
class IAvCharacter : public virtual IAvAgent {
public:
    // The character's agent (GetAgent's).
    virtual IAgent* GetCharAgent() { return GetAgent(); }
    // The bone's world position into out (answered), or the invalid point
    // (+inf, +inf, +inf) when the bone or the model is not there.
    virtual Vec3* GetAttachPointPosition(Vec3* out, uint64_t boneToken) {
        const float inf = std::numeric_limits<float>::infinity();
        *out = {inf, inf, inf};
        return out;
    }
    virtual CharClient::CCharacter* GetCharacter() { return nullptr; }
    // The composite the model is built from, or null for a plain model.
    virtual IComposite* GetComposite() { return nullptr; }
    virtual uint32_t GetModelSeed() { return 0; }
    virtual bool HasJumpPrepareState() { return false; }
    // A second, independent model with the same look (the caller releases
    // it), or null.
    virtual IModel* CreateModelCopy(uint32_t flags, uint64_t modelId, uint32_t value1, uint32_t value2,
                                    float* outScale, IComposite** outComposite) {
        return nullptr;
    }
    // The animation machine's request tag.
    virtual uint32_t GetMachineTag() { return 0; }
    // The model with one more reference (the caller releases it), or null.
    virtual IModel* GetModelRef() { return nullptr; }
    // The character's effect component, or null.
    virtual AgentView::CAvCharEffect* GetCharEffect() { return nullptr; }
    // The sound and equipment components (null for other visuals).
    virtual AgentView::CAvCharSound* GetCharSound() { return nullptr; }
    virtual AgentView::CAvCharEquipment* GetCharEquipment() { return nullptr; }
};
namespace GadgetClient {
class IGadget;
class IGadgetAttackTarget;
}  // namespace GadgetClient

// What IAvGadget::GetState writes.
struct AvGadgetState {
    uint64_t stateToken;
    uint32_t reserved;
};

// The face of a visual gadget. The defaults are the answers of a visual
// without a gadget or a model.
class IAvGadget : public virtual IAvAgent {
public:
    // The gadget's current state token (reserved 0).
    virtual void GetState(AvGadgetState* out) {
        if (out)
            *out = {};
    }
    // The named bone's world position while the model is loaded and has it,
    // else the zero vector.
    virtual Vec3 GetBonePosition(uint64_t boneToken) { return {}; }
    virtual GadgetClient::IGadget* GetGadget() { return nullptr; }
    // The model with one more reference (the caller releases it), or null.
    virtual IModel* GetModelRef() { return nullptr; }
    // Plays the animation on the model from its start.
    virtual void PlayAnimation(uint64_t animationToken) {}
};

// The face of a gadget's attack-target visual.
class IAvGadgetAttackTarget : public virtual IAvAgent {
public:
    virtual GadgetClient::IGadgetAttackTarget* GetAttackTarget() { return nullptr; }
};
namespace ItemClient {
class IItem;
}
// The face of a visual item. The defaults are those of an item without a
// model.
class IAvItem : public virtual IAvAgent {
public:
    // The item the visual shows.
    virtual ItemClient::IItem* GetItem() { return nullptr; }
    // The model with one more reference (the caller releases it), or null.
    virtual IModel* GetModelRef() { return nullptr; }
};

namespace AgentView {

// The primary face of every visual.
class IAvBase : public virtual IAvAgent {
public:
    // Once per frame: dt seconds, the camera's position.
    virtual void Advance(float dt, const Vec3& cameraPosition) = 0;
    virtual Transform GetTransform() = 0;
    // The agent's type (AGENT_TYPE_CHAR, _GADGET, _GADGET_ATTACK_TARGET or
    // _ITEM).
    virtual uint32_t GetType() = 0;
    // The visual's model, or null.
    virtual CIGrModel* GetModel() = 0;
};

}  // namespace AgentView
