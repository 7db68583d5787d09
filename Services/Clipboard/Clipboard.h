#pragma once
// Text exchange with the system clipboard, called from the user-interface
// thread. It goes through SDL2, whose video subsystem the clipboard needs:
// when a display exists (DISPLAY or WAYLAND_DISPLAY is set) and SDL video is
// not running yet, the first call starts it, for the clipboard only. The game
// window later owns SDL video, on that same thread; the clipboard then uses
// it as it is. Where no display exists the clipboard is empty and refuses
// text. On X11 other applications get the text placed here while the program
// pumps SDL events (the window layer's loop).

#include "Core/Collections/Array.h"

// Places text on the clipboard; 1 on success, 0 when there is no clipboard
// or it refused the text.
int ClipboardSetText(const char16_t* text);

// Appends at most maxChars - 1 units of the clipboard's text to the empty
// array, then a terminator in every case: the count is the text length plus
// one, and an empty clipboard gives the terminator alone.
void ClipboardGetText(unsigned maxChars, TFArray<char16_t>* text);

// Stops SDL video when the clipboard started it; the next call starts it
// again. Run it before the display goes away.
void ClipboardShutdown();
