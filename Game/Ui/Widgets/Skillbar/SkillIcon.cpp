/*
 * Draws one skill icon as a stack of layered quads and keeps the state that decides what they look
 * like. Setters store flags and values, the advance message moves the colour blend, the activation
 * clock and the flip, then asks for a repaint, and the paint message turns the state into a
 * SkillImagePicture that DrawQuad hands to the renderer quad by quad. BuildPicture reads state
 * without changing it, so SkillImageBuildPicture can produce the same picture for another caller
 * without painting. The free functions at the end work out glyphs, sweep colours and type icons,
 * partly from key bindings and animation data.
 */
#include "Game/Ui/Widgets/Skillbar/SkillIcon.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameKey.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Animation/AnimRecords.h"
#include "Game/Char/Cli/ChCliSkillAnimData.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"

#include <algorithm>
#include <cmath>

namespace Ui::SkillImage {

namespace {

// Material shaders of the layers.
enum : uint32_t {
    SHADER_HOVER = 0,
    SHADER_PLAIN = 1,
    SHADER_SWEEP = 9,
    SHADER_TYPE_ICON = 13,
    SHADER_UNLOCKED = 25,
    SHADER_ICON = 29,
    SHADER_GLOW = 35,
    SKILL_FLAG_GROUND_TARGETED = 0x800,
    STEP_FLAG_TYPE_ICON = 0x10,
    ATTENTION_LAYER = 0,
};

// A 256 x 128 atlas of 32 x 32 cells has 8 columns and 4 rows, so the cell numbers in
// INPUT_ICON_CELLS must stay within 0..31.
constexpr Vec2 INPUT_ATLAS_ART = {256, 128};
constexpr Vec2 INPUT_CELL = {32, 32};
constexpr Vec2 ACTIVATION_ATLAS_ART = {256, 128};
constexpr Vec2 ACTIVATION_CELL = {64, 64};
constexpr FrameRect ADRENALINE_IN_ART = {39, 14, 91, 66};
constexpr FrameRect WHOLE_UV = {0, 0, 1, 1};
// The locked look shows the icon at 76 %: 12 % off every side.
constexpr float LOCKED_INSET = 0.12f;
constexpr float FLIP_SNAP = 0.001f;
constexpr float ACTIVATION_FRAMES_PER_SECOND = 10;
// Must equal the atlas's cell count (4 x 2 cells of 64 x 64) and stay a power of two, because
// AddNormal wraps the frame number with a bit mask.
constexpr uint32_t ACTIVATION_FRAMES = 8;
// Divides milliseconds before the sine, so one full glow pulse takes 2 pi times this, about 987
// ms.
constexpr float GLOW_PERIOD_SCALE = 157.0796356f;
// Where the glyphs sit: half across, 15 % up from the art's bottom edge.
constexpr float GLYPH_HEIGHT_SHARE = 0.15f;
constexpr uint32_t WHITE = 0xFFFFFFFF;

// Indexed by the SKILL_IMAGE_INPUT_ICON_ values, so the order here must follow that enumeration.
// The three icons of each type group stand in the order normal, energy needed, recharging, which
// AddInputIcons relies on when it adds 1 or 2.
constexpr uint32_t INPUT_ICON_CELLS[SKILL_IMAGE_INPUT_ICON_LAST + 1] = {
    0,                                       // none: never looked up
    22, 23, 8,                               // ground type icons
    19, 20, 21,                              // flagged-step type icons
    24, 25, 26, 27, 28, 29, 30, 31, 16, 17,  // digits 0..9
    0, 1, 2, 3,                              // F1..F4
    18,                                      // no glyph
    9, 10, 13, 11, 12,                       // game pad
};

constexpr uint32_t BORDER_FILES[] = {SKILL_IMAGE_ART_BORDER, SKILL_IMAGE_ART_BORDER_AUTO,
                                     SKILL_IMAGE_ART_BORDER_AUTO_GROUND};

FrameRect InsetRect(const FrameRect& r, float dx, float dy) { return {r.x0 + dx, r.y0 + dy, r.x1 - dx, r.y1 - dy}; }

// The rectangle squeezed about its centre to |value| of its height.
FrameRect Squeezed(const FrameRect& r, float scale) {
    // The sign is dropped, so a flip running up from -1 starts at full height, is a flat line at 0
    // and opens again. For y from 0 to 40 and a scale of -0.5 the result is 10 to 30.
    const float middle = (r.y0 + r.y1) / 2, half = (r.y1 - r.y0) / 2 * std::fabs(scale);
    return {r.x0, middle - half, r.x1, middle + half};
}

// Appends a quad of one or two art files; returns it for further fields.
SkillImageQuad& AddQuad(SkillImagePicture* picture, uint32_t layer, uint32_t file0, uint32_t file1, uint32_t shader,
                        const FrameRect& rect, Vec2 artSize = SKILL_IMAGE_ART) {
    // When the picture is full the caller still gets a quad it may write to. This one is shared
    // and not counted in the picture, so it is not drawn.
    static SkillImageQuad s_overflow;
    ASSERTMSG(picture->count < SKILL_IMAGE_MAX_QUADS, "picture->count < SKILL_IMAGE_MAX_QUADS");
    SkillImageQuad& quad = picture->count < SKILL_IMAGE_MAX_QUADS ? picture->quads[picture->count++] : s_overflow;
    // Every field is reset because the picture's storage may hold quads of an earlier build;
    // callers then change just the fields that differ from these defaults.
    quad = {layer, {file0, file1}, nullptr, shader, artSize, rect, {WHOLE_UV, WHOLE_UV}, WHITE, {0, 0, 0, 0}};
    return quad;
}

// A glyph's 32 x 32 quad at the input-icon place of the art rectangle.
FrameRect GlyphRect(const FrameRect& artRect) {
    // The glyph keeps its 32 x 32 size whatever the size of the art. For art from 0 to 100 both
    // ways the centre is (50, 15) and the quad runs from (34, -1) to (66, 31), slightly past the
    // art's edge.
    const float cx = (artRect.x0 + artRect.x1) / 2;
    const float cy = artRect.y0 + (artRect.y1 - artRect.y0) * GLYPH_HEIGHT_SHARE;
    return {cx - INPUT_CELL.x / 2, cy - INPUT_CELL.y / 2, cx + INPUT_CELL.x / 2, cy + INPUT_CELL.y / 2};
}

SkillImageQuad& AddGlyph(SkillImagePicture* picture, uint32_t layer, uint32_t inputIcon, uint32_t shader,
                         const FrameRect& artRect) {
    SkillImageQuad& quad =
        AddQuad(picture, layer, SKILL_IMAGE_ART_INPUT_ATLAS, 0, shader, GlyphRect(artRect), INPUT_ATLAS_ART);
    quad.uv[0] = UiAtlasCellUv(SkillImageInputIconCell(inputIcon), INPUT_ATLAS_ART, INPUT_CELL);
    return quad;
}

// The control behind ISkillImage. Its three looks (normal, locked, unlocking) are separate Add
// methods that share the helpers for icon, border and glyphs; the flags in m_flags choose between
// them and switch layers on and off.
class CSkillImage final : public TFrame<CSkillImage, ISkillImage> {
public:
    void OnCreate(const void*) {
        // Without this registration Advance would not be driven, and neither the animations nor
        // the repaint after a setter call would happen.
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    }

