#include "Game/Param/Param.h"
#include "Game/Param/ParamSecret.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Mem.h"

#include <sys/mman.h>
#include <sys/random.h>
#include <unistd.h>

namespace {

// The option's name, lower case; the parser matches it without case.
constexpr char PARAM_PASSWORD_NAME[] = "password";
constexpr unsigned PARAM_PASSWORD_NAME_CHARS = sizeof(PARAM_PASSWORD_NAME) - 1;
// Scrambled bytes of the password's storage; its last unit stays a
// terminator, so that reading it while protected never runs past it.
constexpr unsigned PARAM_SECRET_BYTES = (PARAM_STRING_CHARS - 1) * sizeof(char16_t);

// The key lives on a page of its own, kept out of core dumps.
struct alignas(4096) ParamSecretKey {
    uint8_t bytes[PARAM_SECRET_BYTES];
};
ParamSecretKey s_paramKey;
bool s_paramKeyMade;
bool s_paramProtected;
bool s_paramMasked;  // the password was found and masked in the command line

template <class Ch>
bool ParamIsValueSeparator(Ch ch) {
    return ch == '=' || ch == ':' || ch == ' ' || ch == '\t' || ch == '"';
}

// The start of a password option ("-password" or "/password", any case)
// that the value at end follows, or null.
template <class Ch>
Ch* ParamPasswordOptionBefore(Ch* begin, Ch* end) {
    while (end > begin && ParamIsValueSeparator(end[-1]))
        --end;
    if (end - begin <= ptrdiff_t(PARAM_PASSWORD_NAME_CHARS))
        return nullptr;
    Ch* name = end - PARAM_PASSWORD_NAME_CHARS;
    for (unsigned i = 0; i < PARAM_PASSWORD_NAME_CHARS; ++i) {
        if ((unsigned(name[i]) | 0x20) != unsigned(PARAM_PASSWORD_NAME[i]))
            return nullptr;
    }
    return name[-1] == '-' || name[-1] == '/' ? name - 1 : nullptr;
}

// Whether a value ends at ch.
template <class Ch>
bool ParamIsValueEnd(Ch ch) {
    return !ch || ch == ' ' || ch == '\t' || ch == '"';
}

// Whether the occurrence of chars characters at hit in text is the whole
// value of a password option: in the same argument, or (for separate
// arguments) all of text after an argument that ends with the option.
template <class Ch>
bool ParamIsPasswordValue(Ch* text, Ch* previous, Ch* hit, unsigned chars) {
    if (!ParamIsValueEnd(hit[chars]))
        return false;
    if (ParamPasswordOptionBefore(text, hit))
        return true;
    return previous && hit == text &&
           ParamPasswordOptionBefore(previous, previous + StrLen(previous));
}

// Overwrites every occurrence of value that is a password value with "*";
// answers how many.
template <class Ch>
unsigned ParamMaskValues(Ch* text, Ch* previous, const Ch* value) {
    const unsigned chars = StrLen(value);
    unsigned masked = 0;
    for (Ch* hit = StrStr(text, value); hit; hit = StrStr(hit + 1, value)) {
        if (!ParamIsPasswordValue(text, previous, hit, chars))
            continue;
        for (unsigned i = 0; i < chars; ++i)
            hit[i] = '*';
        ++masked;
    }
    return masked;
}

// The program's own argument memory, which process listings read.
unsigned ParamMaskArgs(const char16_t* password) {
    char utf8[PARAM_STRING_CHARS * 3];
    StrUnicodeToUtf8(utf8, password, sizeof(utf8));
    unsigned masked = 0;
    char** argv = ParamArgs();
    for (int i = 1; i < ParamArgCount(); ++i)
        masked += ParamMaskValues(argv[i], i > 1 ? argv[i - 1] : nullptr, utf8);
    MemSecureZero(utf8, sizeof(utf8));
    return masked;
}

bool ParamMakeKey() {
    if (s_paramKeyMade)
        return true;
    ParamSecretExcludeFromDumps(&s_paramKey, sizeof(s_paramKey));
    uint8_t* out = s_paramKey.bytes;
    size_t left = sizeof(s_paramKey.bytes);
    while (left) {
        const ssize_t got = getrandom(out, left, 0);
        if (got <= 0)
            return false;
        out += got;
        left -= size_t(got);
    }
    s_paramKeyMade = true;
    return true;
}

void ParamScramble(char16_t* password) {
    auto* bytes = reinterpret_cast<uint8_t*>(password);
    for (unsigned i = 0; i < PARAM_SECRET_BYTES; ++i)
        bytes[i] ^= s_paramKey.bytes[i];
}

// Blanks every password option whose value is masked as chars asterisks,
// with the double quotes around it, from the command line.
void ParamRemoveMaskedOption(char16_t* line, unsigned chars) {
    char16_t mask[PARAM_STRING_CHARS];
    for (unsigned i = 0; i < chars; ++i)
        mask[i] = u'*';
    mask[chars] = 0;
    for (char16_t* hit = StrStr(line, mask); hit; hit = StrStr(hit + 1, mask)) {
        char16_t* first = ParamPasswordOptionBefore(line, hit);
        if (!first || !ParamIsValueEnd(hit[chars]))
            continue;
        char16_t* last = hit + chars;
        if (first > line && first[-1] == u'"')
            --first;
        if (*last == u'"')
            ++last;
        for (char16_t* ch = first; ch != last; ++ch)
            *ch = u' ';
    }
}

}  // namespace

void ParamProtectPassword() {
    char16_t* password = ParamGetStringPtr(PARAM_STRING_PASSWORD);
    if (s_paramProtected || !*password)
        return;
    unsigned masked = ParamMaskArgs(password);
    if (char16_t* line = ParamCommandLineBuffer())
        masked += ParamMaskValues(line, static_cast<char16_t*>(nullptr), password);
    s_paramMasked = s_paramMasked || masked;
    if (ParamMakeKey()) {
        ParamScramble(password);
        s_paramProtected = true;
    }
}

void ParamUnprotectPassword(bool restoreCommandLine) {
    char16_t* password = ParamGetStringPtr(PARAM_STRING_PASSWORD);
    if (s_paramProtected) {
        ParamScramble(password);
        s_paramProtected = false;
    }
    char16_t* line = ParamCommandLineBuffer();
    if (restoreCommandLine && s_paramMasked && line && *password)
        ParamRemoveMaskedOption(line, StrLen(password));
}

bool ParamIsPasswordProtected() {
    return s_paramProtected;
}

void ParamSecretExcludeFromDumps(void* address, unsigned bytes) {
    const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t first = uintptr_t(address) & ~(page - 1);
    const uintptr_t end = (uintptr_t(address) + bytes + page - 1) & ~(page - 1);
    madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTDUMP);
}

void ParamSecretReset() {
    MemSecureZero(&s_paramKey, sizeof(s_paramKey));
    s_paramKeyMade = false;
    s_paramProtected = false;
    s_paramMasked = false;
    ParamCommandLineFree();
}
