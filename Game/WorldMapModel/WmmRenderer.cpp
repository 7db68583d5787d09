/*
 * Connects map objects to renderers through small adapter items, kept in one map under the pair of
 * renderer and object. Adding creates the item, stores it and hands the renderer a raw pointer;
 * removing takes it out of the map, tells the renderer and then destroys it. The item holds no
 * state of its own and asks the object for its values at every call. The getters answer for a null
 * renderer with neutral defaults.
 */
#include "Game/WorldMapModel/WmmRenderer.h"

#include "Game/Ui/Services/WorldMapRenderer/WorldMapRenderer.h"
#include "Game/WorldMapModel/WmmModel.h"

#include <map>
#include <memory>
#include <utility>

namespace WorldMapModel {

namespace {

// An object as one renderer's item.
class CWmmItem final : public WorldMap::IWorldMapItem {
public:
    // Neither pointer is owned; both must stay valid until the item is removed.
    CWmmItem(IWorldMapRenderer* renderer, IWorldMapObject* object) : m_renderer(renderer), m_object(object) {}

    uint32_t GetCoordinateMode() const override {
        // Any type other than map coordinates counts as continent coordinates.
        return m_object->GetCoordType() == WORLD_MAP_COORD_MAP ? WorldMap::WORLD_MAP_COORDS_MAP
                                                              : WorldMap::WORLD_MAP_COORDS_CONTINENT;
    }
    CIGrModel* GetModel() override { return m_object->GetGraphicsModel(m_renderer); }
    Vec2 GetPosition() const override { return m_object->GetPosition(m_renderer); }
    float GetScale() const override { return m_object->GetScale(m_renderer); }
    float GetRotation() const override { return m_object->GetRotation(m_renderer); }
    // The objects fade out off their floors themselves (their opacity).
    bool IsOnFloor(int32_t) const override { return true; }

private:
    IWorldMapRenderer* m_renderer;
    IWorldMapObject* m_object;
};

using WmmItemKey = std::pair<const IWorldMapRenderer*, const IWorldMapObject*>;

// Never destroyed: objects that the static model context deletes at exit
// still look here.
std::map<WmmItemKey, std::unique_ptr<CWmmItem>>& WmmItems() {
    static auto* s_items = new std::map<WmmItemKey, std::unique_ptr<CWmmItem>>;
    return *s_items;
}

CWmmItem* WmmFindItem(const IWorldMapRenderer* renderer, const IWorldMapObject* object) {
    auto found = WmmItems().find({renderer, object});
    return found == WmmItems().end() ? nullptr : found->second.get();
}

}  // namespace

float WmmRendererGetScale(IWorldMapRenderer* renderer) {
    return renderer ? renderer->GetScale() : 1.0f;
}

float WmmRendererGetZoom(IWorldMapRenderer* renderer) {
    return renderer ? renderer->GetZoom() : 0.0f;
}

int32_t WmmRendererGetFloor(IWorldMapRenderer* renderer) {
    return renderer ? renderer->GetFloorId() : 0;
}

WmmFloorChange WmmRendererGetFloorChange(IWorldMapRenderer* renderer) {
    // A progress of 1 means no change is running, so callers take the plain value of the floor.
    if (!renderer)
        return {0, 0, 1.0f};
    return {renderer->GetPreviousFloorId(), renderer->GetRequestedFloorId(), renderer->GetFloorFade()};
}

void WmmRendererAddObject(IWorldMapRenderer* renderer, IWorldMapObject* object, int32_t layer) {
    if (!renderer || !object || WmmFindItem(renderer, object))
        return;
    auto item = std::make_unique<CWmmItem>(renderer, object);
    // Taken before the move, which leaves the local pointer null. The item itself keeps its
    // address in the map, so the renderer can hold on to it.
    CWmmItem* added = item.get();
    // Stored before the renderer is told, so a lookup made during that call already finds the
    // object.
    WmmItems().emplace(WmmItemKey{renderer, object}, std::move(item));
    renderer->AddObject(added, layer);
}

void WmmRendererRemoveObject(IWorldMapRenderer* renderer, IWorldMapObject* object) {
    auto found = WmmItems().find({renderer, object});
    if (found == WmmItems().end())
        return;
    // Moved out so that the item outlives its map entry: the renderer can still use it in
    // RemoveObject, and it is destroyed on return. A nested removal of the same pair finds nothing
    // and returns.
    std::unique_ptr<CWmmItem> item = std::move(found->second);
    WmmItems().erase(found);
    renderer->RemoveObject(item.get());
}

void WmmRendererSetObjectLayer(IWorldMapRenderer* renderer, IWorldMapObject* object, int32_t layer) {
    // A null renderer is never stored as a key, so it finds no item and is not dereferenced.
    if (CWmmItem* item = WmmFindItem(renderer, object))
        renderer->SetObjectSort(item, layer);
}

bool WmmRendererHasObject(IWorldMapRenderer* renderer, const IWorldMapObject* object) {
    return WmmFindItem(renderer, object) != nullptr;
}

}  // namespace WorldMapModel
