#pragma once
// The map's file-name table: one shared copy of every file name given to it,
// names compared without regard to case, so that holders of names compare
// them by pointer. Process-wide, made on first use and kept for the process;
// any thread (callers are serialised by the table's critical section).

// The table's copy of fileName, added when the table holds no name equal to
// it without regard to case; the first spelling stored is the one shared.
// Null for null (and when the copy cannot be had).
const char16_t* FileNameTableIntern(const char16_t* fileName);
