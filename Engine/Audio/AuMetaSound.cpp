/*
 * Plays the files, voice or stream of one metasound entry on behalf of a script. An Init call
 * binds the instance to its data and script; Play, Stop and the pause calls then mostly set flags
 * and the one shared fade, and Update carries them out pass by pass. A start runs from Start
 * through the optional initial delay to StartInstance and Spawn, which creates the sounds. The
 * list m_sounds holds a reference to each sound until UpdateSounds finds it finished. The data and
 * the script are kept as plain pointers, so both must outlive their use here.
 */
#include "Engine/Audio/AuMetaSound.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Immortal.h"
#include "Engine/Audio/AuExternalPlaylist.h"
#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuPool.h"
#include "Engine/Audio/AuScriptFormat.h"
#include "Engine/Audio/AuSoundServices.h"
#include "Engine/Audio/AuSoundValues.h"

#include <algorithm>
#include <cmath>

namespace Audio {

namespace {

TAudioPool<CMetaSound>& AudioMetaSoundPool() {
    static TImmortal<TAudioPool<CMetaSound>> s_pool(AUDIO_STRIPE_SCRIPT);
    return s_pool.Get();
}

// The result is dereferenced unchecked, so the services must be in place before an instance is
// bound or updated.
ISoundServices& MetaSoundServices() {
    return *AudioSoundServices();
}

// The comparison is exact, so it depends on the fade landing on the target value itself and not
// merely close to it.
bool FadeReachedTarget(const CLinearFade& fade) {
    return fade.GetCurrent() == fade.GetTarget();
}

}  // namespace

CMetaSound* CMetaSound::Create() {
    return AudioMetaSoundPool().New();
}

CMetaSound::CMetaSound() = default;

CMetaSound::~CMetaSound() = default;

void CMetaSound::Release() {
    ASSERTMSG(m_refCount, "m_refCount.count");
    // The zero test comes first so that a surplus release cannot wrap the count round. After the
    // last one the object is back in the pool and must not be touched.
    if (!m_refCount || --m_refCount)
        return;
    ReleaseSounds();
    AudioMetaSoundPool().Delete(this);
}

void CMetaSound::ReleaseSounds() {
    while (CSound* sound = m_sounds.Head()) {
        // Unlinked first, because the release may destroy the sound together with its link.
        sound->m_metaSoundLink.Unlink();
        sound->Release();
    }
}

// --- Init ---------------------------------------------------------------------

bool CMetaSound::Bind(const MetaSoundData* data, IMetaSoundOwner* script) {
    // A failed bind leaves the members as they were, and Play on an instance without data then
    // only logs an error.
    if (!data || !script) {
        LogPrint(AUDIO_LOG_ERROR, u"Could not create metasound - invalid data");
        return false;
    }
    m_data = data;
    m_script = script;
    m_entries = data->fileName.Data();
    m_entryCount = data->fileName.Count();
    m_externalFiles = false;
    // The script's override wins over the data's category. A category that is not found is logged
    // but does not fail the bind, and the token is kept for the solo test.
    const Token64 categoryOverride = script->GetCategoryOverride();
    m_categoryToken = categoryOverride ? categoryOverride : Token64(data->category);
    m_category = MetaSoundServices().FindCategory(m_categoryToken);
    if (!m_category)
        LogPrint(AUDIO_LOG_ERROR, u"Category %s not found!", CLogTokenText(m_categoryToken).Str());
    MetaSoundServices().RequestPass();
    return true;
}

// The files are those of the loaded external playlist that playlistId
// names (the user's own files, streamed from disk), else the data's own.
void CMetaSound::Init(const MetaSoundData* data, IMetaSoundOwner* script) {
    // A stream has no file entries, so the iterator needs no setup; Spawn starts it with a null
    // entry.
    if (!Bind(data, script) || data->playbackMode == PLAYBACK_MODE_DSP_STREAM)
        return;
    if (const CExternalPlaylist* external = ExternalPlaylistFindLoaded(data->playlistId)) {
        m_entries = external->GetEntries();
        m_entryCount = external->GetEntryCount();
        m_externalFiles = true;
    }
    TFArray<FileEntryValues> values;
    for (uint32_t i = 0; i < m_entryCount; ++i) {
        FileEntryValues value;
        value.condition = m_entries[i].condition;
        value.weight = m_entries[i].weight;
        values.Push(value);
    }
    // The iterator copies the values, so the local array may go, but its indices refer to
    // m_entries, which must keep the same order and count.
    m_files.Setup(values.Ptr(), values.Count(), data->fileIterateMode, nullptr);
}

// With a voice bank set, Play does not ask for file entries and Spawn passes none, unless the
// script is note-driven.
void CMetaSound::InitVoice(const MetaSoundData* data, CBankHeaderData* voiceBank, int32_t voiceId,
                           IMetaSoundOwner* script) {
    if (!Bind(data, script))
        return;
    m_voiceBank = voiceBank;
    m_voiceId = voiceId;
}

void CMetaSound::InitNote(const MetaSoundData* data, uint32_t fileIndex, uint8_t note, float velocity,
                          IMetaSoundOwner* script) {
    if (!Bind(data, script))
        return;
    const bool inRange = fileIndex < data->fileName.Count();
    ASSERTMSG(inRange, "m_fileNameIndex < m_data->fileNameCount");
    const FileNameData* entry = inRange ? data->fileName.Data() + fileIndex : nullptr;
    ASSERTMSG(entry, "fileNameData");
    if (!entry)
        return;
    m_fileNameIndex = int32_t(fileIndex);
    m_note = note;
    m_volume = velocity;
    // Converted to int to keep the sign of the distance: note 57 over a base of 60 gives -3, note
    // 72 gives 12.
    m_pitchRatio = AudioSemitonesToRatio(float(int(note) - int(entry->noteBase)));
}

// SpawnSound hands these values to the sounds it creates from now on.
void CMetaSound::SetPlayParameters(float volume, float pitchRatio, float lowPass) {
    m_volume = volume;
    m_pitchRatio = pitchRatio;
    m_lowPass = lowPass;
}

// The fade scales the script's volume, so a fade at 0.5 and a script at 0.8 give 0.4. m_volume is
// not part of it; it travels in the play parameters.
float CMetaSound::GetVolume(bool leaveOutOwnerVolume) const {
    const float scriptVolume = m_script ? m_script->GetEffectiveVolume(leaveOutOwnerVolume) : 1.0f;
    return m_fade.GetCurrent() * scriptVolume;
}

// --- the operations of the script ---------------------------------------------

void CMetaSound::Play() {
    if (!m_data) {
        m_playing = m_paused = false;
        LogPrint(AUDIO_LOG_ERROR, u"No valid data.");
        return;
    }
    const CLogTokenText name(m_data->name);
    if (!m_voiceBank && m_data->playbackMode != PLAYBACK_MODE_DSP_STREAM && !m_entryCount) {
        m_playing = m_paused = false;
        char16_t shortName[META_SOUND_ERROR_NAME_CHARS + 1] = {};
        // Copies a fixed number of units from a token text of AUDIO_LOG_TOKEN_CHARS, so
        // META_SOUND_ERROR_NAME_CHARS must not exceed that size. The extra zeroed unit ends the
        // shortened name.
        std::copy_n(name.Str(), META_SOUND_ERROR_NAME_CHARS, shortName);
        LogPrint(AUDIO_LOG_ERROR, u"Error playing MetaSound %s: No files to play.", shortName);
        return;
    }
    // This also holds while a stop is fading out, as m_playing stays set until StopSounds.
    if (m_playing)
        return;
    MetaSoundServices().RequestPass();
    // The sounds start in the next Update; m_playing is set now so that IsFinished does not report
    // an end before then.
    m_startRequested = m_playing = true;
    if (IMetaSoundOwner* parent = m_script->GetParentOwner())
        LogPrint(AUDIO_LOG_INFO, u"Script %s's subscript is playing a metasound",
                 CFileDisplayName(parent->GetLogName()).Str());
    LogPrint(AUDIO_LOG_INFO, u"Script %s playing metasound '%s'", CFileDisplayName(m_script->GetLogName()).Str(),
             name.Str());
}

void CMetaSound::Stop() {
    // Cancels a start that Update has not taken up yet.
    m_startRequested = false;
    if (!m_playing)
        return;
    const float fadeOutTime = m_data->fadeOutTime;
    // A paused instance gets no updates, so a fade would never move; it is marked as stopped at
    // once. Otherwise the next Update finds the fade at its target and calls StopSounds.
    if (fadeOutTime == 0.0f || m_paused) {
        m_playing = false;
        m_fade.Set(0.0f, 0.0f);
        return;
    }
    if (m_fadingOut)
        return;
    m_fade.Set(0.0f, fadeOutTime);
    m_fadingOut = true;
}

// The sounds stay in the list while they fade; UpdateSounds takes them out once they are finished.
void CMetaSound::StopSounds() {
    for (CSound* sound = m_sounds.Head(); sound; sound = m_sounds.Next(sound))
        sound->StopWithFade();
    m_fadingOut = false;
    m_playing = false;
}

void CMetaSound::Pause() {
    m_pausing = false;
    m_paused = true;
    for (CSound* sound = m_sounds.Head(); sound; sound = m_sounds.Next(sound))
        sound->Pause();
}

// Without a sound yet (not started, or between repeats) there is nothing
// to fade: the instance pauses at once and holds its start.
void CMetaSound::PauseWithFade(bool withFade) {
    if (m_paused)
        return;
    const float fadeOutTime = m_data ? float(m_data->fadeOutTime) : 0.0f;
    if (!withFade || fadeOutTime == 0.0f || m_sounds.IsEmpty()) {
        Pause();
        return;
    }
    // A stop already fading goes on and is not turned into a pause.
    if (m_fadingOut || m_pausing)
        return;
    m_fade.Set(0.0f, fadeOutTime);
    m_pausing = true;
}

// A resume also ends a pausing fade that has not paused yet, which would
// otherwise pause the instance once the fade back in reaches its target.
void CMetaSound::Resume(bool withFade) {
    // Neither paused nor about to be, the call acts as Play, which does nothing to an instance
    // already playing.
    if (!m_paused && !m_pausing) {
        Play();
        return;
    }
    m_paused = false;
    m_pausing = false;
    for (CSound* sound = m_sounds.Head(); sound; sound = m_sounds.Next(sound))
        sound->Resume();
    // The way back up takes the fade-out time, the same time PauseWithFade uses on the way down.
    m_fade.Set(1.0f, withFade && m_data ? float(m_data->fadeOutTime) : 0.0f);
}

bool CMetaSound::IsFinished() const {
    // A second reference keeps the instance unfinished even when it is silent.
    if (m_refCount > 1 || m_playing)
        return false;
    for (const CSound* sound = m_sounds.Head(); sound; sound = m_sounds.Next(sound)) {
        if (!sound->IsFinished())
            return false;
    }
    return true;
}

bool CMetaSound::IsAudible() const {
    for (const CSound* sound = m_sounds.Head(); sound; sound = m_sounds.Next(sound)) {
        if (sound->IsAudible())
            return true;
    }
    return false;
}

// --- Update ---------------------------------------------------------------------

bool CMetaSound::IsSoloMuted() const {
    // Token 0 means no solo. The test uses the token rather than m_category, so it also works for
    // a category that was not found.
    const Token64 solo = MetaSoundServices().GetSolo();
    return solo && solo != m_categoryToken;
}

void CMetaSound::Update() {
    // While paused, the delay, the play length, the repeats and the fade all stand still.
    if (!m_data || m_paused)
        return;
    if (IsSoloMuted() && !m_fadingOut)
        StopSounds();
    if (m_startRequested)
        Start();
    if (m_fadingOut || !m_playing) {
        if (FadeReachedTarget(m_fade))
            StopSounds();
    } else if (m_pausing && FadeReachedTarget(m_fade)) {
        Pause();
    }
    // The delay does not run down during a fade-out or a pausing fade. Until it expires the pass
    // ends here, so no repeat or end check can act on an instance without its first sound.
    if (m_initialDelayPending && !m_fadingOut && !m_pausing) {
        m_initialDelayTimer.Advance();
        if (!m_initialDelayTimer.IsExpired())
            return;
        m_initialDelayPending = false;
        StartInstance();
    }
    // The order matters: the fade moves before the sounds are updated, sounds spawned by a repeat
    // are updated in the same pass, and the channel limit and the end check see a list already rid
    // of finished sounds.
    m_playLengthTimer.Advance();
    m_fade.Advance();
    UpdateRepeats();
    UpdateSounds();
    LimitChannels();
    if (!m_playing || m_fadingOut)
        return;
    CheckEnd();
}

void CMetaSound::Start() {
    m_fadingOut = false;
    if (RangeIsSet(m_data->initialDelay)) {
        m_initialDelayPending = true;
        m_initialDelayTimer.Start(AudioRandomRangeData(m_data->initialDelay));
    } else {
        StartInstance();
    }
    m_startRequested = false;
}

// The play length (less the fade-out), the fade in from 0 and the first sound.
void CMetaSound::StartInstance() {
    // The fade-out is taken off because CheckEnd only begins it at expiry: a play length of 10
    // with a fade-out of 2 runs 8 at full course and 2 fading. Without a play length the stopped
    // timer must not count as expired, or CheckEnd would end the instance at once.
    if (RangeIsSet(m_data->playLength))
        m_playLengthTimer.Start(AudioRandomRangeData(m_data->playLength) - m_data->fadeOutTime);
    else
        m_playLengthTimer.Stop();
    m_fade.Set(0.0f, 0.0f);
    m_fade.Set(1.0f, m_data->fadeInTime);
    Spawn();
}

bool CMetaSound::RepeatsRemain() const {
    const uint32_t flags = m_data->flags;
    // m_count includes the first spawn, so a limit of 3 means three spawns in all, not three after
    // the first.
    return (flags & META_SOUND_FLAG_REPEAT_UNLIMITED) || m_count < m_repeatLimit;
}

void CMetaSound::UpdateRepeats() {
    const uint32_t flags = m_data->flags;
    if (!(flags & META_SOUND_FLAG_REPEAT) || m_fadingOut || m_pausing)
        return;
    // Here repeats follow a clock and may overlap sounds still playing; Spawn restarts the timer
    // for the next one.
    if (m_data->repeatTimeFrom == 0) {
        if (m_repeatTimer.IsExpired() && RepeatsRemain())
            Spawn();
        m_repeatTimer.Advance();
        return;
    }
    // Otherwise the repeat time is a gap: it starts to run only when the last sound has left the
    // list. Spawn stops the timer, so the next gap draws a new length.
    if (!m_sounds.IsEmpty())
        return;
    if (!m_repeatTimer.IsRunning())
        m_repeatTimer.Start(AudioRandomRangeData(m_data->repeatTime));
    m_repeatTimer.Advance();
    if (m_repeatTimer.IsExpired() && RepeatsRemain())
        Spawn();
}

void CMetaSound::Spawn() {
    // Counted before the early returns below, so a spawn that is muted or out of range still uses
    // up a repeat.
    ++m_count;
    const uint32_t flags = m_data->flags;
    if (flags & META_SOUND_FLAG_REPEAT) {
        if (m_data->repeatTimeFrom == 0 && RangeIsSet(m_data->repeatTime))
            m_repeatTimer.Start(AudioRandomRangeData(m_data->repeatTime));
        else
            m_repeatTimer.Stop();
        // Rounded to the nearest whole number (2.5 becomes 3) and held at 0 or more, as a negative
        // value would turn into a huge unsigned limit. The limit is drawn anew at each spawn.
        m_repeatLimit = uint32_t(std::max(0L, std::lround(AudioRandomRangeData(m_data->repeatCount))));
    }
    if (IsSoloMuted() || IsBeyondRange())
        return;
    // m_visited is the number of sounds the last UpdateSounds walked; sounds added since then are
    // not in it.
    if (m_visited >= META_SOUND_MAX_SOUNDS) {
        LogPrint(AUDIO_LOG_WARNING, u"Metasound %s has exceeded sound limit!", CLogTokenText(m_data->name).Str());
        return;
    }
    MetaSoundServices().RequestPass();
    const FileNameData* entries = m_entries;
    const uint32_t entryCount = m_entryCount;
    const ScriptFileData* scriptData = m_script->GetScriptFileData();
    const bool noteDriven = scriptData && (scriptData->flags & SCRIPT_FLAG_NOTE_DRIVEN);
    // A note-driven script plays just the entry InitNote picked, ahead of voice bank and playback
    // mode. The sign is tested before the cast, which would make a negative index large.
    if (noteDriven) {
        if (m_fileNameIndex >= 0 && uint32_t(m_fileNameIndex) < entryCount)
            SpawnSound(entries + m_fileNameIndex);
        return;
    }
    if (m_voiceBank) {
        SpawnSound(nullptr);
        return;
    }
    switch (m_data->playbackMode) {
    case PLAYBACK_MODE_SINGLE:
        // A false Next skips this spawn, and the index may still be -1 when there are no entries.
        if (m_files.Next() && m_files.GetIndex() >= 0 && uint32_t(m_files.GetIndex()) < entryCount)
            SpawnSound(entries + m_files.GetIndex());
        break;
    case PLAYBACK_MODE_ALL:
        for (uint32_t i = 0; i < entryCount; ++i)
            SpawnSound(entries + i);
        break;
    case PLAYBACK_MODE_DSP_STREAM:
        SpawnSound(nullptr);
        break;
    default:
        break;
    }
}

// A sound that ends by itself is not started beyond its audible distance.
bool CMetaSound::IsBeyondRange() const {
    CEmitter* emitter = m_script->GetEmitter();
    // A sound with another loop mode is started at any distance, as is one without an emitter.
    if (!emitter || m_data->loopMode != 0)
        return false;
    const float audible = SoundAudibleDistance(m_data, MetaSoundServices().GetCategoryAttenuation(m_category));
    return audible < SoundEmitterDistance(emitter, m_category, m_data);
}

void CMetaSound::SpawnSound(const FileNameData* entry) {
    CSound* sound = CSound::Create();
    if (!sound)
        return;
    SoundPlayParams params;
    params.voiceBank = m_voiceBank;
    params.voiceId = m_voiceId;
    params.category = m_category;
    params.metaSoundData = m_data;
    params.fileSource = entry && m_externalFiles ? FILE_SOURCE_DISK_EXTERNAL : FILE_SOURCE_DATA;
    params.fileNameData = entry;
    params.lowPass = m_lowPass;
    params.pitchRatio = m_pitchRatio;
    params.volume = m_volume;
    sound->Init(params, this);
    // The list takes over the reference from Create, which UpdateSounds or ReleaseSounds later
    // gives back.
    m_sounds.InsertTail(sound, sound->m_metaSoundLink);
    sound->Play();
}

void CMetaSound::UpdateSounds() {
    m_visited = 0;
    for (CSound* sound = m_sounds.Head(); sound;) {
        // Fetched before the update, since a finished sound is unlinked and released within this
        // step.
        CSound* next = m_sounds.Next(sound);
        sound->Update();
        ++m_visited;
        if (sound->IsFinished()) {
            sound->m_metaSoundLink.Unlink();
            sound->Release();
        }
        sound = next;
    }
}

// The oldest of the sounds that count against the limit, or null.
CSound* CMetaSound::OldestLimitedSound(unsigned* count) const {
    CSound* oldest = nullptr;
    *count = 0;
    for (CSound* sound = m_sounds.Head(); sound; sound = m_sounds.Next(sound)) {
        // A sound that is already fading out or paused takes no place, so after each StopWithFade
        // the next search moves on to another sound. The longest play time counts as oldest; on a
        // tie the earlier one in the list wins.
        if (sound->GetState() != CSound::STATE_PLAYING || !sound->IsPlayRequested() || sound->IsPaused() ||
            sound->IsFadingOut())
            continue;
        ++*count;
        if (!oldest || sound->GetPlayTime() > oldest->GetPlayTime())
            oldest = sound;
    }
    return oldest;
}

void CMetaSound::LimitChannels() {
    const uint32_t flags = m_data->flags;
    if (!(flags & META_SOUND_FLAG_CHANNEL_LIMIT))
        return;
    const uint32_t channelMax = m_data->channelMax;
    unsigned count = 0;
    CSound* oldest = OldestLimitedSound(&count);
    // The excess is fixed before the loop: 5 counted sounds with a maximum of 2 give three stops,
    // although later searches overwrite count.
    for (unsigned excess = count > channelMax ? count - channelMax : 0; excess && oldest; --excess) {
        oldest->StopWithFade();
        oldest = OldestLimitedSound(&count);
    }
}

void CMetaSound::CheckEnd() {
    // An expired play length ends the instance even with sounds still playing. Before that it ends
    // only when the list is empty and no repeat is left.
    if (!m_playLengthTimer.IsExpired()) {
        if (!m_sounds.IsEmpty())
            return;
        const uint32_t flags = m_data->flags;
        if ((flags & META_SOUND_FLAG_REPEAT) && RepeatsRemain())
            return;
    }
    // Stopping first sets m_fadingOut or clears m_playing, which keeps Update from coming here
    // again, so the cue goes out once per run.
    Stop();
    const Token64 endCue = m_data->endCue;
    if (!endCue)
        return;
    LogPrint(AUDIO_LOG_INFO, u"Script %s, Metasound %s setting end cue '%s'",
             CFileDisplayName(m_script->GetLogName()).Str(), CLogTokenText(m_data->name).Str(),
             CLogTokenText(endCue).Str());
    m_script->PlayCue(endCue, 0.0f);
}

}  // namespace Audio
