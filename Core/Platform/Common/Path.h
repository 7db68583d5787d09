#pragma once
// Windows-style paths in UTF-16. "\" and "/" both separate; a drive is a
// letter with ":" or a UNC server prefix (two separators and the server
// name). Every function writes into the caller's buffer of the given size in
// characters, always terminates, and writes "\" wherever the input has "/".
// Nothing here touches the file system.

// Size of each PathSplit output, terminator included.
enum : unsigned { PATH_PART_CHARS = 256 };

// Writes drive, directory, file name and extension (each optional) into
// path, stopping at pathChars - 1 characters. The directory gets a trailing
// "\" unless it ends with a separator, one leading separator of the file name
// is dropped and the extension gets a leading "." unless it has one. No input
// may be the output, and the drive must not end with a separator.
void PathMake(const char16_t* drive, char16_t* path, unsigned pathChars, const char16_t* dir,
              const char16_t* fname, const char16_t* ext);

// Splits path into its drive, directory (up to and including the last
// separator), file name and extension (from the last "." of the file name,
// the "." included). Each output is optional, holds PATH_PART_CHARS
// characters and must not be path itself.
void PathSplit(char16_t* drive, const char16_t* path, char16_t* dir, char16_t* fname,
               char16_t* ext);

// PathMake without drive and extension; dst may be one of the inputs.
void PathCombine(char16_t* dst, const char16_t* dir, const char16_t* fname, unsigned dstChars);

// Parts of path written to dst, which may be path itself.
void PathGetDirectory(char16_t* dst, const char16_t* path, unsigned dstChars);  // drive, directory
void PathRemoveExtension(char16_t* dst, const char16_t* path, unsigned dstChars);
void PathGetFileName(char16_t* dst, const char16_t* path, unsigned dstChars);  // name, extension
// Drive, directory and file name of path followed by ext.
void PathReplaceExtension(char16_t* dst, const char16_t* path, const char16_t* ext,
                          unsigned dstChars);
// As PathReplaceExtension, but the path's own extension wins when it has one.
void PathAddDefaultExtension(char16_t* dst, const char16_t* path, const char16_t* ext,
                             unsigned dstChars);

// The file-name part (after the last "\", "/" or ":", a UNC server prefix
// skipped first), and the last "." of that part or its terminator.
const char16_t* PathFindFileName(const char16_t* path);
const char16_t* PathFindExtension(const char16_t* path);
inline char16_t* PathFindFileName(char16_t* path) {
    return const_cast<char16_t*>(PathFindFileName(const_cast<const char16_t*>(path)));
}
inline char16_t* PathFindExtension(char16_t* path) {
    return const_cast<char16_t*>(PathFindExtension(const_cast<const char16_t*>(path)));
}

// False when a separator follows the drive (or starts the path): "\x",
// "/x", "C:\x" and "\\server\x" are absolute; "", "x" and "C:x" relative.
bool PathIsRelative(const char16_t* path);
// True when path names something inside the folder it is resolved against:
// not empty, relative, without a drive or any ":", and without a ".."
// component. Paths that come with content are opened only when this holds.
// It reads the text only: a disk file it names is read with
// FileReadConfined (File.h), which also follows where symbolic links lead.
bool PathIsConfined(const char16_t* path);

// Resolves relative against the rooted path base, applying "." and "..",
// and writes the result with "\" separators. False when either path holds
// one of the characters " : < > ? | in a component, base is not rooted,
// relative is rooted, ".." climbs above the root, or the result had to be
// cut to fit in outChars; out is then empty, or holds the cut result.
bool PathResolveRelative(char16_t* out, const char16_t* base, const char16_t* relative,
                         unsigned outChars);
