/*
 * Shows a text key as lines of font models and speaks its voice. A trigger key goes through
 * SetText, which gets the font, chooses the wording, breaks it into lines with one model each and
 * starts the voice. Draw asks again while the wording is pending, lays the text out anew when the
 * screen has changed, then places and draws each line. The content holds its font, line models and
 * voice until Unload. The free functions work out wording and placement from their arguments
 * alone, without the content's state.
 */
#include "Engine/Cinema/Content/CinText.h"

#include "Engine/Audio/AudioEmitter.h"
#include "Engine/Cinema/Content/CinAudio.h"
#include "Engine/Cinema/CinContext.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinScreen.h"
#include "Engine/Cinema/CinSequence.h"
#include "Engine/Cinema/CinTextUtil.h"
#include "Engine/Font/FontMgr.h"
#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/GrFont.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrTrans.h"

#include <algorithm>
#include <cmath>

namespace Cinema {

namespace {

constexpr float CIN_TEXT_GAP_FACTOR = 0.2f;
constexpr float CIN_TEXT_LINE_STEP = 1.6f;
constexpr float CIN_TEXT_DEGREES_TO_RADIANS = 3.1415927f / 180.0f;
// Lines are already broken when they are measured, so the limit only has to be too large to
// matter.
constexpr float CIN_TEXT_UNLIMITED_WIDTH = 1.0e10f;

// The interface scale can shrink text but not enlarge it: 0.5 stays 0.5, while 1.5 becomes 1.
float CinTextScale(float interfaceScale) {
    return std::min(interfaceScale, 1.0f);
}

// Clamped before the cast because converting a float outside the byte's range is undefined.
// Fractions are cut off, so 254.9 gives 254.
uint8_t CinTextColorByte(float value) {
    return uint8_t(std::clamp(value, 0.0f, 255.0f));
}

}  // namespace

// With a speaker there is no Play here, as AttachVoice starts the voice itself. Without one the
// voice must not be null.
void CinTextStartVoice(Audio::IScript* voice, ICinSpeaker* speaker) {
    if (speaker)
        speaker->AttachVoice(voice);
    else
        voice->Play();
}

CinTextParams CinTextParamsFromKey(const TriggerKeyDataV33& key) {
    return {key.token1, key.token2, key.flags1, key.flags2, key.flags3, key.value1};
}

// Takes the entry of language 0. The search runs from the end, so of several such entries the last
// one wins; without any, found stays false.
CinTextWording CinTextDefaultWording(const TextResourceDataV33& resource) {
    CinTextWording wording;
    const TextEntryDataV33* entries = resource.textEntry.Data();
    const uint32_t count = entries ? resource.textEntry.Count() : 0;
    for (uint32_t i = count; i-- > 0;) {
        if (entries[i].language == 0) {
            wording.text = CinReadText(entries[i].text);
            wording.found = true;
            break;
        }
    }
    return wording;
}

// Standalone or without a host, the resource's own wording is used. Otherwise a non-zero index
// means scene text, which is requested and reported as pending until it is there, and index 0 lets
// the host resolve the token. If the host gives nothing, the resource's wording is the fallback.
CinTextWording CinTextChooseWording(const TextResourceDataV33& resource, Token64 textToken, bool standalone,
                                    const char16_t* sceneText, INotify* host, Token64 speakerActor) {
    const uint32_t index = resource.index;
    if (!standalone && host) {
        if (index && !sceneText) {
            host->RequestText(index, speakerActor, index);
            CinTextWording pending;
            pending.pending = true;
            return pending;
        }
        const char16_t* resolved = nullptr;
        if (index)
            resolved = sceneText;
        else
            host->ResolveText(textToken, &resolved);
        if (resolved) {
            CinTextWording wording;
            wording.text = resolved;
            wording.found = true;
            return wording;
        }
    }
    return CinTextDefaultWording(resource);
}

// A value1 of 0, NaN or infinity selects the default fraction, and a negative one is raised to the
// minimum. The lower bound on the width applies before the fraction, so a fraction below 1 can
// still give a result under CIN_TEXT_MIN_WRAP_WIDTH.
float CinTextWrapWidth(float screenWidth, float pictureFraction, float value1) {
    const bool given = value1 != 0.0f && std::isfinite(value1);
    const float fraction = given ? std::max(value1, CIN_TEXT_MIN_WIDTH_FRACTION) : CIN_TEXT_DEFAULT_WIDTH_FRACTION;
    return std::max(screenWidth * pictureFraction, CIN_TEXT_MIN_WRAP_WIDTH) * fraction;
}

// At scale 0.5 and a font height of 20 the gap is 0.5 * 20 * 0.2 = 2.
float CinTextLineGap(float interfaceScale, float fontHeight) {
    return CinTextScale(interfaceScale) * fontHeight * CIN_TEXT_GAP_FACTOR;
}

// Gaps lie only between lines: three lines of height 20 with a gap of 2 make 2 * 2 + 20 * 3 = 64.
// No lines is handled apart because lines - 1 would wrap around.
float CinTextTotalHeight(float lineGap, float fontHeight, uint32_t lines) {
    return lines ? lineGap * float(lines - 1) + fontHeight * float(lines) : 0.0f;
}

// Offsets run downwards, and CinTextLinePosition halves them. With font height 10 and all scales 1
// they are -10, -36 and -62. The placement's scaleY stretches the line height but not the step
// between lines.
std::vector<float> CinTextLineOffsets(const CinTextScreen& screen, const CinTextPlacement& placement,
                                      uint32_t lines) {
    const float scale = CinTextScale(screen.interfaceScale);
    const float sy = placement.scaleY * scale;
    std::vector<float> offsets(lines);
    float y = 0.0f;
    for (float& offset : offsets) {
        y -= placement.fontHeight * sy;
        offset = y;
        y -= CIN_TEXT_LINE_STEP * placement.fontHeight * scale;
    }
    return offsets;
}

// The extent is half the line's size, as Layout stores it, which is why centring takes off one
// extent and right or bottom alignment takes off two.
Vec2 CinTextLinePosition(const CinTextScreen& screen, const CinTextPlacement& placement, const Vec2& extent,
                         float offset) {
    const float w = screen.width, h = screen.height;
    const float scale = CinTextScale(screen.interfaceScale);
    const float sx = placement.scaleX * scale, sy = placement.scaleY * scale;
    const float top = screen.topBar, bottom = screen.bottomBar;
    // Position 0 is the middle of the screen, and the scale pulls the text towards it: at width
    // 800, position 0.5 gives 600 at scale 1 and 500 at scale 0.5.
    float x = placement.positionX * scale * w / 2.0f + w / 2.0f;
    if (placement.alignment == CIN_TEXT_ALIGN_CENTER)
        x -= extent.x * sx;
    else if (placement.alignment == CIN_TEXT_ALIGN_RIGHT)
        x -= 2.0f * extent.x * sx;
    float y;
    if (placement.verticalMode == CIN_TEXT_PLACE_SCREEN) {
        // Positions from -1 to 1 cover the whole height here, and the height of the bottom bar in
        // the next case.
        y = (1.0f + placement.positionY) * h / 2.0f;
    } else if (placement.verticalMode == CIN_TEXT_PLACE_BAR) {
        y = (1.0f + placement.positionY) * bottom * h / 2.0f;
    } else {
        // c is half the height left between the bars when both are equal; the last term is then
        // zero. With height 1000 and two bars of 0.1, c is 400 and positions -1 to 1 run from 100
        // to 900.
        const float c = (1.0f - 2.0f * bottom) * h / 2.0f;
        y = placement.positionY * c + c + bottom * h + (bottom - top) * h * (1.0f - 2.0f * bottom);
    }
    y += offset / 2.0f;
    if (placement.verticalAlignment == CIN_TEXT_VALIGN_CENTER)
        y = y - extent.y * sy + placement.totalHeight * scale / 2.0f;
    else if (placement.verticalAlignment == CIN_TEXT_VALIGN_BOTTOM)
        y -= 2.0f * extent.y * sy;
    else if (placement.verticalAlignment == CIN_TEXT_VALIGN_TOP)
        y += placement.totalHeight * scale;
    // The projection in Draw starts at -0.5 with one unit per pixel, so a whole number minus 0.5
    // lies on a pixel edge.
    return {std::round(x) - 0.5f, std::round(y) - 0.5f};
}

// ---- the content ----

CText::~CText() {
    // In a destructor the virtual call runs this class's own Unload, so font, models and voice are
    // released even if no Unload came before.
    Unload();
}

// The speaker must be a model content in the same sequence that also implements ICinSpeaker;
// otherwise the result is null and the voice plays without a speaker.
ICinSpeaker* CText::FindSpeaker() const {
    CSequence* sequence = GetSequence();
    CContent* content = sequence ? sequence->FindContent(GetStaticToken(CIN_TEXT_SPEAKER_PROPERTY)) : nullptr;
    if (!content || content->GetType() != CONTENT_MODEL)
        return nullptr;
    return dynamic_cast<ICinSpeaker*>(content);
}

uint32_t CText::Load() {
    m_speaker = FindSpeaker();
    // Starting from the current screen keeps LayoutIsStale false until the picture really changes.
    if (const CScreen* screen = CinemaContextGet()->GetScreen()) {
        m_layoutFraction = screen->GetPictureFraction();
        m_layoutWidth = float(screen->GetWidth());
    }
    return 1;
}

void CText::Unload() {
    FreeLines();
    GrFontRelease(m_font);
    m_font = nullptr;
    // Without this reset SetFont would take the same token as already loaded and leave m_font
    // null.
    m_hasFont = false;
    StopVoice();
}

void CText::OnPause() {
    if (m_voice)
        m_voice->Pause();
}

void CText::OnResume() {
    if (m_voice)
        m_voice->Resume();
}

void CText::OnTrigger(unsigned id, const TriggerKeyDataV33& key) {
    if (id == TRACK_TEXT_LINES)
        SetText(CinTextParamsFromKey(key));
}

void CText::FreeLines() {
    for (CLine& line : m_lines)
        GrModelRelease(line.model);
    m_lines.clear();
    m_totalHeight = 0.0f;
}

void CText::StopVoice() {
    if (!m_voice)
        return;
    m_voice->Stop();
    m_voice->Release();
    m_voice = nullptr;
}

void CText::SetFont(Token64 fontToken) {
    // Compares with the token of the last text, so SetFont has to run before m_params is
    // overwritten. m_hasFont covers the first call, when that token means nothing yet.
    if (m_hasFont && fontToken == m_params.fontToken)
        return;
    GrFontRelease(m_font);
    m_font = nullptr;
    m_fontHeight = 0.0f;
    FontMgrGetContext()->GetFont(uint32_t(fontToken), uint32_t(fontToken >> 32), &m_font, &m_fontHeight, nullptr);
    m_hasFont = true;
}

void CText::SetText(const CinTextParams& params) {
    if (IsHidden() || IsSkipped())
        return;
    // This order matters: once m_params holds the new token, SetFont would see no change and keep
    // the old font.
    SetFont(params.fontToken);
    m_params = params;
    CScene* scene = GetScene();
    const TextResourceDataV33* resource = scene ? scene->FindText(params.textToken) : nullptr;
    // The lines and the voice of the previous text stay as they are when the resource is missing,
    // and likewise while the wording is pending.
    if (!resource)
        return;
    const Token64 actor = m_speaker ? m_speaker->GetActorToken() : 0;
    const char16_t* sceneText = resource->index ? scene->GetSceneText(resource->index) : nullptr;
    const CinTextWording wording = CinTextChooseWording(*resource, params.textToken,
                                                        CinemaContextGet()->IsStandalone(), sceneText,
                                                        scene->Notify(), actor);
    m_pending = wording.pending;
    if (m_pending)
        return;
    if (wording.found)
        m_wording = wording.text;
    if (m_font && m_fontHeight > 0.0f && wording.found)
        Layout(wording.text);
    // Reached even when no wording or no usable font was found, so a line can be heard without
    // being shown.
    StartVoice(*resource);
}

void CText::Layout(const std::u16string& wording) {
    // Without a screen the last known size is used for wrapping.
    const CScreen* screen = CinemaContextGet()->GetScreen();
    if (screen) {
        m_layoutFraction = screen->GetPictureFraction();
        m_layoutWidth = float(screen->GetWidth());
    }
    const float wrapWidth = CinTextWrapWidth(m_layoutWidth, m_layoutFraction, m_params.widthFraction);
    FreeLines();
    const GrFontPlacement placement = {
        m_fontHeight, {0.0f, 0.0f, 0.0f}, {-CIN_TEXT_CLIP, -CIN_TEXT_CLIP, CIN_TEXT_CLIP, CIN_TEXT_CLIP}};
    for (std::u16string& text : CinTextBreakLines(wording.c_str(), m_font, wrapWidth, m_fontHeight)) {
        CLine line;
        line.text = std::move(text);
        const uint32_t count = uint32_t(line.text.size());
        float width = 0.0f;
        GrFontMeasureText(m_font, line.text.c_str(), count, CIN_TEXT_UNLIMITED_WIDTH, m_fontHeight, 0, nullptr,
                          &width);
        // Half the size, the form CinTextLinePosition expects.
        line.extent = {width / 2.0f, m_fontHeight / 2.0f};
        line.model = GrFontBuildModel(m_font, line.text.c_str(), count, placement, CIN_TEXT_WHITE, 0);
        m_lines.push_back(std::move(line));
    }
    const float scale = screen ? screen->GetInterfaceScale() : 1.0f;
    m_totalHeight =
        CinTextTotalHeight(CinTextLineGap(scale, m_fontHeight), m_fontHeight, uint32_t(m_lines.size()));
}

void CText::StartVoice(const TextResourceDataV33& resource) {
    CScene* scene = GetScene();
    const char16_t* name = nullptr;
    uint32_t voiceParams[2] = {};
    scene->Notify()->GetVoice(resource.index, m_speaker ? m_speaker->GetActorToken() : 0, &name, voiceParams);
    // No name means this text has no voice, and one that is already playing goes on.
    if (!name || !*name)
        return;
    // The old voice ends even if the sequence is paused, in which case no new one is started.
    StopVoice();
    const CSequence* sequence = GetSequence();
    if (sequence && sequence->IsPaused())
        return;
    // m_voice keeps this reference until StopVoice; a speaker takes one of its own.
    m_voice = CinAudioCreateSound(name);
    if (m_voice)
        CinTextStartVoice(m_voice, m_speaker);
}

bool CText::LayoutIsStale() const {
    const CScreen* screen = CinemaContextGet()->GetScreen();
    const bool changed = screen && (screen->GetPictureFraction() != m_layoutFraction ||
                                    float(screen->GetWidth()) != m_layoutWidth);
    return changed || m_relayout;
}

void CText::Draw(uint32_t) {
    if (!IsVisible() || IsHidden() || IsSkipped())
        return;
    if (m_pending) {
        // Asks again with the stored parameters on each draw until the wording arrives; the font
        // token is unchanged, so the font is kept.
        SetText(m_params);
        if (m_pending)
            return;
    }
    if (LayoutIsStale()) {
        const CSequence* sequence = GetSequence();
        // The key is taken at the sequence's current time; without one the old lines stay.
        if (const TriggerKeyDataV33* key = GetTriggerAt(TRACK_TEXT_LINES, sequence ? sequence->GetTime() : 0.0f))
            SetText(CinTextParamsFromKey(*key));
        m_relayout = false;
    }
    const CScreen* screen = CinemaContextGet()->GetScreen();
    if (!screen || m_lines.empty() || !screen->GetWidth() || !screen->GetHeight())
        return;  // a picture of no pixels has no projection
    const CinTextScreen frame = {float(screen->GetWidth()), float(screen->GetHeight()),
                                 screen->GetInterfaceScale(), screen->GetBarSize(CIN_BAR_TOP),
                                 screen->GetBarSize(CIN_BAR_BOTTOM)};
    const CinTextPlacement placement = {m_params.alignment,     m_params.verticalMode,
                                        m_params.verticalAlignment, GetValue(TRACK_POSITION_X),
                                        GetValue(TRACK_POSITION_Y), GetValue(CIN_TEXT_TRACK_SCALE_X),
                                        GetValue(CIN_TEXT_TRACK_SCALE_Y), m_fontHeight,
                                        m_totalHeight};
    const float scale = CinTextScale(frame.interfaceScale);
    const Vec3 lineScale = {placement.scaleX * scale, placement.scaleY * scale, 1.0f};
    const float rotation = GetValue(TRACK_SCREEN_ROTATION) * CIN_TEXT_DEGREES_TO_RADIANS;
    const uint32_t alpha = CinTextColorByte(GetEffectiveOpacity() * 255.0f);
    // Red is the lowest byte and alpha the highest: red 255, green 128, blue 0 and full opacity
    // give 0xFF0080FF.
    const uint32_t color = uint32_t(CinTextColorByte(GetValue(TRACK_COLOR_RED))) |
                           uint32_t(CinTextColorByte(GetValue(TRACK_COLOR_GREEN))) << 8 |
                           uint32_t(CinTextColorByte(GetValue(TRACK_COLOR_BLUE))) << 16 | alpha << 24;
    // Counts lines without a model too, so the indices match m_lines and such a line still keeps
    // its space.
    const std::vector<float> offsets = CinTextLineOffsets(frame, placement, uint32_t(m_lines.size()));
    // These pushes are matched by the pops at the end, so nothing in between may return early.
    for (uint32_t transform : {GR_TRANSFORM_PROJECTION, GR_TRANSFORM_VIEW, GR_TRANSFORM_WORLD})
        GrTransPush(transform);
    GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransOrtho(GR_TRANSFORM_PROJECTION, {-0.5f, -0.5f, frame.width - 0.5f, frame.height - 0.5f},
                 GR_TRANS_BASE_DEPTH.nearDepth, GR_TRANS_BASE_DEPTH.farDepth);
    GrTransLoadIdentity(GR_TRANSFORM_VIEW);
    for (size_t i = 0; i < m_lines.size(); ++i) {
        CIGrModel* model = m_lines[i].model;
        if (!model)
            continue;
        const Vec2 at = CinTextLinePosition(frame, placement, m_lines[i].extent, offsets[i]);
        // Starting from identity keeps a line from inheriting the placement of the one before.
        GrTransLoadIdentity(GR_TRANSFORM_WORLD);
        GrTransTranslate(GR_TRANSFORM_WORLD, {at.x, at.y, 0.0f});
        GrTransRotate(GR_TRANSFORM_WORLD, {0.0f, 0.0f, 1.0f}, rotation);
        GrTransScale(GR_TRANSFORM_WORLD, lineScale);
        GrModelSetTransform(model, 0);
        GrModelSetColor(model, color);
        GrModelSetFrustum(model);
        GrDevDrawModels(1, &model, nullptr, 0);
    }
    for (uint32_t transform : {GR_TRANSFORM_PROJECTION, GR_TRANSFORM_VIEW, GR_TRANSFORM_WORLD})
        GrTransPop(transform, 1);
}

}  // namespace Cinema
