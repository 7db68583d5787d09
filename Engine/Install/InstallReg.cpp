// The settings file: lines "[key]" open a key, lines "name=s:text" and
// "name=d:number" are its values. Names, texts and keys are UTF-8 with
// "%", "=", "[", "]", CR and LF written as "%XX". Lines of any other form
// are kept as they are.

#include "Engine/Install/InstallReg.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Path.h"
#include "Services/Path/Path.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A handle holds just the key's name and no position in the file. Reads and writes load the file
// again and look the name up, so once the key is deleted, reads through its handle find nothing
// and writes fail.
struct InRegKey {
    char16_t name[ENV_MAX_PATH];
};

namespace {

// UTF-8 takes at most three bytes for one UTF-16 unit and four for a surrogate pair, so four bytes
// per unit leave room for a text of ENV_MAX_PATH units.
enum : unsigned {
    INREG_MAX_FILE_BYTES = 1u << 20,
    INREG_MAX_VALUE_BYTES = 4 * ENV_MAX_PATH,
};

// "%" is in the set because it starts an escape: a literal "%41" in a text has to come back as
// "%41", not as "A". With the others escaped too, the first raw "=" ends a value's name, and a
// written value line cannot look like a header.
const char INREG_ESCAPED[] = "%=[]\r\n";

struct InRegLine {
    unsigned begin;
    unsigned end;   // before the line break
    unsigned next;  // after it
};

// In "a\nb" the line at 0 has end 1 and next 2, and the line at 2 has end 3 and next 3. A last
// line without a break has next equal to Count(), which ends the callers' loops.
InRegLine InRegLineAt(const TFArray<char>& text, unsigned at) {
    InRegLine line{at, at, at};
    while (line.end < text.Count() && text[line.end] != '\n')
        ++line.end;
    line.next = line.end < text.Count() ? line.end + 1 : line.end;
    return line;
}

// The length is checked first, so the comparison cannot run on into the following line. Ignoring
// case also covers the hex digits of escapes.
bool InRegStartsWith(const TFArray<char>& text, const InRegLine& line, const TFArray<char>& part) {
    return line.end - line.begin >= part.Count() &&
           !StrCmpI(text.Ptr() + line.begin, part.Ptr(), part.Count());
}

// Appends to out without clearing it, so callers can put "[" before the name and "]" or "=" after
// it. The text "50%" becomes "50%25", as "%" is byte 0x25. Bytes of characters beyond ASCII are
// not in the escaped set and go through unchanged.
void InRegEncode(const char16_t* text, TFArray<char>* out) {
    char bytes[INREG_MAX_VALUE_BYTES];
    StrUnicodeToUtf8(bytes, text, sizeof(bytes));
    for (const char* ch = bytes; *ch; ++ch) {
        if (StrChr(INREG_ESCAPED, *ch)) {
            const uint8_t byte = uint8_t(*ch);
            const char escape[3] = {'%', StrHexDigit(byte >> 4), StrHexDigit(byte & 0xF)};
            out->Add(escape, 3);
        } else {
            out->Add(*ch);
        }
    }
}

bool InRegIsHex(char ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

// The bytes are gathered first and converted together, because one character may be spread over
// several escapes: "%C3%A9" is a single letter. A "%" without two hex digits behind it is kept, so
// "%4" reads as "%4".
void InRegDecode(const char* bytes, unsigned count, char16_t* dst, unsigned chars) {
    TFArray<char> utf8;
    for (unsigned i = 0; i < count; ++i) {
        // Both digits must lie within count: bytes points into the file's text, where nothing
        // terminates the value.
        if (bytes[i] == '%' && i + 2 < count && InRegIsHex(bytes[i + 1]) &&
            InRegIsHex(bytes[i + 2])) {
            utf8.Add(char(StrHexValue(bytes[i + 1]) << 4 | StrHexValue(bytes[i + 2])));
            i += 2;
        } else {
            utf8.Add(bytes[i]);
        }
    }
    StrUtf8ToUnicode(dst, utf8.Ptr() ? utf8.Ptr() : "", chars, utf8.Count());
}

// The whole store in memory, read and written as one file.
class CInRegStore {
public:
    // False when an existing file cannot be read.
    bool Load() {
        // Sets the path that Save writes to, so Load has to come before Save.
        if (!InRegGetStorePath(m_path, ENV_MAX_PATH))
            return false;
        if (InstallReadFile(m_path, INREG_MAX_FILE_BYTES, &m_text))
            return true;
        // A missing file counts as an empty store, which lets the first key be created. A file
        // that exists but cannot be read must fail here, or the next Save would replace its
        // contents with the little that is in memory.
        return !DiskFileExists(m_path);
    }
    bool Save() const { return InstallReplaceFile(m_path, m_text.Ptr(), m_text.Count(), 0600); }

    // The lines of the key after its header, or false.
    bool FindKey(const char16_t* keyName, unsigned* header, unsigned* bodyBegin,
                 unsigned* bodyEnd) const {
        TFArray<char> wanted;
        wanted.Add('[');
        InRegEncode(keyName, &wanted);
        wanted.Add(']');
        for (unsigned at = 0; at < m_text.Count();) {
            const InRegLine line = InRegLineAt(m_text, at);
            // Equal length and equal start together mean that the whole line matches, so "[K] x"
            // is not the header of K.
            if (line.end - line.begin == wanted.Count() && InRegStartsWith(m_text, line, wanted)) {
                *header = line.begin;
                *bodyBegin = line.next;
                *bodyEnd = BodyEnd(line.next);
                return true;
            }
            at = line.next;
        }
        return false;
    }

    bool HasSubkeys(const char16_t* keyName) const {
        TFArray<char> prefix;
        prefix.Add('[');
        InRegEncode(keyName, &prefix);
        // The separator keeps siblings out: for "Software\Corvanth" the prefix matches
        // "[Software\Corvanth\Sub]" but not "[Software\Corvanth2]".
        prefix.Add('\\');
        for (unsigned at = 0; at < m_text.Count();) {
            const InRegLine line = InRegLineAt(m_text, at);
            if (InRegStartsWith(m_text, line, prefix))
                return true;
            at = line.next;
        }
        return false;
    }

    // Adds a header for this one key, none for its parents. It does not look for an existing
    // header, so the caller has to try FindKey first.
    void AddKey(const char16_t* keyName) {
        EndWithLineBreak();
        m_text.Add('[');
        InRegEncode(keyName, &m_text);
        m_text.Add("]\n", 2);
    }

    // With 10 bytes of text, Erase(2, 5) moves the last 5 bytes down to 2 and trims the text to 7.
    // Positions past begin that a caller still holds are then out of date.
    void Erase(unsigned begin, unsigned end) {
        m_text.Move(begin, end, m_text.Count() - end);
        m_text.Trim(m_text.Count() - (end - begin));
    }

    // The value's line in the key, or false.
    bool FindValue(const char16_t* keyName, const char16_t* valueName, InRegLine* found) const {
        unsigned header, begin, end;
        if (!FindKey(keyName, &header, &begin, &end))
            return false;
        TFArray<char> prefix;
        InRegEncode(valueName, &prefix);
        // With "=" in the prefix the name has to match whole: "Path=" does not match "Path2=s:x".
        // The empty name looks for a line that starts with "=".
        prefix.Add('=');
        for (unsigned at = begin; at < end;) {
            const InRegLine line = InRegLineAt(m_text, at);
            if (InRegStartsWith(m_text, line, prefix)) {
                *found = line;
                // Now begin is at the type character, so "Path=s:x" gives "s:x". Callers that need
                // the whole line walk back to its start.
                found->begin += prefix.Count();
                return true;
            }
            at = line.next;
        }
        return false;
    }

    // Replaces or adds the value line; false when the key is missing.
    bool SetValue(const char16_t* keyName, const char16_t* valueName, char type,
                  const char16_t* data) {
        unsigned header, begin, end;
        if (!FindKey(keyName, &header, &begin, &end))
            return false;
        InRegLine old;
        // The old line is erased and the new one goes to the end of the key, so a rewritten value
        // moves behind the others.
        if (FindValue(keyName, valueName, &old)) {
            unsigned lineBegin = old.begin;
            while (lineBegin > begin && m_text[lineBegin - 1] != '\n')
                --lineBegin;
            Erase(lineBegin, old.next);
            // The body has shrunk by the erased bytes; with the old end the new line would land
            // beyond this key's body.
            end -= old.next - lineBegin;
        }
        TFArray<char> line;
        InRegEncode(valueName, &line);
        const char typeText[3] = {'=', type, ':'};
        line.Add(typeText, 3);
        InRegEncode(data, &line);
        line.Add('\n');
        // Elsewhere a body ends just before a header and so after a line break. At the end of the
        // text the break may be missing: in "[K]\nx=s:1" end is 9, the added break makes it 10,
        // and the new line starts there.
        if (end == m_text.Count()) {
            EndWithLineBreak();
            end = m_text.Count();
        }
        m_text.Insert(end, line.Ptr(), line.Count());
        return true;
    }

    const TFArray<char>& Text() const { return m_text; }

private:
    // A body runs to the next line starting with "[", or to the end of the text. Notes and unknown
    // lines behind a header therefore belong to its key and are deleted with it, while lines
    // before the first header belong to none.
    unsigned BodyEnd(unsigned at) const {
        while (at < m_text.Count()) {
            const InRegLine line = InRegLineAt(m_text, at);
            if (line.end > line.begin && m_text[line.begin] == '[')
                return line.begin;
            at = line.next;
        }
        return at;
    }

    // Without the break, a header added after "x=s:1" would give "x=s:1[K]" and become part of
    // that value.
    void EndWithLineBreak() {
        if (m_text.Count() && m_text[m_text.Count() - 1] != '\n')
            m_text.Add('\n');
    }

    char16_t m_path[ENV_MAX_PATH] = {};
    TFArray<char> m_text;
};

// The value's type character and data, or false.
bool InRegReadValue(HInRegKey key, const char16_t* valueName, char type, unsigned chars,
                    char16_t* data) {
    CInRegStore store;
    InRegLine line;
    if (!key || !store.Load() || !store.FindValue(key->name, valueName, &line))
        return false;
    const TFArray<char>& text = store.Text();
    // The shortest value is the type and ":", which stands for an empty text. A value of another
    // type counts as absent.
    if (line.end - line.begin < 2 || text[line.begin] != type || text[line.begin + 1] != ':')
        return false;
    InRegDecode(text.Ptr() + line.begin + 2, line.end - line.begin - 2, data, chars);
    return true;
}

// A step runs only when the one before it succeeded, so nothing is saved unless the key was found
// and its line set.
bool InRegWriteValue(HInRegKey key, const char16_t* valueName, char type, const char16_t* data) {
    CInRegStore store;
    return key && store.Load() && store.SetValue(key->name, valueName, type, data) && store.Save();
}

// The caller owns the handle until InRegCloseKey deletes it.
HInRegKey InRegNewHandle(const char16_t* keyName) {
    auto* key = new InRegKey;
    StrCopy(key->name, keyName, ENV_MAX_PATH);
    return key;
}

// The key's name without trailing separators; false when none is left.
bool InRegTrimKey(const char16_t* keyName, char16_t* dst) {
    StrCopy(dst, keyName ? keyName : u"", ENV_MAX_PATH);
    unsigned length = StrLen(dst);
    // "Software\Corvanth\" loses its last separator. A null or empty name, or one made up of
    // separators, ends with length 0 and is refused.
    while (length && (dst[length - 1] == u'\\' || dst[length - 1] == u'/'))
        dst[--length] = 0;
    return length != 0;
}

// The user's store, the key's name without trailing separators, and where
// the key is when found.
struct CInRegLookup {
    // False when the root has no store or the store cannot be read.
    bool Run(InRegRoot root, const char16_t* keyName) {
        ASSERTMSG(keyName, "keyName");
        // Other roots are refused before the file is touched. A true result only says that the
        // store was loaded; whether the key exists is in found.
        if (root != INREG_ROOT_USER || !InRegTrimKey(keyName, name) || !store.Load())
            return false;
        found = store.FindKey(name, &header, &bodyBegin, &bodyEnd);
        return true;
    }

    CInRegStore store;
    char16_t name[ENV_MAX_PATH];
    unsigned header = 0;
    unsigned bodyBegin = 0;
    unsigned bodyEnd = 0;
    bool found = false;
};

}  // namespace

bool InstallGetXdgFolder(const char16_t* variable, const char16_t* inHome, char16_t* dst,
                         unsigned chars) {
    EnvGetVariable(variable, chars, dst);
    if (dst[0] == u'/')
        return true;
    char16_t home[ENV_MAX_PATH];
    EnvGetVariable(u"HOME", ENV_MAX_PATH, home);
    // Clears a relative path left by the first read, so dst is empty on failure.
    dst[0] = 0;
    if (home[0] != u'/')
        return false;
    PathCombine(dst, home, inHome, chars);
    return true;
}

bool InstallGetConfigFolder(char16_t* dst, unsigned chars) {
    return InstallGetXdgFolder(u"XDG_CONFIG_HOME", u".config", dst, chars);
}

bool InRegGetStorePath(char16_t* dst, unsigned chars) {
    char16_t folder[ENV_MAX_PATH];
    char16_t path[ENV_MAX_PATH];
    if (chars)
        dst[0] = 0;
    if (!InstallGetConfigFolder(folder, ENV_MAX_PATH))
        return false;
    PathCombine(path, folder, u"Corvanth/Settings", ENV_MAX_PATH);
    // A path that fills the buffer may have been cut, so it is refused. The second test counts the
    // terminator: 9 characters need chars to be at least 10.
    if (StrLen(path) + 1 >= ENV_MAX_PATH || StrLen(path) + 1 > chars)
        return false;
    StrCopy(dst, path, chars);
    return true;
}

HInRegKey InRegCreateKey(InRegRoot root, const char16_t* keyName) {
    CInRegLookup lookup;
    if (!lookup.Run(root, keyName))
        return nullptr;
    // An existing key gets its handle without the file being written.
    if (!lookup.found) {
        lookup.store.AddKey(lookup.name);
        if (!lookup.store.Save())
            return nullptr;
    }
    return InRegNewHandle(lookup.name);
}

HInRegKey InRegOpenKey(InRegRoot root, const char16_t* keyName) {
    CInRegLookup lookup;
    return lookup.Run(root, keyName) && lookup.found ? InRegNewHandle(lookup.name) : nullptr;
}

bool InRegDeleteKey(InRegRoot root, const char16_t* keyName) {
    CInRegLookup lookup;
    if (!lookup.Run(root, keyName) || !lookup.found || lookup.store.HasSubkeys(lookup.name))
        return false;
    // Header and body go together; a header left behind would still make the key exist.
    lookup.store.Erase(lookup.header, lookup.bodyEnd);
    return lookup.store.Save();
}

void InRegCloseKey(HInRegKey key) {
    delete key;
}

void InRegReadString(HInRegKey key, const char16_t* valueName, unsigned chars, char16_t* string) {
    ASSERTMSG(valueName, "value");
    ASSERTMSG(chars, "chars");
    ASSERTMSG(string, "string");
    if (!chars || !string)
        return;
    if (!valueName || !InRegReadValue(key, valueName, 's', chars, string))
        string[0] = 0;
}

bool InRegReadUnsigned(HInRegKey key, const char16_t* valueName, uint32_t* result) {
    ASSERTMSG(valueName, "value");
    ASSERTMSG(result, "result");
    if (!result)
        return false;
    *result = 0;
    char16_t digits[16];
    // The largest value, 4294967295, has ten digits, so longer texts are refused. A longer number
    // cut to the buffer still has 15 characters and fails as well.
    if (!valueName || !InRegReadValue(key, valueName, 'd', arrsize(digits), digits) ||
        !digits[0] || StrLen(digits) > 10)
        return false;
    uint64_t value = 0;
    for (const char16_t* ch = digits; *ch; ++ch) {
        if (*ch < u'0' || *ch > u'9')
            return false;
        value = value * 10 + unsigned(*ch - u'0');
    }
    // Ten digits reach at most 9999999999, which fits 64 bits, so the sum cannot wrap before this
    // test. 4294967296 is refused here.
    if (value > UINT32_MAX)
        return false;
    *result = uint32_t(value);
    return true;
}

bool InRegWriteString(HInRegKey key, const char16_t* valueName, const char16_t* value) {
    ASSERTMSG(valueName, "value");
    ASSERTMSG(value, "string");
    return valueName && value && InRegWriteValue(key, valueName, 's', value);
}

bool InRegWriteUnsigned(HInRegKey key, const char16_t* valueName, uint32_t value) {
    ASSERTMSG(valueName, "value");
    char16_t digits[16];
    StrFromUnsigned(digits, arrsize(digits), value);
    return valueName && InRegWriteValue(key, valueName, 'd', digits);
}

bool InRegDeleteValue(HInRegKey key, const char16_t* valueName) {
    ASSERTMSG(valueName, "value");
    CInRegStore store;
    InRegLine line;
    if (!key || !valueName || !store.Load() || !store.FindValue(key->name, valueName, &line))
        return false;
    const TFArray<char>& text = store.Text();
    unsigned lineBegin = line.begin;
    // FindValue left begin behind the name; walking back to the line break, or to 0, takes the
    // name into the erased range.
    while (lineBegin && text[lineBegin - 1] != '\n')
        --lineBegin;
    store.Erase(lineBegin, line.next);
    return store.Save();
}

bool InstallReadFile(const char16_t* path, unsigned maxBytes, TFArray<char>* bytes) {
    bytes->Trim(0);
    char system[ENV_SYSTEM_PATH_BYTES];
    if (!EnvGetSystemPath(path, system, sizeof(system)))
        return false;
    // With O_NOFOLLOW a symbolic link as the last part of the path fails to open.
    const int file = open(system, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (file < 0)
        return false;
    struct stat status;
    // The open descriptor is examined, not the path, so the size and type are those of the file
    // that is read. The size test also makes the cast to unsigned below exact.
    bool read = !fstat(file, &status) && S_ISREG(status.st_mode) &&
                uint64_t(status.st_size) <= maxBytes;
    if (read)
        bytes->SetCount(unsigned(status.st_size));
    for (unsigned done = 0; read && done < bytes->Count();) {
        const ssize_t got = pread(file, bytes->Ptr() + done, bytes->Count() - done, done);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero bytes before the expected count mean the file has shrunk, which fails instead of
        // giving partial contents. An empty file skips the loop and succeeds.
        read = got > 0;
        done += read ? unsigned(got) : 0;
    }
    close(file);
    if (!read)
        bytes->Trim(0);
    return read;
}

bool InstallReplaceFile(const char16_t* path, const void* bytes, unsigned count, unsigned mode) {
    char16_t folder[ENV_MAX_PATH];
    PathGetDirectory(folder, path, ENV_MAX_PATH);
    char system[ENV_SYSTEM_PATH_BYTES];
    // The suffix ".XXXXXX" has 7 characters, and the eighth byte is for the terminator.
    char temp[ENV_SYSTEM_PATH_BYTES + 8];
    if (PathCreateDirectory(folder, PATH_CREATE_TREE) != DISK_DIR_CREATED ||
        !EnvGetSystemPath(path, system, sizeof(system)))
        return false;
    StrPrintf(temp, sizeof(temp), "%s.XXXXXX", system);
    // The temporary file lies in the target's own folder, which keeps rename within one file
    // system, where it replaces the target in one step.
    const int file = mkstemp(temp);
    if (file < 0)
        return false;
    const auto* data = static_cast<const uint8_t*>(bytes);
    // mkstemp creates the file for its owner alone; fchmod then sets the exact mode, which the
    // umask does not change.
    bool written = !fchmod(file, mode);
    for (unsigned done = 0; written && done < count;) {
        const ssize_t put = write(file, data + done, count - done);
        if (put < 0 && errno == EINTR)
            continue;
        written = put > 0;
        done += written ? unsigned(put) : 0;
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete contents.
    written = written && !fsync(file);
    close(file);
    if (written && !rename(temp, system))
        return true;
    // On failure just the temporary file is removed, and the old file at path stays as it was.
    unlink(temp);
    return false;
}
