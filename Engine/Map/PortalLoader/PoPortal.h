#pragma once
// A portal of the current map: once its destination's manifest has loaded
// it knows the models at the arrival point, and while the player is within
// reach (and for 20 seconds after) it requests them, one a frame; then it
// releases them, one a frame. Client context thread only.

#include "Engine/Map/PortalLoader/PoStart.h"

#include <cstdint>

class IPackFile;

namespace PortalLoader {

// The manager's model requests, counted against its cap.
class IResourceQuery {
public:
    // false when the cap is reached (the caller retries later).
    virtual bool RequestModel(const char16_t* filename) = 0;
    virtual void ReleaseModel(const char16_t* filename) = 0;

protected:
    ~IResourceQuery() = default;
};

// Reach beyond a portal's radius within which the player keeps its models
// loaded, and how long they stay once the player has left it.
inline constexpr float PORTAL_REACH = 1536.0f;
inline constexpr float PORTAL_LINGER_SECONDS = 20.0f;

class CPortal {
public:
    // destination (one more reference is taken) is the manifest file of
    // the destination map, named destinationPath (interned by the portal).
    CPortal(IResourceQuery* query, IStringTable* strings, IPackFile* destination, const char16_t* destinationPath,
            const ContentMapRedirectorV0& stored);
    ~CPortal();
    CPortal(const CPortal&) = delete;
    CPortal& operator=(const CPortal&) = delete;

    void Step(const Vec3& position, float dt);
    // The destination's manifest is not read yet.
    bool HoldsDestination() const { return m_destination != nullptr; }
    const Vec3& GetPosition() const { return m_position; }
    const CStart& GetStart() const { return m_start; }
    float GetLinger() const { return m_linger; }

private:
    void ReadDestination();
    void Sweep();
    void DropDestination();

    IResourceQuery* m_query;
    IStringTable* m_strings;
    IPackFile* m_destination;
    const char16_t* m_destinationPath;
    CStart m_start;
    Vec3 m_position;
    float m_radius;
    uint32_t m_token;
    uint32_t m_mapId;
    float m_linger = 0.0f;
    uint32_t m_sweep = 0;
};

}  // namespace PortalLoader
