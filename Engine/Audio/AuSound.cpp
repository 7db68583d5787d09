/*
 * Runs one sound as a state machine that moves on with each Update: load the data, create a device
 * source, start a channel, set it up, play, and suspend when the listener is too far away. Init
 * resolves the file name, checks the distance and asks the pool before the first load; after that
 * the owner steers the sound through Play, Pause, Resume and the stop calls. Data and plain
 * sources are shared through the audio cache, while the channel, the effects and one emitter
 * reference belong to the sound. Failures put the state back to idle, which ends the play request
 * at the next unpaused Update.
 */
#include "Engine/Audio/AuSound.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Immortal.h"
#include "Engine/Audio/AuBank.h"
#include "Engine/Audio/AuCache.h"
#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuMetaSound.h"
#include "Engine/Audio/AuPool.h"
#include "Engine/Audio/AuScriptFormat.h"
#include "Engine/Audio/AuSoundData.h"
#include "Engine/Audio/AuSoundServices.h"
#include "Engine/Audio/AuSoundValues.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace Audio {

namespace {

// Create takes sounds from this pool and the last Release gives them back, so a sound must not be
// deleted directly.
TAudioPool<CSound>& AudioSoundPool() {
    static TImmortal<TAudioPool<CSound>> s_pool(AUDIO_STRIPE_SCRIPT);
    return s_pool.Get();
}

ISoundServices& Services() {
    return *AudioSoundServices();
}

// The parameters that come from attenuation records: their selection bit,
// the record member and their bounds and fallback.
struct SAttenuationParam {
    CSound::EParam param;
    uint32_t selectionBit;
    size_t member;
    float fallback;
};

// SetUpChannel walks this table to fill m_param, with each value bounded to 0 to 1. The fallback
// is used where no attenuation record applies: 1 for the volumes, which are multiplied in, and 0
// for the filters, so that neither changes the sound.
constexpr SAttenuationParam s_attenuationParams[] = {
    {CSound::PARAM_LOW_PASS, META_SOUND_FLAG_LOW_PASS, offsetof(AttenuationData, lowPass), 0.0f},
    {CSound::PARAM_HIGH_PASS, META_SOUND_FLAG_HIGH_PASS, offsetof(AttenuationData, highPass), 0.0f},
    {CSound::PARAM_PAN_3D, META_SOUND_FLAG_PAN_3D, offsetof(AttenuationData, pan3D), 1.0f},
    {CSound::PARAM_REVERB, META_SOUND_FLAG_REVERB, offsetof(AttenuationData, reverb), 1.0f},
    {CSound::PARAM_SPREAD_3D, META_SOUND_FLAG_SPREAD_3D, offsetof(AttenuationData, spread3D), 0.0f},
    {CSound::PARAM_VOLUME_A, META_SOUND_FLAG_VOLUME_A, offsetof(AttenuationData, volumeA), 1.0f},
    {CSound::PARAM_VOLUME_B, META_SOUND_FLAG_VOLUME_B, offsetof(AttenuationData, volumeB), 1.0f},
};

// The member is a byte offset and must come from offsetof on a DynamicParamData member. A null
// record gives null, so the caller's parameter takes its fallback.
const DynamicParamData* AttenuationMember(const AttenuationData* attenuation, size_t member) {
    if (!attenuation)
        return nullptr;
    return reinterpret_cast<const DynamicParamData*>(reinterpret_cast<const uint8_t*>(attenuation) + member);
}

// A sound is endless if it has a loop mode with the unlimited flag, or both repeat flags. One
// repeat flag alone is not enough, so the masked flags are compared with the whole mask.
bool NeverEnds(const MetaSoundData* record) {
    const uint32_t flags = record->flags;
    const bool loopsForEver = record->loopMode != 0 && (flags & META_SOUND_FLAG_LOOP_UNLIMITED);
    const uint32_t repeatForEver = META_SOUND_FLAG_REPEAT | META_SOUND_FLAG_REPEAT_UNLIMITED;
    return loopsForEver || (flags & repeatForEver) == repeatForEver;
}

}  // namespace

// The choice is made for each parameter on its own. The record's attenuation wins if it exists and
// either the parameter's bit or the flag for all is set. With only the low-pass bit set, low pass
// comes from the sound and volume from the category. The result may be null.
const AttenuationData* SoundAttenuationFor(const MetaSoundData* record, const AttenuationData* categoryAttenuation,
                                           uint32_t selectionBit) {
    if (record) {
        const AttenuationData* own = record->attenuation.Get();
        const uint32_t flags = record->flags;
        if (own && (flags & (selectionBit | META_SOUND_FLAG_ATTENUATION_ALL)))
            return own;
    }
    return categoryAttenuation;
}

