// The model's audio: an emitter that follows the model, the file's sound
// script playing on it, and the animation's sound events.

#include "Engine/Model/AnimLayer.h"
#include "Engine/Model/ModelFileInt.h"
#include "Engine/Model/ModelInt.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"
#include "Engine/Audio/Audio.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"

#include <algorithm>
#include <cstring>

namespace NModel {

// Ties a model to its sounds and exists only once something needs it: a sound script from the
// files, an emitter request or an event callback. Until then m_audioc is null, so the methods
// below check it first. Emitter, script and callback are each optional within it. Audio flags live
// in the model's m_flags, not here, so they can be set before there is an emitter and are applied
// when one is made.
class CModel::AudioComponent final : public Audio::IEmitterNotify {
public:
    explicit AudioComponent(CModel* model) : m_model(model) {}
    // Zero-filled, in the model's arena and category.
    static void* operator new(size_t bytes) {
        return MEM_ALLOC_ZERO(MODEL_MEM_ARENA, unsigned(bytes), MODEL_MEM_CATEGORY);
    }
    static void operator delete(void* memory) { MemFree(memory); }
    void GetAttachPosition(Token64 token, float outPosition[3]) override;

    Audio::IEmitter* m_emitter = nullptr;  // one reference held
    Audio::IScript* m_script = nullptr;    // one reference held
    ModelSoundEventCallback m_soundEventCallback = nullptr;
    CModel* m_model;  // the owner, not counted
};

void CModel::AudioComponent::GetAttachPosition(Token64 token, float outPosition[3]) {
    Vec3 position;
    m_model->GetBoneWorldPositionByToken(&position, token);
    outPosition[0] = position.x;
    outPosition[1] = position.y;
    outPosition[2] = position.z;
}

namespace {

// The sound script a file's model data names, copied out unit by unit (a
// stored string lies at any address); false when it names none.
bool ModelAudioScriptOf(const CModelFile* file, TFArray<char16_t>* outName) {
    const ModelFileData* data = file ? file->m_data : nullptr;
    const char16_t* stored = data && data->soundScript ? data->soundScript.Get() : nullptr;
    const auto* bytes = reinterpret_cast<const uint8_t*>(stored);
    outName->SetCount(0);
    for (char16_t unit = 0; bytes; bytes += sizeof(unit)) {
        std::memcpy(&unit, bytes, sizeof(unit));
        outName->Add(unit);
        if (!unit)
            break;
    }
    // The terminator is counted, so an empty stored name gives 1 and a missing one 0; both mean no
    // script.
    return outName->Count() > 1;
}

// The emitter is on while the model's own or its parent's audio flag is.
bool ModelAudioEmitterEnabled(uint64_t flags) {
    return (flags & (CModel::MODEL_FLAG_AUDIO | CModel::MODEL_FLAG_PARENT_AUDIO)) != 0;
}

// Sets or clears an audio flag bit and tells the emitter, when there is one.
void ModelAudioSetFlagBit(CModel* model, uint64_t bit, bool on) {
    // The emitter state is worked out from both bits, so clearing the model's own flag leaves the
    // emitter on while the parent's bit is set.
    model->m_flags = on ? model->m_flags | bit : model->m_flags & ~bit;
    if (model->m_audioc && model->m_audioc->m_emitter)
        model->m_audioc->m_emitter->SetEnabled(ModelAudioEmitterEnabled(model->m_flags));
}

}  // namespace

CModel::AudioComponent* CModel::EnsureAudioComponent() {
    if (!m_audioc)
        m_audioc = new AudioComponent(this);
    return m_audioc;
}

void CModel::CreateAudio() {
    CTelemetryZone zone("ModelCreateAudio");
    // Only an existing script ends the call here; a component with just an emitter or a callback
    // still gets its script.
    if ((m_audioc && m_audioc->m_script) || (m_flags & MODEL_FLAG_NO_SOUND_SCRIPT))
        return;
    TFArray<char16_t> name;
    // A single geometry file's script wins. With none or several such files, or one that names no
    // script, the root file decides; the second lookup empties the name first.
    if (!(m_geomFiles.Count() == 1 && ModelAudioScriptOf(m_geomFiles[0], &name)) &&
        !ModelAudioScriptOf(GetRootFile(), &name))
        return;
    AudioComponent* audio = EnsureAudioComponent();
    if (!audio->m_emitter) {
        audio->m_emitter = AudioContext()->CreateEmitter(audio);
        if (!audio->m_emitter)
            return;
        if (ModelAudioEmitterEnabled(m_flags))
            audio->m_emitter->SetEnabled(true);
    }
    audio->m_script = AudioContext()->CreateScript(name.Ptr(), audio->m_emitter);
    // On failure the component and its emitter stay, and a later call tries again with them.
    if (!audio->m_script)
        return;
    audio->m_script->Play();
    UpdateAudioPlace();
}

void CModel::UpdateAudioPlace() {
    if (!m_audioc)
        return;
    if (m_audioc->m_script) {
        // The longest axis counts: lengths 2, 3 and 0.5 give a scale of 3. Without the scaled flag
        // it is exactly 1.
        const Vec3 lengths = MathTransformGetScale(m_transform);
        const float scale = m_transformFlags & MODEL_TRANSFORM_SCALED
                                ? std::max({lengths.x, lengths.y, lengths.z})
                                : 1.0f;
        m_audioc->m_script->SetUserScale(scale);
    }
    if (Audio::IEmitter* emitter = m_audioc->m_emitter) {
        const Transform& m = m_transform;
        // The second column is passed with its length, not normalized; the fourth is the
        // translation.
        emitter->SetVector({m.m[0][1], m.m[1][1], m.m[2][1]});
        emitter->SetPosition({m.m[0][3], m.m[1][3], m.m[2][3]});
    }
}

void CModel::SendAnimationSoundRanges(uint32_t count, const ModelAnimControlState* states) {
    // This check also guarantees that m_audioc is not null further down.
    if (!count || !HasAudioListener())
        return;
    TModelLocalArray<Token64, 16> tokens;
    TModelLocalArray<float, 16> starts;
    TModelLocalArray<float, 16> ends;
    for (uint32_t i = 0; i < count; ++i) {
        // A state without a clip keeps its slot with a zero token, so the three arrays stay
        // parallel and match count.
        Token64 token{};
        if (const ModelAnimationData* clip = states[i].animationData)
            std::memcpy(&token, &clip->token, sizeof(token));
        tokens.Add(token);
        starts.Add(states[i].clockBefore);
        ends.Add(states[i].clockAfter);
    }
    if (m_audioc->m_script)
        m_audioc->m_script->SetTriggers(count, tokens.Ptr(), starts.Ptr(), ends.Ptr());
    // The arrays are locals, so the callback may use them only during the call.
    if (m_audioc->m_soundEventCallback)
        m_audioc->m_soundEventCallback(this, count, tokens.Ptr(), starts.Ptr(), ends.Ptr());
}

// An emitter alone does not count, as it takes no sound ranges.
bool CModel::HasAudioListener() const {
    return m_audioc && (m_audioc->m_script || m_audioc->m_soundEventCallback);
}

// Goes no further down, so a parent's flag reaches its direct children only.
void CModel::SetParentAudio(bool on) {
    ModelAudioSetFlagBit(this, MODEL_FLAG_PARENT_AUDIO, on);
}

void CModel::DestroyAudioComponent() {
    if (!m_audioc)
        return;
    if (Audio::IEmitter* emitter = m_audioc->m_emitter) {
        // The script or a caller may still hold the emitter, which must not call back into the
        // component deleted below.
        emitter->ClearNotify();
        emitter->Release();
    }
    if (Audio::IScript* script = m_audioc->m_script) {
        script->Stop();
        script->Release();
    }
    delete m_audioc;
    m_audioc = nullptr;
}

// ---- Operations ----

Audio::IEmitter* CModel::GetAudioEmitter() {
    AudioComponent* audio = EnsureAudioComponent();
    if (!audio->m_emitter) {
        // No notify is given, so this emitter does not ask the component for bone positions.
        audio->m_emitter = AudioContext()->CreateEmitter(nullptr);
        if (!audio->m_emitter)
            return nullptr;
        // Needs m_emitter already stored, and comes before enabling so that the emitter is in
        // place when it goes on.
        UpdateAudioPlace();
        audio->m_emitter->SetEnabled(ModelAudioEmitterEnabled(m_flags));
    }
    // The caller gets a reference of its own and must release it; the component keeps the first.
    audio->m_emitter->AddRef();
    return audio->m_emitter;
}

bool CModel::GetAudioFlag() const {
    return m_flags & MODEL_FLAG_AUDIO;
}

Audio::IScript* CModel::GetSoundScript() {
    if (!m_audioc || !m_audioc->m_script)
        return nullptr;
    m_audioc->m_script->AddRef();
    return m_audioc->m_script;
}

void CModel::SetAudioFlag(bool on) {
    ModelAudioSetFlagBit(this, MODEL_FLAG_AUDIO, on);
    // Children get the model's own flag, not its combination with the parent's bit.
    ForEachLinkedChild(
        0, [](CModel* child, void* context) { child->SetParentAudio(*static_cast<const bool*>(context)); }, &on);
}

void CModel::SetSoundEventCallback(ModelSoundEventCallback callback) {
    // A null callback still creates the component, but does not make it a listener.
    EnsureAudioComponent()->m_soundEventCallback = callback;
}

}  // namespace NModel
