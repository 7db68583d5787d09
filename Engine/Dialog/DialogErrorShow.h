#pragma once
// The kit's modal error dialog, and whether dialogs can be shown at all.

// Whether an X display answers; without one no dialog window may be made.
bool DlgHasDisplay();

// The program's error message box with the caption, message and button;
// returns when it is dismissed. Without a display the text is logged
// instead.
void ErrorDialogShow(const char* caption, const char* buttonText, const char* message);
