/*
 * Runs the audio engine as one static context shared by two threads. The interface thread starts
 * and stops it, sets the listener, posts cues and calls a short frame function; the update thread
 * owns the device and does the work in timed passes. Requests mostly cross over as queued cues,
 * handled inside a pass, while simple values cross as atomics or under small locks. The engine
 * lock guards emitters and scripts against the frame function, which only tries it. Init must
 * succeed before most calls have an effect, and a stopped engine can be started again.
 */
#include "Engine/Audio/AuContext.h"

#include "Engine/Audio/AuBank.h"
#include "Engine/Audio/AuCache.h"
#include "Engine/Audio/AuCategories.h"
#include "Engine/Audio/AuCue.h"
#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuEmitter.h"
#include "Engine/Audio/AuExternalPlaylist.h"
#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuMixer.h"
#include "Engine/Audio/AuMusicStack.h"
#include "Engine/Audio/AuProperty.h"
#include "Engine/Audio/AuReverb.h"
#include "Engine/Audio/AuScript.h"
#include "Engine/Audio/AuScriptFunctions.h"
#include "Engine/Audio/AuSettings.h"
#include "Engine/Audio/AuVoiceChat.h"
#include "Engine/Audio/AuUtil.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"
#include "Services/Script/Script.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace Audio {
namespace {

// Directory the voice chat check looks in. AudioSetProcRoot replaces it, and CheckVoiceChat reads
// it on the update thread.
std::string s_procRoot = "/proc";
constexpr const char16_t* kAudioDeviceFailedText = u"Audio initialization failed. Could not initialize audio device.";
// Upper limits for the waits in Init and Shutdown. They are variables, not constants, so that
// AudioSetThreadWaits can change them.
uint32_t s_startWaitMs = AUDIO_START_WAIT_MS;
uint32_t s_stopWaitMs = AUDIO_STOP_WAIT_MS;
// The settings hand their doppler scale to the device.
class CSettingsDevice final : public ISettingsDevice {
public:
    void SetDopplerScale(float scale) override { AudioDevice()->SetDopplerScale(scale); }
};
// Handed to the settings loader by address. Being static, it outlives whatever keeps the pointer.
CSettingsDevice s_settingsDevice;

// Finds name anywhere inside options, folding only the ASCII letters A to Z on both sides. There
// is no notion of separate words: u"ForceStereo Log" contains both "forcestereo" and "log", and so
// would any longer word with those letters in it.
bool AuOptionsContain(std::u16string_view options, std::u16string_view name) {
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
    return std::search(options.begin(), options.end(), name.begin(), name.end(),
                       [&](char16_t a, char16_t b) { return lower(a) == lower(b); }) != options.end();
}

// Indexed by a play cue's offset from CONTEXT_CUE_PLAY_MUSIC, for the log line in HandleCue. An
// offset of 3 prints PRIORITY_HIGH, so the order here must follow the priority values.
constexpr const char16_t* s_musicPriorityNames[MUSIC_PRIORITY_COUNT] = {
    u"PRIORITY_LOWEST", u"PRIORITY_LOW", u"PRIORITY_NORMAL", u"PRIORITY_HIGH", u"PRIORITY_HIGHEST"};

// Holds the state of both threads. A field is either atomic, under one of the four locks, or
// written while the update thread is not yet running. Where locks nest, m_engineLock is the outer
// one and the listener or stats lock is taken inside it; keep that order, or the two threads can
// block each other.
class CContext final : public IContext, public ICueHandler {
public:
    // IContext
    void CopyPropertyToScript(Token64 name, IScript* script) override;
    IEmitter* CreateEmitter(IEmitterNotify* notify) override { return CEmitter::Create(notify); }
    void CreateExternalPlaylist(const char16_t* fileName, Token64 token) override;
    IScript* CreateVoiceScript(int32_t voiceId, IEmitter* emitter, Token64 categoryOverride) override {
        return AudioScriptCreateVoice(voiceId, emitter, categoryOverride);
    }
    IScript* CreateScriptFromMemory(const void* data, uint32_t bytes, IEmitter* emitter) override {
        return AudioScriptCreateFromMemory(data, bytes, emitter);
    }
    IScript* CreateScript(const char16_t* fileName, IEmitter* emitter) override {
        return AudioScriptCreate(fileName, emitter);
    }
    CVolumeControl* CreateVolumeControl(Token64 group) override { return VolumeControlCreate(group); }
    // Queued rather than done here, so that the cache is flushed on the update thread inside a
    // pass.
    void FlushCache() override { PostWaking(CONTEXT_CUE_FLUSH_CACHE, 0, 0.0f); }
    void GetCategoryNames(std::vector<std::u16string>& names) override { CategoriesGetNames(names); }
    void GetCategoryPlayingCounts(std::vector<float>& counts) override { CategoriesGetPlayingCounts(counts); }
    int32_t GetVoiceLanguage() override { return m_voiceLanguage; }
    Token64 GetCurrentMusic() override { return m_currentMusic; }
    void GetMusicStackText(std::u16string& text) override { CMusicStack::Get().GetMusicStackText(text); }
    void GetStats(float stats[AUDIO_STAT_COUNT]) override;
    bool GetPropertyToken(Token64 name, Token64* value) override;
    bool GetPropertyFloat(Token64 name, float* value) override;
    int32_t GetSpeakerMode() override { return m_speakerMode; }
    float GetVoiceChatVolume() override { return m_voiceChatVolume; }
    void Init(const char16_t* options, const char16_t* settingsFile, IContextNotify* notify) override;
    bool IsInitialized() override { return m_initialized; }
    bool IsMusicPlaying() override { return m_musicPlaying; }
    bool IsMusicActive() override { return m_musicActive; }
    bool IsVoiceChatRunning() override { return m_voiceChatRunning; }
    void SetVoiceBankIndex(const char16_t* fileName) override { AudioBankSetVoiceBankIndex(fileName); }
    void PlayMusic(Token64 playlist, int32_t priority) override;
    void ReleaseMixSnapshot(Token64 snapshot) override { PostWaking(CONTEXT_CUE_RELEASE_SNAPSHOT, snapshot, 0.0f); }
    void SetLogLevel(int32_t level) override { AudioLogSetLevel(level); }
    void SetLogCallback(FAudioLogCallback callback) override { AudioLogSetCallback(callback); }
    void SetVoiceLanguage(int32_t language) override { m_voiceLanguage = language; }
    void SetListener(const Vec3& position, const Vec3& forward, const Vec3& up) override;
    // Passes the same up vector that m_listenerUp starts with, so callers that never tilt the
    // listener need not supply one.
    void SetListenerPosition(const Vec3& position, const Vec3& forward) override {
        SetListener(position, forward, Vec3{0.0f, 0.0f, -1.0f});
    }
    // Posts without waking the update thread, unlike the release above: the snapshot is set when
    // the next pass comes round.
    void SetMixSnapshot(Token64 snapshot) override { Post(CONTEXT_CUE_SET_SNAPSHOT, snapshot, 0.0f); }
    void SetCategoryMute(bool mute, Token64 category) override { CategoriesSetMute(mute, category); }
    // Only stores the flag. The next pass turns it into a master volume of zero in
    // SetMasterVolume, so the change is not heard at once.
    void SetMute(bool mute) override { m_muteAll = mute; }
    void SetNotify(IContextNotify* notify) override { m_notify = notify; }
    void SetPropertyToken(Token64 name, Token64 value) override;
    void SetPropertyFloat(Token64 name, float value) override;
    void SetSolo(Token64 category) override { m_solo = category; }
    void SetListenerReference(const Vec3& position) override;
    void SetVoiceChatVolume(float volume) override { m_voiceChatVolume = volume; }
    void Shutdown() override;
    void SkipMusic() override { PostWaking(CONTEXT_CUE_SKIP_MUSIC, 0, 0.0f); }
    void StopAllScripts() override { PostWaking(CONTEXT_CUE_STOP_SCRIPTS, 0, 0.0f); }
    void StopMusic(Token64 playlist) override { PostWaking(CONTEXT_CUE_STOP_MUSIC, playlist, 0.0f); }
    uint32_t Update() override;
    float GetOutputLevel(int32_t channel) override;
    void GetSpectrum(float* values, uint32_t count) override;
    void SetSettingsBuffer(const void* data, uint32_t bytes) override;
    void SetSettingsFile(const char16_t* fileName) override;
    void GetLogText(std::u16string& text) override;
    int32_t GetPropertyCount() override;
    Token64 GetPropertyName(int32_t index) override;

