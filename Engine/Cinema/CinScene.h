#pragma once
// A loaded cut-scene file: its sequences, resources and variables. It loads
// over several frames, tells its host when it is ready, plays while the
// host wants it to and tells the host when it has ended. Shared by the
// context's scene list and the host through its reference count.

#include "Core/Platform/Common/Thread.h"
#include "Engine/Cinema/CinSceneFile.h"
#include "Engine/Cinema/CinSceneFormat.h"
#include "Services/QueuedFile/QueuedFile.h"
#include "Services/Token/Token.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class IModel;

namespace Cinema {

class CSequence;

// The host's side: the cinema's callbacks, and the questions only the game
// can answer. Each default is what a scene answers when no host hears.
class INotify {
public:
    virtual void ReleaseSceneMap() {}                                                  // 0
    virtual void OnSceneEnded() {}                                                     // 1
    virtual void OnSceneLoading() {}                                                   // 2
    virtual void OnSceneReady() {}                                                     // 3
    virtual void OnSceneLoadFailed() {}                                                // 4
    // Non-zero accepts the map.
    virtual int LoadSceneMap(const char16_t*) { return 0; }                            // 5
    virtual float GetSceneMapProgress() { return 1.0f; }                               // 6
    virtual void OnScenePaused() {}                                                    // 7
    virtual void CreateActorModel(Token64, uint32_t, Token64, Token64, IModel**, float*,
                                  Token64*) {}                                         // 8
    virtual void ResolveToken(Token64, Token64*) {}                                    // 9
    virtual void ResolveText(Token64, const char16_t**) {}                             // 10
    virtual void RequestText(uint32_t, Token64, uint32_t) {}                           // 11
    virtual void GetGameValue(Token64, float*) {}                                      // 12
    // voiceParams: two words.
    virtual void GetVoice(uint32_t, Token64, const char16_t**, uint32_t*) {}           // 13

protected:
    ~INotify() = default;
};

class IScene : public IRefCount {
public:
    // Release, AddRef, GetRefCount and the destructor come first (IRefCount).
    virtual bool RunScript(Token64 script, Token64 sequence) = 0;                      // 4
    virtual void Skip() = 0;                                                           // 5
    virtual void GetVariableToken(Token64 name, Token64* value) = 0;                   // 6
    virtual void GetVariableFloat(Token64 name, float* value) = 0;                     // 7
    virtual float GetTime() = 0;                                                       // 8
    virtual bool IsFinished() = 0;                                                     // 9
    virtual bool IsLoaded() = 0;                                                       // 10
    virtual bool IsLoading() = 0;                                                      // 11
    virtual bool IsIdle() = 0;                                                         // 12
    virtual bool IsPlaying() = 0;                                                      // 13
    virtual void PauseAll() = 0;                                                       // 14
    virtual void Play(float startTime) = 0;                                            // 15
    virtual void SetHostTag(uint32_t tag) = 0;                                         // 16
    virtual void SetVariableToken(Token64 name, Token64 value) = 0;                    // 17
    virtual void SetVariableFloat(Token64 name, float value) = 0;                      // 18
    virtual void Stop() = 0;                                                           // 19
};

enum class ESceneState : uint32_t {
    FAILED = 0,  // or idle
    LOAD_REQUESTED = 1,
    READING = 2,
    WAITING_FOR_CONTENT = 3,
    WAITING_FOR_MAP = 4,
    READY = 5,
    PLAYING = 6,
    ENDING = 8,
    FINISHED = 9,
};

// Placements of StartSequence.
enum : uint32_t {
    CIN_PLACE_APPEND = 0,
    CIN_PLACE_AFTER_CURRENT = 1,
    CIN_PLACE_BEFORE_CURRENT = 2,
    CIN_PLACE_MOVE_TO_END = 3,
};

// The trigger flag of a skip point on a script track.
inline constexpr uint8_t CIN_SKIP_POINT = 3;
inline constexpr float CIN_MAP_READY_PROGRESS = 0.98f;

struct CinSceneVariable {
    float floatValue = 0.0f;
    Token64 tokenValue = 0;
};

class CScene final : public TRefCounted<IScene>, public INotify, private IQueuedFileNotify {
public:
    CScene();
    ~CScene() override;

