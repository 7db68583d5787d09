/*
 * Puts a marker at each end of a floor changer and files the changers by bottom floor for the
 * route search. A changer starts without markers; ResetMarkers gives both ends the plain ones of
 * its type, and SetQuestMarker replaces one end's. Both take the old marker out of the marker
 * context before making a new one. The lookup owns the changers but not their markers, so
 * RemoveMarkers has to run before Clear if the markers are to go too.
 */
#include "Game/MapLayout/Cli/MlCliFloorChanger.h"

#include "Core/Common/Assert.h"
#include "Game/Config/Cfg.h"
#include "Game/Marker/Cli/MkrCliContext.h"

namespace MapLayoutClient {

namespace {

enum : unsigned {
    ML_LOOKUP_CAPACITY = 8,
    ML_FLOOR_ARRAY_GROW = 64,
};

// The configuration entries naming each type's end markers: the lower end
// shows the "Up" marker, the upper end the "Down" one.
struct MlChangerMarkerConfigs {
    uint32_t bottom;
    uint32_t top;
};
// The type is the row index, so rows keep the enum's order: type 4 (stairs) takes entry 93 for the
// lower end and 92 for the upper.
constexpr MlChangerMarkerConfigs s_mlChangerMarkerConfigs[FLOOR_CHANGER_TYPES] = {
    {86, 85},  // cave
    {94, 87},  // plain
    {89, 88},  // elevator
    {91, 90},  // ramp
    {93, 92},  // stairs
};

constexpr uint8_t ML_CHANGER_COLOR[4] = {0x93, 0xD8, 0xEE, 0xFF};
constexpr uint8_t ML_CHANGER_QUEST_COLOR[4] = {0x00, 0xFF, 0x00, 0xFF};

// The marker definition of one end of a changer of the type (below
// FLOOR_CHANGER_TYPES); null (reported) when content has none.
const MarkerClient::IMarkerDef* MlChangerMarkerDef(uint32_t type, bool atBottom) {
    // The index is not checked here; callers ask HasKnownType first.
    const MlChangerMarkerConfigs& configs = s_mlChangerMarkerConfigs[type];
    const MarkerClient::IMarkerDef* def =
        MarkerClient::MkrCliFindMarkerDefByName(g_cfgTable[atBottom ? configs.bottom : configs.top].name);
    ASSERTMSG(def, atBottom ? "markerBottom" : "markerTop");
    return def;
}

// A new end marker takes the colour and the changer's id.
MarkerClient::IMarker* MlChangerMarkerDress(MarkerClient::IMarker* marker, const uint8_t color[4],
                                            uint32_t changerId) {
    if (marker) {
        marker->SetColor(color);
        marker->SetSecondaryContentId(changerId);
    }
    return marker;
}

}  // namespace

CFloorChanger::CFloorChanger(uint32_t id, uint32_t pathIndex, const FloorChangerCreate& create)
    : m_bottomFloor(create.bottomFloor),
      m_id(id),
      m_topFloor(create.topFloor),
      m_bottomPosition(create.bottomPosition),
      m_topPosition(create.topPosition),
      m_type(create.type),
      m_pathIndex(pathIndex) {}

bool CFloorChanger::HasKnownType() const {
    if (m_type < FLOOR_CHANGER_TYPES)
        return true;
    ASSERT_ALWAYS("No valid case for switch variable 'type'");
    return false;
}

void CFloorChanger::ResetMarkers() {
    // Removing first means that an unknown type, or an end whose definition is missing, is left
    // with no marker instead of a stale one.
    RemoveMarkers();
    if (!HasKnownType())
        return;
    MarkerClient::IContext* markers = MkrCliContextGet();
    for (const bool atBottom : {true, false}) {
        const MarkerClient::IMarkerDef* def = MlChangerMarkerDef(m_type, atBottom);
        MarkerClient::IMarker* marker =
            def ? markers->CreateMarker(atBottom ? m_bottomPosition : m_topPosition, def,
                                        MarkerCommon::MARKER_COORD_WORLD, MarkerCommon::MARKER_TYPE_CLIENT)
                : nullptr;
        EndMarker(atBottom) = MlChangerMarkerDress(marker, ML_CHANGER_COLOR, m_id);
    }
}

void CFloorChanger::SetQuestMarker(const Content::IQuestDef* questDef, bool atBottom) {
    // A reference to the member itself, so the assignments below update the changer. The old
    // marker goes before the type and definition are checked, so a failure leaves this end empty.
    MarkerClient::IMarker*& end = EndMarker(atBottom);
    MarkerClient::IContext* markers = MkrCliContextGet();
    if (end)
        markers->RemoveMarker(end);
    end = nullptr;
    const MarkerClient::IMarkerDef* def = HasKnownType() ? MlChangerMarkerDef(m_type, atBottom) : nullptr;
    if (!def)
        return;
    MarkerClient::IMarker* marker =
        markers->CreateQuestMarker(atBottom ? m_bottomPosition : m_topPosition, def, questDef);
    if (marker)
        marker->AddFlags(MarkerClient::MARKER_FLAG_QUEST_FLOOR_CHANGER);
    end = MlChangerMarkerDress(marker, ML_CHANGER_QUEST_COLOR, m_id);
}

void CFloorChanger::RemoveMarkers() {
    MarkerClient::IContext* markers = MkrCliContextGet();
    for (const bool atBottom : {true, false}) {
        MarkerClient::IMarker*& end = EndMarker(atBottom);
        if (end)
            markers->RemoveMarker(end);
        end = nullptr;
    }
}

CFloorChangerLookup::CFloorChangerLookup() : m_byFloor(ML_LOOKUP_CAPACITY) {}

void CFloorChangerLookup::Add(CFloorChanger* changer) {
    // The cast turns negative floors into large keys, -1 into 4294967295; OnFloor casts the same
    // way, so they still match.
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

// A changer from floor 1 to 2 is found under 1 only, so a route search through this has to start
// from the lower floor.
const TFArray<CFloorChanger*>* CFloorChangerLookup::OnFloor(int32_t floor) {
    TFArray<CFloorChanger*>** found = m_byFloor.Find(uint32_t(floor));
    return found ? *found : nullptr;
}

CFloorChanger* CFloorChangerLookup::Find(uint32_t id) {
    CFloorChanger* match = nullptr;
    // ForEach cannot stop early, so the visit runs on after a match.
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
        // The arrays hold plain pointers, so the changers go first, then their array, then the
        // dictionary's entries. Pointers got earlier from Find or from a route dangle afterwards.
        for (CFloorChanger* changer : *changers)
            delete changer;
        delete changers;
    }
    m_byFloor.Clear();
}

}  // namespace MapLayoutClient
