// Arbitrary bytes as a voice bank file through the bank's loading (the type
// check, the pack file and the checked lock of its chunk), then every voice
// looked up and copied as voice scripts do, and loaded as sound data as
// voice sounds do.
#include "Engine/Audio/AuBank.h"
#include "Engine/Audio/AuFuzzAssert.h"
#include "Engine/Audio/AuSoundData.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

volatile uint32_t s_sink;
volatile float s_floatSink;

void AuBankFuzzVoice(const Audio::CBankHeaderData& bank, int32_t voiceId) {
    const Audio::AsndFileData* record = nullptr;
    float length = 0.0f;
    TFArray<uint8_t> waveform;
    if (bank.FindVoice(voiceId, &record, &length, &waveform)) {
        for (const uint8_t byte : waveform)
            s_sink = s_sink + byte;
    }
    s_floatSink = s_floatSink + length;
    Audio::CSoundData* sound = Audio::CSoundData::Create();
    if (sound->LoadFromBank(&bank, voiceId) && sound->GetAudioBytes())
        s_sink = s_sink + sound->GetAudioByteCount();
    sound->Release();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    AuFuzzInstallAssert();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    Audio::CBankHeaderData* bank = Audio::CBankHeaderData::Create();
    bank->LoadFromMemory(u"Voice/Fuzz.abnk", data, uint32_t(size), 0);
    if (bank->IsLoaded() && bank->GetRoot()) {
        const Audio::BankFileData& root = *bank->GetRoot();
        for (uint32_t i = 0; i < root.asndFile.Count() && i < 64; ++i)
            AuBankFuzzVoice(*bank, root.asndFile.Data()[i].voiceId);
    }
    AuBankFuzzVoice(*bank, 0);
    bank->Release();
    return 0;
}
