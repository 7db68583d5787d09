#pragma once
// The missile visuals by missile key: the agent view context owns one
// manager, which advances every visual once per frame and deletes those
// left at teardown. Keys are 16-bit (one missile per agent): a key at or
// beyond AV_MISSILE_KEY_LIMIT, and a second visual for a key, are refused
// with an Error line. Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"

#include <cstdint>

namespace MissileClient {
class IMissile;
}

namespace AgentView {

class CAvMissile;

enum : uint32_t {
    AV_MISSILE_KEY_LIMIT = 1u << 16,
};

class AvMissileManager {
public:
    AvMissileManager();
    ~AvMissileManager();
    AvMissileManager(const AvMissileManager&) = delete;
    AvMissileManager& operator=(const AvMissileManager&) = delete;

    // Stores the visual at its missile's key; false when refused.
    bool Add(CAvMissile* visual);
    // Clears the entry when it holds this visual.
    void Remove(CAvMissile* visual);
    // The visual of the missile, or null.
    CAvMissile* Find(MissileClient::IMissile* missile) const;
    // Every visual, by key, with the camera's position (the registry's
    // camera source; the origin while there is no camera).
    void Advance(float dt);
    // Deletes every visual left and frees the table.
    void DestroyAll();
    uint32_t GetCount() const { return m_missileArray.Count(); }

private:
    TFArray<CAvMissile*> m_missileArray;
};

}  // namespace AgentView