// The two volumes are looked up apart because they may come from different records, one from the
// sound and one from the category.
float SoundAudibleDistance(const MetaSoundData* record, const AttenuationData* categoryAttenuation) {
    const CDynamicParamRecord volumeA(AttenuationMember(
        SoundAttenuationFor(record, categoryAttenuation, META_SOUND_FLAG_VOLUME_A), offsetof(AttenuationData, volumeA)));
    const CDynamicParamRecord volumeB(AttenuationMember(
        SoundAttenuationFor(record, categoryAttenuation, META_SOUND_FLAG_VOLUME_B), offsetof(AttenuationData, volumeB)));
    AttenuationValues values;
    values.volumeA = volumeA.Get();
    values.volumeB = volumeB.Get();
    return AudioAudibleDistance(&values);
}

SSoundSubMixKey SoundSubMixKey(ICategory* category, const MetaSoundData* record) {
    const SoundCategoryValues values = Services().GetCategoryValues(category);
    SSoundSubMixKey key;
    // A category without a record gives buss 0, so the key is still defined.
    key.buss = values.record ? Token64(values.record->outputBussName) : 0;
    key.bone = record->offsetBone;
    return key;
}

float SoundEmitterDistance(CEmitter* emitter, ICategory* category, const MetaSoundData* record) {
    const SSoundSubMixKey key = SoundSubMixKey(category, record);
    return Services().GetSubMix(emitter, key.buss, key.bone).distance;
}

// --- life -------------------------------------------------------------------

CSound* CSound::Create() {
    return AudioSoundPool().New();
}

CSound::CSound() {
    // The fade rests at full volume until Load sets it to 0 for the fade in.
    m_channelFade.Set(1.0f, 0.0f);
}

CSound::~CSound() = default;

// Only the last reference takes the sound down. A count that is already 0 returns before anything
// is touched.
void CSound::Release() {
    ASSERTMSG(m_refCount, "m_refCount.count");
    if (!m_refCount || --m_refCount)
        return;
    if (m_channel)
        AudioDevice()->Stop(m_channel);
    m_channel = 0;
    m_effects.Release();  // after the channel, as in Suspend
    ReleaseSourceAndData();
    if (m_emitter)
        Services().ReleaseEmitter(m_emitter);
    m_emitter = nullptr;
    AudioSoundPool().Delete(this);
}

// Null before Init has stored a parent. The callers check for this and use neutral values instead,
// such as a scale of 1.
IMetaSoundOwner* CSound::GetOwner() const {
    return m_parent ? m_parent->GetOwner() : nullptr;
}

// --- Init and loading ---------------------------------------------------------

void CSound::Init(const SoundPlayParams& params, CMetaSound* parent) {
    ASSERTMSG(parent, "parent");
    // Without a parent or a record nothing is stored and no load begins.
    if (!parent || !params.metaSoundData)
        return;
    m_parent = parent;
    m_params = params;
    const MetaSoundData* record = m_params.metaSoundData;
    // The sound holds its own emitter reference. It is given back in Release, or further down in
    // Init if the sound follows the listener.
    if (IMetaSoundOwner* owner = GetOwner())
        m_emitter = owner->GetEmitter();
    if (m_emitter)
        Services().AddRefEmitter(m_emitter);
    const bool isVoice = m_params.voiceBank != nullptr;
    // Voice lines get their name from the bank in LoadData and engine streams have no file, so
    // only the other sounds must have a valid name here.
    if (!isVoice && record->playbackMode != PLAYBACK_MODE_DSP_STREAM && !ResolveFileName()) {
        LogPrint(AUDIO_LOG_WARNING, u"CSound: Could not initialize sound.  No valid filename.");
        Services().RequestPass();
        return;
    }
    LogPrint(AUDIO_LOG_INFO, u"CSound: Initializing sound %s", CFileDisplayName(m_fileName).Str());
    // Worked out once and stored, before the range check below needs it; UpdateSuspended and
    // IsOutOfRange compare with the same value later.
    m_audibleDistance = SoundAudibleDistance(record, Services().GetCategoryAttenuation(m_params.category));
    // A follower is placed by its own offset, so it drops the emitter. With m_emitter null it also
    // passes the range check below and later gets no 3D flag.
    if (record->positionMode == POSITION_MODE_FOLLOW_LISTENER && m_emitter) {
        Services().ReleaseEmitter(m_emitter);
        m_emitter = nullptr;
    }
    // A sound that starts too far away loads nothing and waits as suspended. UpdateSuspended loads
    // it once the distance drops below the audible distance.
    if (m_emitter && GetDistance() > m_audibleDistance) {
        Suspend();
        return;
    }
    if (!Services().PoolTryStart(this))
        return;
    Load();
}

