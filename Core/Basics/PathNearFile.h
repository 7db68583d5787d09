#pragma once
// Paths that one file names relative to itself.

// Makes relativePath absolute as seen from the directory of baseFilePath
// (the directory itself taken from the current directory when relative),
// into dest of destChars characters. False, with dest empty, when the result
// cannot be made or does not fit.
bool PathResolveNearFile(const char16_t* baseFilePath, char16_t* dest, const char16_t* relativePath,
                         unsigned destChars);