    // ISkillImage.
    void SetBorderKind(uint32_t kind) override { m_borderKind = kind; }
    void SetEnergyNeeded(bool needed) override { SetFlag(SKILL_IMAGE_FLAG_ENERGY_IS_NEEDED, needed); }
    void PlayFlip(bool play) override {
        if (play) {
            SetFlag(SKILL_IMAGE_FLAG_FLIP_IS_ACTIVE, true);
            m_flip.value = -1.0f;
        } else {
            // The active flag stays as it was: if a flip was running, the next Advance finds the
            // value at its target and ends the flip there.
            m_flip.value = m_flip.target;
        }
        m_flip.velocity = 0;
    }
    void SetInputIcon(uint32_t inputIcon) override { m_inputIcon = inputIcon; }
    void SetHovering(bool hovering) override { SetFlag(SKILL_IMAGE_FLAG_INPUT_IS_HOVERING, hovering); }
    void SetPressed(bool pressed) override { SetFlag(SKILL_IMAGE_FLAG_INPUT_IS_PRESSED, pressed); }
    void SetSelectable(bool selectable) override { SetFlag(SKILL_IMAGE_FLAG_SLOT_IS_SELECTABLE, selectable); }
    void SetHighlighted(bool highlighted) override { SetFlag(SKILL_IMAGE_FLAG_IS_HIGHLIGHTED, highlighted); }
    void SetOutOfRange(bool outOfRange) override { SetFlag(SKILL_IMAGE_FLAG_TARGET_IS_OUT_OF_RANGE, outOfRange); }
    void SetPressShrink(bool shrink) override { SetFlag(SKILL_IMAGE_FLAG_PRESS_SHRINKS, shrink); }
    void SetRecharge(bool active, float progress, float rate) override {
        SetFlag(SKILL_IMAGE_FLAG_RECHARGE_IS_ACTIVE, active);
        m_rechargeProgress = progress;
        m_rechargeRate = rate;
        const uint32_t target = SkillImageSweepColorForRate(rate);
        // Owners may report the recharge repeatedly; a rate that leads to the same colour must not
        // restart the blend. Progress and rate are already stored at this point.
        if (target == m_sweepColors[1])
            return;
        // The blend starts from the colour shown now, so a change in the middle of a blend does
        // not jump. This has to be read before the target and the blend position are overwritten.
        m_sweepColors[0] = GetSweepColor();
        m_sweepColors[1] = target;
        m_colorBlend = 0;
    }
    void SetSkill(const Content::ISkillDef* skillDef, bool variant) override {
        // Setting the same skill and variant again is a no-op, which lets a running skill
        // attention animation play on.
        if (skillDef == m_skillDef && variant == HasFlag(SKILL_IMAGE_FLAG_SKILL_VARIANT))
            return;
        m_skillDef = skillDef;
        SetFlag(SKILL_IMAGE_FLAG_SKILL_VARIANT, variant);
        // The animation was started for the previous skill, so it ends with it. The slot's own
        // attention child is left alone.
        if (const uint32_t child = GetChildFrame(SKILL_IMAGE_CHILD_ATTENTION_SKILL))
            FrameDestroy(child);
    }
    void SetActivating(bool activating) override { SetFlag(SKILL_IMAGE_FLAG_SKILL_IS_ACTIVATING, activating); }
    void SetEquipped(bool equipped) override { SetFlag(SKILL_IMAGE_FLAG_SKILL_IS_EQUIPPED, equipped); }
    void SetLocked(bool locked) override { SetFlag(SKILL_IMAGE_FLAG_SKILL_IS_LOCKED, locked); }
    bool SetUnlockRatio(float unlockRatio) override {
        ASSERTMSG(0.0f <= unlockRatio, "0.0f <= unlockRatio");
        ASSERTMSG(unlockRatio <= 1.0f, "unlockRatio <= 1.0f");
        // Written as a negated range test so that NaN is refused too. A refused ratio leaves the
        // state unchanged and the answer is the current one.
        if (!(unlockRatio >= 0.0f && unlockRatio <= 1.0f))
            return HasFlag(SKILL_IMAGE_FLAG_SKILL_IS_UNLOCKING);
        // Both ends count as not unlocking: 0.5 gives true, while 0 and 1 give false and leave the
        // choice of look to the locked flag.
        const bool unlocking = unlockRatio > 0.0f && unlockRatio < 1.0f;
        SetFlag(SKILL_IMAGE_FLAG_SKILL_IS_UNLOCKING, unlocking);
        m_unlockRatio = unlockRatio;
        return unlocking;
    }
    void SetSlotLocked(bool locked) override {
        const bool was = HasFlag(SKILL_IMAGE_FLAG_SLOT_IS_LOCKED);
        SetFlag(SKILL_IMAGE_FLAG_SLOT_IS_LOCKED, locked);
        // The animation plays on the change from locked to open only; repeating an unlocked state
        // starts nothing.
        if (was && !locked) {
            AttentionAnimationCreate(ThisFrame(), SKILL_IMAGE_CHILD_ATTENTION, ATTENTION_STYLE_PLAIN, ATTENTION_LAYER);
            // Sets the position at once, since the size message that otherwise places the
            // animation comes only when the frame is sized.
            PlaceAttention(FrameGetSize(ThisFrame()));
        }
    }
    void SetWarriorStage(uint32_t stage) override { m_warriorStage = stage; }