// The asset layer resolves archive references and names relative to the
// data.
bool SoundResolveEntryName(const FileNameData* entry, uint8_t fileSource, char16_t* name) {
    // The buffer is emptied first and again on refusal, so it holds a terminated string on each
    // way out.
    name[0] = 0;
    if (!entry)
        return false;
    NPackFile::PackReadString(entry->fileName, name, SOUND_FILE_NAME_CHARS);
    const bool external = fileSource == FILE_SOURCE_DISK_EXTERNAL;
    // Only a disk-external source may name a file outside the data; for the others such a name
    // counts as no name.
    if (!name[0] || (!external && !AudioFileNameStaysInData(name))) {
        name[0] = 0;
        return false;
    }
    return true;
}

// CSound releases the result in ReleaseSourceAndData whether it was found or newly loaded. Data
// that fails to load is not put in the cache, so a later request tries the file again.
CSoundData* SoundFindOrLoadData(const char16_t* name) {
    if (auto* cached = static_cast<CSoundData*>(AudioCacheFind(CACHE_KIND_SOUND, name)))
        return cached;
    CSoundData* data = CSoundData::Create();
    if (!data->LoadFromFile(name)) {
        data->Release();
        return nullptr;
    }
    LogPrint(AUDIO_LOG_INFO, u"Adding sound %s to cache.", CFileDisplayName(name).Str());
    AudioCacheInsert(data);
    return data;
}

bool CSound::ResolveFileName() {
    return SoundResolveEntryName(m_params.fileNameData, m_params.fileSource, m_fileName);
}

// Engine streams and external files get their source at once and go to the starting state. Other
// sounds go to the loading state and get a source when their data is ready. No data may be held on
// entry, which is why Suspend releases it before a later Load.
void CSound::Load() {
    ASSERTMSG(!m_data, "!m_data");
    // Drops the fade to 0 at once, so that SetUpChannel fades in from silence, also after a
    // suspension.
    m_channelFade.Set(0.0f, 0.0f);
    m_fadingOut = false;
    const MetaSoundData* record = m_params.metaSoundData;
    if (record->playbackMode == PLAYBACK_MODE_DSP_STREAM)
        LoadEngineStream();
    else if (m_params.fileSource == FILE_SOURCE_DISK_EXTERNAL)
        LoadExternalFile();
    else
        LoadData();
}

void CSound::LoadEngineStream() {
    ASSERTMSG(m_params.metaSoundData->playbackMode == PLAYBACK_MODE_DSP_STREAM,
              "m_params.metaSoundData->playbackMode == PLAYBACK_MODE_DSP_STREAM");
    m_state = STATE_STARTING;
    SoundHandle sound = 0;
    // The sound is its own read callback, and Read fills each buffer with silence. The device
    // source therefore must not outlive the sound.
    if (!AudioDevice()->CreateMemorySound(static_cast<IReadCallback*>(this), 0, SOUND_FLAG_ENGINE_STREAM, &sound)) {
        m_state = STATE_IDLE;
        LogPrint(AUDIO_LOG_ERROR, u"CSound: Could not create DSP source.  Device source creation error.");
        return;
    }
    BindNewSource(sound, SOUND_FLAG_ENGINE_STREAM, nullptr);
}

void CSound::LoadExternalFile() {
    ASSERTMSG(m_params.fileSource == FILE_SOURCE_DISK_EXTERNAL, "m_params.fileSource == FILE_SOURCE_DISK_EXTERNAL");
    m_state = STATE_STARTING;
    if (!m_params.fileNameData || m_params.fileNameData->audioType != 1) {
        ASSERT_ALWAYS("We should only be streaming external audio files.");
        m_state = STATE_IDLE;
        return;
    }
    SoundHandle sound = 0;
    // The device opens the path itself and m_data stays null, so the steps that use loop points or
    // a start offset check for data first.
    if (!AudioDevice()->CreateFileSound(m_fileName, SOUND_FLAG_STREAM, &sound)) {
        m_state = STATE_IDLE;
        LogPrint(AUDIO_LOG_ERROR, u"CSound: Could not create source %s.  Device error",
                 CFileDisplayName(m_fileName).Str());
        return;
    }
    BindNewSource(sound, SOUND_FLAG_STREAM, nullptr);
}

void CSound::LoadData() {
    m_state = STATE_LOADING;
    // Voice data is read by bank and id, with no lookup by name in the cache.
    if (m_params.voiceBank) {
        CSoundData* data = CSoundData::Create();
        if (!data->LoadFromBank(m_params.voiceBank, m_params.voiceId)) {
            data->Release();
            Fail();
            return;
        }
        // Init resolved no name for a voice line, so the data supplies the one used for the source
        // and the log. The whole array is copied, so GetName must point to at least that many
        // bytes.
        std::memcpy(m_fileName, data->GetName(), sizeof(m_fileName));
        m_data = data;
        AudioCacheInsert(data, true);
        return;
    }
    m_data = SoundFindOrLoadData(m_fileName);
    if (!m_data)
        Fail();
}

