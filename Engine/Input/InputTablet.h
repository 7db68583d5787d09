#pragma once
// Pen pressure from a Wacom tablet through the tablet library
// (Kits/Win32/Win32Tablet.h). The context is opened on the first tablet
// message; without a library, a Wacom device with a pressure axis or an open
// context, tablet messages give no records.

#include "Engine/Input/Input.h"

// Opens a context on the window (closing one open before); false when the
// tablet stays closed.
bool InputTabletOpen(HWND window);
// Closes the context and forgets the library.
void InputTabletClose();
// The pressure record (INPUT_EVENT_PEN_PRESSURE) of a tablet message, whose
// wParam is the packet's serial number; false without a packet.
bool InputTabletReadPacket(const InputMessage& msg, InputEvent* record);
