#pragma once
// Test pieces for the bangs and the prop-boss target markers: marker
// definitions, markers and a marker context that holds them and tells its
// listeners, and a projection that answers a set point and depth and keeps
// what it was asked. Set the context with MkrCliContextSet (null restores
// the empty one); the test gadgets are AsGadgetTestUtil.h's.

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
