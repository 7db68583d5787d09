// Splitting, joining and resolving Windows-style paths.

#include "Core/Platform/Common/Path.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"

namespace {

namespace PathChar {

inline bool IsSlash(char16_t ch) {
    return ch == u'\\' || ch == u'/';
}

}  // namespace PathChar

// Room for an input that overlaps the output of PathCombine.
enum : unsigned { PATH_ALIAS_CHARS = 260 };

struct PathSpan {
    const char16_t* text;
    unsigned length;
};

// The four parts of a path, pointing into it.
struct PathParts {
    PathSpan drive;
    PathSpan dir;
    PathSpan fname;
    PathSpan ext;
};

bool PathIsDriveLetter(char16_t ch) {
    return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z');
}

// The second character is read only when the first is a separator, so an empty string is not read
// past its terminator.
bool PathIsUnc(const char16_t* path) {
    return PathChar::IsSlash(path[0]) && PathChar::IsSlash(path[1]);
}

// Characters of the drive at the start of path: a UNC prefix (both
// separators and the server name) or a letter and ":"; 0 when there is none.
unsigned PathDriveLength(const char16_t* path) {
    // For "\\server\share" the length is 8: two separators and "server". The share name is left to
    // the directory part.
    if (PathIsUnc(path)) {
        unsigned length = 2;
        while (path[length] && !PathChar::IsSlash(path[length]))
            ++length;
        return length;
    }
    return PathIsDriveLetter(path[0]) && path[1] == u':' ? 2 : 0;
}

// Cuts the path without copying, so the spans are valid only as long as its text is unchanged.
// "C:\a.b\c.tar.gz" gives drive "C:", dir "\a.b\", fname "c.tar" and ext ".gz". Joined in order,
// the four spans give back the whole path.
PathParts PathSplitParts(const char16_t* path) {
    const unsigned driveLength = PathDriveLength(path);
    const char16_t* dir = path + driveLength;
    const char16_t* fname = dir;
    const char16_t* end = dir;
    for (; *end; ++end) {
        // Ends up just after the last separator, so the directory part keeps its trailing
        // separator. With no separator, dir is empty and the name starts right after the drive.
        if (PathChar::IsSlash(*end))
            fname = end + 1;
    }
    const char16_t* ext = end;
    // Scanning from the name keeps a dot in a directory out of it, and the last dot wins. A name
    // such as ".cfg" is therefore all extension, with an empty fname. Without a dot, ext stays at
    // the end and is empty.
    for (const char16_t* scan = fname; scan < end; ++scan) {
        if (*scan == u'.')
            ext = scan;
    }
    return {{path, driveLength},
            {dir, unsigned(fname - dir)},
            {fname, unsigned(ext - fname)},
            {ext, unsigned(end - ext)}};
}

// Writes into a bounded buffer, turning "/" into "\", and terminates. Text is
// read before the position it is written to is reached, so a source may be
// the buffer itself as long as it starts at or after the write position.
class CPathWriter {
public:
    // One character is set aside for the terminator: a size of 260 takes 259 characters of text. A
    // size of 1 holds just the terminator, and with a size of 0 nothing is ever written.
    CPathWriter(char16_t* out, unsigned chars)
        : m_out(out), m_left(chars ? chars - 1 : 0), m_hasRoom(chars != 0) {}

    void Put(char16_t ch) {
        // Once the room is used up, m_left stays 0 and later text is dropped too, so the output is
        // a prefix of the full result.
        if (!m_left) {
            m_cut = true;
            return;
        }
        *m_out++ = ch == u'/' ? u'\\' : ch;
        --m_left;
        ++m_written;
    }
    void Put(const char16_t* text, unsigned length) {
        for (unsigned i = 0; i < length; ++i)
            Put(text[i]);
    }
    void Put(const PathSpan& span) { Put(span.text, span.length); }
    // A null text counts as empty, which lets callers pass on optional parts unchecked.
    void PutString(const char16_t* text) {
        for (; text && *text; ++text)
            Put(*text);
    }
    // Terminates; the writer may go on afterwards.
    void Finish() {
        // m_out does not move, so a later Put writes over this terminator.
        if (m_hasRoom)
            *m_out = 0;
    }