    // ICueHandler
    bool CanHandleCues() override { return true; }
    void HandleCue(int32_t kind, Token64 token, float value) override;

    uint32_t GetOptions() const { return m_options; }
    float GetMasterVolume() const { return m_masterVolume; }

    // What sounds and meta sounds read on the update thread.
    Token64 GetSolo() const { return m_solo; }
    void RequestPass();
    void GetListener(Vec3* position, Vec3* forward);
    Vec3 GetListenerReference();
    // Creates the entry when the name is new, so asking for a property also adds it. Gives null
    // while the engine is not running, and callers must check for that.
    CPropertyEntry* GetGlobalProperty(Token64 name) {
        return m_initialized && m_globalProperties ? m_globalProperties->FindOrCreate(name) : nullptr;
    }
    void PostEngineCue(int32_t kind, Token64 token, float delaySeconds);

private:
    static uint32_t UpdateThreadProc(IThreadContext* context, void* argument);
    void RunUpdateThread(IThreadContext* context);
    bool StartUp();
    void UpdatePass();
    void UpdateScripts();
    void UpdateMusic();
    void CheckVoiceChat();
    void SetMasterVolume();
    void SetDeviceListener();
    void UpdateEmitters();
    void TestOcclusionPhase(const Vec3& reference);
    void ReadDeviceState();
    void MeasureBusy(uint32_t startMs, uint32_t idleMs);
    void ShutDownOnUpdateThread();
    void LoadPendingSettings();
    // Waits up to ms for either flag; true when one was set.
    bool WaitFor(const std::atomic<bool>& flag, const std::atomic<bool>& orFlag, uint32_t ms);
    void Post(int32_t kind, Token64 token, float value);
    void PostWaking(int32_t kind, Token64 token, float value);
    void AssertInterfaceThread() const;
    void AssertUpdateThread() const;

    // Written by one thread, polled by the other.
    std::atomic<bool> m_initialized{false};
    // Set by either thread: by StartUp when the device fails, by Init when no thread was created
    // or the start took too long. It also lets Shutdown clean up after a start that never set
    // m_initialized.
    std::atomic<bool> m_initFailed{false};
    // The update thread's last word. Shutdown waits for it before it stops the thread and releases
    // the global properties.
    std::atomic<bool> m_shutdownComplete{false};
    std::atomic<bool> m_stopRequested{false};
    // True when a pass was asked for instead of coming from the timed wait. MeasureBusy reads and
    // clears it.
    std::atomic<bool> m_wokenEarly{false};
    std::atomic<bool> m_muteAll{false};
    std::atomic<bool> m_voiceChatRunning{false};
    std::atomic<bool> m_musicPlaying{false};
    std::atomic<bool> m_musicActive{false};
    std::atomic<Token64> m_currentMusic{0};
    std::atomic<Token64> m_solo{0};
    std::atomic<float> m_voiceChatVolume{1.0f};
    std::atomic<float> m_masterVolume{1.0f};
    std::atomic<int32_t> m_voiceLanguage{0};
    std::atomic<int32_t> m_speakerMode{0};
    // The last levels the device delivered, left then right. They keep their old value when a read
    // fails.
    std::atomic<float> m_outputLevel[2] = {0.0f, 0.0f};
    // Written in Init before the update thread is created, which is why a plain integer is enough
    // for StartUp to read.
    uint32_t m_options = 0;
    // Raised while the update thread is not running, and cleared on that thread once the settings
    // were loaded or the engine shut down.
    bool m_settingsLoadPending = false;
    // The interface frame tests emitter occlusion every other frame.
    bool m_occlusionPhaseB = false;
    // Created at the end of StartUp, so it is still null when a start fails early; its users test
    // for that.
    CVolumeControl* m_masterVolumeControl = nullptr;