// A load or start that failed: the sound ends and the script hears of it
// at the next pass.
void CSound::Fail() {
    m_state = STATE_IDLE;
    Services().RequestPass();
}

// A voice line has its own flag and skips the other rules. The rest reads m_data, so this may be
// called only while data is held, as CreateSourceFromData does. Streaming is chosen for audio type
// 1 or for a length above the limit, and the 3D flag needs an emitter.
uint32_t CSound::SourceFlags() const {
    if (m_params.voiceBank)
        return SOUND_FLAG_VOICE;
    uint32_t flags = 0;
    const bool external = m_params.fileNameData && m_params.fileNameData->audioType == 1;
    if (external || m_data->GetLength() > SOUND_STREAM_MIN_SECONDS)
        flags |= SOUND_FLAG_STREAM;
    if (m_data->GetFormat() == SOUND_FORMAT_DECODE || m_params.metaSoundData->loopMode == LOOP_MODE_BIDI)
        flags |= SOUND_FLAG_SAMPLE;
    if (m_emitter)
        flags |= SOUND_FLAG_3D;
    return flags;
}

// The category is part of what identifies a shared source. SoundPlayChannel sets the sound group
// on the device sound itself, so two categories sharing one source would change each other's
// group. Without a record the token is 0.
Token64 CSound::CategoryToken() const {
    const SoundCategoryValues values = Services().GetCategoryValues(m_params.category);
    return values.record ? Token64(values.record->name) : 0;
}

void CSound::CreateSourceFromData() {
    ASSERTMSG(m_data, "m_data");
    const uint8_t* bytes = m_data ? m_data->GetAudioBytes() : nullptr;
    ASSERTMSG(bytes, "data");
    if (!bytes) {
        m_state = STATE_IDLE;
        return;
    }
    const uint32_t flags = SourceFlags();
    // Streams and voice lines each get a source of their own. Other sounds reuse a cached source
    // with the same file, category and flags, and then no device sound is created.
    const bool shareable = !(flags & SOUND_FLAG_STREAM) && !m_params.voiceBank;
    if (shareable) {
        m_source = CSoundSource::Find(m_fileName, CategoryToken(), flags);
        if (m_source)
            return;
    }
    SoundHandle sound = 0;
    if (!AudioDevice()->CreateMemorySound(bytes, m_data->GetAudioByteCount(), flags, &sound)) {
        m_state = STATE_IDLE;
        LogPrint(AUDIO_LOG_ERROR, u"Could not create source %s.  Device source creation error.",
                 CFileDisplayName(m_fileName).Str());
        return;
    }
    BindNewSource(sound, flags, m_data);
    AudioCacheInsert(m_source, !shareable);
}

// Binds under the same name, category token and flags that CSoundSource::Find is asked for, so the
// two must change together.
void CSound::BindNewSource(SoundHandle sound, uint32_t flags, CSoundData* data) {
    m_source = CSoundSource::Create();
    m_source->Bind(m_fileName, CategoryToken(), flags, sound, data);
}

// The source goes before the data whose bytes it was created from. Both pointers are cleared, so
// the call in Release does nothing more after a Suspend.
void CSound::ReleaseSourceAndData() {
    if (m_source)
        m_source->Release();
    m_source = nullptr;
    if (m_data)
        m_data->Release();
    m_data = nullptr;
}

// --- the operations of the meta sound ------------------------------------------

void CSound::Play() {
    // This only records the request. The channel starts when SetUpChannel sees it, so Play may
    // come before loading is done. Clearing the fade flag keeps UpdatePlaying from stopping the
    // sound at the end of a fade.
    m_playRequested = true;
    m_fadingOut = false;
}

void CSound::Pause() {
    if (m_paused)
        return;
    m_paused = true;
    AudioDevice()->SetPaused(m_channel, true);
}

void CSound::Resume() {
    if (!m_paused)
        return;
    m_paused = false;
    AudioDevice()->SetPaused(m_channel, false);
}

void CSound::StopNow() {
    if (m_playRequested && m_channel) {
        AudioDevice()->Stop(m_channel);
        m_channel = 0;
    }
    m_playRequested = false;
    m_fadingOut = false;
    m_state = STATE_IDLE;
}

// With no fade-out time the sound stops at once. Otherwise the fade heads for 0 and UpdatePlaying
// calls StopNow when it gets there. A second call during the fade returns early, so the fade is
// not started again.
void CSound::StopWithFade() {
    const float fadeOut = m_params.metaSoundData->channelFadeOut;
    if (fadeOut == 0.0f) {
        StopNow();
        return;
    }
    if (m_fadingOut)
        return;
    m_fadingOut = true;
    m_channelFade.Set(0.0f, fadeOut);
}

