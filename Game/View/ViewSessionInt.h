#pragma once
// What the session files of the view share.

#include "Game/View/ViewContext.h"

#include <cstdint>

namespace Frame {
class ISystem;
}

// With demo and without pressdemo.
bool ViewSessionIsDemoMode();
// Frame messages 0x10000011 and 0x10000013 (the text is cut to fit).
void ViewSessionSendLoginFailed(Frame::ISystem* frame, const ViewLoginFailedMsg& msg);
void ViewSessionSendError(Frame::ISystem* frame, const StsErrorPacked& result, uint32_t messageId,
                          const char16_t* text);
// Asks the mission client to leave the map when the player is on one (the
// game leave follows); false when the player is not.
bool ViewSessionLeaveMapIfOnOne(const View::CNeighbours& modules);
// With the game modules disconnected: the account is signed out and the
// login view shows.
void ViewSessionLogOutToLogin(View::CContext* view);