    uint32_t m_interfaceThreadId = 0;
    uint32_t m_updateThreadId = 0;
    IThread* m_thread = nullptr;
    IContextNotify* m_notify = nullptr;

    CPropertyManager* m_globalProperties = nullptr;
    // Cues wait here until UpdatePass processes them under the engine lock, which calls back into
    // HandleCue on this object. What is left at shutdown is dropped.
    CCueQueue m_cues{this};
    Script::IContext* m_script = nullptr;

    // The file name and the buffer outlive a shutdown, so a restart can load from them again.
    // LoadPendingSettings prefers the buffer when it is not empty.
    std::u16string m_settingsFile;
    std::vector<uint8_t> m_settingsBuffer;

    // The listener and its reference point, written on the interface thread.
    CCritSect m_listenerLock;
    Vec3 m_listenerPosition{0.0f, 0.0f, 0.0f};
    Vec3 m_listenerForward{0.0f, 1.0f, 0.0f};
    Vec3 m_listenerUp{0.0f, 0.0f, -1.0f};
    Vec3 m_reference{0.0f, 0.0f, 0.0f};
    CVelocityTracker m_referenceVelocity;
    // Found by the notify object in Update on the interface thread, then given to the emitters by
    // the next pass. Guarded by m_listenerLock like the reference point it belongs to.
    Token64 m_regionId = 0;

    uint32_t m_nextVoiceCheckMs = 0;
    // Moved on only by passes that were not woken early, as the start of the idle time MeasureBusy
    // works with.
    uint32_t m_lastPassEndMs = 0;

    // The spectrum the interface thread asked for: the update thread fills
    // a buffer of its own and hands the values over under the lock.
    CCritSect m_spectrumLock;
    std::vector<float> m_spectrum;
    std::vector<float> m_spectrumFill;

    CCritSect m_statsLock;
    float m_stats[AUDIO_STAT_COUNT] = {};