    uint32_t GetFlags() const override { return m_flags; }
    uint32_t GetBorderKind() const override { return m_borderKind; }
    uint32_t GetInputIcon() const override { return m_inputIcon; }
    uint32_t GetWarriorStage() const override { return m_warriorStage; }
    const Content::ISkillDef* GetSkill() const override { return m_skillDef; }
    uint32_t GetSweepColor() const override { return UiColorLerp(m_sweepColors[0], m_sweepColors[1], m_colorBlend); }
    float GetRechargeProgress() const override { return m_rechargeProgress; }
    float GetUnlockRatio() const override { return m_unlockRatio; }
    float GetFlipValue() const override { return m_flip.value; }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        SkillImagePicture picture;
        BuildPicture({paint->x0, paint->y0, paint->x1, paint->y1}, TimeGetMs(), &picture);
        for (uint32_t i = 0; i < picture.count; ++i)
            DrawQuad(picture.quads[i]);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        PlaceAttention({sized->width, sized->height});
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = msg->answer[1] = SKILL_IMAGE_NATIVE_SIDE;
    }
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        Advance(static_cast<const FrameAdvanceMsg*>(param)->elapsed);
        // The setters do not invalidate the frame themselves; this repaint on each advance is what
        // makes their changes visible.
        FrameInvalidate(ThisFrame());
    }

    void BuildPicture(const FrameRect& frameRect, uint32_t timeMs, SkillImagePicture* picture) const;

private:
    bool HasFlag(uint32_t flag) const { return (m_flags & flag) != 0; }
    void SetFlag(uint32_t flag, bool on) { m_flags = on ? (m_flags | flag) : (m_flags & ~flag); }

    void Advance(float seconds) {
        // Stops at 1, where the shown colour is exactly the target colour.
        m_colorBlend = std::min(1.0f, m_colorBlend + SKILL_IMAGE_BLEND_PER_SECOND * seconds);
        if (HasFlag(SKILL_IMAGE_FLAG_SKILL_IS_ACTIVATING))
            m_activatingTime += seconds;
        if (!HasFlag(SKILL_IMAGE_FLAG_FLIP_IS_ACTIVE))
            return;
        MathSmoothDamp(&m_flip, seconds);
        // Runs on every step from the moment the icon has passed its flat point until the flip
        // ends, so the receiver can hear it several times for one flip. It comes before the end
        // test below, so the final step is told as well.
        if (m_flip.value >= 0 && GetNotifyTarget())
            GetNotifyTarget()->OnSkillImageFlipped();
        // The damping closes in on the target ever more slowly, so the last 0.001 is skipped to
        // bring the flip to a definite end.
        if (std::fabs(m_flip.value - m_flip.target) < FLIP_SNAP) {
            m_flip.value = m_flip.target;
            m_flip.velocity = 0;
            SetFlag(SKILL_IMAGE_FLAG_FLIP_IS_ACTIVE, false);
        }
    }

