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

class IWorldMapModel {
public:
    // The marker the object shows, or null.
    virtual const MarkerClient::IMarker* GetMarker() const = 0;
    // 1 on, 0 off.
    virtual void SetHighlight(uint32_t highlight) = 0;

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