    // The update pass's locked section; the interface frame only tries it.
    CCritSect m_engineLock;
};

void CContext::AssertInterfaceThread() const {
    ASSERT(m_interfaceThreadId == ThreadGetCurrentId());
}

void CContext::AssertUpdateThread() const {
    ASSERT(m_updateThreadId == ThreadGetCurrentId());
}

// The flags are looked at before the clock, so one that is already set gives true even with ms at
// 0. The unsigned subtraction stays right when the millisecond counter wraps: from 0xFFFFFFF0 to
// 0x10 is 32 ms. Passing the same flag twice waits for that one alone.
bool CContext::WaitFor(const std::atomic<bool>& flag, const std::atomic<bool>& orFlag, uint32_t ms) {
    const uint32_t start = TimeGetMs();
    while (!flag && !orFlag) {
        if (TimeGetMs() - start >= ms)
            return false;
        ThreadSleep(1);
    }
    return true;
}

// Cues posted before the engine runs are dropped, not kept for later. The same holds for
// PostWaking.
void CContext::Post(int32_t kind, Token64 token, float value) {
    if (m_initialized)
        m_cues.Post(kind, token, value, 0.0f);
}

void CContext::PostWaking(int32_t kind, Token64 token, float value) {
    if (!m_initialized)
        return;
    // The cue must be in the queue before the wake, or the woken pass could run without finding
    // it.
    m_cues.Post(kind, token, value, 0.0f);
    RequestPass();
}

// --- start and stop -------------------------------------------------------

void CContext::Init(const char16_t* options, const char16_t* settingsFile, IContextNotify* notify) {
    ASSERT(m_initialized == false);
    // A start that failed leaves its thread object until shut down.
    if (m_thread)
        Shutdown();
    // Parsed first, because the choice of log sinks just below and the device start on the update
    // thread both depend on the flags.
    m_options = AudioParseOptions(options);
    const bool logFile = (m_options & AUDIO_OPTION_LOG) != 0;
    AudioLogInit(AUDIO_LOG_SINK_MEMORY | (logFile ? AUDIO_LOG_SINK_FILE : 0u));
    if (logFile)
        AudioLogSetLevel(1);
    LogPrint(AUDIO_LOG_INFO, u"Audio engine initializing...");
    m_notify = notify;
    // A null name leaves the stored file name and the pending flag as they were, which is what
    // lets the settings setters restart with null arguments. Longer names are cut at 260
    // characters.
    if (settingsFile) {
        m_settingsFile.assign(settingsFile, std::min<size_t>(std::char_traits<char16_t>::length(settingsFile), 260));
        m_settingsLoadPending = true;
    }
    m_globalProperties = CPropertyManager::Create();
    // All flags are reset before the thread exists. Resetting them after ThreadCreate could wipe
    // out what the new thread had already reported.
    m_wokenEarly = false;
    m_stopRequested = false;
    m_initFailed = false;
    m_shutdownComplete = false;
    m_interfaceThreadId = ThreadGetCurrentId();
    if (!ThreadCreate(UpdateThreadProc, this, u"Audio Update", &m_thread)) {
        // With no thread to report its end, shutdown is marked complete here.
        m_initFailed = true;
        m_shutdownComplete = true;
    } else if (!WaitFor(m_initialized, m_initFailed, s_startWaitMs) && !m_initFailed) {
        // A thread that never finishes its start is told to stop once it
        // does; the engine counts as failed.
        LogPrint(AUDIO_LOG_ERROR, u"Audio engine did not start within %u ms", unsigned(s_startWaitMs));
        m_stopRequested = true;
        m_initFailed = true;
    }
    // Both threads may set this flag, so the line is printed for a failed device, a missing thread
    // and a late start alike. Init returns nothing; callers learn the outcome from IsInitialized.
    if (m_initFailed)
        LogPrint(AUDIO_LOG_ERROR, u"Audio engine initialization failed!");
}

uint32_t CContext::UpdateThreadProc(IThreadContext* context, void* argument) {
    static_cast<CContext*>(argument)->RunUpdateThread(context);
    return 0;
}

void CContext::RunUpdateThread(IThreadContext* context) {
    if (StartUp()) {
        ThreadSleep(1);
        // The stop flag is tested on both sides of the wait. The first test skips the wait if a
        // stop came during the last pass, the second keeps a wake sent by Shutdown from starting
        // one more pass. A timeout and an ordinary wake both lead to a pass.
        while (!m_stopRequested && context->Wait(AUDIO_PASS_WAIT_MS) != THREAD_WAIT_STOP && !m_stopRequested) {
            UpdatePass();
            ThreadSleep(1);
        }
    }
    // Runs after a failed start too, so the teardown has to cope with parts that were never
    // created.
    ShutDownOnUpdateThread();
}

bool CContext::StartUp() {
    m_updateThreadId = ThreadGetCurrentId();
    AudioCacheReset();
    AudioDeviceSetUpdateActive(true);
    // Makes the check due at once, so the voice chat state is known before the first pass.
    m_nextVoiceCheckMs = TimeGetMs();
    CheckVoiceChat();
    IDevice* device = AudioDevice();
    if (!device->Init((m_options & AUDIO_OPTION_FORCE_STEREO) != 0, (m_options & AUDIO_OPTION_LARGE_BUFFER) != 0)) {
        LogPrint(AUDIO_LOG_ERROR, kAudioDeviceFailedText);
        // Said in the client's log as well: the audio log is kept only in
        // memory unless asked for, and without a sound card the client runs
        // on without sound.
        LogMsg(LOG_SEVERITY_ERROR, u"%s", kAudioDeviceFailedText);
        // Init is waiting for this or m_initialized, so setting it ends that wait without using up
        // the whole time limit.
        m_initFailed = true;
        AudioDeviceSetUpdateActive(false);
        return false;
    }
    m_speakerMode = device->GetSpeakerMode();
    AudioClockReset();
    VolumeGroupsCreateDefault();
    AudioEmittersStart();
    m_script = ScriptContextCreate();
    AudioScriptFunctionsRegister(m_script);
    AudioScriptsStart(m_script);
    // Gives the first pass a starting point for its idle time; with the old value a restart would
    // count the stopped period as idle.
    m_lastPassEndMs = TimeGetMs();
    LoadPendingSettings();
    m_masterVolumeControl = VolumeControlCreate(AUDIO_MASTER_VOLUME_GROUP);
    AudioEngineSetRunning(true);
    AudioDeviceSetUpdateActive(false);
    // Last: Init returns once this is seen, and its caller may at once use
    // what needs the engine running (a voice bank index, say).
    m_initialized = true;
    return true;
}

// Loads from the buffer if it holds anything, otherwise from the named file. The flag is cleared
// whether or not the load worked, so a bad source is not tried again until a setter or Init marks
// it pending.
void CContext::LoadPendingSettings() {
    if (!m_settingsLoadPending)
        return;
    if (!m_settingsBuffer.empty())
        SettingsLoadFromMemory(m_settingsBuffer.data(), uint32_t(m_settingsBuffer.size()), &s_settingsDevice);
    else if (!m_settingsFile.empty())
        SettingsLoadFromFile(m_settingsFile.c_str(), &s_settingsDevice);
    m_settingsLoadPending = false;
}

// Does nothing for an engine that was never started or is already shut down, so a second call is
// harmless. The teardown itself happens on the update thread; this side only asks for it, waits,
// and then releases what Init made.
void CContext::Shutdown() {
    if (!m_initialized && !m_initFailed)
        return;
    m_stopRequested = true;
    if (m_thread) {
        // The flag is set before the wake, so the thread finds it on leaving its wait and does not
        // sit out the rest of AUDIO_PASS_WAIT_MS.
        m_thread->Wake();
        if (WaitFor(m_shutdownComplete, m_shutdownComplete, s_stopWaitMs)) {
            m_thread->Stop();
        } else {
            LogPrint(AUDIO_LOG_ERROR, u"Audio engine did not shut down within %u ms", unsigned(s_stopWaitMs));
        }
        m_thread->Release();
        m_thread = nullptr;
    }
    // Released after the wait for the update thread, because scripts and sounds there can reach
    // these properties through AudioGetGlobalProperty.
    if (m_globalProperties) {
        m_globalProperties->Release();
        m_globalProperties = nullptr;
    }
    m_initFailed = false;
}

void CContext::ShutDownOnUpdateThread() {
    {
        // Keeps the interface frame out: its TryEnter fails while the emitters and scripts are
        // being taken down.
        CCritSectScope scope(m_engineLock);
        AudioDeviceSetUpdateActive(true);
        AudioScriptsShutdown();
        // Released after the scripts were shut down, since they were started with this context.
        // Null when the start failed before creating it.
        if (m_script) {
            m_script->Release();
            m_script = nullptr;
        }
        AudioEmittersReleaseAll();
        m_cues.Empty();
        MixerFreeContextTrackers();
        MusicFreeContextTrackers();
        AudioCacheEmpty();
        SettingsUnload();
        // After the music stack's shutdown: no playlist plays their entries.
        ExternalPlaylistsReleaseAll();
        // A device whose start failed may still hold its no-sound system.
        AudioDevice()->Release();
        if (m_masterVolumeControl) {
            m_masterVolumeControl->Release();
            m_masterVolumeControl = nullptr;
        }
        VolumeGroupsFree();
        AudioBankCloseIndexes();
        LogPrint(AUDIO_LOG_INFO, u"Audio engine shut down");
        // Comes after the last message, so that the line above still reaches the log.
        AudioLogShutdown();
        m_initialized = false;
        AudioEngineSetRunning(false);
        m_settingsLoadPending = false;
        AudioDeviceSetUpdateActive(false);
    }
    // Set last and outside the lock. Once Shutdown sees it, it goes on to stop the thread and
    // release shared objects, so nothing may follow that touches this context.
    m_shutdownComplete = true;
}

// A running engine is stopped before the buffer changes, because the update thread reads it when
// loading. The pending flag must be raised after Shutdown, whose teardown clears it. On a stopped
// engine the data just waits for the next Init.
void CContext::SetSettingsBuffer(const void* data, uint32_t bytes) {
    const bool running = m_initialized;
    if (running)
        Shutdown();
    const auto* first = static_cast<const uint8_t*>(data);
    m_settingsBuffer.assign(first, first + bytes);
    m_settingsLoadPending = true;
    if (running)
        Init(nullptr, nullptr, nullptr);
}

// Follows the same order as SetSettingsBuffer, for the same reasons. A null name is stored as an
// empty one, which LoadPendingSettings does not try to open.
void CContext::SetSettingsFile(const char16_t* fileName) {
    const bool running = m_initialized;
    if (running)
        Shutdown();
    m_settingsFile = fileName ? fileName : u"";
    m_settingsLoadPending = true;
    if (running)
        Init(nullptr, nullptr, nullptr);
}

// --- the update pass --------------------------------------------------------

void CContext::UpdatePass() {
    AudioDeviceSetUpdateActive(true);
    const uint32_t startMs = TimeGetMs();
    const uint32_t idleMs = startMs - m_lastPassEndMs;
    CheckVoiceChat();
    AudioClockAdvance();
    SetMasterVolume();
    VolumeGroupsUpdate();
    SettingsUpdate();
    UpdateMusic();
    AudioBankUpdate();
    {
        // Needs this pass's clock time and distance factor, so it comes after the clock and
        // settings updates. SetDeviceListener reads the resulting velocity further down.
        CCritSectScope scope(m_listenerLock);
        m_referenceVelocity.SetPosition(m_reference);
        m_referenceVelocity.Update(AudioClockGetTotalTime(), SettingsGetDistanceFactor());
    }
    {
        // Covers just the part that shares emitters and scripts with Update. Music, banks and
        // device reads stay outside, which keeps the time short in which an interface frame has to
        // give up.
        CCritSectScope scope(m_engineLock);
        m_cues.Process();
        UpdateEmitters();
        UpdateScripts();
    }
    SetDeviceListener();
    AudioLogFrameHeader(AudioClockGetTotalTime());
    ReadDeviceState();
    // Measured before the device's own update, so the time that call takes falls into the next
    // pass's idle share.
    MeasureBusy(startMs, idleMs);
    AudioDevice()->Update();
    AudioDeviceSetUpdateActive(false);
}

// Copies the stack's answers into atomics, so the interface thread can ask about music without
// touching the stack. The answers are as old as the last pass.
void CContext::UpdateMusic() {
    CMusicStack& stack = CMusicStack::Get();
    stack.Update();
    m_musicPlaying = stack.IsMusicPlaying();
    m_musicActive = stack.IsMusicActive();
    m_currentMusic = stack.GetCurrentMusicName();
}

void CContext::UpdateScripts() {
    uint32_t scripts = 0, subScripts = 0;
    AudioScriptsUpdate(&scripts, &subScripts);
    CCritSectScope scope(m_statsLock);
    m_stats[AUDIO_STAT_SCRIPTS] = float(scripts);
    m_stats[AUDIO_STAT_SUB_SCRIPTS] = float(subScripts);
}

void CContext::CheckVoiceChat() {
    const uint32_t now = TimeGetMs();
    // The difference is read as signed so that the check survives the counter wrapping: with the
    // next check at 5 and now at 0xFFFFFFFE it is -7, still not due. Checks are at least
    // AUDIO_VOICE_CHAT_CHECK_MS apart.
    if (int32_t(now - m_nextVoiceCheckMs) < 0)
        return;
    m_voiceChatRunning = AudioVoiceChatRunning(s_procRoot.c_str());
    m_nextVoiceCheckMs = now + AUDIO_VOICE_CHAT_CHECK_MS;
}

// The master volume control sets the default volume group's level, a
// factor of every category's volume.
void CContext::SetMasterVolume() {
    // Mute wins over voice chat. With a voice chat volume of 0.3, the result is 0 when muted, 0.3
    // while voice chat runs and 1 otherwise.
    const float volume = m_muteAll ? 0.0f : m_voiceChatRunning ? float(m_voiceChatVolume) : 1.0f;
    m_masterVolume = volume;
    if (m_masterVolumeControl)
        m_masterVolumeControl->SetValue(volume, 0.0f);
}

// Under the engine lock.
void CContext::UpdateEmitters() {
    {
        // The listener lock is let go before the emitters update, so SetListener on the other
        // thread never waits for that work.
        CCritSectScope scope(m_listenerLock);
        AudioEmittersSetListener(m_reference, m_regionId);
    }
    AudioEmittersUpdate();
    CCritSectScope scope(m_statsLock);
    m_stats[AUDIO_STAT_EMITTERS] = float(AudioEmittersLiveCount());
}

void CContext::SetDeviceListener() {
    Vec3 position, forward, up, velocity;
    {
        CCritSectScope scope(m_listenerLock);
        position = m_listenerPosition;
        forward = m_listenerForward;
        up = m_listenerUp;
        velocity = m_referenceVelocity.GetVelocity();
    }
    // Position and velocity are scaled into the device's distance units; forward and up are
    // directions and stay as they are. With a factor of 0.5, a position of (10, 0, 4) is passed as
    // (5, 0, 2).
    const float factor = SettingsGetDistanceFactor();
    AudioDevice()->SetListener(position * factor, velocity * factor, forward, up);
}

void CContext::ReadDeviceState() {
    IDevice* device = AudioDevice();
    float left = 0.0f, right = 0.0f;
    if (device->GetWaveData(&left, 1, 0))
        m_outputLevel[0] = left;
    if (device->GetWaveData(&right, 1, 1))
        m_outputLevel[1] = right;
    float dsp = 0.0f, stream = 0.0f, update = 0.0f;
    device->GetCpuUsage(&dsp, &stream, &update);
    const uint64_t deviceBytes = device->GetKitMemory();
    const float deviceMib = float(deviceBytes) / (1024.0f * 1024.0f);
    const int64_t objectBytes = AudioObjectBytesGet();
    // An object count below zero is taken as 0, since casting it to unsigned would give a huge
    // size. The extra bytes are set before the cache update so that it works with this pass's
    // figure.
    AudioCacheSetExtraBytes(deviceBytes + uint64_t(std::max<int64_t>(objectBytes, 0)));
    AudioCacheUpdate();
    const SAudioCacheStats cache = AudioCacheGetStats();
    {
        CCritSectScope scope(m_spectrumLock);
        // Only the size is taken under the lock. The device then fills the private buffer
        // unlocked, so a slow read does not hold up GetSpectrum.
        m_spectrumFill.resize(m_spectrum.size());
    }
    if (!m_spectrumFill.empty()) {
        device->GetSpectrum(m_spectrumFill.data(), int32_t(m_spectrumFill.size()));
        CCritSectScope scope(m_spectrumLock);
        // The interface thread may have asked for more values during the read. If 64 were filled
        // but 256 are now wanted, this result is dropped and the next pass fills 256.
        if (m_spectrum.size() == m_spectrumFill.size())
            m_spectrum = m_spectrumFill;
    }
    const int32_t channels = device->GetChannelsPlaying();
    CCritSectScope scope(m_statsLock);
    m_stats[AUDIO_STAT_DSP_LOAD] = dsp;
    m_stats[AUDIO_STAT_STREAM_LOAD] = stream;
    m_stats[AUDIO_STAT_UPDATE_LOAD] = update;
    m_stats[AUDIO_STAT_CHANNELS] = float(channels);
    m_stats[AUDIO_STAT_DEVICE_MIB] = deviceMib;
    m_stats[AUDIO_STAT_OBJECT_MIB] = float(objectBytes) / (1024.0f * 1024.0f);
    m_stats[AUDIO_STAT_CACHE_TOUCHED_MIB] = cache.usedMib;
    m_stats[AUDIO_STAT_CACHE_MIB] = cache.cachedMib;
    m_stats[AUDIO_STAT_CACHE_MISSES] = cache.misses;
    m_stats[AUDIO_STAT_CACHE_AGE] = cache.evictionAge;
    // Uses two entries written just above, so it must stay below them. The touched cache figure is
    // left out of the sum, which takes device, object and whole cache memory.
    m_stats[AUDIO_STAT_TOTAL_MIB] = deviceMib + m_stats[AUDIO_STAT_OBJECT_MIB] + m_stats[AUDIO_STAT_CACHE_MIB];
}

void CContext::MeasureBusy(uint32_t startMs, uint32_t idleMs) {
    const uint32_t endMs = TimeGetMs();
    CCritSectScope scope(m_statsLock);
    // A requested pass would distort the figure, so the old value stays. For a timed pass, 18 ms
    // idle and 2 ms of work give 2 / 20 * 100 = 10 percent; a total of 0 ms gives 0 instead of a
    // division by zero.
    if (!m_wokenEarly) {
        const uint32_t workMs = endMs - startMs;
        const uint32_t totalMs = idleMs + workMs;
        m_stats[AUDIO_STAT_BUSY] = totalMs ? float(workMs) / float(totalMs) * 100.0f : 0.0f;
        m_lastPassEndMs = endMs;
    }
    m_wokenEarly = false;
    m_stats[AUDIO_STAT_TOTAL_LOAD] = m_stats[AUDIO_STAT_DSP_LOAD] + m_stats[AUDIO_STAT_STREAM_LOAD] +
                                     m_stats[AUDIO_STAT_UPDATE_LOAD] + m_stats[AUDIO_STAT_BUSY];
}

// Called from m_cues.Process within a pass, so the engine lock is held and everything below runs
// on the update thread. Kinds that match no branch are ignored, and the cue's value is not used.
void CContext::HandleCue(int32_t kind, Token64 token, float) {
    AssertUpdateThread();
    if (kind == CONTEXT_CUE_FLUSH_CACHE) {
        AudioCacheFlush();
    } else if (kind == CONTEXT_CUE_STOP_SCRIPTS) {
        AudioScriptsStopAll();
    } else if (kind == CONTEXT_CUE_SET_SNAPSHOT) {
        MixerSetContextSnapshot(token);
    } else if (kind == CONTEXT_CUE_RELEASE_SNAPSHOT) {
        // Play cues carry their priority in the kind itself, as PlayMusic adds it to
        // CONTEXT_CUE_PLAY_MUSIC. The values from there up to MUSIC_PRIORITY_COUNT must therefore
        // stay free of other cues.
        MixerReleaseContextSnapshots(token);
    } else if (kind >= CONTEXT_CUE_PLAY_MUSIC && kind < CONTEXT_CUE_PLAY_MUSIC + int32_t(MUSIC_PRIORITY_COUNT)) {
        const CLogTokenText name(token);
        LogPrint(AUDIO_LOG_INFO, u"CContext::PlayMusicInternal (name = %s, priority = %s)", name.Str(),
                 s_musicPriorityNames[kind - CONTEXT_CUE_PLAY_MUSIC]);
        MusicPlayContext(token, kind - CONTEXT_CUE_PLAY_MUSIC);
    } else if (kind == CONTEXT_CUE_STOP_MUSIC) {
        const CLogTokenText name(token);
        LogPrint(AUDIO_LOG_INFO, u"CContext::StopMusicInternal (name = %s)", name.Str());
        MusicStopContext(token);
    } else if (kind == CONTEXT_CUE_SKIP_MUSIC) {
        CMusicStack::Get().Skip();
    } else if (kind == CONTEXT_CUE_LOAD_PLAYLISTS) {
        ExternalPlaylistsLoad();
    }
}

// --- the interface thread ---------------------------------------------------

void CContext::CreateExternalPlaylist(const char16_t* fileName, Token64 token) {
    if (!m_initialized)
        return;
    bool created;
    {
        // Entered, not tried, so this call can wait for the locked part of a running pass. Only
        // the creation happens here; loading is left to the update thread through the cue.
        CCritSectScope scope(m_engineLock);
        created = ExternalPlaylistCreate(fileName, token);
    }
    if (created)
        PostWaking(CONTEXT_CUE_LOAD_PLAYLISTS, 0, 0.0f);
}

void CContext::PlayMusic(Token64 playlist, int32_t priority) {
    // The priority becomes part of the cue kind, so a value out of range would turn into some
    // other cue. It is replaced by normal and the music still plays.
    if (priority < 0 || priority >= MUSIC_PRIORITY_COUNT) {
        LogPrint(AUDIO_LOG_WARNING, u"Invalid music priority, setting to normal");
        priority = MUSIC_PRIORITY_NORMAL;
    }
    PostWaking(CONTEXT_CUE_PLAY_MUSIC + priority, playlist, 0.0f);
}

// The interface thread's frame. Returns 1 when it did its work and 0 when the engine is not
// running or the update thread holds the engine lock. A skipped frame is not made up for; the next
// call simply tries again.
uint32_t CContext::Update() {
    if (!m_initialized)
        return 0;
    AssertInterfaceThread();
    if (!m_engineLock.TryEnter())
        return 0;
    if (m_notify && !m_shutdownComplete) {
        Vec3 reference;
        {
            CCritSectScope scope(m_listenerLock);
            // Copied out so that the notify object's ray tests and region lookup run without the
            // listener lock.
            reference = m_reference;
        }
        TestOcclusionPhase(reference);
        const Token64 region = m_notify->GetRegionId(reference);
        CCritSectScope scope(m_listenerLock);
        m_regionId = region;
    }
    AudioEmittersPlace();
    m_engineLock.Leave();
    return 1;
}

// Phase A tests one waiting emitter sub-mix, phase B the reverb zones'
// oldest ray query; both results go into the reverb's result queue.
void CContext::TestOcclusionPhase(const Vec3& reference) {
    if (!m_occlusionPhaseB) {
        SOcclusionResult answer;
        // Only a test that was really made gives an answer to push; with no emitter waiting the
        // queue is left alone.
        if (AudioEmittersTestOcclusion(m_notify, reference, &answer))
            ReverbPushResult({answer.occluded, answer.materialFlags, answer.obstruction, answer.from, answer.to,
                              answer.hit, answer.regionId});
    } else {
        ReverbTestQuery(m_notify);
    }
    // Flips on each call, even when nothing was waiting, so neither kind of test can keep the
    // other from its turn.
    m_occlusionPhaseB = !m_occlusionPhaseB;
}

// All three vectors change under one lock, so a pass never combines a new position with an old
// direction. The device hears of them at the next pass.
void CContext::SetListener(const Vec3& position, const Vec3& forward, const Vec3& up) {
    CCritSectScope scope(m_listenerLock);
    m_listenerPosition = position;
    m_listenerForward = forward;
    m_listenerUp = up;
}

void CContext::SetListenerReference(const Vec3& position) {
    CCritSectScope scope(m_listenerLock);
    m_reference = position;
}

float CContext::GetOutputLevel(int32_t channel) {
    if (channel == 0 || channel == 1)
        return m_outputLevel[channel];
    // Any other channel number gives the mean of both sides: levels of 0.2 and 0.6 return 0.4.
    return (m_outputLevel[0] + m_outputLevel[1]) * 0.5f;
}

void CContext::GetSpectrum(float* values, uint32_t count) {
    CCritSectScope scope(m_spectrumLock);
    // Asking is also how the size is requested: a larger count resets the buffer to zeros, so the
    // caller gets silence until a pass has filled it. The buffer never shrinks here, and a smaller
    // count gets the first values of the larger spectrum.
    if (m_spectrum.size() < count)
        m_spectrum.assign(count, 0.0f);
    std::copy_n(m_spectrum.begin(), count, values);
}

void CContext::GetStats(float stats[AUDIO_STAT_COUNT]) {
    CCritSectScope scope(m_statsLock);
    std::copy_n(m_stats, AUDIO_STAT_COUNT, stats);
}

void CContext::GetLogText(std::u16string& text) {
    // The log writes into an arena array, whose text is then copied by length into the caller's
    // string.
    TFArray<char16_t, CArenaAllocator> buffer;
    AudioLogGetText(buffer);
    text.assign(buffer.Ptr(), buffer.Count());
}

// --- properties ---------------------------------------------------------------

void CContext::CopyPropertyToScript(Token64 name, IScript* script) {
    // Relies on each IScript given here being a CScript; the cast does not check it. A null script
    // makes the call do nothing.
    CPropertyManager* target = script ? static_cast<CScript*>(script)->GetPropertyManager() : nullptr;
    if (m_initialized && m_globalProperties && target)
        m_globalProperties->Copy(name, target);
}

// Clears the output as well when the engine is not running, so a caller that ignores the result
// still reads a defined value. GetPropertyFloat does the same.
bool CContext::GetPropertyToken(Token64 name, Token64* value) {
    if (!m_initialized || !m_globalProperties) {
        *value = 0;
        return false;
    }
    return m_globalProperties->GetToken(name, value);
}

bool CContext::GetPropertyFloat(Token64 name, float* value) {
    if (!m_initialized || !m_globalProperties) {
        *value = 0.0f;
        return false;
    }
    return m_globalProperties->GetFloat(name, value);
}

void CContext::SetPropertyToken(Token64 name, Token64 value) {
    if (m_initialized && m_globalProperties)
        m_globalProperties->SetToken(name, value);
}

void CContext::SetPropertyFloat(Token64 name, float value) {
    if (m_initialized && m_globalProperties)
        m_globalProperties->SetFloat(name, value);
}

int32_t CContext::GetPropertyCount() {
    return m_initialized && m_globalProperties ? m_globalProperties->Count() : 0;
}

Token64 CContext::GetPropertyName(int32_t index) {
    return m_initialized && m_globalProperties ? m_globalProperties->Name(index) : 0;
}

// --- sounds and meta sounds ------------------------------------------------------

void CContext::RequestPass() {
    m_wokenEarly = true;
    if (m_thread)
        m_thread->Wake();
}

void CContext::GetListener(Vec3* position, Vec3* forward) {
    CCritSectScope scope(m_listenerLock);
    *position = m_listenerPosition;
    *forward = m_listenerForward;
}

Vec3 CContext::GetListenerReference() {
    CCritSectScope scope(m_listenerLock);
    return m_reference;
}

// --- cues from byte code --------------------------------------------------------------

void CContext::PostEngineCue(int32_t kind, Token64 token, float delaySeconds) {
    if (!m_initialized)
        return;
    m_cues.Post(kind, token, 0.0f, delaySeconds);
    // Only a cue with no delay is worth an extra pass. A delayed one stays in the queue for the
    // regular passes.
    if (delaySeconds == 0.0f)
        RequestPass();
}

// Defined after the path string and settings device above, so it is built after them and destroyed
// before them.
CContext s_context;

}  // namespace