    // Centres both attention children in the given frame size; used when the frame is sized and
    // right after the slot animation is created.
    void PlaceAttention(Vec2 size) const {
        const float centre[2] = {size.x / 2, size.y / 2};
        AttentionAnimationSetPosition(ThisFrame(), SKILL_IMAGE_CHILD_ATTENTION, centre);
        AttentionAnimationSetPosition(ThisFrame(), SKILL_IMAGE_CHILD_ATTENTION_SKILL, centre);
    }

    // How strongly the icon shader darkens the icon. Missing energy wins over a running recharge,
    // so a skill with both gets 0.75 and not 0.5.
    float IconShade() const {
        if (HasFlag(SKILL_IMAGE_FLAG_ENERGY_IS_NEEDED))
            return 0.75f;
        return HasFlag(SKILL_IMAGE_FLAG_RECHARGE_IS_ACTIVE) ? 0.5f : 0.0f;
    }
    bool IsGroundTargeted() const { return m_skillDef && (m_skillDef->GetFlags() & SKILL_FLAG_GROUND_TARGETED); }
    // The stored flip value counts only during a flip; at all other times the icon has its full
    // height.
    float FlipScale() const { return HasFlag(SKILL_IMAGE_FLAG_FLIP_IS_ACTIVE) ? m_flip.value : 1.0f; }

    void AddIcon(SkillImagePicture* picture, uint32_t layer, const FrameRect& rect) const {
        SkillImageQuad& quad =
            AddQuad(picture, layer, SKILL_IMAGE_ART_DEFAULT_ICON, SKILL_IMAGE_ART_ICON_MASK, SHADER_ICON,
                    Squeezed(rect, FlipScale()));
        const char16_t* icon = m_skillDef ? m_skillDef->GetFileIcon().GetStr() : nullptr;
        // The skill's own icon replaces the default one when it has a non-empty name. The quad
        // keeps just the pointer to the name, so use the picture while the skill definition is
        // alive.
        quad.namedFile = icon && *icon ? icon : nullptr;
        quad.params = {IconShade(), 0, 0, 0};
    }
    void AddSweep(SkillImagePicture* picture, const FrameRect& rect) const {
        SkillImageQuad& quad = AddQuad(picture, 1, SKILL_IMAGE_ART_SWEEP, SKILL_IMAGE_ART_SWEEP_RAMP, SHADER_SWEEP, rect);
        quad.color = GetSweepColor();
        // The progress is stored as the owner gave it and limited to 0..1 only here;
        // GetRechargeProgress returns the unlimited value.
        quad.params = {1.0f, std::clamp(m_rechargeProgress, 0.0f, 1.0f), 0, 0};
    }
    void AddBorder(SkillImagePicture* picture, const FrameRect& frameRect, const FrameRect& borderRect,
                   uint32_t timeMs) const;
    void AddInputIcons(SkillImagePicture* picture, const FrameRect& artRect) const;
    void AddNormal(SkillImagePicture* picture, const FrameRect& frameRect, const FrameRect& artRect,
                   uint32_t timeMs) const;
    void AddLocked(SkillImagePicture* picture, const FrameRect& frameRect, const FrameRect& artRect,
                   uint32_t timeMs) const;
    void AddUnlocking(SkillImagePicture* picture, const FrameRect& frameRect, const FrameRect& artRect,
                      uint32_t timeMs) const;

    void DrawQuad(const SkillImageQuad& quad) const;

    uint32_t m_borderKind = 0;
    float m_activatingTime = 0;
    // Shrinking on a press is on unless the owner turns it off with SetPressShrink.
    uint32_t m_flags = SKILL_IMAGE_FLAG_PRESS_SHRINKS;
    uint32_t m_inputIcon = SKILL_IMAGE_INPUT_ICON_NONE;
    // The blend's start colour and its target colour; m_colorBlend is the position between them,
    // and 1 means the blend is done.
    uint32_t m_sweepColors[2] = {SKILL_IMAGE_SWEEP_COLOR_NORMAL, SKILL_IMAGE_SWEEP_COLOR_NORMAL};
    float m_colorBlend = 1.0f;
    float m_rechargeRate = 1.0f;
    float m_rechargeProgress = 0;
    // Not owned. It is read at each paint, so the definition must outlive its use here; null is an
    // empty slot and shows the default icon.
    const Content::ISkillDef* m_skillDef = nullptr;
    MathSmoothDampState m_flip = {SKILL_IMAGE_FLIP_SMOOTH_TIME, 0, 1.0f, 0};
    float m_unlockRatio = 1.0f;
    // 0 shows the ordinary border; 1 to SKILL_IMAGE_WARRIOR_STAGES show the adrenaline art
    // instead.
    uint32_t m_warriorStage = 0;
};

