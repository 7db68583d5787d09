/*
 * Picks one of four looks for a resurrection shrine and rebuilds its icon when that look changes.
 * Notices from the match, the characters and the point-of-interest client, as well as the
 * highlight setter, lead to RefreshArt, which gathers the inputs and lets WmmShrineArt decide.
 * WatchMatch keeps the character subscriptions in step with the match and has to run before
 * RefreshArt, which reads the registered character. Visibility and rotation are kept in one record
 * per renderer, while opacity comes from the floors and the floor change under way.
 */
#include "Game/WorldMapModel/WmmShrine.h"

#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Mission/MsCli.h"
#include "Game/WorldMapModel/WmmFeedsRules.h"
#include "Game/WorldMapModel/WmmRenderer.h"

#include <algorithm>

namespace WorldMapModel {
namespace {

bool WmmShrineMapHasFloor(const Content::IMapDef* mapDef, int32_t floor) {
    const int32_t* floors = mapDef->GetWorldMapFloorGroup();
    // A null group gives a count of 0, so the search runs over an empty range and the answer is
    // false.
    const uint32_t count = floors ? mapDef->GetWorldMapFloorGroupCount() : 0;
    return std::find(floors, floors + count, floor) != floors + count;
}

}  // namespace

// The order of the checks decides. A state without flag A gives no icon; one without flag B is
// contested, even if the match check had chosen none. Highlighting matters just for a shrine that
// would otherwise be usable, and a null state skips both flag checks.
uint32_t WmmShrineArt(const WmmShrineArtInputs& inputs) {
    uint32_t base = WMM_SHRINE_ART_UNSET;
    if (inputs.matchWatched && inputs.characterDown)
        base = WMM_SHRINE_ART_NONE;
    if (inputs.state) {
        if (!inputs.state->GetFlagA())
            return WMM_SHRINE_ART_NONE;
        if (!inputs.state->GetFlagB())
            return WMM_SHRINE_ART_CONTESTED;
    }
    if (base == WMM_SHRINE_ART_NONE)
        return WMM_SHRINE_ART_NONE;
    return inputs.highlighted ? WMM_SHRINE_ART_HIGHLIGHTED : WMM_SHRINE_ART_USABLE;
}

// Example: on an instance map with floors 1 to 3, its shrine on floor 2 gives 1 on floor 2, 0.4 on
// floor 3 and 0 on floor 1.
float WmmShrineFloorValue(const Content::IPointOfInterestDef* pointOfInterest, const Content::IMapDef* mapDef,
                          int32_t floor) {
    ASSERTMSG(pointOfInterest, "poiDef");
    ASSERTMSG(mapDef, "mapDef");
    const Content::IMapDef* poiMap = pointOfInterest ? pointOfInterest->GetMap() : nullptr;
    ASSERTMSG(poiMap, "poiMapDef");
    // The assertions above report but may return, so the same conditions are tested again before
    // anything is dereferenced.
    if (!pointOfInterest || !mapDef || !poiMap)
        return 0.0f;
    const int32_t poiFloor = pointOfInterest->GetFloor();
    if (!WmmShrineMapHasFloor(mapDef, poiFloor))
        return 0.0f;
    // A shrine inside an instance appears on that instance's own map and on no other.
    if (poiMap->GetMapType() == WMM_MAP_TYPE_INSTANCE && poiMap != mapDef)
        return 0.0f;
    // Floor 1 of an instance stands apart: its shrines show there alone, and shrines of other
    // floors are hidden on it instead of faded.
    if (mapDef->GetMapType() == WMM_MAP_TYPE_INSTANCE) {
        if (poiFloor == 1)
            return floor == 1 ? 1.0f : 0.0f;
        if (floor == 1)
            return 0.0f;
    }
    return poiFloor != floor ? WMM_SHRINE_OTHER_FLOOR_OPACITY : 1.0f;
}

// Between zoom 0 and 1 the scale rises in a straight line from 0.65 to 1, so zoom 0.5 gives 0.65 +
// 0.5 * 0.35 = 0.825. At 0 and below it follows the renderer's scale, which is 1 at level 0, so
// the two parts meet at 0.65.
float WmmShrineScale(float zoom, float rendererScale) {
    if (zoom <= 0.0f)
        return rendererScale * WMM_SHRINE_SCALE_MIN;
    if (zoom <= 1.0f)
        return WMM_SHRINE_SCALE_MIN + zoom * (1.0f - WMM_SHRINE_SCALE_MIN);
    return 1.0f;
}

CWorldMapResShrine::CWorldMapResShrine(const Content::IMapLayoutPointOfInterest* mapLayoutPoi)
    : CWorldMapModel(WORLD_MAP_MODEL_TYPE_RES_SHRINE, 0), m_mapLayoutPoi(mapLayoutPoi) {
    ASSERTMSG(m_mapLayoutPoi, "m_mapLayoutPoi");
    m_records.SetGrowSize(21);
    PoiCliContextGet()->AddNotify(this);
    PvpCliContextGet()->AddNotify(this);
    WatchMatch();
    // No renderer is recorded yet, so this just replaces the unset art, which CreateModel would
    // report as an error.
    RefreshArt();
}

CWorldMapResShrine::~CWorldMapResShrine() {
    PoiCliContextGet()->RemoveNotify(this);
    PvpCliContextGet()->RemoveNotify(this);
    // The flag tells whether the character context was ever joined; it is left only then.
    if (m_shrineFlags & SHRINE_FLAG_CHARACTER_CLIENT)
        CharClientContext()->RemoveNotify(static_cast<CharClient::IContextNotify*>(this));
    RegisterCharacter(nullptr);
}

const Content::IPointOfInterestDef* CWorldMapResShrine::GetPointOfInterestDef() const {
    return m_mapLayoutPoi ? m_mapLayoutPoi->GetName() : nullptr;
}

// A highlighted shrine is a usable one with another icon, so both looks count.
bool CWorldMapResShrine::IsUsable() const {
    return m_currentArt == WMM_SHRINE_ART_USABLE || m_currentArt == WMM_SHRINE_ART_HIGHLIGHTED;
}

void CWorldMapResShrine::RegisterCharacter(CharClient::CCharacter* character) {
    // Registering the same character again must not subscribe twice.
    if (m_registeredCharacter == character)
        return;
    if (m_registeredCharacter)
        m_registeredCharacter->RemoveNotify(this);
    m_registeredCharacter = character;
    if (m_registeredCharacter)
        m_registeredCharacter->AddNotify(this);
}

// May be called at any time and repeatedly: the flag remembers the context subscription, so it is
// added once and removed once.
void CWorldMapResShrine::WatchMatch() {
    CharClient::CContext* characters = CharClientContext();
    if (!WmmFeedsIsMatchWatched()) {
        if (m_shrineFlags & SHRINE_FLAG_CHARACTER_CLIENT)
            characters->RemoveNotify(static_cast<CharClient::IContextNotify*>(this));
        m_shrineFlags &= ~SHRINE_FLAG_CHARACTER_CLIENT;
        RegisterCharacter(nullptr);
        return;
    }
    if (!(m_shrineFlags & SHRINE_FLAG_CHARACTER_CLIENT)) {
        characters->AddNotify(static_cast<CharClient::IContextNotify*>(this));
        m_shrineFlags |= SHRINE_FLAG_CHARACTER_CLIENT;
    }
    // Fills in a character just when none is registered; later switches arrive through
    // OnControlledCharacterChanged.
    if (!m_registeredCharacter)
        RegisterCharacter(characters->GetControlledCharacter());
}

void CWorldMapResShrine::RefreshArt() {
    const Content::IPointOfInterestDef* poiDef = GetPointOfInterestDef();
    const PointOfInterestClient::IPointOfInterest* pointOfInterest =
        poiDef ? PoiCliContextGet()->FindPointOfInterest(poiDef->GetDataId()) : nullptr;
    const PointOfInterestClient::IPointOfInterestResurrectionShrine* state =
        pointOfInterest ? pointOfInterest->GetResurrectionShrine() : nullptr;
    // A point of interest that the client knows must be a shrine; having none at all is allowed
    // and passes a null state on.
    ASSERTMSG(!pointOfInterest || state, "resShrine");
    const uint32_t art = WmmShrineArt({WmmFeedsIsMatchWatched(),
                                       m_registeredCharacter && m_registeredCharacter->HasNoStatusFlags(), state,
                                       (m_shrineFlags & SHRINE_FLAG_HIGHLIGHTED) != 0});
    if (art == m_currentArt)
        return;
    // Set before the rebuild, because CreateModel chooses the icon by this field.
    m_currentArt = art;
    // The icon is built anew in every renderer that has one (the records
    // change places while that runs, so they are taken first).
    const TFArray<Record> records = m_records;
    for (const Record& record : records) {
        if (!GetGraphicsModel(record.renderer))
            continue;
        // Read before RemoveRenderer, since the layer has to be handed back when the renderer is
        // added again.
        const int32_t layer = GetLayer(record.renderer);
        if (record.shown)
            Hide(record.renderer);
        RemoveRenderer(record.renderer);
        // Records hold the negated map rotation and AddRenderer expects the map's own, so the sign
        // is turned back: a stored -30 goes in as 30 and is stored as -30 again.
        AddRenderer(record.renderer, layer, -record.rotation);
        // The new record starts out hidden. The copy still has the old value, as Hide changes the
        // live record and not the copy.
        if (record.shown)
            Show(record.renderer);
    }
}

CIGrModel* CWorldMapResShrine::CreateModel(IWorldMapRenderer* renderer) {
    if (m_currentArt >= WMM_SHRINE_ART_UNSET) {
        ASSERT_SWITCH_DEFAULT(m_currentArt);
        return nullptr;
    }
    if (m_currentArt == WMM_SHRINE_ART_NONE)
        return nullptr;
    // The art value is the index into the icon table, so the table must keep the order of the
    // enum. Its entry for no icon is not reached from here.
    return WmmBuildQuadIcon(WMM_ICON_SHRINE[m_currentArt], {WMM_SHRINE_ICON_SIZE, WMM_SHRINE_ICON_SIZE});
}

// The pointer leads into the array, so it must not be kept across an add or a delete.
CWorldMapResShrine::Record* CWorldMapResShrine::FindRecord(IWorldMapRenderer* renderer) {
    for (Record& record : m_records) {
        if (record.renderer == renderer)
            return &record;
    }
    return nullptr;
}

float CWorldMapResShrine::GetRotation(IWorldMapRenderer* renderer) {
    const Record* record = FindRecord(renderer);
    ASSERTMSG(record, "Res shrine rotation not found");
    return record ? record->rotation : 0.0f;
}

float CWorldMapResShrine::GetScale(IWorldMapRenderer* renderer) {
    return WmmShrineScale(WmmRendererGetZoom(renderer), WmmRendererGetScale(renderer));
}

Vec2 CWorldMapResShrine::GetSize(IWorldMapRenderer* renderer) {
    if (m_currentArt == WMM_SHRINE_ART_NONE)
        return {0.0f, 0.0f};
    // At zoom 0.5 this is 64 * 0.825 = 52.8.
    const float size = WMM_SHRINE_ICON_SIZE * GetScale(renderer);
    return {size, size};
}

void CWorldMapResShrine::OnRendererAdded(IWorldMapRenderer* renderer, int32_t, float mapRotation) {
    const bool listed = FindRecord(renderer) != nullptr;
    ASSERTMSG(!listed, "iter->renderer != renderer");
    // The rotation is negated so that the icon turns against the map and stays upright. A renderer
    // already listed is reported and keeps its record.
    if (!listed)
        m_records.Add({false, renderer, -mapRotation});
}

void CWorldMapResShrine::OnRendererRemoved(IWorldMapRenderer* renderer) {
    for (unsigned i = 0; i < m_records.Count(); ++i) {
        if (m_records[i].renderer == renderer) {
            // The last record may take the freed place, so the loop ends here rather than going on
            // with a changed array.
            m_records.DeleteUnordered(i);
            return;
        }
    }
}

void CWorldMapResShrine::OnShow(IWorldMapRenderer* renderer) {
    if (Record* record = FindRecord(renderer))
        record->shown = true;
}

void CWorldMapResShrine::OnHide(IWorldMapRenderer* renderer) {
    if (Record* record = FindRecord(renderer))
        record->shown = false;
}

void CWorldMapResShrine::SetRotation(IWorldMapRenderer* renderer, float mapRotation) {
    Record* record = FindRecord(renderer);
    ASSERTMSG(record, "resShrineData");
    if (record)
        record->rotation = -mapRotation;
}

float CWorldMapResShrine::FloorValue(int32_t floor) const {
    return WmmShrineFloorValue(GetPointOfInterestDef(), MsCliGetMapDef(), floor);
}

// Fades in but never out: a floor where the shrine is as faint as on the other one, or fainter,
// gets its value at once. Going from 0.4 to 1 at progress 0.5 gives 0.4 + 0.5 * 0.6 = 0.7.
float CWorldMapResShrine::GetRendererOpacityFactor(IWorldMapRenderer* renderer) const {
    ASSERTMSG(renderer, "renderer");
    if (!renderer)
        return 0.0f;
    const int32_t displayed = WmmRendererGetFloor(renderer);
    const float value = FloorValue(displayed);
    const WmmFloorChange change = WmmRendererGetFloorChange(renderer);
    if (value == 0.0f || change.progress >= 1.0f)
        return value;
    // The displayed floor can be either end of the change; the other end supplies the value to
    // blend from.
    const int32_t other = displayed == change.current ? change.target : change.current;
    const float otherValue = FloorValue(other);
    return value > otherValue ? otherValue + change.progress * (value - otherValue) : value;
}

void CWorldMapResShrine::SetHighlighted(bool highlighted) {
    m_shrineFlags = highlighted ? (m_shrineFlags | SHRINE_FLAG_HIGHLIGHTED) : (m_shrineFlags & ~SHRINE_FLAG_HIGHLIGHTED);
    RefreshArt();
}

void CWorldMapResShrine::SetPosition(float x, float y) {
    // The first position stays; later calls are ignored. Whether one is set is judged by x alone.
    if (IsPositionSet())
        return;
    m_position = {x, y};
}

void CWorldMapResShrine::OnControlledCharacterChanged(CharClient::CCharacter*) {
    // The argument is the previous character, so the new one is asked of the context.
    RegisterCharacter(CharClientContext()->GetControlledCharacter());
    RefreshArt();
}

void CWorldMapResShrine::OnRegisteredCharacterChanged(CharClient::CCharacter* character) {
    ASSERTMSG(m_registeredCharacter == character, "m_registeredCharacter == character");
    if (m_registeredCharacter == character)
        RefreshArt();
}

void CWorldMapResShrine::OnCharacterDestroyed(CharClient::CCharacter* character) {
    // Unregistering calls RemoveNotify on the character, so this must run while the object can
    // still be used.
    ASSERTMSG(m_registeredCharacter == character, "m_registeredCharacter == character");
    if (m_registeredCharacter == character)
        RegisterCharacter(nullptr);
}

void CWorldMapResShrine::OnDeath(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent&) {
    OnRegisteredCharacterChanged(character);
}

void CWorldMapResShrine::OnDowned(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent&) {
    OnRegisteredCharacterChanged(character);
}

void CWorldMapResShrine::OnMatchInitialized() {
    // Comes first so that the art is computed with the right character registered.
    WatchMatch();
    RefreshArt();
}

void CWorldMapResShrine::OnPointOfInterest(PointOfInterestClient::IPointOfInterest* pointOfInterest) {
    // Notices arrive for other points of interest too; comparing definitions picks out this
    // shrine's, and a null one is ignored.
    if (pointOfInterest && pointOfInterest->GetDef() == GetPointOfInterestDef())
        RefreshArt();
}

void CWorldMapResShrine::OnPointOfInterestAdded(PointOfInterestClient::IPointOfInterest* pointOfInterest) {
    OnPointOfInterest(pointOfInterest);
}

void CWorldMapResShrine::OnShrineOwnerChanged(PointOfInterestClient::IPointOfInterest* pointOfInterest,
                                              const Content::ITeamDef*) {
    OnPointOfInterest(pointOfInterest);
}

void CWorldMapResShrine::OnShrineStateChanged(PointOfInterestClient::IPointOfInterest* pointOfInterest) {
    OnPointOfInterest(pointOfInterest);
}

}  // namespace WorldMapModel
