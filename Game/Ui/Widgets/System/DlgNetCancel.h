#pragma once
// The network wait box: while the login screen waits for the network it
// holds a message box with a cancel button, hidden for the first seconds so
// that a quick answer shows nothing. Its button tells the owner
// NET_CANCEL_NOTIFY_CANCEL. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

enum : uint32_t {
    NET_CANCEL_CHILD_BOX = 0,
    NET_CANCEL_NOTIFY_CANCEL = 5,
    TIMER_ENABLE_CANCEL = 0,
};

// Seconds before the box shows.
inline constexpr float NET_CANCEL_DELAY_SECONDS = 3;

void NetCancelBoxProc(const FrameMsgHdr* hdr, void* param, void* out);
// The wait box as child childCode of parent (no style); its frame id.
uint32_t NetCancelBoxCreate(uint32_t parent, uint32_t childCode);
