#pragma once
// The text-services path of the input-method layer: the focused edit
// becomes a document of the text-services framework through a text store of
// the program's own; the input methods' compositions, candidate lists,
// reading strings, status and selection changes reach the UI as the layer's
// own messages (INPUT_MSG_IME_*). Where the framework is absent, as on this
// system, InputTsfStart answers false and everything else does nothing.
//
// Client context thread only.

#include "Kits/Win32/Win32Tsf.h"

// Creates the framework's objects through create and advises the sinks;
// false (and nothing kept) when any step fails.
bool InputTsfStart(FWinTsfCreate create = WinTsfCreateInstance);
// Whether the framework is started.
bool InputTsfIsActive();
// Activates the framework for the window and makes the store's document.
void InputTsfAttachWindow(HWND window);
// Releases everything; nothing is queued from here on.
void InputTsfShutdown();

// The focused edit's text (length characters; a terminator passed along is
// dropped), selection and caret rectangle in client pixels.
void InputTsfSetText(const char16_t* text, uint32_t length);
void InputTsfSetSelection(uint32_t caret, uint32_t start, uint32_t end);
void InputTsfSetCaretRect(int32_t left, int32_t top, int32_t right, int32_t bottom);

// The UI's commands (IME_COMMAND_*).
void InputTsfCommand(uint32_t code, uint32_t value);
// Whether the game draws the candidate and reading windows (else the input
// method shows its own); a change ends the composition.
void InputTsfSetUiMode(bool gameDraws);
// The window got the focus: the document of the current state gets it.
void InputTsfFocus();

// Takes one message of the thread through the framework's pump and, unless
// the input method eats the key, translates and dispatches it. False when
// none waits; *quit is set for WM_QUIT.
bool InputTsfPumpMessage(bool* quit);
