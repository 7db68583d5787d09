// Splits and resolves arbitrary UTF-16 paths: nothing may be read or
// written out of bounds, every output is terminated inside its buffer, and
// a resolved path is absolute and written with backslashes only.
#include "Core/Platform/Common/Path.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

bool PathFuzzTerminated(const char16_t* text, unsigned chars) {
    for (unsigned i = 0; i < chars; ++i) {
        if (!text[i])
            return true;
    }
    return false;
}

const char16_t* PathFuzzEnd(const char16_t* text) {
    while (*text)
        ++text;
    return text;
}

bool PathFuzzHasSlash(const char16_t* text) {
    for (; *text; ++text) {
        if (*text == u'/')
            return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 2048)
        return 0;
    // First byte: output size; then two paths separated by a NUL unit.
    const unsigned outChars = data[0];
    char16_t text[1026] = {};
    memcpy(text, data + 1, (size - 1) & ~size_t(1));
    const char16_t* base = text;
    const char16_t* relative = PathFuzzEnd(base) + (PathFuzzEnd(base) < text + 1024);

    char16_t out[256];
    const bool resolved = PathResolveRelative(out, base, relative, outChars);
    if (outChars && !PathFuzzTerminated(out, outChars))
        abort();
    if (resolved && (PathIsRelative(out) || PathFuzzHasSlash(out)))
        abort();

    char16_t drive[PATH_PART_CHARS], dir[PATH_PART_CHARS], fname[PATH_PART_CHARS],
        ext[PATH_PART_CHARS];
    PathSplit(drive, base, dir, fname, ext);
    for (const char16_t* part : {drive, dir, fname, ext}) {
        if (!PathFuzzTerminated(part, PATH_PART_CHARS))
            abort();
    }
    const char16_t* name = PathFindFileName(base);
    const char16_t* extension = PathFindExtension(base);
    const char16_t* end = PathFuzzEnd(base);
    if (name < base || name > end || extension < name || extension > end)
        abort();
    return 0;
}
