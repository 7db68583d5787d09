#pragma once
// The gadget client's thirteen server messages on game channel 0 (receive
// only), their records as the message layer unpacks them and their
// handlers. Agent ids and the other compact dwords travel as
// variable-length integers; floats as raw dwords; texts as UTF-16 of at
// most 128 units with the end. Server data never asserts: a message for an
// agent without a gadget, or for a gadget of another kind, is reported with
// one Error line (message 298 silently) and changes nothing; the message
// layer always hears success. Client context thread only.

#include "Game/Gadget/Cli/GdCliContext.h"

#include <cstdint>

enum : uint32_t {
    GADGET_MSG_TEXT_UNITS = 128,
};

#pragma pack(push, 1)
struct GadgetMsgByte {
    uint16_t msgId;
    uint32_t agentId;
    uint8_t value;
};
struct GadgetMsgCaptureCylinder {
    uint16_t msgId;
    uint32_t agentId;
    float radius;
    float z1;
    float z2;
};
struct GadgetMsgCaptureVertex {
    uint16_t msgId;
    float x;
    float y;
};
struct GadgetMsgCapturePolygon {
    uint16_t msgId;
    uint32_t agentId;
    uint8_t unused;
    float z1;
    float z2;
};
struct GadgetMsgSkillChallenge {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t bit;
};
struct GadgetMsgTag {
    uint16_t msgId;
    uint32_t agentId;
    uint8_t tag[GadgetClient::GADGET_TAG_BYTES];
};
struct GadgetMsgPhaseRecord {
    uint16_t msgId;
    uint32_t word0;
    uint32_t contentId;
    uint8_t byte8;
    uint32_t word12;
};
struct GadgetMsgDetails {
    uint16_t msgId;
    uint32_t agentId;
    uint8_t attitude;
    float offset[3];
    uint8_t level;
    // Pointer slots into the message's bytes (unaligned UTF-16).
    const uint8_t* name;
    const uint8_t* secondText;
};
struct GadgetMsgText {
    uint16_t msgId;
    uint32_t agentId;
    const uint8_t* text;
};
#pragma pack(pop)

// The handlers (GadgetMsgByte serves 298, 302, 304, 306 and 307).
bool GdCliRecvAttitude(void* param, void* msg);
bool GdCliRecvCaptureCylinder(void* param, void* msg);
bool GdCliRecvCaptureVertex(void* param, void* msg);
bool GdCliRecvCapturePolygon(void* param, void* msg);
bool GdCliRecvSkillChallenge(void* param, void* msg);
bool GdCliRecvTag(void* param, void* msg);
bool GdCliRecvPlayerOwned(void* param, void* msg);
bool GdCliRecvPhaseRecord(void* param, void* msg);
bool GdCliRecvPhase(void* param, void* msg);
bool GdCliRecvDetails(void* param, void* msg);
bool GdCliRecvNodeBit(void* param, void* msg);
bool GdCliRecvNodeAvailable(void* param, void* msg);
bool GdCliRecvTurretText(void* param, void* msg);
