#pragma once
// The world and presentation family of the character protocol: messages
// that change no character or player but hand a request to another client
// context (ChCliMsgHandleWorld.cpp):
//   529 the world view's camera definition cleared, 530 set (a camera
//       definition of content type 53 by its uid)
//   159 the cinematic context prepares a cinematic (data id, flags)
//   160 the preload context keeps (byte not 0) or releases (0) the model
//       of a species (its data id)
//   161 the preload context keeps (byte not 0) or releases (0) a
//       character composite of three tokens; the first value is not used
//   90  the hint context shows a hint
//   130 the world map shows an agent (agent id, milliseconds)
// The camera, cinematic and preload requests are skipped while
// presentation is suppressed (the headless view).

#include "Game/Char/Cli/ChCliMsg.h"

enum : uint16_t {
    CH_MSG_RECV_SHOW_HINT             = 90,
    CH_MSG_RECV_WORLD_MAP_SHOW_AGENT  = 130,
    CH_MSG_RECV_CINEMATIC_PRELOAD     = 159,
    CH_MSG_RECV_PRELOAD_SPECIES       = 160,
    CH_MSG_RECV_PRELOAD_COMPOSITE     = 161,
    CH_MSG_RECV_CAMERA_DEF_CLEAR      = 529,
    CH_MSG_RECV_CAMERA_DEF            = 530,
};

enum : uint32_t {
    // The content type of the world view's camera definitions.
    CH_MSG_CAMERA_CONTENT_TYPE = 53,
    // The model cache's memory category of a preloaded species model.
    CH_MSG_SPECIES_MODEL_CATEGORY = 141,
};

namespace CharClient {

template <class Fields, uint16_t Id>
using TChMsgWorld = TChMsgRecv<Fields, Id, EMsgFamily::WORLD, EMsgTarget::CONTEXT>;

struct ChMsgCinematicPreloadFields {
    uint32_t cinematicId = 0;
    uint8_t flags = 0;
    template <class V> void Visit(V& v) { v.Varint(cinematicId), v.Byte(flags); }
    bool operator==(const ChMsgCinematicPreloadFields&) const = default;
};
struct ChMsgPreloadSpeciesFields {
    uint32_t speciesId = 0;
    uint8_t on = 0;
    template <class V> void Visit(V& v) { v.Varint(speciesId), v.Byte(on); }
    bool operator==(const ChMsgPreloadSpeciesFields&) const = default;
};
struct ChMsgPreloadCompositeFields {
    uint32_t value = 0;
    uint64_t tokens[3] = {};
    uint8_t on = 0;
    template <class V> void Visit(V& v) {
        v.Varint(value), v.Qword(tokens[0]), v.Qword(tokens[1]), v.Qword(tokens[2]), v.Byte(on);
    }
    bool operator==(const ChMsgPreloadCompositeFields&) const = default;
};
struct ChMsgWorldMapShowAgentFields {
    uint32_t agentId = 0;
    uint32_t durationMs = 0;
    template <class V> void Visit(V& v) { v.Varint(agentId), v.Varint(durationMs); }
    bool operator==(const ChMsgWorldMapShowAgentFields&) const = default;
};

using ChMsgShowHint = TChMsgWorld<ChMsgVarintFields, CH_MSG_RECV_SHOW_HINT>;
using ChMsgWorldMapShowAgent = TChMsgWorld<ChMsgWorldMapShowAgentFields, CH_MSG_RECV_WORLD_MAP_SHOW_AGENT>;
using ChMsgCinematicPreload = TChMsgWorld<ChMsgCinematicPreloadFields, CH_MSG_RECV_CINEMATIC_PRELOAD>;
using ChMsgPreloadComposite = TChMsgWorld<ChMsgPreloadCompositeFields, CH_MSG_RECV_PRELOAD_COMPOSITE>;
using ChMsgPreloadSpecies = TChMsgWorld<ChMsgPreloadSpeciesFields, CH_MSG_RECV_PRELOAD_SPECIES>;
using ChMsgCameraDefClear = TChMsgWorld<ChMsgVarintFields, CH_MSG_RECV_CAMERA_DEF_CLEAR>;
using ChMsgCameraDef = TChMsgWorld<ChMsgVarintFields, CH_MSG_RECV_CAMERA_DEF>;

using ChMsgWorldVariant = std::variant<ChMsgShowHint, ChMsgWorldMapShowAgent, ChMsgCinematicPreload,
                                       ChMsgPreloadComposite, ChMsgCameraDefClear, ChMsgCameraDef,
                                       ChMsgPreloadSpecies>;
// The family as the receiver takes it (declared ahead in ChCliMsg.h).
struct ChMsgWorldFamily : ChMsgWorldVariant {
    using ChMsgWorldVariant::ChMsgWorldVariant;
};

// Applies a decoded, checked message (ChCliMsgHandleWorld.cpp).
void MsgHandleWorld(const ChMsgWorldFamily& msg);

}  // namespace CharClient
