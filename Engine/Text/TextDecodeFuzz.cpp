// Arbitrary coded words through the whole decode, checked first as the
// hand-off checks them, over a warm cache of one English string file whose
// strings hold placeholders, an enciphered string and control characters.
// Every decode completes at once and exactly once, with display text that
// holds no control character other than line feed, and leaves no decode
// active.
#include "Engine/Text/Text.h"
#include "Engine/Text/TextContext.h"
#include "Engine/Text/TextDecode.h"
#include "Engine/Text/TextParse.h"
#include "Engine/Text/TextTestUtil.h"

#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Error.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t TEXT_FUZZ_STRINGS = 16;
constexpr uint64_t TEXT_FUZZ_KEY = 0x00F00DFACE00BEEFull;

unsigned s_textFuzzResults = 0;
bool s_textFuzzBadText = false;
IPackFile* s_textFuzzManifest = nullptr;
PropContext* s_textFuzzContext = nullptr;

void TextDecodeFuzzIgnoreAssert(const char*, const char*, unsigned) {}

void TextDecodeFuzzResult(uint32_t, const char16_t* text) {
    ++s_textFuzzResults;
    for (; *text; ++text)
        s_textFuzzBadText = s_textFuzzBadText || (*text < 32 && *text != u'\n');
}

void TextDecodeFuzzAppend(std::vector<uint8_t>* file, ETextPackKind kind, const std::u16string& text) {
    std::vector<uint8_t> entry;
    std::string error;
    if (!TextPackEncodeEntry({0, 0, kind, TEXT_FUZZ_KEY, text}, &entry, &error))
        abort();
    file->insert(file->end(), entry.begin(), entry.end());
}

// Written by hand: the writer refuses control characters.
void TextDecodeFuzzAppendRaw(std::vector<uint8_t>* file, const std::u16string& text) {
    file->insert(file->end(), {uint8_t(6 + text.size() * 2), 0, 0, 0, 16, 0});
    for (char16_t ch : text)
        file->insert(file->end(), {uint8_t(ch), uint8_t(ch >> 8)});
}

std::vector<uint8_t> TextDecodeFuzzFile() {
    std::vector<uint8_t> file;
    const std::u16string plain[] = {u"", u"Hi", u"%num1% of %num2%", u"<%str1%|%str2%|%num3%>", u"50% off",
                                    u"[the] [s] \\[x\\] 100%%", u"a\r\nb", u"%STR6%%str5%%num6%"};
    for (const std::u16string& text : plain)
        TextDecodeFuzzAppend(&file, TEXTPACK_PLAIN, text);
    TextDecodeFuzzAppend(&file, TEXTPACK_PACKED, u"packed %str1%");
    TextDecodeFuzzAppend(&file, TEXTPACK_ENCIPHERED, u"Secret %num1%");
    TextDecodeFuzzAppendRaw(&file, u"tab\there");
    TextDecodeFuzzAppendRaw(&file, u"unit\x1f");
    for (uint32_t id = 12; id < TEXT_FUZZ_STRINGS; ++id)
        TextDecodeFuzzAppend(&file, TEXTPACK_PLAIN, u"");
    return file;
}

// The calling thread's cache over the file, every string held.
void TextDecodeFuzzSetup() {
    char folder[] = "/tmp/TextDecodeFuzz.XXXXXX";
    if (!mkdtemp(folder))
        abort();
    s_textFuzzManifest = TextTestSetupStrings(std::string(folder) + "/en0", TextDecodeFuzzFile(), TEXT_FUZZ_STRINGS);
    if (!s_textFuzzManifest)
        abort();
    TextSetStringKey(9, TEXT_FUZZ_KEY);
    std::u16string all;
    for (uint32_t id = 0; id < TEXT_FUZZ_STRINGS; ++id)
        all += {char16_t(WORD_VALUE_BASE + id), CONCAT_CODED};
    all.back() = TERM_FINAL;
    TextDecodeAsync(all.c_str(), TextDecodeFuzzResult, 0);
    for (unsigned wait = 0; !s_textFuzzResults; ++wait) {
        if (wait == 3000)
            abort();  // the file did not load in 30 s
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        TextAdvance(0);
    }
    std::filesystem::remove_all(folder);
}

// The context, then the manifest its cache names files of.
void TextDecodeFuzzTearDown() {
    PropContextSet(nullptr);
    PropContextDestroy(s_textFuzzContext);
    if (s_textFuzzManifest)
        s_textFuzzManifest->Release();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(TextDecodeFuzzIgnoreAssert);
    s_textFuzzContext = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
    PropContextSet(s_textFuzzContext);
    atexit(TextDecodeFuzzTearDown);
    TextDecodeFuzzSetup();
    // Ids of the second file, which no language has, are valid words.
    TextSetIdLimit(2 * TEXT_FUZZ_STRINGS);
    return 0;
}

// Input: the first byte's low two bits pick the language (only English has
// files), its third bit the feminine default; the rest are little-endian
// words, ended by a 0 of their own or one added.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    std::u16string words((size - 1) / 2, u'\0');
    if (!words.empty())
        memcpy(words.data(), data + 1, words.size() * 2);
    TextSetLanguage(data[0] & 3);
    TextSetFemale(data[0] & 4);
    s_textFuzzResults = 0;
    s_textFuzzBadText = false;
    TextDecodeAsync(words.c_str(), TextDecodeFuzzResult, 1);
    if (s_textFuzzResults != 1)
        abort();  // every string is held or has no file: the decode is done
    if (s_textFuzzBadText)
        abort();  // display text holds no control characters
    if (TextGetContext()->m_textDecoder.ActiveCount())
        abort();  // and its record is free again
    TextRecycleBuffers();
    return 0;
}