    char16_t* End() const { return m_out; }
    unsigned Written() const { return m_written; }
    bool WasCut() const { return m_cut; }

private:
    char16_t* m_out;
    // Characters that still fit, not counting the terminator.
    unsigned m_left;
    // Tells a buffer of one character from one of none; m_left is 0 for both.
    bool m_hasRoom;
    unsigned m_written = 0;
    bool m_cut = false;
};

// Directory, file name and extension as PathMake writes them.
void PathWriteTail(CPathWriter& writer, const char16_t* dir, const char16_t* fname,
                   const char16_t* ext) {
    // Every part may be null or empty and is then left out together with its punctuation. The dir
    // "C:\a", fname "\b" and ext "txt" give "C:\a\b.txt".
    if (!StrIsNullOrEmpty(dir)) {
        writer.PutString(dir);
        // Looks at the source and not at the output, so "a/" also counts as already ending in a
        // separator.
        if (!PathChar::IsSlash(dir[StrLen(dir) - 1]))
            writer.Put(u'\\');
    }
    // Drops one leading separator, since the directory has just supplied it.
    if (!StrIsNullOrEmpty(fname))
        writer.PutString(PathChar::IsSlash(*fname) ? fname + 1 : fname);
    if (!StrIsNullOrEmpty(ext)) {
        if (*ext != u'.')
            writer.Put(u'.');
        writer.PutString(ext);
    }
    writer.Finish();
}

// A span copied into a PathSplit output, cut to fit.
void PathCopyPart(char16_t* dest, const PathSpan& span) {
    // A null output means the caller does not want this part. Any other must have room for
    // PATH_PART_CHARS characters, as no size is passed in.
    if (!dest)
        return;
    CPathWriter writer(dest, PATH_PART_CHARS);
    writer.Put(span);
    writer.Finish();
}

// The checks that every part function makes; false when it cannot go on.
bool PathCheckPartArgs(char16_t* dst, const char16_t* path, unsigned dstChars) {
    ASSERT(dst);
    ASSERT(path);
    ASSERT(dstChars);
    // With a null path the caller still gets an empty string, provided there is room for the
    // terminator.
    if (dst && dstChars && !path)
        *dst = 0;
    return dst && path && dstChars;
}

bool PathCheckExtensionArgs(char16_t* dst, const char16_t* path, const char16_t* ext,
                            unsigned dstChars) {
    if (!PathCheckPartArgs(dst, path, dstChars))
        return false;
    ASSERT(ext);
    ASSERT(dst != ext);
    // An ext that is the output itself would be overwritten by the stem before it is appended.
    // That case and a null ext both leave dst empty.
    if (ext && dst != ext)
        return true;
    *dst = 0;
    return false;
}

// Writes the chosen parts of path into dst.
enum : unsigned {
    PATH_PART_DRIVE = 1,
    PATH_PART_DIR = 2,
    PATH_PART_FNAME = 4,
    PATH_PART_EXT = 8,
};

// The parts go out in path order, whatever the order of the flags. Each span then starts at or
// after the write position, so dst may be the path itself; writing them in another order would
// break that. The optional ext is appended last, with a dot added if it has none.
void PathWriteParts(char16_t* dst, unsigned dstChars, const PathParts& parts, unsigned which,
                    const char16_t* ext = nullptr) {
    CPathWriter writer(dst, dstChars);
    if (which & PATH_PART_DRIVE)
        writer.Put(parts.drive);
    if (which & PATH_PART_DIR)
        writer.Put(parts.dir);
    if (which & PATH_PART_FNAME)
        writer.Put(parts.fname);
    if (which & PATH_PART_EXT)
        writer.Put(parts.ext);
    // Called even without an ext, because it also writes the terminator.
    PathWriteTail(writer, nullptr, nullptr, ext);
}

// ---------------------------------------------------------------------------
// Parsed paths for PathResolveRelative.

enum : unsigned {
    PATH_PARSED_ROOTED = 1,
    PATH_PARSED_INVALID = 2,
    PATH_PARSED_UNC = 4,
};

struct PathComponent {
    unsigned length;
    const char16_t* text;
};

struct PathParsed {
    unsigned flags = 0;
    // Without its punctuation: "server" for a UNC path, "C" for "C:". PathResolveRelative puts the
    // separators or the colon back.
    PathSpan drive = {nullptr, 0};
    // The texts point into the parsed path, which must outlive this object.
    TFArray<PathComponent> components;
};

bool PathIsDotDot(const PathComponent& component) {
    return component.length == 2 && component.text[0] == u'.' && component.text[1] == u'.';
}

// Appends one component: "." and empty ones are dropped, ".." takes away
// the previous component unless that is ".." itself.
void PathPushComponent(TFArray<PathComponent>& components, const PathComponent& component) {
    if (!component.length || (component.length == 1 && component.text[0] == u'.'))
        return;
    // A ".." with nothing before it to take away is kept, so "..\..\a" stays three components. As
    // a result, ".." can stand only at the front of the list.
    if (PathIsDotDot(component) && components.Count() && !PathIsDotDot(*components.Top())) {
        components.Pop();
        return;
    }
    components.Add(component);
}

bool PathIsInvalidChar(char16_t ch) {
    return ch == u'"' || ch == u':' || ch == u'<' || ch == u'>' || ch == u'?' || ch == u'|';
}

// Expects a fresh parsed object, since flags and components are added to what is there.
// "C:\a\.\b\..\c" gives drive "C", the rooted flag and the components "a" and "c".
void PathParse(const char16_t* path, PathParsed& parsed) {
    if (PathIsUnc(path)) {
        parsed.flags |= PATH_PARSED_UNC;
        parsed.drive = {path + 2, PathDriveLength(path) - 2};
        path += PathDriveLength(path);
    } else if (PathDriveLength(path)) {
        parsed.drive = {path, 1};
        path += 2;
    }
    // Skips one separator; further ones yield empty components, which PathPushComponent drops.
    if (PathChar::IsSlash(*path)) {
        parsed.flags |= PATH_PARSED_ROOTED;
        ++path;
    }
    while (*path) {
        PathComponent component = {0, path};
        for (; *path && !PathChar::IsSlash(*path); ++path, ++component.length) {
            // The drive's own colon has been skipped by now, so a colon found here is misplaced.
            if (PathIsInvalidChar(*path))
                parsed.flags |= PATH_PARSED_INVALID;
        }
        PathPushComponent(parsed.components, component);
        if (*path)
            ++path;
    }
    if (parsed.flags & PATH_PARSED_INVALID)
        parsed.components.Free();
}

}  // namespace