void CSkillImage::AddBorder(SkillImagePicture* picture, const FrameRect& frameRect, const FrameRect& borderRect,
                            uint32_t timeMs) const {
    if (!m_warriorStage) {
        ASSERTMSG(m_borderKind < std::size(BORDER_FILES), "");
        // An unknown kind is asserted and then drawn with the first border, so the table is not
        // read past its end.
        AddQuad(picture, 2, BORDER_FILES[m_borderKind < std::size(BORDER_FILES) ? m_borderKind : 0], 0, SHADER_PLAIN,
                borderRect);
        return;
    }
    ASSERTMSG(m_warriorStage - 1 < SKILL_IMAGE_WARRIOR_STAGES, "(m_warriorStage - 1) < arrsize(FILL_STR)");
    if (m_warriorStage - 1 >= SKILL_IMAGE_WARRIOR_STAGES)
        return;
    // Laid out from the frame and not from borderRect, so this art neither shrinks on a press nor
    // with the locked look.
    const FrameRect art = UiImageRectForSubRect(frameRect, SKILL_IMAGE_ART, ADRENALINE_IN_ART);
    AddQuad(picture, 2, SKILL_IMAGE_ART_ADRENALINE_FILL_1 + m_warriorStage - 1, 0, SHADER_PLAIN, art);
    // Maps the sine from -1..1 to 0..1 for use as alpha. At time 0 the pulse is 0.5, which rounds
    // to 128 and gives the colour 0x80FFFFFF.
    const float pulse = std::sin(float(timeMs) / GLOW_PERIOD_SCALE) * 0.5f + 0.5f;
    AddQuad(picture, 3, SKILL_IMAGE_ART_ADRENALINE_GLOW_1 + m_warriorStage - 1, 0, SHADER_PLAIN, art).color =
        (uint32_t(std::lround(pulse * 255.0f)) << 24) | 0xFFFFFF;
}

void CSkillImage::AddInputIcons(SkillImagePicture* picture, const FrameRect& artRect) const {
    if (m_inputIcon == SKILL_IMAGE_INPUT_ICON_NONE)
        return;
    const bool slotLocked = HasFlag(SKILL_IMAGE_FLAG_SLOT_IS_LOCKED);
    uint32_t color = WHITE;
    // A locked slot outranks an out-of-range target, so the glyph shows the locked colour when
    // both hold.
    if (slotLocked)
        color = SKILL_IMAGE_GLYPH_COLOR_LOCKED;
    else if (HasFlag(SKILL_IMAGE_FLAG_TARGET_IS_OUT_OF_RANGE))
        color = SKILL_IMAGE_GLYPH_COLOR_OUT_OF_RANGE;
    AddGlyph(picture, 7, m_inputIcon, SHADER_PLAIN, artRect).color = color;
    if (!m_skillDef)
        return;
    uint32_t first = SKILL_IMAGE_INPUT_ICON_NONE;
    // Ground targeting wins over the step icon, and the animation data is searched only for skills
    // that are not ground targeted.
    if (IsGroundTargeted())
        first = SKILL_IMAGE_INPUT_ICON_GROUND;
    else if (SkillImageNeedsTypeIcon(m_skillDef, HasFlag(SKILL_IMAGE_FLAG_SKILL_VARIANT)))
        first = SKILL_IMAGE_INPUT_ICON_STEP;
    if (first == SKILL_IMAGE_INPUT_ICON_NONE)
        return;
    // The normal, energy-needed and recharging icons follow each other.
    uint32_t typeIcon = first;
    // Same priority as in IconShade. A ground-targeted skill that lacks energy takes the second
    // icon of its group, atlas cell 23; while recharging it takes the third, cell 8.
    if (HasFlag(SKILL_IMAGE_FLAG_ENERGY_IS_NEEDED))
        typeIcon = first + 1;
    else if (HasFlag(SKILL_IMAGE_FLAG_RECHARGE_IS_ACTIVE))
        typeIcon = first + 2;
    AddGlyph(picture, 8, typeIcon, SHADER_TYPE_ICON, artRect).params = {slotLocked ? 1.0f : 0.0f, 0, 0, 0};
}

