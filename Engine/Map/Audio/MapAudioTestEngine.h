/*
 * Hands out emitters and scripts as raw pointers while the engine's vectors own them, so a
 * reference count falling to zero destroys nothing and only marks a script as no longer live.
 * Tests find scripts by name through that mark, and read emitters and listener calls in the order
 * they were made. Constructing an engine installs it and destroying it installs null, so two
 * should not overlap.
 */
#pragma once
// Test support of the map's ambience: a sound engine that records the
// scripts and emitters the players make (kept after their release for the
// test to read), the listener it is given and the voice bank index; it
// stands in for AudioContext() while it lives.

#include "Engine/Map/Audio/MapAudioPlayer.h"

#include "Tests/TestAudioContext.h"
#include "Tests/TestAudioScript.h"

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Only records: the enabled state and the pool type are ignored.
class CMapAudioTestEmitter final : public Audio::IEmitter {
public:
    // Never deletes, because the engine owns the object; the count starts at 1 for whoever asked
    // for it.
    void Release() override { --refs; }
    void AddRef() override { ++refs; }
    uint32_t GetRefCount() const override { return uint32_t(refs); }
    void ClearNotify() override {}
    bool IsEnabled() const override { return true; }
    // Copies into out and returns it, or returns null when out is null.
    Vec3* GetVector(Vec3* out) const override { return out ? &(*out = vector) : nullptr; }
    Vec3* GetPosition(Vec3* out) const override { return out ? &(*out = position) : nullptr; }
    void SetEnabled(bool) override {}
    void SetVector(const Vec3& value) override { vector = value; }
    void SetPosition(const Vec3& value) override { position = value; }
    void SetPoolType(Token64) override {}

    int refs = 1;
    Vec3 position = {};
    Vec3 vector = {};
};

class CMapAudioTestScript final : public CTestAudioScript {
public:
    CMapAudioTestScript(std::u16string name, Audio::IEmitter* emitter) : name(std::move(name)), emitter(emitter) {}
    void Release() override { --refs; }
    void AddRef() override { ++refs; }
    uint32_t GetRefCount() const override { return uint32_t(refs); }
    void Play() override { ++plays; }
    // A stopped script is still live until it is released.
    void Stop() override { stopped = true; }
    void SetEmitter(Audio::IEmitter* value) override { emitter = value; }
    // Takes the value at once and only notes the fade time, so volume is the last target handed
    // over.
    void SetVolume(float value, float fade) override {
        volume = value;
        fadeSeconds = fade;
    }
    void PlayCue(Token64 cue, float delay) override { cues.push_back({cue, delay}); }

    bool IsLive() const { return refs > 0; }

    std::u16string name;
    // Borrowed: no reference is counted for it.
    Audio::IEmitter* emitter;
    int refs = 1;
    int plays = 0;
    bool stopped = false;
    // Negative until SetVolume is called, which tells an untouched script from one set to silence.
    float volume = -1.0f;
    float fadeSeconds = -1.0f;
    std::vector<std::pair<Token64, float>> cues;
};

class CMapAudioTestEngine final : public CTestAudioContext {
public:
    CMapAudioTestEngine() { NMapAudio::MapAudioSetEngine(this); }
    ~CMapAudioTestEngine() { NMapAudio::MapAudioSetEngine(nullptr); }
    // A copy's destructor would remove the engine while the first one is still in use.
    CMapAudioTestEngine(const CMapAudioTestEngine&) = delete;
    CMapAudioTestEngine& operator=(const CMapAudioTestEngine&) = delete;

    Audio::IEmitter* CreateEmitter(Audio::IEmitterNotify*) override {
        // Each object has its own allocation, so pointers already handed out stay valid when the
        // vector grows.
        emitters.push_back(std::make_unique<CMapAudioTestEmitter>());
        return emitters.back().get();
    }
    Audio::IScript* CreateScript(const char16_t* fileName, Audio::IEmitter* emitter) override {
        // Lets a test play the part of a sound that cannot be made. The name must not be null, as
        // it is turned into a string here.
        if (refused.count(fileName))
            return nullptr;
        scripts.push_back(std::make_unique<CMapAudioTestScript>(fileName, emitter));
        return scripts.back().get();
    }
    void SetListener(const Vec3& position, const Vec3& forward, const Vec3& up) override {
        listeners.push_back({position, forward, up});
    }
    void SetListenerReference(const Vec3& position) override { references.push_back(position); }
    // Null is written as text, so a call with null differs from no call at all.
    void SetVoiceBankIndex(const char16_t* fileName) override { voiceBankIndex = fileName ? fileName : u"(null)"; }

    // The live script of the name, or null.
    CMapAudioTestScript* Live(const std::u16string& name) const {
        // Released scripts of the same name are passed over; of several live ones the oldest is
        // returned.
        for (const auto& script : scripts)
            if (script->IsLive() && script->name == name)
                return script.get();
        return nullptr;
    }
    // The live script's volume, 0 without one.
    float Volume(const std::u16string& name) const {
        const CMapAudioTestScript* script = Live(name);
        return script ? script->volume : 0.0f;
    }
    unsigned LiveCount() const {
        unsigned count = 0;
        for (const auto& script : scripts)
            count += script->IsLive() ? 1 : 0;
        return count;
    }

    struct Listener {
        Vec3 position, forward, up;
    };
    // Filled by the test before the region asks for the script.
    std::set<std::u16string> refused;
    // Grows only, so its size is the number of scripts ever made, while LiveCount gives those
    // still held.
    std::vector<std::unique_ptr<CMapAudioTestScript>> scripts;
    std::vector<std::unique_ptr<CMapAudioTestEmitter>> emitters;
    std::vector<Listener> listeners;
    std::vector<Vec3> references;
    std::u16string voiceBankIndex;
};
