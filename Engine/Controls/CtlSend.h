#pragma once
// The thin send functions of the controls: one template per message shape,
// each named function an instance of one. They send the control message
// with FrameSendMsg; "param" is the caller's record, passed as it is. A
// getter answers the word the control wrote into its out word, 0 when it
// wrote none.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

template <uint32_t MsgId>
void TCtlSend(uint32_t frameId, void* param) {
    FrameSendMsg(frameId, MsgId, param, nullptr);
}

template <uint32_t MsgId>
void TCtlSendVoid(uint32_t frameId) {
    TCtlSend<MsgId>(frameId, nullptr);
}

template <uint32_t MsgId>
uint32_t TCtlGet(uint32_t frameId, void* param) {
    uint32_t word = 0;
    FrameSendMsg(frameId, MsgId, param, &word);
    return word;
}

template <uint32_t MsgId>
uint32_t TCtlGetVoid(uint32_t frameId) {
    return TCtlGet<MsgId>(frameId, nullptr);
}

// The control fills the caller's record.
template <uint32_t MsgId>
void TCtlGetRecord(uint32_t frameId, void* record) {
    FrameSendMsg(frameId, MsgId, nullptr, record);
}

inline constexpr auto& CtlSendMsg72 = TCtlSendVoid<72>;
inline constexpr auto& CtlGetMsg72 = TCtlGetVoid<72>;
inline constexpr auto& CtlGetMsg74 = TCtlGetRecord<74>;
inline constexpr auto& CtlGetMsg75 = TCtlGetVoid<75>;
inline constexpr auto& CtlGetMsg76 = TCtlGetVoid<76>;
inline constexpr auto& CtlGetMsg77 = TCtlGet<77>;
inline constexpr auto& CtlGetMsg79 = TCtlGetVoid<79>;
inline constexpr auto& CtlSendMsg77 = TCtlSend<77>;
inline constexpr auto& CtlSendMsg78 = TCtlSend<78>;
inline constexpr auto& CtlSendMsg79 = TCtlSend<79>;
inline constexpr auto& CtlSendMsg80 = TCtlSend<80>;
inline constexpr auto& CtlSendMsg81 = TCtlSend<81>;
inline constexpr auto& CtlSendMsg82 = TCtlSend<82>;
inline constexpr auto& CtlSendMsg82Void = TCtlSendVoid<82>;
inline constexpr auto& CtlSendMsg83 = TCtlSend<83>;
inline constexpr auto& CtlSendMsg85 = TCtlSend<85>;
inline constexpr auto& CtlSendMsg86 = TCtlSend<86>;
inline constexpr auto& CtlSendMsg88Void = TCtlSendVoid<88>;
inline constexpr auto& CtlSendMsg90 = TCtlSend<90>;
inline constexpr auto& FrameSendMsgEx1 = TCtlSend<73>;
inline constexpr auto& FrameSendMsgEx2 = TCtlSend<74>;
