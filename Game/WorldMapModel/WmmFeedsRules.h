#pragma once
// The filters of the world-map model's feeds: which maps' content the
// world map shows, which characters, gadgets and markers get an object, and
// when competitive play changes what is shown. Each reads the client
// contexts of the calling thread as they stand. Client context thread only.

#include <cstdint>

namespace CharClient {
class CCharacter;
}
namespace Content {
class IMapDef;
}
namespace GadgetClient {
class IGadget;
}
namespace MarkerClient {
class IMarker;
}

namespace WorldMapModel {

// The map types the rules tell apart.
enum : uint32_t {
    WMM_MAP_TYPE_INSTANCE = 4,
    WMM_MAP_TYPE_TUTORIAL = 7,
    WMM_MAP_TYPE_LAST = 12,
    // The map flag that makes instances of one name share their content.
    WMM_MAP_FLAG_DUNGEON = 0x1,
};

// Whether the world map shows the content (labels, sectors) of the map:
// never for a map content lacks or lists as unlisted, nor for guild battle,
// tournament maps; an instance or a tutorial map only while it is the
// current one (or, for dungeon instances, one of the current one's name).
bool WmmFeedsIsMapShown(const Content::IMapDef* mapDef);

// A competitive match runs (its game type is not none).
bool WmmFeedsIsMatchRunning();
// A match runs and it is no lobby: the res shrines and the characters
// follow the players' state.
bool WmmFeedsIsMatchWatched();

// Whether a character gets an object of its own: a player's character
// whose countdown runs (outside demonstrations), the controlled character
// and what it owns; in competitive play or on the competitive map types,
// the players friendly towards the controlled character.
bool WmmFeedsIsCharacterShown(const CharClient::CCharacter* character);

// A resource node of a gather type the map draws.
bool WmmFeedsIsResourceNode(GadgetClient::IGadget* gadget);

// Whether the event of the key, or an event that watches it, is active
// (state 2); a key the event client lacks is inactive.
bool WmmFeedsIsEventKeyActive(uint32_t eventKey);

// Whether the marker filter hides the marker from the controlled character
// given a crafting value; nothing is hidden without a controlled
// character, everything when what the filter reads is missing.
bool WmmFeedsIsMarkerFiltered(const MarkerClient::IMarker* marker, uint32_t craftingValue);
// The crafting value the filter uses now (0 without a controlled player).
uint32_t WmmFeedsCraftingValue();

// Whether the marker gets an object: its event is active (or it has none),
// the marker filter lets it through, it is not hidden and its definition
// has an icon.
bool WmmFeedsIsMarkerShown(const MarkerClient::IMarker* marker);

}  // namespace WorldMapModel
