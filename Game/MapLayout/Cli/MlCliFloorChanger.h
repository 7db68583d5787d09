#pragma once
// The floor changers of the current map as the map layout context keeps
// them: each changer with its end markers, and the changers by their
// bottom floor.

#include "Core/Collections/Array.h"
#include "Core/Collections/Dictionary.h"
#include "Game/MapLayout/Cli/MlCliContext.h"

#include <cstdint>

namespace MarkerClient {
class IMarker;
}  // namespace MarkerClient

namespace MapLayoutClient {

// One changer as message 362 describes it.
struct FloorChangerCreate {
    int32_t bottomFloor;
    int32_t topFloor;
    Vec3 bottomPosition;
    Vec3 topPosition;
    uint32_t type;
};

class CFloorChanger final : public IFloorChanger {
public:
    // pathIndex: the changer's node in the route search (its place in
    // arrival order). The end markers come with ResetMarkers.
    CFloorChanger(uint32_t id, uint32_t pathIndex, const FloorChangerCreate& create);
    // The end markers stay with the marker context.
    ~CFloorChanger() = default;
    CFloorChanger(const CFloorChanger&) = delete;
    CFloorChanger& operator=(const CFloorChanger&) = delete;

    int32_t GetBottomFloor() const override { return m_bottomFloor; }
    uint32_t GetId() const override { return m_id; }
    int32_t GetTopFloor() const override { return m_topFloor; }
    const Vec3& GetBottomPosition() const override { return m_bottomPosition; }
    const Vec3& GetTopPosition() const override { return m_topPosition; }
    // A type of FLOOR_CHANGER_TYPES or more asserts and leaves the changer
    // without markers.
    void ResetMarkers() override;
    void SetQuestMarker(const Content::IQuestDef* questDef, bool atBottom) override;

    // Takes both end markers out of the marker context.
    void RemoveMarkers();
    uint32_t GetType() const { return m_type; }
    uint32_t GetPathIndex() const { return m_pathIndex; }

private:
    // Reports a type the changer has no markers for.
    bool HasKnownType() const;
    MarkerClient::IMarker*& EndMarker(bool atBottom) { return atBottom ? m_bottomMarker : m_topMarker; }

    int32_t m_bottomFloor;
    uint32_t m_id;
    int32_t m_topFloor;
    Vec3 m_bottomPosition;
    Vec3 m_topPosition;
    MarkerClient::IMarker* m_bottomMarker = nullptr;
    MarkerClient::IMarker* m_topMarker = nullptr;
    uint32_t m_type;
    uint32_t m_pathIndex;
};

// The changers by bottom floor, each floor's in arrival order; owns them.
class CFloorChangerLookup {
public:
    CFloorChangerLookup();
    ~CFloorChangerLookup() { Clear(); }
    CFloorChangerLookup(const CFloorChangerLookup&) = delete;
    CFloorChangerLookup& operator=(const CFloorChangerLookup&) = delete;

    // Takes the changer.
    void Add(CFloorChanger* changer);
    // The changers whose bottom floor is the floor, or null.
    const TFArray<CFloorChanger*>* OnFloor(int32_t floor);
    // The changer of the id, or null.
    CFloorChanger* Find(uint32_t id);
    unsigned FloorCount() const { return m_byFloor.Count(); }
    // Every changer, floor by floor.
    template <class F>
    void ForEach(F call) {
        for (unsigned slot = 0; slot < m_byFloor.Capacity(); ++slot) {
            if (!m_byFloor.IsUsed(slot))
                continue;
            for (CFloorChanger* changer : *m_byFloor.ValueAt(slot))
                call(changer);
        }
    }
    // Destroys every changer and floor array.
    void Clear();

private:
    TDictionary<uint32_t, TFArray<CFloorChanger*>*> m_byFloor;
};

}  // namespace MapLayoutClient