// From here on, free functions give the other audio code access to the context, whose class is
// visible in this namespace block only.
Token64 AudioGetSolo() {
    return s_context.GetSolo();
}

void AudioRequestPass() {
    s_context.RequestPass();
}

void AudioGetListener(Vec3* position, Vec3* forward) {
    s_context.GetListener(position, forward);
}

Vec3 AudioGetListenerReference() {
    return s_context.GetListenerReference();
}

CPropertyEntry* AudioGetGlobalProperty(Token64 name) {
    return s_context.GetGlobalProperty(name);
}

void AudioPostEngineCue(int32_t kind, Token64 token, float delaySeconds) {
    s_context.PostEngineCue(kind, token, delaySeconds);
}

// Null means no options. The order and spacing of names do not matter and unknown text is ignored,
// so u"LOG,nodsp" gives the log and no-DSP flags.
uint32_t AudioParseOptions(const char16_t* options) {
    if (!options)
        return 0;
    const std::u16string_view text(options);
    uint32_t flags = 0;
    if (AuOptionsContain(text, u"forcestereo"))
        flags |= AUDIO_OPTION_FORCE_STEREO;
    if (AuOptionsContain(text, u"largebuffer"))
        flags |= AUDIO_OPTION_LARGE_BUFFER;
    if (AuOptionsContain(text, u"log"))
        flags |= AUDIO_OPTION_LOG;
    if (AuOptionsContain(text, u"nodsp"))
        flags |= AUDIO_OPTION_NO_DSP;
    return flags;
}

// Null restores the default. The string has no lock and the update thread reads it, so change it
// while the engine is stopped.
void AudioSetProcRoot(const char* procRoot) {
    s_procRoot = procRoot ? procRoot : "/proc";
}

// Used by the next Init and Shutdown; a wait already under way may have read the old limit.
void AudioSetThreadWaits(uint32_t startMs, uint32_t stopMs) {
    s_startWaitMs = startMs;
    s_stopWaitMs = stopMs;
}

uint32_t AudioGetOptions() {
    return s_context.GetOptions();
}

float AudioGetMasterVolume() {
    return s_context.GetMasterVolume();
}

}  // namespace Audio

// The context is static: callers must not delete it, and the pointer is the same before Init and
// after Shutdown.
Audio::IContext* AudioContext() {
    return &Audio::s_context;
}
