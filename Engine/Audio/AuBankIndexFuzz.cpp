// Arbitrary bytes as a voice bank index through its loading (the pack file
// and the checked lock of its chunk), then the bank file of every voice of
// the first rows looked up as voice scripts do.
#include "Engine/Audio/AuFuzzAssert.h"
#include "Engine/Audio/AuBankIndex.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

volatile uint32_t s_sink;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    AuFuzzInstallAssert();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    Audio::CBankIndex index;
    if (!index.LoadFromMemory(u"Voice/Fuzz.bidx", data, uint32_t(size)))
        return 0;
    char16_t name[Audio::CACHE_KEY_NAME_CHARS];
    for (int32_t row = 0; row < 4; ++row) {
        for (int32_t voiceId = 0; voiceId < 200; voiceId += Audio::BANK_VOICES_PER_FILE) {
            if (Audio::AudioBankFindFileName(nullptr, &index, row, voiceId, false, name, Audio::CACHE_KEY_NAME_CHARS))
                s_sink = s_sink + name[0];
        }
    }
    return 0;
}