bool CSound::IsFinished() const {
    // More than one reference means that someone else still uses the sound. Loading, starting and
    // suspended sounds count as alive even without a play request, since they still have steps to
    // go.
    if (m_refCount > 1 || m_playRequested)
        return false;
    if (m_state == STATE_LOADING || m_state == STATE_STARTING || m_state == STATE_SUSPENDED)
        return false;
    return !m_source || m_source->IsReady();
}

// Uses the volume last sent by SendVolume, so it tells the state of the latest update and not of
// this moment.
bool CSound::IsAudible() const {
    return m_playRequested && !m_paused && m_channelVolume != 0.0f;
}

void CSound::Read(int32_t, void* buffer, uint32_t bytes) {
    std::memset(buffer, 0, bytes);
}

// --- the inputs of the dynamic parameters --------------------------------------

float CSound::GetDistance() {
    // A follower's distance is the length of the offset picked in SetUpChannel. Without an emitter
    // the distance is 0, which is never out of range.
    if (m_params.metaSoundData->positionMode == POSITION_MODE_FOLLOW_LISTENER)
        return m_positionOffsetLength;
    if (!m_emitter)
        return 0.0f;
    return SoundEmitterDistance(m_emitter, m_params.category, m_params.metaSoundData);
}

CPropertyEntry* CSound::GetGlobalProperty(Token64 name) {
    return Services().GetGlobalProperty(name);
}

float CSound::GetUserScale() {
    IMetaSoundOwner* owner = GetOwner();
    return owner ? owner->GetUserScale() : 1.0f;
}

CPropertyEntry* CSound::GetScriptProperty(Token64 name) {
    IMetaSoundOwner* owner = GetOwner();
    return owner ? owner->GetProperty(name) : nullptr;
}

float CSound::GetAngle() {
    const bool follows = m_params.metaSoundData->positionMode == POSITION_MODE_FOLLOW_LISTENER;
    // With neither an emitter nor a listener offset there is no position to measure, so the angle
    // is 0.
    if (!m_emitter && !follows)
        return 0.0f;
    Vec3 listener, forward;
    Services().GetListener(&listener, &forward);
    Vec3 source;
    if (follows) {
        source = Services().GetListenerReference() + m_positionOffset;
    } else {
        const SSoundSubMixKey key = SoundSubMixKey(m_params.category, m_params.metaSoundData);
        source = Services().GetSubMix(m_emitter, key.buss, key.bone).position;
    }
    return AudioListenerAngle(listener, forward, source);
}

float CSound::GetPlayTime() {
    return m_playTime.IsRunning() ? m_playTime.GetElapsed() : 0.0f;
}

// --- Update ---------------------------------------------------------------------

// An engine stream's kit sound calls this sound back: its source is never
// listed in the cache, so that it goes with the sound.
void CSound::Update() {
    if (m_source && m_params.metaSoundData->playbackMode != PLAYBACK_MODE_DSP_STREAM)
        AudioCacheTouch(m_source);
    if (m_data)
        AudioCacheTouch(m_data);
    Services().PoolTouch(this);
    // A paused sound is still touched in the cache and the pool, but its state, fades and loading
    // stand still until Resume.
    if (m_paused)
        return;
    switch (m_state) {
    case STATE_IDLE:
        // Dropping the request lets IsFinished become true, which is how a failed or stopped sound
        // comes to its end.
        m_playRequested = false;
        break;
    case STATE_LOADING:
        UpdateLoading();
        break;
    case STATE_STARTING:
        StartChannel();
        break;
    case STATE_SETTING_UP:
        SetUpChannel();
        break;
    case STATE_PLAYING:
        UpdatePlaying();
        break;
    case STATE_SUSPENDED:
        UpdateSuspended();
        break;
    default:
        break;
    }
}

void CSound::UpdateLoading() {
    Services().RequestPass();
    // Data that is not ready leaves the state as it is, so it is polled again on the next Update.
    if (!m_data || !m_data->Poll())
        return;
    // The state is set before the source is created because CreateSourceFromData sets it to idle
    // on failure. In the other order that failure would be overwritten.
    m_state = STATE_STARTING;
    CreateSourceFromData();
}

int32_t SoundSourceState(CSoundSource* source, const char16_t* fileName) {
    // A missing source counts as an error, so StartChannel ends the sound instead of waiting for
    // it.
    if (!source)
        return SOUND_STATE_ERROR;
    const int32_t state = source->GetState();
    if (state == SOUND_STATE_ERROR)
        LogPrint(AUDIO_LOG_ERROR, u"CSound: Could not create audio source from file %s",
                 CFileDisplayName(fileName).Str());
    return state;
}