void PathMake(const char16_t* drive, char16_t* path, unsigned pathChars, const char16_t* dir,
              const char16_t* fname, const char16_t* ext) {
    using PathChar::IsSlash;
    ASSERT(path);
    if (!path)
        return;
    ASSERT(path != drive);
    ASSERT(path != dir);
    ASSERT(path != fname);
    ASSERT(path != ext);
    // Repeats the asserted conditions, so that the function also stops when an assertion lets it
    // go on.
    if (path == drive || path == dir || path == fname || path == ext) {
        if (pathChars)
            *path = 0;
        return;
    }
    CPathWriter writer(path, pathChars);
    writer.PutString(drive);
    // Guards the look at path[-1], which exists only when the drive wrote something. The drive
    // goes out as given: no colon is added to it.
    if (writer.Written()) {
        path = writer.End();
        ASSERT(!IsSlash(path[-1]));
    }
    PathWriteTail(writer, dir, fname, ext);
}

void PathSplit(char16_t* drive, const char16_t* path, char16_t* dir, char16_t* fname,
               char16_t* ext) {
    ASSERT(path);
    if (!path)
        return;
    ASSERT(path != drive);
    ASSERT(path != dir);
    ASSERT(path != fname);
    ASSERT(path != ext);
    if (path == drive || path == dir || path == fname || path == ext)
        return;
    // The outputs are filled one after another while the spans still point into path, so none of
    // them may overlap it.
    const PathParts parts = PathSplitParts(path);
    PathCopyPart(drive, parts.drive);
    PathCopyPart(dir, parts.dir);
    PathCopyPart(fname, parts.fname);
    PathCopyPart(ext, parts.ext);
}

