#pragma once
// The marker client: every marker of the current map, for the compass, the
// world map, the bangs over agents and the name plates. Markers come from
// the server (attached to agents or placed at positions, MkrCliMsg.h) and
// from the client itself (standard agent markers, position markers that
// other contexts create, quest, floor-changer, skill-challenge and
// sub-region markers). The context tells its listeners which markers
// appear, disappear or change. One context per client context thread
// (slot 35); everything runs on that thread.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"

#include <cstdint>

class IAgent;

namespace Content {
class IContentDef;
class IMapDef;
class IPointOfInterestDef;
class IQuestDef;
}  // namespace Content

// The server's classification of markers and its coordinate kinds.
namespace MarkerCommon {

enum : uint32_t {
    MARKER_TYPE_0 = 0,
    MARKER_TYPE_QUEST = 1,
    MARKER_TYPE_EVENT = 3,
    MARKER_TYPE_SUB_REGION = 5,
    MARKER_TYPE_10 = 10,
    MARKER_TYPE_11 = 11,
    MARKER_TYPE_13 = 13,
    MARKER_TYPE_RES_SHRINE = 14,
    MARKER_TYPE_16 = 16,
    // Client-made markers of any other kind.
    MARKER_TYPE_CLIENT = 17,
    MARKER_TYPES = 18,
};

enum : uint32_t {
    MARKER_COORD_CONTINENT = 0,
    MARKER_COORD_WORLD = 1,
    MARKER_COORD_TYPES = 2,
};

}  // namespace MarkerCommon

