#pragma once
// The gadget client, as far as it exists: it knows no gadget and no
// attack target, unless a test sets a context of its own. The widgets over
// agents read a gadget's kind, health, name, guild, bang anchor and
// portrait through it, and an attack target's gadget. Client context
// thread only.

#include "Core/Basics/Math.h"

#include <cstdint>

class IAgent;

namespace GadgetClient {

class IGadget;

enum : uint32_t {
    GADGET_KIND_CRAFTING_STATION = 4,
    GADGET_KIND_PROP_BOSS = 10,
    GADGET_KIND_RESOURCE_NODE = 13,
    GADGET_GUILD_ID_BYTES = 16,
};

// Listeners of one gadget; every operation has an empty default.
class IGadgetNotify {
public:
    virtual void OnGadgetChanged(IGadget* gadget) {}
    virtual void OnHealthChanged(IGadget* gadget) {}
    // The gadget goes away; it is still valid during the call.
    virtual void OnGadgetDestroyed(IGadget* gadget) {}

protected:
    ~IGadgetNotify() = default;
};

class IGadget {
public:
    virtual IAgent* GetAgent() = 0;
    virtual uint32_t GetGadgetKind() = 0;
    virtual uint32_t GetLevel() = 0;
    virtual bool ShowsName() = 0;
    virtual bool HasHealth() = 0;
    virtual bool IsCombatant() = 0;
    virtual bool IsAliveCombatant() = 0;
    // A combatant gadget's current and maximum health; 0 and 0 for others.
    virtual void GetHealth(float* current, float* maximum) = 0;
    // The prop boss's portrait picture; empty for none.
    virtual const char16_t* GetPortraitTexture() = 0;
    // The 16-byte guild id, all zero for none.
    virtual void GetGuildId(uint8_t* guildId) = 0;
    // The world point over which the gadget's bang floats.
    virtual Vec3 GetBangAnchor() = 0;
    virtual Vec3 GetPosition() = 0;
    // The two flag words (0x80 of the first: its name plate may show).
    virtual uint32_t GetFlags() = 0;
    virtual uint32_t GetFlags2() = 0;
    virtual bool IsInteractive() = 0;
    // A listener already listed is not listed again.
    virtual void AddNotify(IGadgetNotify* notify) = 0;
    virtual void RemoveNotify(IGadgetNotify* notify) = 0;
    // --- What the agent debug floaters show ---
    // The gadget's name as the text of its content token; empty for none.
    virtual const char16_t* GetNameToken() { return u""; }
    // Toward the controlled character: 0 friendly, 1 hostile, 2
    // indifferent, 3 neutral.
    virtual uint32_t GetAttitude() { return 3; }

protected:
    ~IGadget() = default;
};

// A point of a large gadget that the player can hit.
class IGadgetAttackTarget {
public:
    virtual bool IsActive() = 0;
    // Null when its gadget is gone.
    virtual IGadget* GetGadget() = 0;
    virtual Vec3 GetPosition() = 0;
    // Bit 0: its info bar follows the gadget behind it.
    virtual uint32_t GetFlags() = 0;

protected:
    ~IGadgetAttackTarget() = default;
};

class IContext {
public:
    // The gadget of an agent of type 8, or null.
    virtual IGadget* GetGadget(uint32_t agentId) = 0;
    // The attack target of an agent of type 9, or null.
    virtual IGadgetAttackTarget* GetAttackTarget(uint32_t agentId) = 0;

protected:
    ~IContext() = default;
};

}  // namespace GadgetClient

GadgetClient::IContext* GdCliContextGet();
// Null restores the context that knows no gadget.
void GdCliContextSet(GadgetClient::IContext* context);
// The gadget of an agent (null for none, another type or an unknown one),
// and the gadget behind an attack target agent.
GadgetClient::IGadget* GdCliGadgetOf(const IAgent* agent);
GadgetClient::IGadgetAttackTarget* GdCliAttackTargetOf(const IAgent* agent);