// On failure the channel is set to 0, so the callers' tests of the handle hold. Reaching the
// category's limit is an expected result and is logged as information; other errors are warnings.
bool SoundPlayChannel(SoundHandle sound, SoundGroupHandle soundGroup, ChannelGroupHandle group, int32_t priority,
                      const char16_t* fileName, ChannelHandle* channel) {
    IDevice* device = AudioDevice();
    device->SetSoundGroup(sound, soundGroup);
    int32_t error = PLAY_ERROR_NONE;
    if (!device->PlaySound(sound, group, channel, &error)) {
        *channel = 0;
        if (error == PLAY_ERROR_MAX_AUDIBLE)
            LogPrint(AUDIO_LOG_INFO, u"CSound: Reached category limit with sound file %s",
                     CFileDisplayName(fileName).Str());
        else
            LogPrint(AUDIO_LOG_WARNING, u"CSound: Could not create audio channel from file %s",
                     CFileDisplayName(fileName).Str());
        return false;
    }
    device->SetPriority(*channel, priority);
    return true;
}

void CSound::StartChannel() {
    Services().RequestPass();
    const int32_t soundState = SoundSourceState(m_source, m_fileName);
    // The state stays at starting, so the source is asked again on the next Update.
    if (soundState == SOUND_STATE_LOADING)
        return;
    if (soundState == SOUND_STATE_ERROR) {
        m_state = STATE_IDLE;
        return;
    }
    const SoundCategoryValues category = Services().GetCategoryValues(m_params.category);
    // A sound without an emitter plays straight into the category's output group. One with an
    // emitter plays into the sub mix for its buss and bone, which is first attached to the
    // category's group so that the category still applies.
    ChannelGroupHandle group = category.outputGroup;
    if (m_emitter && m_params.metaSoundData->positionMode != POSITION_MODE_FOLLOW_LISTENER) {
        const SSoundSubMixKey key = SoundSubMixKey(m_params.category, m_params.metaSoundData);
        group = Services().GetSubMixGroup(m_emitter, key.buss, key.bone);
        Services().AddChannelGroup(category.outputGroup, group);
    }
    if (!SoundPlayChannel(m_source->GetSound(), category.soundGroup, group, m_params.metaSoundData->channelPriority,
                          m_fileName, &m_channel)) {
        m_state = STATE_IDLE;
        return;
    }
    m_state = STATE_SETTING_UP;
}

void CSound::SetUpChannel() {
    if (!m_channel) {
        m_state = STATE_IDLE;
        return;
    }
    // A loaded sound waits here with its channel until Play is called. A sound that has played to
    // its end comes back to this state too.
    if (!m_playRequested)
        return;
    Services().RequestPass();
    IDevice* device = AudioDevice();
    const MetaSoundData* record = m_params.metaSoundData;
    m_playTime.StartUnlimited();
    // These three come from the sound's own record and have no attenuation. The numbers are the
    // lower bound, the upper bound and the fallback.
    AudioInitDynamicParam(m_param[PARAM_VOLUME], this, &record->volume, 0.0f, 1.0f, 1.0f);
    AudioInitDynamicParam(m_param[PARAM_PITCH], this, &record->pitch, 0.25f, 4.0f, 1.0f);
    AudioInitDynamicParam(m_param[PARAM_PAN], this, &record->pan, -1.0f, 1.0f, 0.0f);
    m_focusFactor = 1.0f;
    // Load left the fade at 0, so this raises it to 1 over the fade-in time.
    m_channelFade.Set(1.0f, record->channelFadeIn);
    device->SetLoopCount(m_channel, LoopCount(record));
    device->SetLoopMode(m_channel, record->loopMode);
    if (m_data && m_data->HasLoopPoints())
        device->SetLoopPoints(m_channel, m_data->GetLoopStart(), m_data->GetLoopEnd());
    const uint8_t positionMode = record->positionMode;
    device->SetHeadRelative(m_channel, positionMode);
    device->Set3D(m_channel, m_emitter || positionMode != POSITION_MODE_EMITTER);
    // The random offset is picked once per start and kept, so a follower holds its place relative
    // to the listener. Its length is stored for GetDistance.
    if (positionMode != POSITION_MODE_EMITTER) {
        m_positionOffset = AudioRandomPositionOffset(AudioRangeValues(record->positionOffsetAngle),
                                                     AudioRangeValues(record->positionRange));
        m_positionOffsetLength = std::sqrt(MathDot(m_positionOffset, m_positionOffset));
        device->SetChannelPosition(m_channel, FollowPosition());
    }
    const AttenuationData* categoryAttenuation = Services().GetCategoryAttenuation(m_params.category);
    // Doppler is a fixed level and not a dynamic parameter, so it is sent once here and not in
    // UpdatePlaying.
    if (const AttenuationData* doppler = SoundAttenuationFor(record, categoryAttenuation, META_SOUND_FLAG_DOPPLER))
        device->SetDopplerLevel(m_channel, doppler->doppler);
    for (const SAttenuationParam& param : s_attenuationParams) {
        const AttenuationData* attenuation = SoundAttenuationFor(record, categoryAttenuation, param.selectionBit);
        AudioInitDynamicParam(m_param[param.param], this, AttenuationMember(attenuation, param.member), 0.0f, 1.0f,
                              param.fallback);
    }
    // The random start position is set before the channel starts, so the beginning of the file is
    // not heard first.
    if (RangeIsSet(record->startTimeOffset)) {
        const float offset = AudioRandomRangeData(record->startTimeOffset);
        LogPrint(AUDIO_LOG_INFO, u"CSound: Setting time offset of %f for file %s", double(offset),
                 CFileDisplayName(m_fileName).Str());
        device->Seek(m_channel, offset);
    }
    m_effects.Create(m_channel, m_params.voiceBank != nullptr, m_emitter != nullptr, Services().GetOptions());
    // The kit's channel starts at full volume: the first frames play at the
    // sound's volume now, a fade in from 0 included.
    SendVolume(device, Services().GetCategoryValues(m_params.category));
    if (m_data && m_data->GetStartOffset() > 0.0f)
        device->StartDelayed(m_channel, m_data->GetStartOffset());
    device->Start(m_channel);
    LogPrint(AUDIO_LOG_INFO, u"CSound: Playing sound %s", CFileDisplayName(m_fileName).Str());
    m_state = STATE_PLAYING;
    // The device is asked what it really did; if the channel is not playing, the request ends
    // here.
    m_playRequested = device->GetPlayingState(m_channel) == PLAYING_STATE_PLAYING;
}

