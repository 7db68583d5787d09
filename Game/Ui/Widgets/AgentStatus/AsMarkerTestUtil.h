#pragma once
// Test pieces for the bangs and the prop-boss target markers: marker
// definitions, markers and a marker context that holds them and tells its
// listeners; gadgets, attack targets and a gadget context that knows
// them; and a projection that answers a set point and depth and keeps what
// it was asked. Set the contexts with MkrCliContextSet / GdCliContextSet
// (null restores the empty ones).

#include "Game/Gadget/Cli/GdCliContext.h"
#include "Game/Marker/Cli/MkrCliContext.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloater.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

class CAsTestMarkerDef final : public MarkerClient::IMarkerDef {
public:
    CAsTestMarkerDef(std::u16string bang, float range, uint32_t flags = 0)
        : m_bang(std::move(bang)), m_range(range), m_flags(flags) {}
    float GetRange() const override { return m_range; }
    const char16_t* GetFileBang() const override { return m_bang.c_str(); }
    uint32_t GetFlags() const override { return m_flags; }
    const char16_t* GetNameText() const override { return u""; }

private:
    std::u16string m_bang;
    float m_range;
    uint32_t m_flags;
};

class CAsTestMarker final : public MarkerClient::IMarker {
public:
    CAsTestMarker(uint32_t agentId, const MarkerClient::IMarkerDef* def, Vec3 position, uint32_t kind = 0)
        : m_agentId(agentId), m_def(def), m_position(position), m_kind(kind) {}
    uint32_t GetAgentId() const override { return m_agentId; }
    const MarkerClient::IMarkerDef* GetMarkerDef() const override { return m_def; }
    uint32_t GetKind() const override { return m_kind; }
    uint32_t GetColor() const override { return color; }
    Vec3 GetPosition() const override { return m_position; }
    bool FadesWithDistance() const override { return fades; }

    uint32_t color = 0xFFFFFFFF;
    bool fades = false;

private:
    uint32_t m_agentId;
    const MarkerClient::IMarkerDef* m_def;
    Vec3 m_position;
    uint32_t m_kind;
};

// Markers in the order added; an agent's current marker is the last added
// for it unless set otherwise.
class CAsTestMarkers final : public MarkerClient::IContext {
public:
    void Add(MarkerClient::IMarker* marker) {
        m_markers.push_back(marker);
        m_current[marker->GetAgentId()] = marker;
    }
    void SetCurrent(uint32_t agentId, MarkerClient::IMarker* marker) { m_current[agentId] = marker; }
    // Tells every listener, as the marker client does; one removed by an
    // earlier one is not told.
    template <class Op>
    void Tell(Op op, MarkerClient::IMarker* marker) {
        for (MarkerClient::IMarkerNotify* notify : std::vector(m_notify))
            if (Listens(notify))
                (notify->*op)(marker);
    }
    void Destroy() {
        for (MarkerClient::IMarkerNotify* notify : std::vector(m_notify))
            if (Listens(notify))
                notify->OnMarkerContextDestroyed(this);
    }
    bool Listens(const MarkerClient::IMarkerNotify* notify) const {
        return std::find(m_notify.begin(), m_notify.end(), notify) != m_notify.end();
    }
    size_t Listeners() const { return m_notify.size(); }

    uint32_t GetMarkerCount() override { return uint32_t(m_markers.size()); }
    MarkerClient::IMarker* GetMarker(uint32_t index) override {
        return index < m_markers.size() ? m_markers[index] : nullptr;
    }
    MarkerClient::IMarker* GetAgentMarker(uint32_t agentId) override {
        const auto found = m_current.find(agentId);
        return found == m_current.end() ? nullptr : found->second;
    }
    MarkerClient::IMarker* GetNameMarker(uint32_t) override { return nullptr; }
    bool HasMapMarker(uint32_t agentId) override { return GetAgentMarker(agentId) != nullptr; }
    void AddNotify(MarkerClient::IMarkerNotify* notify) override {
        if (!Listens(notify))
            m_notify.push_back(notify);
    }
    void RemoveNotify(MarkerClient::IMarkerNotify* notify) override {
        m_notify.erase(std::remove(m_notify.begin(), m_notify.end(), notify), m_notify.end());
    }

private:
    std::vector<MarkerClient::IMarker*> m_markers;
    std::map<uint32_t, MarkerClient::IMarker*> m_current;
    std::vector<MarkerClient::IMarkerNotify*> m_notify;
};

