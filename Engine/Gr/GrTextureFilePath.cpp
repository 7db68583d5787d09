// Which texture names that come with content may be opened, and how
// messages name a texture file.

#include "Core/Basics/Str.h"
#include "Engine/Gr/GrTextureInt.h"
#include "Services/File3/File.h"

namespace {

bool GrTexPathIsSeparator(char16_t c) {
    return c == u'/' || c == u'\\';
}

bool GrTexPathIsParent(const char16_t* start, const char16_t* end) {
    return end - start == 2 && start[0] == u'.' && start[1] == u'.';
}

}  // namespace

bool GrTextureIsSafeContentPath(const char16_t* name) {
    if (!name || !*name)
        return false;
    if (ExtractArchiveFileId(name, nullptr))
        return true;
    // A leading separator would root the path outside the data folder.
    if (GrTexPathIsSeparator(name[0]))
        return false;
    const char16_t* component = name;
    // The terminator ends a component too, so "a/.." is refused as well as "a/../b", where
    // component is at 2 when c reaches 4. "..." and an empty component, as in "a//b", pass.
    for (const char16_t* c = name;; ++c) {
        if (*c == u':')
            return false;
        if (*c && !GrTexPathIsSeparator(*c))
            continue;
        if (GrTexPathIsParent(component, c))
            return false;
        if (!*c)
            return true;
        component = c + 1;
    }
}

void GrTextureFileDisplayName(const char16_t* name, char16_t* buffer, unsigned chars) {
    // The width of 8 counts the 0x, so id 0x160 prints as 0x000160.
    if (const uint32_t fileId = ExtractArchiveFileId(name, nullptr))
        StrPrintf(buffer, chars, u"%#08x", fileId);
    else
        StrCopy(buffer, name ? name : u"", chars);
}
