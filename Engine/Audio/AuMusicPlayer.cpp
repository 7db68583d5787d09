/*
 * Plays one song as a small state machine that Update steps once per pass. Init resolves the file
 * name and starts the load. Later passes then wrap the bytes or the disk stream in a source, open
 * a channel on it, set up its fade, loop and volume, and start it. A step that cannot go on yet
 * leaves the state as it is and tries again on the next pass, while a step that fails sets
 * STATE_NONE, which the playlist reads as finished. Nothing advances without Update, so a fade-out
 * also needs the passes that follow StopWithFade.
 */
#include "Engine/Audio/AuMusicPlayer.h"

#include "Engine/Audio/AuCache.h"
#include "Engine/Audio/AuCategories.h"
#include "Engine/Audio/AuExternalPlaylist.h"
#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuMusicPlaylist.h"
#include "Engine/Audio/AuPool.h"
#include "Engine/Audio/AuScriptFormat.h"
#include "Engine/Audio/AuSound.h"
#include "Engine/Audio/AuSoundData.h"
#include "Engine/Audio/AuSoundServices.h"
#include "Engine/Audio/AuSoundValues.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Immortal.h"

namespace Audio {
namespace {

TAudioPool<CMusicPlayer>& MusicPlayerPool() {
    static TImmortal<TAudioPool<CMusicPlayer>> s_pool(AUDIO_STRIPE_SCRIPT);
    return s_pool.Get();
}

ISoundServices& MusicServices() {
    return *AudioSoundServices();
}

// The channel priority of music, which the device maps to its middle one.
constexpr int32_t MUSIC_CHANNEL_PRIORITY = 4;

}  // namespace

CMusicPlayer* CMusicPlayer::Create() {
    return MusicPlayerPool().New();
}

CMusicPlayer::CMusicPlayer() = default;

CMusicPlayer::~CMusicPlayer() = default;

void CMusicPlayer::Release() {
    ASSERTMSG(m_refCount, "m_refCount.count");
    // A count already at 0 is left alone instead of wrapping round. With two references the count
    // drops to 1 and the method returns; only the step from 1 to 0 goes on to tear down.
    if (!m_refCount || --m_refCount)
        return;
    // Teardown runs from user to used: the channel plays the source's sound, and a source made
    // from cached data was bound to that data.
    if (m_channel)
        AudioDevice()->Stop(m_channel);
    m_channel = 0;
    if (m_source)
        m_source->Release();
    m_source = nullptr;
    if (m_data)
        m_data->Release();
    m_data = nullptr;
    MusicPlayerPool().Delete(this);
}

CPropertyEntry* CMusicPlayer::GetGlobalProperty(Token64 name) {
    return MusicServices().GetGlobalProperty(name);
}

float CMusicPlayer::GetPlayTime() {
    // This is the playlist's time, so it runs on from song to song instead of starting at 0 for
    // each. The playlist pointer is not counted and has to stay valid while the player can be
    // asked.
    return m_params.playlist ? m_params.playlist->GetPlayTime() : 0.0f;
}

// --- Init and loading ---------------------------------------------------------

void CMusicPlayer::Init(const MusicPlayParams& params) {
    // Only the pointers inside the params are kept, so the record and the entry must outlive the
    // player.
    m_params = params;
    m_channelFade.Set(0.0f, 0.0f);
    if (!m_params.record || !ResolveFileName()) {
        Fail();
        return;
    }
    m_state = STATE_LOADING;
    // A disk file has no cached data to wait for; its source is created in the first
    // UpdateLoading.
    if (m_params.fileSource == FILE_SOURCE_DISK_EXTERNAL)
        return;
    LoadData();
}

// An external playlist's names were made absolute when it was read.
bool CMusicPlayer::ResolveFileName() {
    return SoundResolveEntryName(m_params.entry, m_params.fileSource, m_fileName);
}

void CMusicPlayer::LoadData() {
    m_data = SoundFindOrLoadData(m_fileName);
    if (!m_data)
        Fail();
}

// --- Update ---------------------------------------------------------------------

void CMusicPlayer::Update() {
    // Done on every pass and in every state, for as long as the player holds the data.
    if (m_data)
        AudioCacheTouch(m_data);
    // Both gains move before the state step, so the volume UpdatePlaying sends belongs to this
    // pass.
    m_volume.Update();
    m_channelFade.Advance();
    switch (m_state) {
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
    default:
        break;
    }
}

// Each waiting state requests another pass, since the song gets further only when Update runs
// again.
void CMusicPlayer::UpdateLoading() {
    MusicServices().RequestPass();
    if (m_params.fileSource == FILE_SOURCE_DISK_EXTERNAL) {
        // The state is set before the source is created because a failure inside writes
        // STATE_NONE. In the other order STATE_STARTING would overwrite it and StartChannel would
        // run without a source.
        m_state = STATE_STARTING;
        CreateStreamSource();
        return;
    }
    if (!m_data || !m_data->Poll())
        return;
    // Set first for the same reason as in the stream case: a failure below must have the last
    // word.
    m_state = STATE_STARTING;
    CreateSourceFromData();
}

Token64 CMusicPlayer::CategoryToken() const {
    return m_params.record ? Token64(m_params.record->category) : 0;
}

void CMusicPlayer::CreateStreamSource() {
    ASSERTMSG(m_params.fileSource == FILE_SOURCE_DISK_EXTERNAL, "m_params.fileSource == FILE_SOURCE_DISK_EXTERNAL");
    // Only an entry with audioType 1 is accepted; a missing entry fails in the same way.
    if (!m_params.entry || m_params.entry->audioType != 1) {
        ASSERT_ALWAYS("We should only be streaming external audio files.");
        Fail();
        return;
    }
    SoundHandle sound = 0;
    if (!AudioDevice()->CreateFileSound(m_fileName, SOUND_FLAG_STREAM, &sound)) {
        Fail();
        const CFileDisplayName name(m_fileName);
        LogPrint(AUDIO_LOG_ERROR, u"CSound: Could not create source %s.  Device error", name.Str());
        return;
    }
    m_source = CSoundSource::Create();
    m_source->Bind(m_fileName, CategoryToken(), SOUND_FLAG_STREAM, sound);
}

// Music always streams; its sources are not shared through the cache.
void CMusicPlayer::CreateSourceFromData() {
    ASSERTMSG(m_data, "m_data");
    const uint8_t* bytes = m_data ? m_data->GetAudioBytes() : nullptr;
    ASSERTMSG(bytes, "data");
    if (!bytes) {
        Fail();
        return;
    }
    SoundHandle sound = 0;
    if (!AudioDevice()->CreateMemorySound(bytes, m_data->GetAudioByteCount(), SOUND_FLAG_STREAM, &sound)) {
        Fail();
        const CFileDisplayName name(m_fileName);
        LogPrint(AUDIO_LOG_ERROR, u"Could not create source %s.  Device source creation error.", name.Str());
        return;
    }
    m_source = CSoundSource::Create();
    // The memory sound was created over bytes that belong to m_data, so the source is given the
    // data as well.
    m_source->Bind(m_fileName, CategoryToken(), SOUND_FLAG_STREAM, sound, m_data);
}

void CMusicPlayer::StartChannel() {
    MusicServices().RequestPass();
    const int32_t soundState = SoundSourceState(m_source, m_fileName);
    // The state stays STATE_STARTING, so the question is asked again on the next pass.
    if (soundState == SOUND_STATE_LOADING)
        return;
    // A source can be past loading without holding a sound, and that counts as a failure too.
    if (soundState == SOUND_STATE_ERROR || !m_source->GetSound()) {
        Fail();
        return;
    }
    const SoundCategoryValues category = MusicServices().GetCategoryValues(m_params.category);
    if (!SoundPlayChannel(m_source->GetSound(), category.soundGroup, category.outputGroup, MUSIC_CHANNEL_PRIORITY,
                          m_fileName, &m_channel)) {
        Fail();
        return;
    }
    m_state = STATE_SETTING_UP;
}

void CMusicPlayer::SetUpChannel() {
    if (!m_channel) {
        Fail();
        return;
    }
    MusicServices().RequestPass();
    IDevice* device = AudioDevice();
    const MusicPlaylistData* record = m_params.record;
    AudioInitDynamicParam(m_volume, this, &record->volume, 0.0f, 1.0f, 1.0f);
    // The first call puts the gain at 0 at once, so the second ramps up from silence over the
    // record's fade-in time.
    m_channelFade.Set(0.0f, 0.0f);
    m_channelFade.Set(1.0f, record->fadeInTime);
    // Only the game's own files loop. An external song plays once even if its record has the loop
    // flag, and the playlist then moves on.
    if ((record->flags & MUSIC_PLAYLIST_FLAG_LOOP) && m_params.fileSource == FILE_SOURCE_DATA) {
        device->SetLoopCount(m_channel, -1);
        device->SetLoopMode(m_channel, 1);
        if (m_data && m_data->HasLoopPoints())
            device->SetLoopPoints(m_channel, m_data->GetLoopStart(), m_data->GetLoopEnd());
    }
    // Sent before Start so that the channel begins at the faded-in gain of 0 and not at full
    // volume.
    SendVolume();
    device->Start(m_channel);
    const CFileDisplayName name(m_fileName);
    LogPrint(AUDIO_LOG_INFO, u"CMusicPlayer: Playing music %s", name.Str());
    m_state = STATE_PLAYING;
}

void CMusicPlayer::UpdatePlaying() {
    IDevice* device = AudioDevice();
    if (device->GetPlayingState(m_channel) != PLAYING_STATE_PLAYING)
        m_state = STATE_FINISHED;
    // Sent on every pass, so a change of the category's volume reaches a song that is already
    // playing.
    SendVolume();
    if (m_stopping && m_channelFade.GetTimer().IsExpired()) {
        device->Stop(m_channel);
        // Cleared so that Release does not stop the same channel a second time.
        m_channel = 0;
        m_state = STATE_FINISHED;
    }
}

void CMusicPlayer::SendVolume() {
    const SoundCategoryValues category = MusicServices().GetCategoryValues(m_params.category);
    const float entryVolume = m_params.entry ? float(m_params.entry->volume) : 1.0f;
    // The four factors multiply: a fade at 0.5, a volume of 0.8, a category at 0.5 and an entry at
    // 1 give 0.2. The product is kept because GetChannelVolume reports it.
    m_channelVolume = m_channelFade.GetCurrent() * m_volume.GetValue() * category.volume * entryVolume;
    AudioDevice()->SetVolume(m_channel, m_channelVolume);
}

void CMusicPlayer::StopWithFade() {
    // A second call changes nothing, so a fade already under way is not started again with its
    // full length.
    if (m_stopping)
        return;
    m_channelFade.Set(0.0f, m_params.record ? m_params.record->fadeOutTime : 0.0f);
    m_stopping = true;
}

}  // namespace Audio
