#pragma once
// One timeline of a scene: the content items of its track groups, a clock
// read from the system time, a camera manager and a fade. The scene plays,
// pauses, seeks and stops it and advances it once per frame while it is
// active; drawing goes in layers split by its screen-effects and UI-marker
// groups.

#include "Engine/Cinema/CinCamera.h"
#include "Engine/Cinema/CinFade.h"
#include "Engine/Cinema/CinSceneFormat.h"
#include "Engine/Gr/Img/ImgFmt.h"
#include "Services/Token/Token.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class CIGrTexture;
class IAnimationControl;
class IModel;

namespace Cinema {

class CContent;
class CScene;

// The clock the sequences read: the system time in 100-ns units.
using FCinClock = uint64_t (*)();
// Replaces the clock (null restores the system clock); returns the old one.
FCinClock CinSequenceSetClock(FCinClock clock);
uint64_t CinSequenceClockNow();

inline constexpr double CIN_CLOCK_UNITS_PER_SECOND = 10000000.0;
inline constexpr double CIN_MAX_STEP_SECONDS = 0.25;
inline constexpr uint32_t CIN_ENVIRONMENT_MAX_SIZE = 2048;
inline constexpr uint32_t CIN_ENVIRONMENT_TOO_LARGE = ~0u;

// How many of a cube image's largest levels the environment texture leaves
// out so that it is at most CIN_ENVIRONMENT_MAX_SIZE texels a side;
// CIN_ENVIRONMENT_TOO_LARGE when even its smallest level is larger (or it
// has no levels).
uint32_t CinSequenceEnvironmentSkip(ImgDims dims, unsigned levels);
// A sequence's environment cube texture from the image file (an archive
// file id or a path inside the game's data), read at once and within the
// size limit; null when the name is not allowed or the file cannot be read,
// decoded or made into a cube.
CIGrTexture* CinSequenceLoadEnvironment(const char16_t* name);

enum : uint32_t {
    CIN_PASS_WORLD = 0,
    CIN_PASS_SCREEN = 1,
    CIN_PASS_INTERFACE = 2,
};

// The contents a pass draws: indices from down to downTo (from >= downTo).
struct CinDrawRange {
    size_t from;
    size_t downTo;
};
// From the content types in group order; false when the pass draws none.
bool CinSequenceDrawRange(const uint8_t* types, size_t count, uint32_t pass, CinDrawRange* range);

class CSequence {
public:
    CSequence();
    virtual ~CSequence();                                                                  // 0
    CSequence(const CSequence&) = delete;
    CSequence& operator=(const CSequence&) = delete;

    // The model queries of the content at a track group index; an index
    // past the contents asserts and answers nothing.
    virtual IAnimationControl* GetContentModelControl(uint32_t trackGroupIndex);           // 1
    virtual uint32_t GetContentMaterialConstant(uint32_t trackGroupIndex, uint32_t index);  // 2
    virtual IModel* GetContentModel(uint32_t trackGroupIndex);                             // 3
    virtual uint32_t QueryContentModel(uint32_t trackGroupIndex, uint32_t index);           // 4

    void Initialize(CScene* scene, const SequenceDataV33* data);

    // time 0 keeps the present time.
    void Play(float time);
    void Pause();
    void Resume();
    // Leaves the clock running.
    void Seek(float time);
    void Stop();
    void Advance();
    void Draw(uint32_t pass);
    // From the present fade value to the target over the seconds (0: at
    // once); with stopAfter the sequence stops once the fade completes.
    void FadeTo(float target, float seconds, bool stopAfter);

    Token64 GetName() const { return m_name; }
    const char16_t* GetNameText() const { return m_nameText; }
    const SequenceDataV33* GetData() const { return m_data; }
    CScene* GetScene() const { return m_scene; }
    float GetTime() const { return float(m_time); }
    float GetLastDelta() const { return float(m_lastDelta); }
    float GetLength() const;
    float GetFade() const { return m_fade.Value(); }
    float GetSpeed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }
    CContent* FindContent(Token64 name) const;
    uint32_t GetContentCount() const { return uint32_t(m_contentArray.size()); }
    CContent* GetContent(uint32_t index) const;
    CCameraManager& GetCameraManager() { return m_camera; }
    CIGrTexture* GetEnvironmentTexture() const { return m_environmentTexture; }

    bool IsInitialized() const { return m_initialized; }
    bool IsCurrent() const;
    // Linked in the scene's active list.
    bool IsListed() const { return m_listed; }
    void SetListed(bool listed) { m_listed = listed; }
    bool IsSolo() const { return m_solo; }
    bool HasScreenEffects() const { return m_hasScreenEffects; }
    bool IsPlaying() const { return m_clockSpeed != 0.0 && m_listed; }
    bool IsPaused() const { return m_clockSpeed == 0.0 && m_time != 0.0; }
    bool IsStopped() const { return !IsPlaying() && m_time == 0.0; }
    bool IsAtEnd() const { return m_time >= double(GetLength()); }
    // Every content reports itself ready.
    bool IsReady() const;

private:
    CContent* ContentAt(uint32_t trackGroupIndex) const;
    void DrawContent(CContent* content, uint32_t pass);
    void StepClock();
    void LoadEnvironment();
    void Teardown();

    Token64 m_name = 0;
    char16_t m_nameText[17] = {};
    const SequenceDataV33* m_data = nullptr;
    CScene* m_scene = nullptr;
    std::vector<CContent*> m_contentArray;
    std::unordered_map<Token64, CContent*> m_contentTable;
    CCameraManager m_camera;
    double m_clockSpeed = 0.0;
    uint64_t m_lastStamp = 0;
    double m_time = 0.0;
    double m_lastDelta = 0.0;
    float m_speed = 1.0f;
    bool m_solo = false;
    CIGrTexture* m_environmentTexture = nullptr;
    bool m_hasScreenEffects = false;
    bool m_initialized = false;
    bool m_listed = false;
    CCinFade m_fade;
    bool m_stopAfterFade = false;
};

}  // namespace Cinema
