// Arbitrary bytes as an audio script file through the script data's
// loading (the pack file, the chunk's version hooks, the checked lock) and
// as a settings file, then every record read where the engine reads it:
// meta sounds with their attenuations, envelopes and file names, handlers'
// byte code, and the settings' arrays.
#include "Engine/Audio/AuFuzzAssert.h"
#include "Engine/Audio/AuScriptData.h"
#include "Engine/Audio/AuSettings.h"
#include "Engine/Audio/AuTestDevice.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Volatile, so the compiler must carry out the reads whose results end up here, though nothing
// uses them.
volatile uint32_t s_sink;
// The settings' categories and busses take their groups from it.
CAuTestDevice* s_device = nullptr;

// Follows both optional references of a parameter whatever its type says, so a bad reference is
// met even where the type would not select it.
void AuFuzzParam(const Audio::DynamicParamData& param) {
    if (const Audio::EnvelopeData* envelope = param.envelopeData.Get()) {
        const uint32_t points = envelope->envelopePoint.Count();
        for (uint32_t i = 0; i < points; ++i)
            s_sink = s_sink + (envelope->envelopePoint.Data()[i].value > 0.0f);
    }
    if (const Audio::RandomParamData* random = param.randomParamData.Get())
        s_sink = s_sink + random->value.distribution;
}

// Null is allowed, because an attenuation is an optional reference in its record.
void AuFuzzAttenuation(const Audio::AttenuationData* a) {
    if (!a)
        return;
    for (const Audio::DynamicParamData* p : {&a->lowPass, &a->highPass, &a->pan3D, &a->reverb, &a->spread3D,
                                             &a->volumeA, &a->volumeB})
        AuFuzzParam(*p);
}

// Copies each name through the pack file's string reader into a 64-character buffer, which
// exercises the copy's bound as well as the reference.
void AuFuzzFileNames(const NPackFile::TPackArray<Audio::FileNameData>& files) {
    const uint32_t count = files.Count();
    for (uint32_t i = 0; i < count; ++i) {
        char16_t name[64];
        NPackFile::PackReadString(files.Data()[i].fileName, name, 64);
        s_sink = s_sink + name[0];
    }
}

void AuFuzzRoot(const Audio::ScriptFileData* root) {
    const uint32_t sounds = root->metaSound.Count();
    for (uint32_t i = 0; i < sounds; ++i) {
        const Audio::MetaSoundData& sound = root->metaSound.Data()[i];
        AuFuzzAttenuation(sound.attenuation.Get());
        AuFuzzParam(sound.volume);
        AuFuzzFileNames(sound.fileName);
    }
    const uint32_t handlers = root->handler.Count();
    for (uint32_t i = 0; i < handlers; ++i) {
        const Audio::HandlerData& handler = root->handler.Data()[i];
        // Reading the last byte is enough to test the array's far end: with a count of 10 it
        // touches index 9. An empty array is skipped, since 0 - 1 would wrap to a huge index.
        const uint32_t bytes = handler.byteCode.Count();
        if (bytes)
            s_sink = s_sink + handler.byteCode.Data()[bytes - 1];
    }
    if (const Audio::AudioSettingsData* settings = root->audioSettings.Get()) {
        const uint32_t categories = settings->category.Count();
        for (uint32_t i = 0; i < categories; ++i)
            AuFuzzAttenuation(settings->category.Data()[i].attenuation.Get());
        const uint32_t playlists = settings->musicPlaylist.Count();
        for (uint32_t i = 0; i < playlists; ++i)
            AuFuzzFileNames(settings->musicPlaylist.Data()[i].fileName);
    }
}

}  // namespace

// libFuzzer calls this once before the first input, so one device serves the whole run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    AuFuzzInstallAssert();
    s_device = new CAuTestDevice;
    AudioDeviceSetOverride(s_device);
    AudioDeviceSetUpdateActive(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Inputs above 1,048,576 bytes are skipped, which keeps each run short.
    if (size > (1u << 20))
        return 0;
    Audio::CScriptData* script = Audio::CScriptData::Create();
    // The records are walked only after a successful load, since otherwise there is no root to
    // read.
    if (script->LoadFromMemory(data, uint32_t(size)))
        AuFuzzRoot(script->GetRoot());
    script->Release();
    // The same bytes are tried as settings even when they failed as a script, so each input
    // reaches both loaders.
    Audio::SettingsLoadFromMemory(data, uint32_t(size), nullptr);
    s_sink = s_sink + (Audio::SettingsGetDistanceFactor() > 1.0f);
    Audio::SettingsUpdate();
    Audio::SettingsUnload();
    // The device outlives the input, so its recorded calls are dropped to keep them from piling up
    // over many runs.
    s_device->ClearCalls();
    return 0;
}