namespace MarkerClient {

class IContext;

// Client marker types: which client-made kind a marker is. Kinds 0 to 16
// each name a marker definition (MkrCliStandardMarkerName); 17 is a
// client-made marker of any other definition and MARKER_CLIENT_TYPES
// itself marks a marker the server made.
enum : uint32_t {
    MARKER_CLIENT_MONSTER_CALLED_TO_HELP = 0,
    MARKER_CLIENT_NON_PLAYER_RESURRECT = 1,
    MARKER_CLIENT_PLAYER_FINISH = 2,
    MARKER_CLIENT_PLAYER_REVIVE = 3,
    MARKER_CLIENT_PLAYER_RESURRECT = 4,
    MARKER_CLIENT_WAYPOINT = 5,
    MARKER_CLIENT_SQUAD_ATTACK = 6,
    MARKER_CLIENT_SQUAD_DEFEND = 7,
    MARKER_CLIENT_SQUAD_RALLY = 8,
    MARKER_CLIENT_SUB_REGION_UNCHECKED = 9,
    MARKER_CLIENT_SUB_REGION_UNCHECKED_BANG = 10,
    MARKER_CLIENT_SUB_REGION_CHECKED = 11,
    MARKER_CLIENT_SUB_REGION_CHECKED_BANG = 12,
    MARKER_CLIENT_SKILL_CHALLENGE = 13,
    MARKER_CLIENT_SKILL_CHALLENGE_BANG = 14,
    MARKER_CLIENT_SKILL_CHALLENGE_COMPLETE = 15,
    MARKER_CLIENT_SKILL_CHALLENGE_COMPLETE_BANG = 16,
    MARKER_CLIENT_GENERIC = 17,
    MARKER_CLIENT_TYPES = 18,
};

// A marker's flags; server markers carry their message's flags byte.
enum : uint32_t {
    MARKER_FLAG_HIDDEN = 1u << 0,
    MARKER_FLAG_FLOOR_CHANGER = 1u << 1,
    MARKER_FLAG_PARTIAL_4 = 1u << 2,
    MARKER_FLAG_PARTIAL_8 = 1u << 3,
    MARKER_FLAG_QUEST_FLOOR_CHANGER = 1u << 4,
    MARKER_FLAG_OTHER_MAP_SKILL_CHALLENGE = 1u << 5,
};

// Flags of a marker definition.
enum : uint32_t {
    // Bits 3 + k: the marker is for crafters of discipline k (0 to 7).
    MARKER_DEF_FLAG_DISCIPLINE_FIRST = 3,
    MARKER_DEF_DISCIPLINES = 8,
    // Hidden on maps of type 4 unless the mission's player flag 0x10 is set.
    MARKER_DEF_FLAG_INSTANCE_HIDDEN = 1u << 12,
    // All four together hide every marker of the definition.
    MARKER_DEF_FLAGS_HIDDEN = 0x600006,
    MARKER_DEF_FLAG_23 = 1u << 23,
    MARKER_DEF_FLAG_27 = 1u << 27,
    // The bang takes the marker's colour and redraws when it changes.
    MARKER_DEF_FLAG_COLORED_BANG = 1u << 28,
};

// A marker definition as the client reads it (content type Marker).
class IMarkerDef {
public:
    virtual uint32_t GetFlags() const = 0;
    // The coded name text; empty for none.
    virtual const char16_t* GetNameText() const = 0;
    // The bang picture's name; empty: the marker shows no bang.
    virtual const char16_t* GetFileBang() const = 0;
    // Non-zero: the marker shows on name plates (their guild line shows the
    // name text).
    virtual uint32_t GetNamePlateRef() const = 0;
    // The value of the linked definition (the team); false without one.
    virtual bool GetLinkedValue(uint32_t* value) const = 0;
    // The distance within which the bang shows fully.
    virtual float GetRange() const = 0;
    // The icon's file name (its archive file's path form); empty for none.
    virtual const char16_t* GetIconFile() const = 0;
    // The content definition the marker definition was made from, or null.
    virtual const Content::IContentDef* GetContentDef() const = 0;

protected:
    ~IMarkerDef() = default;
};

// Whether the definition has a bang picture or a name-plate reference.
bool MkrCliDefHasBang(const IMarkerDef* markerDef);
bool MkrCliDefHasNamePlate(const IMarkerDef* markerDef);

class IMarker {
public:
    virtual uint32_t GetAgentId() const = 0;
    virtual uint32_t GetClientMarkerType() const = 0;
    // Own name, else an event marker's event name, else a quest marker's
    // quest name, else the definition's name text; null for none.
    virtual const char16_t* GetName() const = 0;
    virtual uint32_t GetCoordType() const = 0;
    virtual uint32_t GetEventId() const = 0;
    virtual int32_t GetFloor() const = 0;
    virtual uint32_t GetFloorChangerId() const = 0;
    // Never null.
    virtual const IMarkerDef* GetMarkerDef() const = 0;
    virtual uint32_t GetFlags() const = 0;
    virtual uint32_t GetMarkerType() const = 0;
    // Four bytes, the lowest byte of the server's colour word first.
    virtual void GetColor(uint8_t out[4]) const = 0;
    // The agent's position while the agent is in the world, else the
    // marker's smoothed position.
    virtual void GetPosition(Vec3* out) const = 0;
    virtual uint32_t GetQuestId() const = 0;
    virtual const Content::IPointOfInterestDef* GetPointOfInterestDef() const = 0;
    // Degrees.
    virtual float GetRotation() const = 0;
    // -1 when not a skill-challenge marker.
    virtual int32_t GetSkillChallengeIndex() const = 0;
    virtual uint32_t GetSubRegionContentId() const = 0;
    virtual uint32_t GetSubRegionId() const = 0;
    virtual bool IsAgentMarker() const = 0;
    virtual bool IsCompassMarker() const = 0;
    virtual bool IsEscortLocation() const = 0;
    virtual bool IsEventMarker() const = 0;
    virtual bool IsFloorChangerMarker() const = 0;
    virtual bool IsHiddenOrFlag4() const = 0;
    virtual bool IsHidden() const = 0;
    virtual bool IsHiddenOrFlag8() const = 0;
    // Event markers further than 15000 from the controlled agent are out of
    // range, except on maps of type 4.
    virtual bool IsInRange() const = 0;
    virtual bool HasDefFlag23() const = 0;
    virtual bool IsType11Marker() const = 0;
    virtual bool IsQuestMarker() const = 0;
    virtual bool IsResShrineMarker() const = 0;
    virtual bool HasDefFlag27() const = 0;
    virtual bool IsSkillChallengeMarker() const = 0;
    virtual bool IsSubRegionMarker() const = 0;
    virtual bool IsType0Marker() const = 0;
    virtual bool IsType16Marker() const = 0;
    // Flag changes tell the marker context's listeners.
    virtual void AddFlags(uint32_t bits) = 0;
    virtual void RemoveFlags(uint32_t bits) = 0;
    // Places the marker at once (no gliding).
    virtual void SetPosition(const Vec3& position) = 0;
    // Makes the marker a floor-changer marker of that changer id; once only.
    virtual void SetSecondaryContentId(uint32_t id) = 0;
    virtual void SetMarkerType(uint32_t type) = 0;
    // A changed colour tells the marker context's listeners.
    virtual void SetColor(const uint8_t color[4]) = 0;
    // Null clears the name; an empty text changes nothing.
    virtual void SetName(const char16_t* name) = 0;

protected:
    ~IMarker() = default;
};

// The four colour bytes as one ARGB word (the server's colour word).
uint32_t MkrCliColorWord(const IMarker* marker);
// GetPosition's answer.
Vec3 MkrCliPositionOf(const IMarker* marker);

// Listeners of the marker context, called in the order they were added; a
// listener may remove itself during a call. Empty defaults.
class IMarkerNotify {
public:
    // The context goes; the listener has been dropped from its list.
    virtual void OnMarkerContextDestroyed() {}
    // A marker became visible.
    virtual void OnMarkerAdded(IMarker* marker) {}
    // A marker became an agent's bang.
    virtual void OnMarkerUpdate2(IMarker* marker) {}
    // A marker with a name-plate reference became visible (after Added).
    virtual void OnMarkerUpdate3(IMarker* marker) {}
    // A marker stopped being visible; it may be destroyed right after.
    virtual void OnMarkerRemoved(IMarker* marker) {}
    // A marker stopped being an agent's bang.
    virtual void OnMarkerUpdate5(IMarker* marker) {}
    // A marker with a name-plate reference stopped being visible (after
    // Removed).
    virtual void OnMarkerUpdate6(IMarker* marker) {}
    virtual void OnMarkerFloorChanged(IMarker* marker, int32_t previousFloor) {}
    virtual void OnMarkerFlagsChanged(IMarker* marker, uint32_t previousFlags) {}
    virtual void OnMarkerColorChanged(IMarker* marker, const uint8_t previousColor[4]) {}

protected:
    ~IMarkerNotify() = default;
};

class IContext {
public:
    // Whether the agent holds a client marker of that client type.
    virtual bool HasAgentMarker(IAgent* agent, uint32_t clientType) = 0;
    // Every agent's bang once, from *iterator (start with 0); null at the
    // end.
    virtual IMarker* EnumAgentBangs(uint32_t* iterator) = 0;
    // Every visible marker once, from *iterator (start with 0): agents'
    // displayed markers, server position markers, client position markers,
    // sub-region markers; null at the end.
    virtual IMarker* EnumMarkers(uint32_t* iterator) = 0;
    virtual IMarker* GetAgentBang(uint32_t agentId) = 0;
    // The agent's displayed marker: its server marker of the lowest type,
    // else its client marker of the lowest client type, else null.
    virtual IMarker* GetAgentMarker(uint32_t agentId) = 0;
    // Appends the server markers of the event.
    virtual void CollectEventMarkers(uint32_t eventId, TFArray<IMarker*>* markers) = 0;
    // The first server position marker of the sub-region id (not 0).
    virtual IMarker* FindSubRegionMarker(uint32_t subRegionId) = 0;
    // Appends the server position markers of type 5 with the content id.
    virtual void CollectSubRegionMarkers(uint32_t contentId, TFArray<IMarker*>* markers) = 0;
    // A listener already listed asserts and is kept once.
    virtual void AddNotify(IMarkerNotify* notify) = 0;
    // A listener not listed asserts.
    virtual void RemoveNotify(IMarkerNotify* notify) = 0;
    // Glides every marker but the client agent markers toward its target
    // (elapsed game time in seconds).
    virtual void Advance(float elapsed) = 0;
    // A standard marker of the client type (0 .. 16) on the agent; flag
    // not 0 makes it hidden.
    virtual void AddAgentMarker(IAgent* agent, uint32_t clientType, uint32_t flag) = 0;
    // A client position marker of any definition; null when the arguments
    // are out of range.
    virtual IMarker* CreateMarker(const Vec3& position, const IMarkerDef* markerDef, uint32_t coordType,
                                  uint32_t markerType) = 0;
    // A client position marker of a standard kind (0 .. 16); kinds 5 to 8
    // take a continent position, the others a world position.
    virtual IMarker* CreateStandardMarker(const Vec3& position, uint32_t kind) = 0;
    // A quest marker at a world position.
    virtual IMarker* CreateQuestMarker(const Vec3& position, const IMarkerDef* markerDef,
                                       const Content::IQuestDef* questDef) = 0;
    virtual void RemoveAgentMarker(IAgent* agent, uint32_t clientType) = 0;
    // Every client marker of the agent.
    virtual void RemoveAgentMarkers(IAgent* agent) = 0;
    // A client position marker; one not held (dropped by Disconnect, say)
    // is ignored and not read, a server marker asserts.
    virtual void RemoveMarker(IMarker* marker) = 0;
    // The game connection is established / ends (which drops every marker
    // without notices).
    virtual void Connect() = 0;
    virtual void Disconnect() = 0;
    virtual ~IContext() = default;
};

// The full names of the standard marker definitions (kinds 0 .. 16); out
// of range an assertion and null.
const char16_t* MkrCliStandardMarkerName(uint32_t kind);
// The definition of an escort location.
inline constexpr const char16_t* MKR_CLI_ESCORT_LOCATION_NAME = u"Kx2.Common.Marker.Marker Event Escort Location";

// The client's marker definition of a content marker definition (found by
// uid or full name); null when content has none.
const IMarkerDef* MkrCliFindMarkerDef(uint32_t uid);
const IMarkerDef* MkrCliFindMarkerDefByName(const char16_t* fullName);

}  // namespace MarkerClient

namespace CharClient {
class IPointMarkers;
}  // namespace CharClient

// The players' waypoint markers in the calling thread's own marker context.
CharClient::IPointMarkers* MkrCliPointMarkers();

// The calling thread's marker context (slot 35, made on first use), or the
// one a test set.
MarkerClient::IContext* MkrCliContextGet();
// Tests answer with a context of their own; null restores the thread's.
void MkrCliContextSet(MarkerClient::IContext* context);
