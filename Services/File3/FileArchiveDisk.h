#pragma once
// Moving a damaged archive file aside before a new archive is made in its
// place (the platform file layer has no rename).

// Renames path to the first free name of "<path>.bad", "<path>.bad1" to
// "<path>.bad99" (asidePath, chars characters); false when none could be
// used.
bool FileArchiveDiskMoveAside(const char16_t* path, char16_t* asidePath, unsigned chars);
// Renames the file back from asidePath to path.
bool FileArchiveDiskMoveBack(const char16_t* asidePath, const char16_t* path);
