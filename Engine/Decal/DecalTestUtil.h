#pragma once
// Decal test helpers: a listener that records what it hears, and the
// arguments of a small decal.

#include "Engine/Decal/Decal.h"

#include <ostream>
#include <vector>

enum class DecalTestCall { ADDED, REMOVED };

struct DecalTestEvent {
    DecalTestCall call;
    uint64_t id;
    bool operator==(const DecalTestEvent&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const DecalTestEvent& event) {
    return out << (event.call == DecalTestCall::ADDED ? "added " : "removed ") << event.id;
}

inline DecalTestEvent DecalTestAdded(uint64_t id) {
    return {DecalTestCall::ADDED, id};
}
inline DecalTestEvent DecalTestRemoved(uint64_t id) {
    return {DecalTestCall::REMOVED, id};
}

class CDecalTestListener final : public IDecalListener {
public:
    void OnDecalAdded(CDecal* decal) override { Record(DecalTestCall::ADDED, decal); }
    void OnDecalRemoved(CDecal* decal) override { Record(DecalTestCall::REMOVED, decal); }

    // What was heard since the last call, oldest first.
    std::vector<DecalTestEvent> Take() {
        std::vector<DecalTestEvent> events;
        events.swap(m_events);
        return events;
    }

private:
    // A removed decal must still be whole when the listener hears of it.
    void Record(DecalTestCall call, CDecal* decal) {
        m_events.push_back({call, decal->IsInUse() ? DecalIdToU64(decal->GetId()) : ~0ull});
    }

    std::vector<DecalTestEvent> m_events;
};

// A decal of half extents 1 at centre with material 3.
inline DecalArgs DecalTestArgs(const Vec3& centre = {0.0f, 0.0f, 0.0f}) {
    DecalArgs args;
    args.centre = centre;
    args.halfExtents = {1.0f, 1.0f, 1.0f};
    args.materialIndex = 3;
    return args;
}