void CSound::SendVolume(IDevice* device, const SoundCategoryValues& category) {
    const bool leaveOutOwner = category.record && (category.record->flags & CATEGORY_FLAG_NO_OWNER_VOLUME);
    // The factors multiply, so a single 0 silences the sound. With a fade of 0.5, a category
    // volume of 0.8 and the others at 1, the channel gets 0.4. The result is kept for IsAudible.
    m_channelVolume = m_channelFade.GetCurrent() * m_parent->GetVolume(leaveOutOwner) *
                      m_param[PARAM_VOLUME].GetValue() * m_focusFactor * m_param[PARAM_VOLUME_A].GetValue() *
                      m_param[PARAM_VOLUME_B].GetValue() * category.volume * m_params.volume;
    device->SetVolume(m_channel, m_channelVolume);
}

// The loops after the first play: -1 for ever, else loopCount - 1 (a count
// of 0 plays once, as a count of 1 does).
int32_t CSound::LoopCount(const MetaSoundData* record) {
    if (record->flags & META_SOUND_FLAG_LOOP_UNLIMITED)
        return -1;
    const uint32_t loopCount = record->loopCount;
    // A count of 5 gives 4 further loops. The upper bound keeps very large counts from turning
    // negative in the cast.
    return loopCount ? int32_t(std::min<uint32_t>(loopCount - 1, INT32_MAX)) : 0;
}

Vec3 CSound::FollowPosition() const {
    Vec3 listener, forward;
    Services().GetListener(&listener, &forward);
    return listener - m_positionOffset;
}

