// Arbitrary bytes as byte code through the engine's 35 script functions:
// the first byte picks the run's object (none, as for a music condition; a
// script without data; or that script on an emitter whose place the next
// twelve bytes give), the rest is the code. Every run ends, no function
// reads past the stack or a missing script or emitter, and no float becomes
// an integer it cannot be.
#include "Engine/Audio/AuFuzzAssert.h"
#include "Engine/Audio/AuCache.h"
#include "Engine/Audio/AuEmitter.h"
#include "Engine/Audio/AuScript.h"
#include "Engine/Audio/AuScriptFunctions.h"
#include "Engine/Audio/AuUtil.h"
#include "Engine/Audio/Audio.h"

#include "Services/Script/Script.h"

#include <cstdint>
#include <cstring>

namespace {

Script::IContext* s_context = nullptr;
Audio::IEmitter* s_emitter = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    AuFuzzInstallAssert();
    AudioCacheReset();
    AudioClockReset();
    AudioEngineSetRunning(true);
    s_context = ScriptContextCreate();
    Audio::AudioScriptFunctionsRegister(s_context);
    Audio::AudioScriptsStart(s_context);
    s_emitter = AudioContext()->CreateEmitter(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const uint8_t object = data[0] % 3;
    ++data;
    --size;
    Audio::CScript* script = object ? Audio::CScript::Create() : nullptr;
    if (object == 2 && size >= 12) {
        Vec3 position;
        std::memcpy(&position, data, sizeof(position));
        s_emitter->SetPosition(position);
        script->SetEmitter(s_emitter);
        data += 12;
        size -= 12;
    }
    s_context->Execute(data, uint32_t(size), script);
    // What a run leaves on the stack stays for the next one, as in the
    // engine; the stack's limit bounds it.
    if (script) {
        script->CleanUp();
        script->Release();
    }
    return 0;
}
