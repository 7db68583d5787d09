#pragma once
// The world-map model, as far as it exists: the objects that the world map
// and the compass show, each with its marker and a highlight. It holds no
// object until the map's feeds come, unless a test sets a context of its
// own. Client context thread only.

#include <cstdint>

namespace MarkerClient {
class IMarker;
}

namespace WorldMapModel {

// The kinds of object (an object's GetModelType).
enum : uint32_t {
    WORLD_MAP_MODEL_TYPE_AGENT = 0,
    WORLD_MAP_MODEL_TYPE_FOG_BUGZ = 1,
    WORLD_MAP_MODEL_TYPE_LABEL = 3,
    WORLD_MAP_MODEL_TYPE_MARKER = 4,
    WORLD_MAP_MODEL_TYPE_PARTY = 5,
    WORLD_MAP_MODEL_TYPE_PING = 7,
    WORLD_MAP_MODEL_TYPE_RES_SHRINE = 8,
    WORLD_MAP_MODEL_TYPE_RESOURCE_NODE = 9,
    WORLD_MAP_MODEL_TYPES = 11,
};

// The kind views of an object (WmmObjects.h); each object answers its own.
class IWorldMapAgent;
class IWorldMapBug;
class IWorldMapLabel;
class IWorldMapMarker;
class IWorldMapParty;
class IWorldMapPing;
class IWorldMapResShrine;
class IWorldMapResourceNode;

class IWorldMapModel {
public:
    // The marker the object shows, or null.
    virtual const MarkerClient::IMarker* GetMarker() const = 0;
    // 1 on, 0 off.
    virtual void SetHighlight(uint32_t highlight) = 0;
    // The objects the model has so far are all markers.
    virtual uint32_t GetModelType() const { return WORLD_MAP_MODEL_TYPE_MARKER; }
    // The kind views: null for an object of another kind.
    virtual IWorldMapAgent* AsAgent() { return nullptr; }
    virtual IWorldMapBug* AsBug() { return nullptr; }
    virtual IWorldMapLabel* AsLabel() { return nullptr; }
    virtual IWorldMapMarker* AsMarker() { return nullptr; }
    virtual IWorldMapParty* AsParty() { return nullptr; }
    virtual IWorldMapPing* AsPing() { return nullptr; }
    virtual IWorldMapResShrine* AsResShrine() { return nullptr; }
    virtual IWorldMapResourceNode* AsResourceNode() { return nullptr; }

protected:
    ~IWorldMapModel() = default;
};

class IWorldMapModelContext {
public:
    // The object at *cursor, advancing the cursor; null (cursor unchanged)
    // past the last.
    virtual IWorldMapModel* NextObject(uint32_t* cursor) = 0;

protected:
    ~IWorldMapModelContext() = default;
};

}  // namespace WorldMapModel

WorldMapModel::IWorldMapModelContext* WmmContextGet();
// Null restores the context that holds no object.
void WmmContextSet(WorldMapModel::IWorldMapModelContext* context);