void CSound::UpdatePlaying() {
    if (!m_channel) {
        m_state = STATE_IDLE;
        m_playRequested = false;
        return;
    }
    if (!m_playRequested)
        return;
    Services().PoolRefresh(this);
    // This test comes before the fade advances, so the Update that reaches 0 still sends that
    // volume and the next one stops the channel. The exact comparison relies on the fade landing
    // on its target.
    if (m_fadingOut && m_channelFade.GetCurrent() == m_channelFade.GetTarget()) {
        StopNow();
        return;
    }
    // The clock and the fade move before the parameters, which can read the play time as an input
    // through GetPlayTime.
    m_playTime.Advance();
    m_channelFade.Advance();
    for (CDynamicParam& param : m_param)
        param.Update();
    IDevice* device = AudioDevice();
    const MetaSoundData* record = m_params.metaSoundData;
    const SoundCategoryValues category = Services().GetCategoryValues(m_params.category);
    IMetaSoundOwner* owner = GetOwner();
    const float scriptParameter = owner ? owner->GetScriptParameter() : 0.0f;
    // Each low pass is turned into the part it lets through, and these parts are multiplied. Two
    // filters of 0.5 leave 0.25 open, and the total can't leave the range 0 to 1 while its inputs
    // stay in it.
    const float openness = (1.0f - category.lowPass) * (1.0f - m_params.lowPass) *
                           (1.0f - m_param[PARAM_LOW_PASS].GetValue()) * (1.0f - scriptParameter);
    // Combined in the same way: 0.2 and 0.5 give 1 - 0.8 * 0.5 = 0.6.
    const float highPass = 1.0f - (1.0f - category.highPass) * (1.0f - m_param[PARAM_HIGH_PASS].GetValue());
    m_effects.SetParameters(owner, openness, highPass);
    const bool follows = record->positionMode == POSITION_MODE_FOLLOW_LISTENER;
    if (follows) {
        device->SetChannelPosition(m_channel, FollowPosition());
    } else if (m_emitter) {
        // Suspend stops the channel and releases the effects, so the rest of this method must not
        // run after it.
        if (IsOutOfRange()) {
            Suspend();
            return;
        }
        const SSoundSubMixKey key = SoundSubMixKey(m_params.category, m_params.metaSoundData);
        const SoundSubMixValues subMix = Services().GetSubMix(m_emitter, key.buss, key.bone);
        // Blends from the category's non-focus gain up to 1. A gain of 0.4 with an enableFade of
        // 0.5 gives 0.4 + 0.5 * 0.6 = 0.7.
        m_focusFactor = category.nonFocusGain + subMix.enableFade * (1.0f - category.nonFocusGain);
        const uint32_t flags = record->flags;
        const float emitterOcclusion = (flags & META_SOUND_FLAG_NO_EMITTER_OCCLUSION) ? 0.0f : subMix.occlusion;
        // The low passes add to the emitter's occlusion. An occlusion of 0.5 with an openness of
        // 0.8 gives 1 - 0.5 * 0.8 = 0.6. The record's flag removes only the emitter's part.
        const float occlusion = 1.0f - (1.0f - emitterOcclusion) * openness;
        device->SetOcclusion(m_channel, occlusion, occlusion);
    }
    m_effects.Advance();
    const float scriptPitch = owner ? owner->GetScriptPitch() : 1.0f;
    // The deviations from 1 are added and the ratios are not multiplied: 1.2, 0.9 and 1 give 1.1.
    // The sum can leave the playable range, so it is clamped when sent.
    const float pitch = m_params.pitchRatio - 1.0f + m_param[PARAM_PITCH].GetValue() - 1.0f + scriptPitch - 1.0f + 1.0f;
    device->SetFrequencyRatio(m_channel, std::clamp(pitch, 0.25f, 4.0f));
    device->SetPan(m_channel, m_param[PARAM_PAN].GetValue());
    SendVolume(device, category);
    // The reverb parameter is a linear factor, so it is turned into millibels before it is added
    // to the room level.
    device->SetChannelReverb(m_channel, category.reverbDirect,
                             category.reverbRoom + AudioFactorToMillibels(m_param[PARAM_REVERB].GetValue()));
    if (m_emitter || follows) {
        device->SetPanLevel(m_channel, m_param[PARAM_PAN_3D].GetValue());
        device->SetSpread(m_channel, m_param[PARAM_SPREAD_3D].GetValue());
    }
    // When the device has played the channel to its end, the sound returns to the setting-up state
    // and waits there for another Play.
    m_playRequested = device->GetPlayingState(m_channel) == PLAYING_STATE_PLAYING;
    if (!m_playRequested)
        m_state = STATE_SETTING_UP;
}

void CSound::UpdateSuspended() {
    const float distance = GetDistance();
    // Loading again needs a distance below the audible one, while IsOutOfRange suspends only at a
    // multiple of it. The gap keeps a sound near the edge from switching back and forth.
    if (distance >= m_audibleDistance)
        return;
    Load();
    LogPrint(AUDIO_LOG_INFO, u"CSound: Reinitializing sound %s at %f / %f distance", CFileDisplayName(m_fileName).Str(),
             double(distance), double(m_audibleDistance));
}

// Only sounds that never end by themselves and have a play length are
// suspended, once well beyond their audible distance.
bool CSound::IsOutOfRange() {
    const MetaSoundData* record = m_params.metaSoundData;
    if (!NeverEnds(record) || !RangeIsSet(record->playLength))
        return false;
    return GetDistance() > SOUND_SUSPEND_DISTANCE_FACTOR * m_audibleDistance;
}

// The channel stops before its units go: the kit keeps a channel's chain
// only while its units live.
void CSound::Suspend() {
    if (m_channel)
        AudioDevice()->Stop(m_channel);
    m_channel = 0;
    m_effects.Release();
    // The emitter reference and the play request are kept: the first is needed to measure the
    // distance while suspended, and the second lets the sound play again after the reload without
    // a new Play.
    ReleaseSourceAndData();
    m_state = STATE_SUSPENDED;
    LogPrint(AUDIO_LOG_INFO, u"CSound: Suspending sound %s at %f / %f distance", CFileDisplayName(m_fileName).Str(),
             double(GetDistance()), double(m_audibleDistance));
}

}  // namespace Audio
