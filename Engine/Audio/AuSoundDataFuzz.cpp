// Arbitrary bytes as a waveform file through the sound data's loading (the
// size and type checks, the pack file, the checked lock of its chunk and the
// CRC), then every number and audio byte read where the sounds read them.
#include "Engine/Audio/AuFuzzAssert.h"
#include "Engine/Audio/AuSoundData.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

volatile uint32_t s_sink;
volatile float s_floatSink;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    AuFuzzInstallAssert();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    Audio::CSoundData* sound = Audio::CSoundData::Create();
    if (sound->LoadFromMemory(u"Sound/Fuzz.asnd", data, uint32_t(size))) {
        s_sink = s_sink + sound->GetFormat() + sound->GetLoopStart() + sound->GetLoopEnd();
        s_floatSink = s_floatSink + sound->GetLength() + sound->GetStartOffset();
        if (const uint8_t* bytes = sound->GetAudioBytes()) {
            for (uint32_t i = 0; i < sound->GetAudioByteCount(); ++i)
                s_sink = s_sink + bytes[i];
        }
    }
    sound->Release();
    return 0;
}
