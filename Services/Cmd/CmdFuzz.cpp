// Parses arbitrary text, or arbitrary response-file contents, over a table
// with every value type: nothing may be read or written out of bounds,
// response files may not nest without end, every message fits the texts it
// names, and every query answers.
//
// Input: byte 0 holds flags, the rest is written as the response file "r" of
// the current folder (so that it may name itself). Bit 0: parse "@r";
// otherwise the rest is also the UTF-16 text parsed. Bit 1: no procedures.
// Bit 2: the extra-argument procedure accepts tokens.

#include "Services/Cmd/Cmd.h"

#include "Core/Basics/Str.h"
#include "Core/Common/CoreTypes.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace {

enum : uint8_t {
    CMD_FUZZ_RESPONSE_FILE = 1,
    CMD_FUZZ_NO_PROCEDURES = 2,
    CMD_FUZZ_ACCEPT_EXTRAS = 4,
};

constexpr size_t CMD_FUZZ_MAX_INPUT = 65536;

const CmdDef CMD_FUZZ_DEFS[] = {
    {CMD_TYPE_FLAG, u"nosound", 1},
    {CMD_TYPE_FLAG, u"no", 2},
    {CMD_TYPE_FLAG | CMD_FLAG_DEFAULT_ON, u"windowed", 3},
    {CMD_TYPE_FLAG | CMD_FLAG_CASE_SENSITIVE, u"Multi", 4},
    {CMD_TYPE_UNSIGNED, u"fps", 5},
    {CMD_TYPE_INT, u"offset", 6},
    {CMD_TYPE_FLOAT, u"scale", 7},
    {CMD_TYPE_STRING, u"dat", 8},
    {CMD_TYPE_STRING, u"d", 9},
    {CMD_TYPE_FLAG, u"", 10},  // never matches
    {CMD_TYPE_FLAG, nullptr, 11},
    {CMD_ARG_REQUIRED | CMD_TYPE_STRING, nullptr, 12},
    {CMD_ARG_OPTIONAL | CMD_TYPE_INT, nullptr, 13},
    {CMD_TYPE_STRING, u"far", 70000},
};

unsigned CmdFuzzLength(const char16_t* text) {
    return text ? StrLen(text) : 0;
}

void CmdFuzzComment(const char16_t* text, void*) {
    if (!text || CmdFuzzLength(text) > CMD_FUZZ_MAX_INPUT)
        abort();
}

bool CmdFuzzExtraArg(const char16_t* token, void* param) {
    if (!token)
        abort();
    return *static_cast<const bool*>(param);
}

void CmdFuzzError(const char16_t* message, unsigned errorCode, const char16_t* text1,
                  const char16_t* text2, void*) {
    // The message holds its texts whole: it is longer than they are and
    // shorter than its buffer.
    const unsigned length = CmdFuzzLength(message);
    const unsigned texts = CmdFuzzLength(text1) + CmdFuzzLength(text2);
    if (errorCode > CMD_ERROR_TOO_MANY || length < texts || length >= texts + 256)
        abort();
}

char s_cmdFuzzFolder[] = "/tmp/CmdFuzzXXXXXX";

void CmdFuzzRemoveFolder() {
    std::filesystem::remove_all(s_cmdFuzzFolder);
}

// A folder of our own holds the response file; it goes at exit.
void CmdFuzzEnterFolder() {
    static bool s_entered = false;
    if (s_entered)
        return;
    if (!mkdtemp(s_cmdFuzzFolder) || chdir(s_cmdFuzzFolder))
        abort();
    atexit(CmdFuzzRemoveFolder);
    s_entered = true;
}

void CmdFuzzQuery(const ICmdParser* parser) {
    volatile uint32_t sink = 0;
    for (const CmdDef& def : CMD_FUZZ_DEFS) {
        sink = sink + parser->GetFlag(def.id) + parser->GetUnsigned(def.id) +
               uint32_t(parser->GetInt(def.id)) + parser->IsGiven(def.id) +
               uint32_t(parser->GetFloat(def.id) != 0.0f) + CmdFuzzLength(parser->GetString(def.id));
        if (!parser->GetString(def.id))
            abort();
        if (!StrIsNullOrEmpty(def.name))
            sink = sink + parser->IsGiven(def.name) + CmdFuzzLength(parser->GetString(def.name));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > CMD_FUZZ_MAX_INPUT)
        return 0;
    CmdFuzzEnterFolder();
    // Written in either mode, so that text naming "@r" reads this input's
    // bytes.
    std::ofstream("r", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    const uint8_t flags = data[0];
    std::vector<char16_t> text;
    if (flags & CMD_FUZZ_RESPONSE_FILE) {
        text = {u'@', u'r'};
    } else {
        text.resize((size - 1) / 2);
        if (!text.empty())
            memcpy(text.data(), data + 1, text.size() * sizeof(char16_t));
    }
    text.push_back(0);

    ICmdParser* parser = nullptr;
    CmdParserCreate(arrsize(CMD_FUZZ_DEFS), CMD_FUZZ_DEFS, &parser);
    bool acceptExtras = (flags & CMD_FUZZ_ACCEPT_EXTRAS) != 0;
    if (flags & CMD_FUZZ_NO_PROCEDURES)
        parser->Parse(nullptr, nullptr, nullptr, text.data(), nullptr);
    else
        parser->Parse(CmdFuzzComment, CmdFuzzExtraArg, CmdFuzzError, text.data(), &acceptExtras);
    CmdFuzzQuery(parser);
    parser->Release();
    return 0;
}
