/*
 * Builds test messages by starting a writer with a message id, appending the fields in wire order
 * and returning the writer by value. A finished message goes either to EnTestSend, which
 * dispatches its whole byte sequence on the game protocol, or to EnTestBody, which strips the id.
 * The order of the appends is the wire layout.
 */
#pragma once
// The environment client's six messages as a game server writes them, for
// its tests and fuzz seeds, and their dispatch to the game channel's
// handlers.

#include "Apps/DemoServers/DemoMsgWriter.h"
#include "Game/Environment/Cli/EnCliContext.h"
#include "Game/Net/GcConn.h"
#include "Tests/MsgTestDispatch.h"

#include <bit>
#include <cstdint>
#include <vector>

inline bool EnTestSend(const CDemoMsgWriter& message) {
    return MsgTestDispatchWire(GC_PROTOCOL_GAME, message.Bytes().data(), message.Bytes().size());
}

inline CDemoMsgWriter& EnTestKey(CDemoMsgWriter& message, uint64_t key) {
    // The low half goes first: key 0x1122334455667788 is written as 0x55667788, then 0x11223344.
    // Returning the writer lets callers chain the next field.
    return message.Dword(uint32_t(key)).Dword(uint32_t(key >> 32));
}

inline CDemoMsgWriter EnTestAudioOverride(uint32_t region, uint64_t key, float value) {
    CDemoMsgWriter message(ENV_MSG_RECV_AUDIO_OVERRIDE);
    message.Varint(region);
    // The bit cast sends the float's own bits instead of rounding it to an integer, so 1.0f
    // travels as 0x3F800000.
    EnTestKey(message, key).Dword(std::bit_cast<uint32_t>(value));
    return message;
}

inline CDemoMsgWriter EnTestAudioRegion(uint32_t region, uint8_t enabled) {
    CDemoMsgWriter message(ENV_MSG_RECV_AUDIO_REGION);
    message.Varint(region).Byte(enabled);
    return message;
}

inline CDemoMsgWriter EnTestAudioCue(uint64_t region, uint64_t key, uint32_t timeMs, uint8_t enabled) {
    CDemoMsgWriter message(ENV_MSG_RECV_AUDIO_CUE);
    // The inner call runs first and returns the same writer, which puts region ahead of key.
    // Region is a full 64-bit value here, not a varint as in EnTestAudioRegion.
    EnTestKey(EnTestKey(message, region), key).Varint(timeMs).Byte(enabled);
    return message;
}

inline CDemoMsgWriter EnTestDecal(uint64_t key, uint8_t shown) {
    CDemoMsgWriter message(ENV_MSG_RECV_DECAL);
    EnTestKey(message, key).Byte(shown);
    return message;
}

inline CDemoMsgWriter EnTestLight(uint64_t key, float intensity, uint32_t packed) {
    CDemoMsgWriter message(ENV_MSG_RECV_LIGHT);
    EnTestKey(message, key).Dword(std::bit_cast<uint32_t>(intensity)).Varint(packed);
    return message;
}

inline CDemoMsgWriter EnTestEnvironment(uint64_t key, uint32_t timeMs, uint8_t weight) {
    CDemoMsgWriter message(ENV_MSG_RECV_ENVIRONMENT);
    EnTestKey(message, key).Varint(timeMs).Byte(weight);
    return message;
}

// The bytes after the message's id.
inline std::vector<uint8_t> EnTestBody(const CDemoMsgWriter& message) {
    return {message.Bytes().begin() + sizeof(uint16_t), message.Bytes().end()};
}
