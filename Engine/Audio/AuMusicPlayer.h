#pragma once
// The music player: one song of a music playlist, a reduced sound (no
// emitter, no effect units, no 3D, one volume parameter). It loads its
// file (through the audio cache, or streamed from disk for an external
// playlist's file), makes a channel in its category's buss, fades in and
// plays; StopWithFade fades it out and stops the channel when the fade has
// run out. Update thread only; its playlist creates, updates and releases it.

#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuDynamicParam.h"
#include "Engine/Audio/AuUtil.h"
#include "Services/Token/Token.h"

#include "Core/Platform/Common/Thread.h"

#include <cstdint>

template <class T>
class TAudioPool;

namespace Audio {

class CMusicPlaylist;
class CSoundData;
class CSoundSource;
class ICategory;
struct FileNameData;
struct MusicPlaylistData;

enum : unsigned { MUSIC_FILE_NAME_CHARS = 260 };

// What a playlist hands each of its players.
struct MusicPlayParams {
    ICategory* category = nullptr;
    const MusicPlaylistData* record = nullptr;
    uint8_t fileSource = 0;  // FILE_SOURCE_DATA or FILE_SOURCE_DISK_EXTERNAL
    const FileNameData* entry = nullptr;
    CMusicPlaylist* playlist = nullptr;  // not counted
};

class CMusicPlayer final : public IDynamicParamProvider, public IRefCount {
public:
    enum EState : int32_t {
        STATE_NONE = 0,  // failed, or ended without a channel
        STATE_LOADING = 1,
        STATE_STARTING = 2,
        STATE_SETTING_UP = 3,
        STATE_PLAYING = 4,
        STATE_FINISHED = 5,
    };

    // A player from the spare list with one reference; null when memory runs out.
    static CMusicPlayer* Create();

    void Init(const MusicPlayParams& params);
    void Update();
    void StopWithFade();
    bool IsActive() const { return m_state >= STATE_LOADING && m_state <= STATE_PLAYING; }
    bool IsFinished() const { return m_state == STATE_NONE || m_state == STATE_FINISHED; }

    // IDynamicParamProvider
    float GetDistance() override { return 0.0f; }
    CPropertyEntry* GetGlobalProperty(Token64 name) override;
    float GetUserScale() override { return 1.0f; }
    CPropertyEntry* GetScriptProperty(Token64) override { return nullptr; }
    float GetAngle() override { return 0.0f; }
    float GetPlayTime() override;

    // IRefCount
    void Release() override;
    void AddRef() override { ++m_refCount; }
    uint32_t GetRefCount() const override { return m_refCount; }

    int32_t GetState() const { return m_state; }
    ChannelHandle GetChannel() const { return m_channel; }
    bool IsStopping() const { return m_stopping; }
    const char16_t* GetFileName() const { return m_fileName; }
    const MusicPlayParams& GetParams() const { return m_params; }
    // The volume last sent to the channel.
    float GetChannelVolume() const { return m_channelVolume; }
    const CLinearFade& GetChannelFade() const { return m_channelFade; }

private:
    friend class ::TAudioPool<CMusicPlayer>;

    CMusicPlayer();
    ~CMusicPlayer() override;

    bool ResolveFileName();
    void LoadData();
    Token64 CategoryToken() const;
    void UpdateLoading();
    void CreateStreamSource();
    void CreateSourceFromData();
    void StartChannel();
    void SetUpChannel();
    void UpdatePlaying();
    void SendVolume();
    void Fail() { m_state = STATE_NONE; }

    uint32_t m_refCount = 1;
    MusicPlayParams m_params;
    char16_t m_fileName[MUSIC_FILE_NAME_CHARS] = {};
    CSoundData* m_data = nullptr;
    CSoundSource* m_source = nullptr;
    ChannelHandle m_channel = 0;
    CDynamicParam m_volume;
    CLinearFade m_channelFade;
    float m_channelVolume = 0.0f;
    bool m_stopping = false;
    int32_t m_state = STATE_NONE;
};

}  // namespace Audio
