#pragma once
// Text content: the subtitles and captions of a cut-scene. A text key
// names a text resource of the scene; its wording comes from the host or
// from the scene file, is broken into screen lines (CinTextUtil), built
// into one glyph model per line and drawn in screen pixels. The voice line
// the host names plays through the sound engine, lip-synced by the speaking
// model when there is one.

#include "Engine/Cinema/Content/CinContent.h"
#include "Engine/Cinema/Content/CinSpeaker.h"

#include "Core/Basics/Math.h"

#include <string>
#include <vector>

class CIGrFont;
class CIGrModel;

namespace Audio {
class IScript;
}

namespace Cinema {

class INotify;

// The static property naming the speaking model content.
inline constexpr uint8_t CIN_TEXT_SPEAKER_PROPERTY = 50;
// The scale tracks the lines are drawn with.
inline constexpr unsigned CIN_TEXT_TRACK_SCALE_X = 31;
inline constexpr unsigned CIN_TEXT_TRACK_SCALE_Y = 32;
inline constexpr float CIN_TEXT_MIN_WRAP_WIDTH = 800.0f;
inline constexpr float CIN_TEXT_DEFAULT_WIDTH_FRACTION = 0.9f;
inline constexpr float CIN_TEXT_MIN_WIDTH_FRACTION = 0.1f;
// Glyph models are clipped to this many pixels either side of the origin.
inline constexpr float CIN_TEXT_CLIP = 10000.0f;
inline constexpr uint32_t CIN_TEXT_WHITE = 0xFFFFFFFF;

// Alignments: horizontal (left, centre, right), vertical placement modes
// and the block's vertical alignment.
enum : uint32_t {
    CIN_TEXT_ALIGN_LEFT = 0,
    CIN_TEXT_ALIGN_CENTER = 1,
    CIN_TEXT_ALIGN_RIGHT = 2,
    CIN_TEXT_PLACE_PICTURE = 0,  // inside the picture between the bars
    CIN_TEXT_PLACE_BAR = 1,      // in the bottom bar
    CIN_TEXT_PLACE_SCREEN = 2,   // over the whole screen
    CIN_TEXT_VALIGN_BOTTOM = 0,
    CIN_TEXT_VALIGN_CENTER = 1,
    CIN_TEXT_VALIGN_TOP = 2,
};

// Hands the voice to the speaker, which starts it with its lip-sync, or
// starts it directly without one.
void CinTextStartVoice(Audio::IScript* voice, ICinSpeaker* speaker);

// What a text key asks for.
struct CinTextParams {
    Token64 textToken = 0;
    Token64 fontToken = 0;
    uint32_t verticalMode = 0;
    uint32_t alignment = 0;
    uint32_t verticalAlignment = 0;
    float widthFraction = 0.0f;  // 0: the default
};

// token1, token2, flags1, flags2, flags3, value1.
CinTextParams CinTextParamsFromKey(const TriggerKeyDataV33& key);

// The wording of a text resource.
struct CinTextWording {
    std::u16string text;
    bool found = false;
    bool pending = false;  // asked of the host, not delivered yet
};

// The last language-0 entry's text; not found without one.
CinTextWording CinTextDefaultWording(const TextResourceDataV33& resource);
// Stand-alone: the default wording. Otherwise an indexed resource takes
// the scene's text for its index (sceneText, null when none is stored; the
// host is then asked for it once and the wording is pending), one without
// an index the host's ResolveText; the default wording when none came.
CinTextWording CinTextChooseWording(const TextResourceDataV33& resource, Token64 textToken, bool standalone,
                                    const char16_t* sceneText, INotify* host, Token64 speakerActor);

// The wrap width: the picture's width (at least 800 pixels) times the
// width fraction (value1 when non-zero, at least 0.1; else 0.9).
float CinTextWrapWidth(float screenWidth, float pictureFraction, float value1);
// Gap between lines and the block's total height.
float CinTextLineGap(float interfaceScale, float fontHeight);
float CinTextTotalHeight(float lineGap, float fontHeight, uint32_t lines);

// The screen a block is placed on: pixels, interface scale and the top and
// bottom bar sizes (fractions of the height).
struct CinTextScreen {
    float width = 0.0f;
    float height = 0.0f;
    float interfaceScale = 1.0f;
    float topBar = 0.0f;
    float bottomBar = 0.0f;
};

// How a block is placed: the parameters and the track values.
struct CinTextPlacement {
    uint32_t alignment = 0;
    uint32_t verticalMode = 0;
    uint32_t verticalAlignment = 0;
    float positionX = 0.0f;  // property 24
    float positionY = 0.0f;  // property 25
    float scaleX = 1.0f;     // property 31
    float scaleY = 1.0f;     // property 32
    float fontHeight = 0.0f;
    float totalHeight = 0.0f;
};

// Each line's vertical offset, from the first down.
std::vector<float> CinTextLineOffsets(const CinTextScreen& screen, const CinTextPlacement& placement,
                                      uint32_t lines);
// A line's pixel position (its extent is half its width and height).
Vec2 CinTextLinePosition(const CinTextScreen& screen, const CinTextPlacement& placement, const Vec2& extent,
                         float offset);

class CText final : public CContent {
public:
    using CContent::CContent;
    ~CText() override;

    uint32_t Load() override;
    void Unload() override;
    void OnPause() override;
    void OnResume() override;
    void Refresh() override { m_relayout = true; }
    void OnStop() override { FreeLines(); }
    void OnTrigger(unsigned id, const TriggerKeyDataV33& key) override;
    void Draw(uint32_t pass) override;

    void SetText(const CinTextParams& params);

    struct CLine {
        std::u16string text;
        CIGrModel* model = nullptr;
        Vec2 extent{};
    };
    // The wording of the last text that had one.
    const std::u16string& GetWording() const { return m_wording; }
    const std::vector<CLine>& GetLines() const { return m_lines; }
    float GetTotalHeight() const { return m_totalHeight; }
    float GetFontHeight() const { return m_fontHeight; }
    bool IsPending() const { return m_pending; }
    Audio::IScript* GetVoice() const { return m_voice; }
    // Stops and releases the voice.
    void StopVoice();

private:
    ICinSpeaker* FindSpeaker() const;
    void SetFont(Token64 fontToken);
    void Layout(const std::u16string& wording);
    void StartVoice(const TextResourceDataV33& resource);
    void FreeLines();
    bool LayoutIsStale() const;

    ICinSpeaker* m_speaker = nullptr;
    CIGrFont* m_font = nullptr;
    float m_fontHeight = 0.0f;
    bool m_hasFont = false;
    CinTextParams m_params;
    std::u16string m_wording;
    std::vector<CLine> m_lines;
    float m_totalHeight = 0.0f;
    float m_layoutWidth = 0.0f;
    float m_layoutFraction = 0.0f;
    bool m_relayout = false;
    bool m_pending = false;
    Audio::IScript* m_voice = nullptr;
};

}  // namespace Cinema