void PathCombine(char16_t* dst, const char16_t* dir, const char16_t* fname, unsigned dstChars) {
    ASSERT(dst);
    ASSERT(dstChars);
    if (!dst || !dstChars)
        return;
    // An input inside the output is read from a copy.
    const auto overlaps = [dst, dstChars](const char16_t* text) {
        // Compares addresses in bytes, hence the factor for the character size: 10 characters at
        // 0x1000 cover 0x1000 up to, but not including, 0x1014.
        const auto start = unsigned_ptr(dst);
        const auto at = unsigned_ptr(text);
        return text && at >= start && at < start + dstChars * sizeof(char16_t);
    };
    char16_t dirCopy[PATH_ALIAS_CHARS];
    char16_t fnameCopy[PATH_ALIAS_CHARS];
    if (overlaps(dir)) {
        StrCopy(dirCopy, dir, arrsize(dirCopy));
        dir = dirCopy;
    }
    // Without the copy, writing dir first would destroy a name that lies in dst.
    if (overlaps(fname)) {
        StrCopy(fnameCopy, fname, arrsize(fnameCopy));
        fname = fnameCopy;
    }
    CPathWriter writer(dst, dstChars);
    PathWriteTail(writer, dir, fname, nullptr);
}

void PathGetDirectory(char16_t* dst, const char16_t* path, unsigned dstChars) {
    if (PathCheckPartArgs(dst, path, dstChars))
        PathWriteParts(dst, dstChars, PathSplitParts(path), PATH_PART_DRIVE | PATH_PART_DIR);
}

void PathRemoveExtension(char16_t* dst, const char16_t* path, unsigned dstChars) {
    if (PathCheckPartArgs(dst, path, dstChars)) {
        PathWriteParts(dst, dstChars, PathSplitParts(path),
                       PATH_PART_DRIVE | PATH_PART_DIR | PATH_PART_FNAME);
    }
}

void PathGetFileName(char16_t* dst, const char16_t* path, unsigned dstChars) {
    if (PathCheckPartArgs(dst, path, dstChars))
        PathWriteParts(dst, dstChars, PathSplitParts(path), PATH_PART_FNAME | PATH_PART_EXT);
}

void PathReplaceExtension(char16_t* dst, const char16_t* path, const char16_t* ext,
                          unsigned dstChars) {
    // An empty ext removes the old extension, and "txt" and ".txt" give the same result.
    if (PathCheckExtensionArgs(dst, path, ext, dstChars)) {
        PathWriteParts(dst, dstChars, PathSplitParts(path),
                       PATH_PART_DRIVE | PATH_PART_DIR | PATH_PART_FNAME, ext);
    }
}

void PathAddDefaultExtension(char16_t* dst, const char16_t* path, const char16_t* ext,
                             unsigned dstChars) {
    if (!PathCheckExtensionArgs(dst, path, ext, dstChars))
        return;
    const PathParts parts = PathSplitParts(path);
    const unsigned stem = PATH_PART_DRIVE | PATH_PART_DIR | PATH_PART_FNAME;
    // A lone trailing dot counts as an extension of length 1, so "a." is kept as it is.
    if (parts.ext.length)
        PathWriteParts(dst, dstChars, parts, stem | PATH_PART_EXT);
    else
        PathWriteParts(dst, dstChars, parts, stem, ext);
}

