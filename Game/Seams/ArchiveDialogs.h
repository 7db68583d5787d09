#pragma once
// The archive repair and copy dialogs and the dialog kit's error dialog,
// until they exist: no progress is shown, nothing is copied, and the error
// dialog is the program's error message box; without a display its text is
// logged instead.

// Repair progress of an archive open; the dialog shows while a repair runs.
void RepairProgress(unsigned numerator, unsigned denominator);
// Copies the installed game data archive to path when that was not done
// yet; false when the copy failed. Nothing to copy here.
bool CopyDatIfNeeded(const char16_t* path);
// Modal error dialog; returns when dismissed.
void ErrorDialogShow(const char* caption, const char* buttonText, const char* message);
