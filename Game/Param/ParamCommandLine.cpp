#include "Game/Param/Param.h"
#include "Game/Param/ParamSecret.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Cmd/Cmd.h"

namespace {

char16_t* s_paramCommandLine;
unsigned s_paramCommandLineChars;
int s_paramArgc;
char** s_paramArgv;

bool ParamArgNeedsQuotes(const char16_t* text, unsigned chars) {
    if (!chars)
        return true;
    for (unsigned i = 0; i < chars; ++i) {
        if (text[i] && StrChr(u" \t\r\n\x1A", text[i]))
            return true;
    }
    return false;
}

// Writes one argument at out (room for its UTF-8 length plus the quotes
// and the terminator); answers the end of what was written.
char16_t* ParamAppendArg(char16_t* out, const char* arg, unsigned room) {
    char16_t* text = out + 1;
    const unsigned written = StrUtf8ToUnicode(text, arg, room - 1);
    unsigned kept = 0;
    for (unsigned i = 0; i < written; ++i) {
        if (text[i] != u'"')
            text[kept++] = text[i];
    }
    if (!ParamArgNeedsQuotes(text, kept)) {
        MemMove(out, text, kept * sizeof(char16_t));
        return out + kept;
    }
    out[0] = u'"';
    text[kept] = u'"';
    return text + kept + 1;
}

}  // namespace

void ParamSetProcessArgs(int argc, char** argv) {
    ParamCommandLineFree();
    uint64_t chars = 1;
    for (int i = 0; i < argc; ++i)
        chars += uint64_t(StrLen(argv[i])) + 3;
    s_paramCommandLineChars = unsigned(chars);
    s_paramCommandLine = static_cast<char16_t*>(MEM_ALLOC(
        MEM_ARENA_DEFAULT, ArrayBytes(chars, sizeof(char16_t)), MEM_CATEGORY_STRING));
    char16_t* out = s_paramCommandLine;
    for (int i = 0; i < argc; ++i) {
        if (i)
            *out++ = u' ';
        const unsigned used = unsigned(out - s_paramCommandLine);
        out = ParamAppendArg(out, argv[i], s_paramCommandLineChars - used - 1);
    }
    *out = 0;
    CmdSetProcessCommandLine(s_paramCommandLine);
    s_paramArgc = argc;
    s_paramArgv = argv;
}

char16_t* ParamCommandLineBuffer() {
    return s_paramCommandLine && CmdGetProcessCommandLine() == s_paramCommandLine
               ? s_paramCommandLine
               : nullptr;
}

int ParamArgCount() {
    return s_paramArgc;
}

char** ParamArgs() {
    return s_paramArgv;
}

void ParamCommandLineFree() {
    if (ParamCommandLineBuffer())
        CmdSetProcessCommandLine(nullptr);
    if (s_paramCommandLine) {
        MemSecureZero(s_paramCommandLine, s_paramCommandLineChars * sizeof(char16_t));
        MemFree(s_paramCommandLine);
    }
    s_paramCommandLine = nullptr;
    s_paramCommandLineChars = 0;
    s_paramArgc = 0;
    s_paramArgv = nullptr;
}