    bool RunScript(Token64 script, Token64 sequence) override;
    void Skip() override;
    void GetVariableToken(Token64 name, Token64* value) override;
    void GetVariableFloat(Token64 name, float* value) override;
    float GetTime() override;
    bool IsFinished() override;
    bool IsLoaded() override;
    bool IsLoading() override;
    bool IsIdle() override;
    bool IsPlaying() override;
    void PauseAll() override;
    void Play(float startTime) override;
    void SetHostTag(uint32_t tag) override { m_hostTag = tag; }
    void SetVariableToken(Token64 name, Token64 value) override;
    void SetVariableFloat(Token64 name, float value) override;
    void Stop() override;

    // Loading: both set the framing mode to 0, keep the host and request the
    // load; a failure leaves the failed state and tells the host.
    void LoadFromFile(const char16_t* path, INotify* host);
    void LoadFromData(const void* bytes, uint32_t size, INotify* host);
    // Once per context update.
    void FrameStep();
    // The active sequences, in order.
    void Draw(uint32_t pass);
    // Deletes the sequences, the scene file, texts and variables.
    void Teardown();

    // The receiver of callbacks: the host while it is set and holds a
    // reference besides the context's list, else the scene itself.
    INotify* Notify();
    uint32_t GetHostTag() const { return m_hostTag; }
    ESceneState GetState() const { return m_state; }
    const SceneDataV33* GetData() const { return m_file.Root(); }

    CSequence* FindSequence(Token64 name) const;
    CSequence* GetCurrentSequence() const { return m_current; }
    const std::vector<CSequence*>& GetActiveSequences() const { return m_active; }
    // Starts a sequence that exists and is not playing, placed by mode, at
    // the scene's start time (then reset to 0); current when asked.
    void StartSequence(Token64 name, uint32_t placement, bool makeCurrent);
    void MakeCurrent(Token64 name);
    // Runs the script on the sequence: false when the script does not exist.
    bool RunScriptOn(Token64 script, CSequence* sequence);

    const ScriptDataV33* FindScript(Token64 name) const;
    const TextResourceDataV33* FindText(Token64 name) const;
    const FileNameRefDataV33* FindFileName(Token64 name) const;

    // Scene texts by the host's text index.
    void SetSceneText(uint32_t index, const char16_t* text);
    // Null when none is stored.
    const char16_t* GetSceneText(uint32_t index) const;
    // Removes the text stored for the text resource's index.
    void ClearSceneText(Token64 textResource);

    CinSceneVariable& Variable(Token64 name) { return m_variables[name]; }

    uint32_t GetExclusiveFramingCount() const { return m_exclusiveFramingCount; }
    void AddExclusiveFraming(bool add);

private:
    void OnFileLoaded(uint32_t bytes, const void* data) override;
    void OnFileFailed(uint32_t error) override;
    void BeginLoad(INotify* host);
    void Fail();
    bool Parse(const void* bytes, uint32_t size);
    void PollFile();
    void SettleMap();
    void CheckReady();
    void StartPlaying();
    void AdvancePlaying();
    void End();
    void Activate(CSequence* sequence, uint32_t placement);
    void Deactivate(CSequence* sequence);
    bool IsActive(const CSequence* sequence) const;
    float TakeStartTime();
    float FindSkipTarget(const CSequence& sequence) const;

    ESceneState m_state = ESceneState::FAILED;
    CSceneFile m_file;
    IQueuedFile* m_pendingFile = nullptr;
    std::vector<uint8_t> m_pendingBytes;
    bool m_bytesArrived = false;
    bool m_readFailed = false;
    bool m_loaded = false;  // has been ready once
    bool m_playRequested = false;
    float m_startTime = 0.0f;
    std::vector<std::unique_ptr<CSequence>> m_sequences;
    std::unordered_map<Token64, CSequence*> m_sequenceTable;
    std::vector<CSequence*> m_active;
    CSequence* m_current = nullptr;
    INotify* m_host = nullptr;
    uint32_t m_hostTag = 0;
    std::map<uint32_t, std::u16string> m_texts;
    std::unordered_map<Token64, CinSceneVariable> m_variables;
    uint32_t m_exclusiveFramingCount = 0;
};

}  // namespace Cinema