class CAsMarkerTestGadget final : public GadgetClient::IGadget {
public:
    CAsMarkerTestGadget(IAgent* agent, Vec3 bangAnchor) : m_agent(agent), m_bangAnchor(bangAnchor) {}
    IAgent* GetAgent() override { return m_agent; }
    uint32_t GetGadgetKind() override { return GadgetClient::GADGET_KIND_PROP_BOSS; }
    uint32_t GetLevel() override { return 1; }
    bool ShowsName() override { return true; }
    bool HasHealth() override { return hasHealth; }
    bool IsCombatant() override { return combatant; }
    bool IsAliveCombatant() override { return combatant && health > 0; }
    void GetHealth(float* current, float* maximum) override {
        *current = combatant ? health : 0;
        *maximum = combatant ? maxHealth : 0;
    }
    const char16_t* GetPortraitTexture() override { return u""; }
    void GetGuildId(uint8_t* guildId) override { std::fill(guildId, guildId + GadgetClient::GADGET_GUILD_ID_BYTES, 0); }
    Vec3 GetBangAnchor() override { return m_bangAnchor; }
    Vec3 GetPosition() override { return m_bangAnchor; }
    uint32_t GetFlags() override { return 0; }
    uint32_t GetFlags2() override { return 0; }
    bool IsInteractive() override { return false; }
    const char16_t* GetNameToken() override { return nameToken; }
    uint32_t GetAttitude() override { return attitude; }
    void AddNotify(GadgetClient::IGadgetNotify* notify) override {
        if (std::find(listeners.begin(), listeners.end(), notify) == listeners.end())
            listeners.push_back(notify);
    }
    void RemoveNotify(GadgetClient::IGadgetNotify* notify) override {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), notify), listeners.end());
    }
    // Tells every listener still listed of a health change.
    void TellHealthChanged() {
        for (GadgetClient::IGadgetNotify* notify : std::vector(listeners))
            if (std::find(listeners.begin(), listeners.end(), notify) != listeners.end())
                notify->OnHealthChanged(this);
    }

    bool hasHealth = true;
    bool combatant = true;
    float health = 100, maxHealth = 100;
    const char16_t* nameToken = u"";
    uint32_t attitude = 3;
    std::vector<GadgetClient::IGadgetNotify*> listeners;

private:
    IAgent* m_agent;
    Vec3 m_bangAnchor;
};

class CAsMarkerTestAttackTarget final : public GadgetClient::IGadgetAttackTarget {
public:
    CAsMarkerTestAttackTarget(GadgetClient::IGadget* gadget, Vec3 position) : m_gadget(gadget), m_position(position) {}
    bool IsActive() override { return active; }
    GadgetClient::IGadget* GetGadget() override { return m_gadget; }
    Vec3 GetPosition() override { return m_position; }
    uint32_t GetFlags() override { return 0; }

    bool active = true;

private:
    GadgetClient::IGadget* m_gadget;
    Vec3 m_position;
};

class CAsTestGadgets final : public GadgetClient::IContext {
public:
    GadgetClient::IGadget* GetGadget(uint32_t agentId) override {
        const auto found = gadgets.find(agentId);
        return found == gadgets.end() ? nullptr : found->second;
    }
    GadgetClient::IGadgetAttackTarget* GetAttackTarget(uint32_t agentId) override {
        const auto found = attackTargets.find(agentId);
        return found == attackTargets.end() ? nullptr : found->second;
    }

    std::map<uint32_t, GadgetClient::IGadget*> gadgets;
    std::map<uint32_t, GadgetClient::IGadgetAttackTarget*> attackTargets;
};

// Every point lands on the set unit-screen point at the set depth; the
// last point asked for is kept.
class CAsTestProjection final : public Ui::AgentStatus::IFloaterWorld {
public:
    bool Project(const Vec3& world, Vec2* unitScreen, float* depth) override {
        asked = world;
        *unitScreen = unit;
        *depth = at;
        return hasCamera;
    }

    Vec2 unit = {0, 0};
    float at = 240;
    bool hasCamera = true;
    Vec3 asked = {0, 0, 0};
};
