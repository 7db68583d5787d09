#pragma once
// The environment client: the game server switches parts of the current
// map's environment while the map is loaded (cue audio regions and their
// audio-sphere overrides, static decals, map lights and the weight of the
// zones' environment settings). It keeps no state: each of its six
// messages goes straight to the matching module of the thread's map, and
// is ignored without a map or without the module. One context per client
// context thread (slot 24); everything runs on that thread.
//
//   582 audio override  cdword region id, dword x2 key, dword value (f32)
//   583 audio region    cdword region id, byte enabled
//   275 audio cue       dword x2 region key, dword x2 key, cdword time (ms),
//                       byte enabled
//   276 decal           dword x2 decal key, byte shown
//   277 light           dword x2 light key, dword intensity (f32),
//                       cdword packed change (EnCliLightChange)
//   278 environment     dword x2 setting key, cdword time (ms), byte weight
//                       (of 255)
//
// A 32-bit region id widens to the key {low = id, high = 0}. Every handler
// reads its record through a checked reader (a record that does not match
// is dropped with an Error line) and answers success.

#include <cstdint>
#include <span>

enum : uint16_t {
    ENV_MSG_RECV_AUDIO_CUE = 275,
    ENV_MSG_RECV_DECAL = 276,
    ENV_MSG_RECV_LIGHT = 277,
    ENV_MSG_RECV_ENVIRONMENT = 278,
    ENV_MSG_RECV_AUDIO_OVERRIDE = 582,
    ENV_MSG_RECV_AUDIO_REGION = 583,
};

enum : uint32_t {
    ENV_MSG_RECV_COUNT = 6,
};

// The packed change of message 277: bytes b0, b1, b2 and f, lowest first;
// the colour is (b2, b1, b0).
enum : uint32_t {
    ENV_LIGHT_CHANGE_COLOR = 0x1,      // of f: the colour changes
    ENV_LIGHT_CHANGE_INTENSITY = 0x2,  // of f: the intensity changes
    ENV_LIGHT_CHANGE_FIRST = 0x4,      // of f: index 0, else index 1
};

// What message 277's packed value asks of a light.
struct EnCliLightChange {
    uint8_t color[3];  // red, green, blue
    uint32_t index;    // 0 or 1
    bool setColor;
    bool setIntensity;
};
EnCliLightChange EnCliDecodeLightChange(uint32_t packed);

namespace EnvironmentClient {

class IContext {
public:
    // Does nothing: the messages hold the module's whole behaviour.
    virtual void Unused() = 0;

protected:
    ~IContext() = default;
};

}  // namespace EnvironmentClient

// The calling thread's context (slot 24, made on first use).
EnvironmentClient::IContext* EnCliContextGet();

// The receive ids in registration order.
std::span<const uint16_t> EnCliMsgRecvIds();
// Registers the table once (later calls do nothing).
void EnCliMsgRegisterTables();
