#pragma once
// The kind views of the world-map model's objects, as far as the compass's
// object frames read them: each object answers its own view
// (IWorldMapModel::AsMarker and the others). The model's feeds, which make
// the objects, come with the world map. Client context thread only.

#include "Game/WorldMapModel/WmmContext.h"

#include <cstdint>

namespace Content {
class IPointOfInterestDef;
}
namespace GadgetClient {
class IGadget;
}

namespace WorldMapModel {

class IWorldMapAgent {
public:
    virtual uint32_t GetAgentId() const = 0;

protected:
    ~IWorldMapAgent() = default;
};

// A developer's note on the map, found by its key in the map's bug module.
class IWorldMapBug {
public:
    virtual uint32_t GetKey() const = 0;

protected:
    ~IWorldMapBug() = default;
};

class IWorldMapLabel {
public:
    // 2: a label of a point, which the compass shows.
    virtual uint32_t GetKind() const = 0;

protected:
    ~IWorldMapLabel() = default;
};

class IWorldMapMarker;

// Listeners of one world-map marker.
class IWorldMapMarkerNotify {
public:
    // The marker changed what it asks for (its highlight, its attention).
    virtual void OnHighlightChanged(IWorldMapMarker* marker) {}
    // The object goes away; listeners remove themselves here.
    virtual void OnMarkerDestroyed(IWorldMapMarker* marker) {}

protected:
    ~IWorldMapMarkerNotify() = default;
};

class IWorldMapMarker {
public:
    // The marker client's marker; never null.
    virtual MarkerClient::IMarker* GetMarker() = 0;
    // A listener already listed is not listed again.
    virtual void AddNotify(IWorldMapMarkerNotify* notify) = 0;
    virtual void RemoveNotify(IWorldMapMarkerNotify* notify) = 0;

protected:
    ~IWorldMapMarker() = default;
};

class IWorldMapParty {
public:
    // Whether the member it shows is on the current map.
    virtual bool IsMemberPresent() const = 0;
    // The member's name (literal text); null when the member is gone.
    virtual const char16_t* GetMemberName() const = 0;

protected:
    ~IWorldMapParty() = default;
};

class IWorldMapPing {
public:
    // 1 while fresh, down to 0 when it goes.
    virtual float GetFade() const = 0;

protected:
    ~IWorldMapPing() = default;
};

class IWorldMapResShrine {
public:
    // Never null.
    virtual const Content::IPointOfInterestDef* GetPointOfInterestDef() const = 0;
    // Whether the player may travel to it.
    virtual bool IsUsable() const = 0;
    virtual void SetHover(bool hover) = 0;

protected:
    ~IWorldMapResShrine() = default;
};

class IWorldMapResourceNode {
public:
    // Never null.
    virtual GadgetClient::IGadget* GetGadget() = 0;

protected:
    ~IWorldMapResourceNode() = default;
};

}  // namespace WorldMapModel