const char16_t* PathFindFileName(const char16_t* path) {
    // Starts after the server name, so "\\server" has an empty file name. Elsewhere the colon test
    // below steps over a drive: "C:a" gives "a".
    const char16_t* name = path + (PathIsUnc(path) ? PathDriveLength(path) : 0);
    for (const char16_t* scan = name; *scan; ++scan) {
        if (PathChar::IsSlash(*scan) || *scan == u':')
            name = scan + 1;
    }
    return name;
}

const char16_t* PathFindExtension(const char16_t* path) {
    const char16_t* name = PathFindFileName(path);
    const char16_t* dot = StrChrR(name, u'.');
    // Never null: without a dot, the result points at the terminator of the path.
    return dot ? dot : name + StrLen(name);
}

bool PathIsRelative(const char16_t* path) {
    // Judged by the character after the drive, so "C:a" is relative and "C:\a" is not.
    return !PathChar::IsSlash(path[PathDriveLength(path)]);
}

// True for a path that names no root or drive and has no ".." component. The test is on the text
// alone: "a\..\b" is refused although it would resolve to "b", while "a\...\b" passes.
bool PathIsConfined(const char16_t* path) {
    if (!path || !path[0] || PathChar::IsSlash(path[0]))
        return false;
    for (const char16_t* component = path;;) {
        const char16_t* end = component;
        while (*end && !PathChar::IsSlash(*end)) {
            if (*end == u':')
                return false;
            ++end;
        }
        if (end - component == 2 && component[0] == u'.' && component[1] == u'.')
            return false;
        if (!*end)
            return true;
        component = end + 1;
    }
}

// Base must be rooted and relative must not be. "C:\a\b" with "..\c" gives "C:\a\c". The inputs
// must not overlap out, which is written to before they are parsed and while the components still
// point into them.
bool PathResolveRelative(char16_t* out, const char16_t* base, const char16_t* relative,
                         unsigned outChars) {
    CPathWriter writer(out, outChars);
    writer.Finish();  // a failure leaves the output empty
    PathParsed parsedBase;
    PathParsed parsedRelative;
    PathParse(base, parsedBase);
    PathParse(relative, parsedRelative);
    if (((parsedBase.flags | parsedRelative.flags) & PATH_PARSED_INVALID) ||
        !(parsedBase.flags & PATH_PARSED_ROOTED) || (parsedRelative.flags & PATH_PARSED_ROOTED))
        return false;
    TFArray<PathComponent>& components = parsedBase.components;
    // Pushing onto the base's own list lets a ".." in relative take away components of base.
    for (const PathComponent& component : parsedRelative.components)
        PathPushComponent(components, component);
    // Checking the first is enough, as a surviving ".." can only be at the front. "C:\a" with
    // "..\..\b" leaves ".." and "b", which would climb above the root.
    if (components.Count() && PathIsDotDot(components[0]))
        return false;

    if (parsedBase.flags & PATH_PARSED_UNC) {
        writer.Put(u"\\\\", 2);
        writer.Put(parsedBase.drive);
    } else if (parsedBase.drive.length) {
        writer.Put(parsedBase.drive);
        writer.Put(u':');
    }
    // The root separator is written even without components, so "C:\a" with ".." gives "C:\".
    writer.Put(u'\\');
    for (unsigned i = 0; i < components.Count(); ++i) {
        if (i)
            writer.Put(u'\\');
        writer.Put(components[i].text, components[i].length);
    }
    writer.Finish();
    // A result that does not fit also returns false, but its cut and terminated text stays in out.
    return outChars && !writer.WasCut();
}