void CSkillImage::AddNormal(SkillImagePicture* picture, const FrameRect& frameRect, const FrameRect& artRect,
                            uint32_t timeMs) const {
    const bool pressed = HasFlag(SKILL_IMAGE_FLAG_INPUT_IS_PRESSED);
    // Only layers drawn with this rectangle move in on a press. The equipped mark and the input
    // glyphs use artRect and stay in place.
    const FrameRect a = pressed && HasFlag(SKILL_IMAGE_FLAG_PRESS_SHRINKS)
                            ? InsetRect(artRect, SKILL_IMAGE_PRESS_INSET, SKILL_IMAGE_PRESS_INSET)
                            : artRect;
    const bool recharging = HasFlag(SKILL_IMAGE_FLAG_RECHARGE_IS_ACTIVE);
    AddIcon(picture, 0, a);
    // Sweep and slot lock share layer 1, so a recharging slot shows the sweep even while it is
    // locked.
    if (recharging)
        AddSweep(picture, a);
    else if (HasFlag(SKILL_IMAGE_FLAG_SLOT_IS_LOCKED))
        AddQuad(picture, 1, SKILL_IMAGE_ART_SLOT_LOCKED, 0, SHADER_PLAIN, a);
    AddBorder(picture, frameRect, a, timeMs);
    // Layer 4 holds one mark at most: the energy mark, else the ready glow for a skill that is not
    // recharging. An empty slot gets no ready glow.
    if (HasFlag(SKILL_IMAGE_FLAG_ENERGY_IS_NEEDED))
        AddQuad(picture, 4, SKILL_IMAGE_ART_ENERGY, 0, SHADER_PLAIN, a);
    else if (m_skillDef && !recharging)
        AddQuad(picture, 4, SKILL_IMAGE_ART_READY, 0, SHADER_GLOW, a);
    // Layer 5 shows one effect, in the order highlight, press, hover. A highlight on an empty slot
    // is passed over, so press and hover still show there.
    if (HasFlag(SKILL_IMAGE_FLAG_IS_HIGHLIGHTED) && m_skillDef)
        AddQuad(picture, 5, SKILL_IMAGE_ART_HIGHLIGHT, 0, SHADER_PLAIN, a);
    else if (pressed)
        AddQuad(picture, 5, SKILL_IMAGE_ART_PRESSED, 0, SHADER_GLOW, a);
    else if (HasFlag(SKILL_IMAGE_FLAG_INPUT_IS_HOVERING))
        AddQuad(picture, 5, SKILL_IMAGE_ART_HOVER, 0, SHADER_HOVER, a);
    if (HasFlag(SKILL_IMAGE_FLAG_SKILL_IS_ACTIVATING)) {
        // Ten frames a second, wrapping after eight: at 1.25 s the frame number is 12, and 12 & 7
        // gives cell 4.
        const uint32_t cell = uint32_t(std::floor(m_activatingTime * ACTIVATION_FRAMES_PER_SECOND)) & (ACTIVATION_FRAMES - 1);
        AddQuad(picture, 6, SKILL_IMAGE_ART_ACTIVATION_ATLAS, 0, SHADER_GLOW, a, ACTIVATION_ATLAS_ART).uv[0] =
            UiAtlasCellUv(cell, ACTIVATION_ATLAS_ART, ACTIVATION_CELL);
    } else if (HasFlag(SKILL_IMAGE_FLAG_SKILL_IS_EQUIPPED)) {
        AddQuad(picture, 6, SKILL_IMAGE_ART_EQUIPPED, 0, SHADER_PLAIN, artRect);
    }
    AddInputIcons(picture, artRect);
    if (pressed && IsGroundTargeted())
        AddQuad(picture, 9, SKILL_IMAGE_ART_GROUND_MARKER, 0, SHADER_PLAIN, a);
}

// The look of a locked skill: smaller icon and border under a lock. It has no sweep, energy,
// press, highlight or activation layer, but the icon is still shaded through IconShade.
void CSkillImage::AddLocked(SkillImagePicture* picture, const FrameRect& frameRect, const FrameRect& artRect,
                            uint32_t timeMs) const {
    const FrameRect small =
        InsetRect(artRect, (artRect.x1 - artRect.x0) * LOCKED_INSET, (artRect.y1 - artRect.y0) * LOCKED_INSET);
    AddIcon(picture, 0, small);
    if (HasFlag(SKILL_IMAGE_FLAG_SLOT_IS_LOCKED))
        AddQuad(picture, 1, SKILL_IMAGE_ART_SLOT_LOCKED, 0, SHADER_PLAIN, small);
    AddBorder(picture, frameRect, small, timeMs);
    if (HasFlag(SKILL_IMAGE_FLAG_INPUT_IS_HOVERING))
        AddQuad(picture, 5, SKILL_IMAGE_ART_HOVER, 0, SHADER_HOVER, small);
    // The equipped mark takes the lock's place in layer 6. Only the lock follows the flip,
    // together with the icon.
    if (HasFlag(SKILL_IMAGE_FLAG_SKILL_IS_EQUIPPED))
        AddQuad(picture, 6, SKILL_IMAGE_ART_EQUIPPED, 0, SHADER_PLAIN, artRect);
    else
        AddQuad(picture, 6, SKILL_IMAGE_ART_LOCK, 0, SHADER_PLAIN, Squeezed(artRect, FlipScale()));
    AddInputIcons(picture, artRect);
}

