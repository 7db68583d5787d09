#include "Game/MapLayout/Cli/MlCliFloorChanger.h"

#include "Core/Common/Assert.h"

namespace MapLayoutClient {

namespace {

enum : unsigned {
    ML_LOOKUP_CAPACITY = 8,
    ML_FLOOR_ARRAY_GROW = 64,
};

}  // namespace

CFloorChanger::CFloorChanger(uint32_t id, uint32_t pathIndex, const FloorChangerCreate& create)
    : m_bottomFloor(create.bottomFloor),
      m_id(id),
      m_topFloor(create.topFloor),
      m_bottomPosition(create.bottomPosition),
      m_topPosition(create.topPosition),
      m_type(create.type),
      m_pathIndex(pathIndex) {}

void CFloorChanger::ResetMarkers() {
    RemoveMarkers();
}

void CFloorChanger::SetQuestMarker(const Content::IQuestDef*, bool) {}

void CFloorChanger::RemoveMarkers() {
    m_bottomMarker = nullptr;
    m_topMarker = nullptr;
}

CFloorChangerLookup::CFloorChangerLookup() : m_byFloor(ML_LOOKUP_CAPACITY) {}

void CFloorChangerLookup::Add(CFloorChanger* changer) {
    const auto floor = uint32_t(changer->GetBottomFloor());
    TFArray<CFloorChanger*>** found = m_byFloor.Find(floor);
    TFArray<CFloorChanger*>* changers = found ? *found : nullptr;
    if (!changers) {
        changers = new TFArray<CFloorChanger*>;
        changers->SetGrowSize(ML_FLOOR_ARRAY_GROW);
        m_byFloor.Set(floor, changers);
    }
    changers->Push(changer);
}

const TFArray<CFloorChanger*>* CFloorChangerLookup::OnFloor(int32_t floor) {
    TFArray<CFloorChanger*>** found = m_byFloor.Find(uint32_t(floor));
    return found ? *found : nullptr;
}

CFloorChanger* CFloorChangerLookup::Find(uint32_t id) {
    CFloorChanger* match = nullptr;
    ForEach([&](CFloorChanger* changer) {
        if (!match && changer->GetId() == id)
            match = changer;
    });
    return match;
}

void CFloorChangerLookup::Clear() {
    for (unsigned slot = 0; slot < m_byFloor.Capacity(); ++slot) {
        if (!m_byFloor.IsUsed(slot))
            continue;
        TFArray<CFloorChanger*>* changers = m_byFloor.ValueAt(slot);
        for (CFloorChanger* changer : *changers)
            delete changer;
        delete changers;
    }
    m_byFloor.Clear();
}

}  // namespace MapLayoutClient
