#pragma once
// The kind interfaces of the world-map objects: what the renderers, the
// compass and the world map's frames ask of each kind beside the common
// part (IWorldMapModelBase). Each object answers its own view
// (IWorldMapModel::AsAgent and the others). Client context thread only.

#include "Game/WorldMapModel/WmmModel.h"

#include <cstdint>

class IAgent;

namespace Content {
class IMapDef;
class IMapLayoutContinentFloor;
class IMapLayoutMap;
class IMapLayoutPointOfInterest;
class IMapLayoutRegion;
class IMapLayoutSector;
class IPointOfInterestDef;
}  // namespace Content
namespace GadgetClient {
class IGadget;
}
namespace MarkerClient {
class IMarker;
}
namespace PortalClient {
class IUser;
}

namespace WorldMapModel {

// A character on the map (the controlled character's arrow among them).
class IWorldMapAgent : public IWorldMapModelBase {
public:
    // Never null.
    virtual IAgent* GetAgent() const = 0;
    virtual uint32_t GetAgentId() const = 0;

protected:
    ~IWorldMapAgent() = default;
};

// A note of the reserved type; no object answers it.
class IWorldMapBug : public IWorldMapModelBase {
public:
    virtual uint32_t GetKey() const = 0;

protected:
    ~IWorldMapBug() = default;
};

class IWorldMapInstanceBoundary : public IWorldMapModelBase {
protected:
    ~IWorldMapInstanceBoundary() = default;
};

// A name of the map: a floor, region, map, sector or point of interest
// (WORLD_MAP_LABEL_TYPE_*).
class IWorldMapLabel : public IWorldMapModelBase {
public:
    // Once, for the labels that start unset; reports "!IsPositionSet()".
    virtual void SetPosition(float x, float y) = 0;
    // Of a map, point-of-interest or sector label; null for the others.
    virtual const Content::IMapDef* GetMapDef() const = 0;
    virtual uint32_t GetNameTextId() const = 0;
    virtual bool IsPositionSet() const = 0;
    virtual uint32_t GetLabelType() const = 0;
    // The layout entry when the label has that type, else null.
    virtual const Content::IMapLayoutContinentFloor* GetContinentFloor() const = 0;
    virtual const Content::IMapLayoutMap* GetMapLayoutMap() const = 0;
    virtual const Content::IMapLayoutPointOfInterest* GetPointOfInterest() const = 0;
    virtual const Content::IMapLayoutRegion* GetRegion() const = 0;
    virtual const Content::IMapLayoutSector* GetSector() const = 0;

protected:
    ~IWorldMapLabel() = default;
};

class IWorldMapMarker;

// Listeners of one world-map marker.
class IWorldMapMarkerNotify {
public:
    virtual void OnHighlightChanged(IWorldMapMarker* marker) {}
    // The object goes away; listeners remove themselves here.
    virtual void OnMarkerDestroyed(IWorldMapMarker* marker) {}

protected:
    ~IWorldMapMarkerNotify() = default;
};

class IWorldMapMarker : public IWorldMapModelBase {
public:
    // The marker client's marker; never null.
    virtual MarkerClient::IMarker* GetMarker() = 0;
    virtual bool IsHighlighted() const = 0;
    // A change tells every listener.
    virtual void SetHighlighted(bool highlighted) = 0;
    // A listener already listed is not listed again.
    virtual void AddNotify(IWorldMapMarkerNotify* notify) = 0;
    virtual void RemoveNotify(IWorldMapMarkerNotify* notify) = 0;

protected:
    ~IWorldMapMarker() = default;
};

// A party member other than the local player.
class IWorldMapParty : public IWorldMapModelBase {
public:
    // The member it shows; null once the member is gone.
    virtual PortalClient::IUser* GetMember() const = 0;
    // Whether the member is shown (its visibility check).
    virtual bool IsMemberPresent() const = 0;
    // The member's name (literal text); null when the member is gone.
    virtual const char16_t* GetMemberName() const = 0;

protected:
    ~IWorldMapParty() = default;
};

// A point of the controlled character's trail.
class IWorldMapPath : public IWorldMapModelBase {
public:
    // Trail points added since this one (0 to 200).
    virtual uint32_t GetAge() const = 0;
    // One trail point more came; fades the point by 1/200.
    virtual void AgeStep() = 0;

protected:
    ~IWorldMapPath() = default;
};

class IWorldMapPing : public IWorldMapModelBase {
public:
    // 1 while fresh, down to 0 when it goes.
    virtual float GetFade() const = 0;

protected:
    ~IWorldMapPing() = default;
};

class IWorldMapResShrine : public IWorldMapModelBase {
public:
    virtual void SetHighlighted(bool highlighted) = 0;
    virtual void SetPosition(float x, float y) = 0;
    virtual const Content::IMapLayoutPointOfInterest* GetMapLayoutPoi() const = 0;
    // Never null.
    virtual const Content::IPointOfInterestDef* GetPointOfInterestDef() const = 0;
    // Whether the player may travel to it.
    virtual bool IsUsable() const = 0;
    virtual bool IsPositionSet() const = 0;

protected:
    ~IWorldMapResShrine() = default;
};

class IWorldMapResourceNode : public IWorldMapModelBase {
public:
    // Never null.
    virtual GadgetClient::IGadget* GetGadget() = 0;

protected:
    ~IWorldMapResourceNode() = default;
};

// A player's drawing, in continent coordinates.
class IWorldMapStroke : public IWorldMapModelBase {
public:
    // Moves the newest point; reports "m_count" without one.
    virtual void SetLastPoint(float x, float y) = 0;
    virtual uint32_t GetStrokeId() const = 0;
    virtual uint32_t GetPlayerId() const = 0;
    // Appends a point (continent coordinates; its age in seconds).
    virtual void AddPoint(Vec2 position, float age) = 0;
    // The serial the model context gave it (its expiry timer's).
    virtual uint32_t GetSerial() const = 0;

protected:
    ~IWorldMapStroke() = default;
};

// What a height arrow asks of its owner (a marker or a resource node).
class IHeightArrowObject {
public:
    virtual uint32_t GetCoordType() const = 0;
    virtual Vec2 GetSize(IWorldMapRenderer* renderer) = 0;
    virtual Vec2 GetPosition(IWorldMapRenderer* renderer) = 0;
    virtual Vec3 GetWorldPosition() const = 0;
    virtual float GetRotation(IWorldMapRenderer* renderer) = 0;
    virtual float GetScale(IWorldMapRenderer* renderer) = 0;

protected:
    ~IHeightArrowObject() = default;
};

}  // namespace WorldMapModel