void CSkillImage::AddUnlocking(SkillImagePicture* picture, const FrameRect& frameRect, const FrameRect& artRect,
                               uint32_t timeMs) const {
    const FrameRect small =
        InsetRect(artRect, (artRect.x1 - artRect.x0) * LOCKED_INSET, (artRect.y1 - artRect.y0) * LOCKED_INSET);
    // The lock lies in layer 0 here, so the icon moves to layer 1, unlike in the other two looks.
    if (HasFlag(SKILL_IMAGE_FLAG_SKILL_IS_LOCKED))
        AddQuad(picture, 0, SKILL_IMAGE_ART_LOCK, 0, SHADER_PLAIN, artRect);
    AddIcon(picture, 1, small);
    AddBorder(picture, frameRect, small, timeMs);
    const float r = m_unlockRatio;
    // The border between the unlocked part on the left and the locked part on the right moves
    // across the frame's width, not the wider art's.
    const float edge = frameRect.x0 + (frameRect.x1 - frameRect.x0) * r;
    // The same edge as a texture coordinate, for a frame that takes the middle three quarters of
    // the art's width. With a ratio of 0.25 the edge lies a quarter across the frame and u is
    // 0.3125. These factors have to change together with SKILL_IMAGE_IN_ART.
    const float u = 0.125f + 0.75f * r;
    const float scale = FlipScale();
    SkillImageQuad& locked = AddQuad(picture, 4, SKILL_IMAGE_ART_LOCKED, 0, SHADER_PLAIN,
                                     Squeezed({edge, artRect.y0, artRect.x1, artRect.y1}, scale));
    locked.uv[0] = {u, 0, 1, 1};
    SkillImageQuad& unlocked = AddQuad(picture, 5, SKILL_IMAGE_ART_UNLOCKED, SKILL_IMAGE_ART_ICON_MASK,
                                       SHADER_UNLOCKED, Squeezed({artRect.x0, artRect.y0, edge, artRect.y1}, scale));
    // The first texture slides in with the edge: it starts at 1 - u, so its visible width is u and
    // it is not stretched. At a ratio of 0.25 it shows 0.6875 to 1.
    unlocked.uv[0] = {0.875f - 0.75f * r, 0, 1, 1};
    // The mask does not slide; it is cut at u and so stays aligned with the whole art.
    unlocked.uv[1] = {0, 0, u, 1};
    if (HasFlag(SKILL_IMAGE_FLAG_INPUT_IS_HOVERING))
        AddQuad(picture, 6, SKILL_IMAGE_ART_HOVER, 0, SHADER_HOVER, small);
    AddInputIcons(picture, artRect);
}

void CSkillImage::BuildPicture(const FrameRect& frameRect, uint32_t timeMs, SkillImagePicture* picture) const {
    picture->count = 0;
    const FrameRect artRect = SkillImageArtRect(frameRect);
    // Unlocking is tested first because a skill can be flagged locked and unlocking at once;
    // AddUnlocking then draws the lock itself.
    if (HasFlag(SKILL_IMAGE_FLAG_SKILL_IS_UNLOCKING))
        AddUnlocking(picture, frameRect, artRect, timeMs);
    else if (HasFlag(SKILL_IMAGE_FLAG_SKILL_IS_LOCKED))
        AddLocked(picture, frameRect, artRect, timeMs);
    else
        AddNormal(picture, frameRect, artRect, timeMs);
}

void CSkillImage::DrawQuad(const SkillImageQuad& quad) const {
    FrameContentParams params;
    params.Init();
    params.SetColor(quad.color);
    // The inset values carry the quad's shader parameters, such as the icon's shade or the sweep's
    // progress.
    params.SetInsets(quad.params.x, quad.params.y, quad.params.z, quad.params.w);
    params.SetTextureRect(0, quad.uv[0]);
    // A quad with one file takes the simple path, which ignores namedFile; a named icon therefore
    // needs a second file, as AddIcon gives it with the mask.
    if (!quad.file[1]) {
        UiArtDrawQuad(ThisFrame(), quad.file[0], quad.shader, quad.artSize, params, quad.rect, quad.layer);
        return;
    }
    params.SetTextureRect(1, quad.uv[1]);
    // Named locals, so that the strings from Get() stay valid through the material lookup below.
    const CUiArtName first(quad.file[0]), second(quad.file[1]);
    CIGrMaterial* material = UiMaterialCache()->GetFileMaterial2(quad.namedFile ? quad.namedFile : first.Get(),
                                                                  second.Get(), quad.shader);
    // Without a material the quad is left out of this paint; the next repaint asks the cache
    // again.
    if (!material)
        return;
    params.SetLayer(quad.layer);
    params.SetMaterial(material, quad.artSize);
    params.SetModelRect(quad.rect);
    FrameSetContent(ThisFrame(), params);
    // Gives back the reference from the lookup, and only after the content has been set with the
    // material.
    GrMaterialRelease(material);
}

}  // namespace

}  // namespace Ui::SkillImage



uint32_t SkillImageSweepColorForRate(float rate) {
    if (rate < 1.0f)
        return SKILL_IMAGE_SWEEP_COLOR_SLOW;
    if (rate > 1.0f)
        return SKILL_IMAGE_SWEEP_COLOR_FAST;
    // Reached for a rate of exactly 1, and also for NaN, which fails both comparisons.
    return SKILL_IMAGE_SWEEP_COLOR_NORMAL;
}

uint32_t SkillImageInputIconCell(uint32_t inputIcon) {
    const bool known = inputIcon != SKILL_IMAGE_INPUT_ICON_NONE && inputIcon <= SKILL_IMAGE_INPUT_ICON_LAST;
    // None and values past the last icon are asserted and then shown as the no-glyph cell, so the
    // table index stays in range.
    ASSERTMSG(known, "");
    return Ui::SkillImage::INPUT_ICON_CELLS[known ? inputIcon : uint32_t(SKILL_IMAGE_INPUT_ICON_NO_GLYPH)];
}

