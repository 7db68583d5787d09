// Arbitrary bytes as byte code through the cinema's 28 script functions on
// a small played scene: the first byte picks the run's sequence (none, the
// current one or another), the rest is the code. The scene's scripts run
// one another, its script content acts on keys of every kind, and between
// inputs its sequences advance by a frame on the test clock
// (a scene that ended plays again). Every run ends, no function reads past
// the stack or a missing sequence or content, and no float becomes an
// integer it cannot be. An assertion of the cinema's code is a finding,
// save the one a function makes when it is run without a sequence.
#include "Core/Platform/Common/Error.h"
#include "Engine/Cinema/CinContext.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinScriptTestUtil.h"
#include "Engine/Cinema/CinSequence.h"
#include "Engine/Cinema/Content/CinScript.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Cinema;

namespace {

IScene* s_scene = nullptr;
CSequence* s_sequences[2] = {};
constexpr uint64_t CIN_FUZZ_FRAME = CIN_TEST_SECOND / 30;

void CinFuzzAssert(const char* expression, const char* file, unsigned line) {
    if (!std::strstr(file, "Engine/Cinema/") || !std::strcmp(expression, "sequence"))
        return;
    fprintf(stderr, "assertion \"%s\" failed at %s:%u\n", expression, file, line);
    abort();
}

void CinFuzzPushToken(std::vector<uint8_t>& code, const char* name) {
    const Token64 token = Token64FromStr(name);
    code.push_back(Script::OP_PUSH_WIDE);
    code.push_back(Script::VALUE_TYPE_TOKEN);
    for (unsigned i = 0; i < 8; ++i)
        code.push_back(uint8_t(token >> (8 * i)));
}

// RunScript (sequence, script): the script runs itself again, until the
// machine's depth ends it.
std::vector<uint8_t> CinFuzzSelfRunning(const char* script) {
    std::vector<uint8_t> code;
    CinFuzzPushToken(code, script);
    CinFuzzPushToken(code, "main");
    code.insert(code.end(), {Script::OP_CALL, CIN_SCRIPT_FN_RUN_SCRIPT, 0, Script::OP_END});
    return code;
}

TriggerKeyDataV33 CinFuzzKey(float time, uint8_t flags1, const char* token1, const char* token2 = nullptr) {
    TriggerKeyDataV33 key{};
    key.time = time;
    key.flags1 = flags1;
    key.token1 = token1 ? Token64FromStr(token1) : 0;
    key.token2 = token2 ? Token64FromStr(token2) : 0;
    key.value1 = 0.25f;
    key.flags2 = 1;
    return key;
}

std::vector<uint8_t> CinFuzzScene() {
    const std::vector<TriggerKeyDataV33> keys = {
        CinFuzzKey(0.2f, CIN_SCRIPT_KEY_RUN_SCRIPT, "again"),
        CinFuzzKey(0.4f, CIN_SCRIPT_KEY_START_SEQUENCE, "other"),
        CinFuzzKey(0.6f, CIN_SCRIPT_KEY_PAUSE_SEQUENCE, "other"),
        CinFuzzKey(0.8f, CIN_SCRIPT_KEY_WAIT_FOR_VOICE, "other", "lamp"),
        CinFuzzKey(1.0f, CIN_SCRIPT_KEY_STOP_SEQUENCE, "other"),
        CinFuzzKey(1.2f, CIN_SCRIPT_KEY_SEEK, nullptr),
    };
    return CinTestScriptScene(
        {CinTestNamedSequence("main",
                              {CinTestNamedGroup("first", CONTENT_UI_MARKER), CinTestNamedGroup("lamp", CONTENT_AMBIENT_LIGHT),
                               CinTestNamedGroup("keys", CONTENT_SCRIPT, keys),
                               CinTestNamedGroup("last", CONTENT_DIRECTIONAL_LIGHT)},
                              2.0f),
         CinTestNamedSequence("other",
                              {CinTestNamedGroup("aside", CONTENT_SCRIPT, {CinFuzzKey(0.1f, CIN_SCRIPT_KEY_PAUSE, nullptr)})}),
         CinTestNamedSequence("spare", {CinTestNamedGroup("spared", CONTENT_UI_MARKER)})},
        {{"again", CinFuzzSelfRunning("again")}}, {{Token64FromStr("line"), 1000}});
}

// The context must be shut down before its static destructor runs.
void CinFuzzShutdown() {
    s_scene->Release();
    CinemaContextGet()->Shutdown();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(CinFuzzAssert);
    CinSequenceSetClock(CinTestClock);
    CContext* context = CinemaContextGet();
    context->Init();
    const std::vector<uint8_t> bytes = CinFuzzScene();
    s_scene = context->CreateSceneFromData(bytes.data(), uint32_t(bytes.size()), nullptr);
    std::atexit(CinFuzzShutdown);
    CScene* scene = static_cast<CScene*>(s_scene);
    for (int i = 0; i < 10 && !scene->IsLoaded(); ++i)
        context->Update(0.0f);
    s_sequences[0] = scene->FindSequence(Token64FromStr("main"));
    s_sequences[1] = scene->FindSequence(Token64FromStr("other"));
    if (!s_sequences[0] || !s_sequences[1])
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    CSequence* sequence = data[0] % 3 ? s_sequences[data[0] % 3 - 1] : nullptr;
    CContext* context = CinemaContextGet();
    // What a run leaves on the stack stays for the next one; the stack's
    // limit bounds it.
    context->GetScriptContext()->Execute(data + 1, uint32_t(size - 1), sequence);
    if (!s_scene->IsPlaying())
        s_scene->Play(0.0f);
    g_cinTestNow += CIN_FUZZ_FRAME;
    context->Update(1.0f / 30.0f);
    return 0;
}
