#pragma once
// The base of every cinema content item: one track group of a sequence with
// its properties and tracks, evaluated each advance, its trigger keys
// delivered, its static properties read on demand.

#include "Engine/Cinema/CinFade.h"
#include "Engine/Cinema/CinSceneFormat.h"
#include "Engine/Cinema/CinTrack.h"
#include "Services/Token/Token.h"

#include <cstdint>
#include <string>

class IAnimationControl;
class IModel;

namespace Cinema {

class CScene;
class CSequence;

// Scene files store angles in degrees, converted with this pi.
inline constexpr float CIN_DEGREES_TO_RADIANS = 3.1415927f / 180.0f;

// What the unused slot 7 answers for every type.
inline constexpr uint32_t CIN_CONTENT_SLOT7_VALUE = 20000;
inline constexpr unsigned CIN_NAME_CHARS = 17;  // 16 letters and the terminator

// The highlight blink: black for its first 150 ms, white for the next
// 150 ms, then over. Times are the sequence clock's (100-ns units).
inline constexpr uint64_t CIN_HIGHLIGHT_PHASE = 150 * 10000;
enum ECinHighlight : uint8_t {
    CIN_HIGHLIGHT_NONE = 0,
    CIN_HIGHLIGHT_BLACK = 1,
    CIN_HIGHLIGHT_WHITE = 2,
};

class CCinHighlight {
public:
    void Start(uint64_t now) {
        m_start = now;
        m_running = true;
    }
    // The blink's colour at the time; NONE once over (or never started). A
    // clock before the start counts as the start.
    ECinHighlight At(uint64_t now);

private:
    uint64_t m_start = 0;
    bool m_running = false;
};

// A string field of the scene file as text (strings lie unaligned in the
// image); empty for a null field.
std::u16string CinReadText(const NPackFile::TPackPtr<char16_t>& field);

class CContent {
public:
    CContent(CSequence* sequence, const TrackGroupDataV33* group);
    virtual ~CContent();                                                   // 0
    CContent(const CContent&) = delete;
    CContent& operator=(const CContent&) = delete;

    virtual uint32_t Unused1() { return 0; }                               // 1
    virtual uint32_t Unused2(uint32_t) { return 0; }                       // 2
    virtual IAnimationControl* GetModelControl() { return nullptr; }       // 3
    virtual uint32_t GetMaterialConstant(uint32_t) { return 0; }           // 4
    virtual IModel* GetModel() { return nullptr; }                         // 5
    virtual uint32_t QueryModel(uint32_t) { return 0; }                    // 6
    virtual uint32_t Unused7() { return CIN_CONTENT_SLOT7_VALUE; }         // 7
    virtual uint32_t Load() { return 1; }                                  // 8
    virtual void Unload() {}                                               // 9
    virtual void OnPause() {}                                              // 10
    virtual void OnPlay() {}                                               // 11
    virtual void Refresh() {}                                              // 12
    virtual void Draw(uint32_t) {}                                         // 13
    virtual void OnResume() {}                                             // 14
    virtual void OnSeek(float) {}                                          // 15
    virtual void OnStop() {}                                               // 16
    virtual void OnTrigger(unsigned, const TriggerKeyDataV33&) {}          // 17
    virtual void Update(float, float) {}                                   // 18
    virtual uint32_t IsReady() { return 1; }                               // 19

    // Defaults and time-0 values, created time, solo-hidden, fades to 1,
    // then Load.
    void Initialize(bool soloHidden, uint32_t createdMs);
    // Fades by the clock's last step, tracks at time, triggers in
    // [previous, time), then Update.
    void Advance(float previous, float time);

    Token64 GetName() const { return m_group->name; }
    const char16_t* GetNameText() const { return m_nameText; }
    uint8_t GetType() const { return m_group->type; }
    uint32_t GetFlags() const { return m_group->flags; }
    const TrackGroupDataV33* GetGroup() const { return m_group; }
    CSequence* GetSequence() const { return m_sequence; }
    CScene* GetScene() const;
    uint32_t GetCreatedMs() const { return m_createdMs; }

    float GetValue(unsigned id) const { return m_tracks.Value(id); }
    const TrackDataV33* GetTrack(unsigned id) const { return m_tracks.Track(id); }

    // Static properties; a missing one reads as 0 and an empty path.
    Token64 GetStaticToken(uint8_t id) const;
    int32_t GetStaticInt(uint8_t id) const;
    float GetStaticFloat(uint8_t id) const;
    std::u16string GetStaticPath(uint8_t id) const;

    // The trigger key of the property in effect at the time: the last at or
    // before it, else the first; null without keys.
    const TriggerKeyDataV33* GetTriggerAt(unsigned id, float time) const;

    bool IsHidden() const;
    bool IsSkipped() const;
    bool IsVisible() const { return GetValue(TRACK_VISIBLE) != 0.0f; }
    // Property 22 / 100 × opacity fade × the sequence's fade.
    float GetEffectiveOpacity() const;

    CCinFade& OpacityFade() { return m_opacityFade; }
    CCinFade& IntensityFade() { return m_intensityFade; }
    void FadeOpacityTo(float target, float seconds) { m_opacityFade.Start(target, seconds); }
    void FadeIntensityTo(float target, float seconds) { m_intensityFade.Start(target, seconds); }
    // Starts the highlight blink at the sequence clock's present time
    // (nothing in the client starts it); the blink's colour now.
    void StartHighlight();
    ECinHighlight GetHighlight();

private:
    void DeliverTriggers(unsigned id, const TrackDataV33& track, float previous, float time);

    CSequence* m_sequence;
    const TrackGroupDataV33* m_group;
    char16_t m_nameText[CIN_NAME_CHARS] = {};
    CTrackSet m_tracks;
    uint32_t m_createdMs = 0;
    bool m_soloHidden = false;
    CCinFade m_opacityFade;
    CCinFade m_intensityFade;
    CCinHighlight m_highlight;
};

}  // namespace Cinema