uint32_t SkillImageSlotControlCode(uint32_t skillbarSlot) {
    // Slots 0..9, then the profession slots 12..15.
    static constexpr uint32_t CODES[] = {186, 196, 197, 198, 185, 187, 188, 189, 190, 191};
    if (skillbarSlot < std::size(CODES))
        return CODES[skillbarSlot];
    // Slots 12 to 15 give 192 to 195, so slot 13 gives 193. Slots 10, 11 and those above 15 have
    // no control: they assert and return 0.
    if (skillbarSlot >= 12 && skillbarSlot <= 15)
        return 192 + (skillbarSlot - 12);
    ASSERTMSG(false, "No valid case for switch variable 'skillbarSlot'");
    return 0;
}

uint32_t SkillImageInputIconOfKey(uint32_t osKey) {
    if (osKey >= 32 && osKey <= 35)
        return SKILL_IMAGE_INPUT_ICON_F1 + (osKey - 32);
    // Key 51 becomes the icon of digit 3, which is atlas cell 27. Keys outside the two ranges have
    // no glyph of their own.
    if (osKey >= 48 && osKey <= 57)
        return SKILL_IMAGE_INPUT_ICON_DIGIT_0 + (osKey - 48);
    return SKILL_IMAGE_INPUT_ICON_NONE;
}

uint32_t SkillImageGetInputIcon(uint32_t skillbarSlot) {
    // With the game pad display on, the icon depends on the slot alone and key bindings are not
    // consulted. The numbers 22 to 26 index the last five entries of INPUT_ICON_CELLS, and some
    // slots share a glyph.
    if (PrefGetFlag(PREF_FLAG_GAMEPAD_UI_SHOWN)) {
        switch (skillbarSlot) {
        case 0: return 22;
        case 1:
        case 8: return 23;
        case 2:
        case 5: return 25;
        case 3:
        case 6: return 26;
        case 4: return 24;
        default: return SKILL_IMAGE_INPUT_ICON_NO_GLYPH;
        }
    }
    const uint32_t code = SkillImageSlotControlCode(skillbarSlot);
    if (!code)
        return SKILL_IMAGE_INPUT_ICON_NO_GLYPH;
    uint32_t enumIndex = 0, osKey = 0;
    // A control can have several keys; the first one that has a glyph wins and the others are
    // passed over. The test relies on SKILL_IMAGE_INPUT_ICON_NONE being 0.
    while (FrameEnumOsKeys(code, &enumIndex, &osKey)) {
        if (const uint32_t icon = SkillImageInputIconOfKey(osKey))
            return icon;
    }
    return SKILL_IMAGE_INPUT_ICON_NO_GLYPH;
}

// Draws a glyph into a frame that need not be a skill image, at the place AddGlyph would use. The
// caller picks colour and layer and must not pass the none icon, which asserts in the cell lookup.
void SkillImageDrawInputIcon(uint32_t color, const FrameRect& artRect, uint32_t frameId, uint32_t inputIcon,
                             uint32_t layer) {
    FrameContentParams params;
    params.Init();
    params.SetColor(color);
    using namespace Ui::SkillImage;
    params.SetTextureRect(0, UiAtlasCellUv(SkillImageInputIconCell(inputIcon), INPUT_ATLAS_ART, INPUT_CELL));
    UiArtDrawQuad(frameId, SKILL_IMAGE_ART_INPUT_ATLAS, SHADER_PLAIN, INPUT_ATLAS_ART, params, GlyphRect(artRect),
                  layer);
}

bool SkillImageNeedsTypeIcon(const Content::ISkillDef* skillDef, bool variant) {
    if (!skillDef || skillDef->GetType() != Content::SKILL_TYPE_ABILITY || !skillDef->GetAbility())
        return false;
    const Animation::PackAnimSequenceData* data = CharCommon::GetSkillAbilityAnimationData(skillDef, variant);
    if (!data || !data->steps.Data())
        return false;
    // One flagged step in the ability's animation is enough. Skills of other types, and abilities
    // without animation steps, have already been answered with false.
    for (uint32_t i = 0; i < data->steps.Count(); ++i) {
        if (data->steps.Data()[i].flags & Ui::SkillImage::STEP_FLAG_TYPE_ICON)
            return true;
    }
    return false;
}

FrameRect SkillImageArtRect(const FrameRect& frameRect) {
    return UiImageRectForSubRect(frameRect, SKILL_IMAGE_ART, SKILL_IMAGE_IN_ART);
}

void SkillImageBuildPicture(uint32_t frameId, const FrameRect& frameRect, uint32_t timeMs, SkillImagePicture* picture) {
    // Cleared before the checks, so a frame that is invalid or of another class yields an empty
    // picture and not an old one.
    picture->count = 0;
    if (!FrameIsValid(frameId) || !FrameHasClass(frameId, SkillImageProc))
        return;
    // The cast to the concrete class is valid only because the class check above has established
    // that the frame runs SkillImageProc.
    const auto* icon = static_cast<const Ui::SkillImage::CSkillImage*>(CtlInstanceFromFrame<Ui::ISkillImage>(frameId));
    if (icon)
        icon->BuildPicture(frameRect, timeMs, picture);
}

// The frame procedure owners pass when creating the control. It also serves as the class identity
// tested in SkillImageBuildPicture, so a frame created with a different procedure is not
// recognised there.
void SkillImageProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::SkillImage::CSkillImage::FrameProc(hdr, param, out);
}
