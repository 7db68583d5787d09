#pragma once
// The trait icon: one trait drawn as a framed, masked picture that
// brightens under the pointer and darkens while pressed, cross-fades to a
// "locked" picture, carries two optional overlays (a highlight, and an
// "unavailable" mark that also shrinks the icon) and can show a count in a
// badge at its bottom edge. The trait slots, the trait selection grid and
// the skill entries create it as a child (TraitImageProc, style
// TRAIT_IMAGE_STYLE) and drive it through ITraitImage
// (CtlInstanceFromFrame). A trait whose definition names no icon draws the
// empty frame. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/Trait/TraitWrapper.h"

#include <cstdint>

namespace Content {
class ITraitDef;
}

enum : uint32_t {
    TRAIT_IMAGE_STYLE = 0xB0,
    TRAIT_IMAGE_CHILD_COUNT = 0,

    // The flag word.
    TRAIT_IMAGE_FLAG_COUNT_DARK = 0x1,
    TRAIT_IMAGE_FLAG_OVERLAY_ONE = 0x2,
    TRAIT_IMAGE_FLAG_OVERLAY_TWO = 0x4,

    // The count text: coded text with the count as number tag 1.
    TRAIT_IMAGE_TEXT_COUNT = 49780,
    TRAIT_IMAGE_TEXT_STYLE_COUNT = 6,
    TRAIT_IMAGE_COLOR_COUNT_DARK = 0xFF404040,
    TRAIT_IMAGE_COLOR_COUNT = 0x00E0E0E0,

    // Material flags of the masked pictures and of the plain ones.
    TRAIT_IMAGE_MATERIAL_MASKED = 26,
    TRAIT_IMAGE_MATERIAL_PLAIN = 2,
};

// The pictures are texture file references of two units, the second
// TRAIT_IMAGE_ART_SECOND_UNIT: archive file-id paths, named here by the
// file id of their first unit.
inline constexpr uint32_t TRAIT_IMAGE_ART_SECOND_UNIT = 0x0102;
constexpr uint32_t TraitImageArtFileId(uint32_t firstUnit) {
    return (TRAIT_IMAGE_ART_SECOND_UNIT - 256) * 65280 + (firstUnit - 256) + 1;
}
enum : uint32_t {
    TRAIT_IMAGE_ART_DEFAULT = TraitImageArtFileId(0x694B),
    TRAIT_IMAGE_ART_OVERLAY_ONE = TraitImageArtFileId(0x694C),
    TRAIT_IMAGE_ART_LOCKED = TraitImageArtFileId(0x694D),
    TRAIT_IMAGE_ART_OVERLAY_TWO = TraitImageArtFileId(0x694E),
    TRAIT_IMAGE_ART_MASK = TraitImageArtFileId(0x694F),
    TRAIT_IMAGE_ART_FRAME = TraitImageArtFileId(0x6950),
    TRAIT_IMAGE_ART_BADGE = TraitImageArtFileId(0x6956),
};

// The 128 x 128 artwork, the part of it that covers the frame, the badge.
inline constexpr Vec2 TRAIT_IMAGE_ART = {128, 128};
inline constexpr FrameRect TRAIT_IMAGE_IN_ART = {20, 14, 108, 114};
inline constexpr Vec2 TRAIT_IMAGE_BADGE_SIZE = {32, 32};
inline constexpr float TRAIT_IMAGE_HOVER_SMOOTH = 0.06f;
inline constexpr float TRAIT_IMAGE_PRESS_SMOOTH = 0.03f;
inline constexpr float TRAIT_IMAGE_LOCKED_SMOOTH = 0.15f;
inline constexpr float TRAIT_IMAGE_SNAP = 0.001f;
// Overlay two shrinks the icon by this share of its size on each side.
inline constexpr float TRAIT_IMAGE_SHRINK = 0.12f;

namespace Ui {

class ITraitImage {
public:
    // Where the whole artwork is drawn so that its TRAIT_IMAGE_IN_ART part
    // covers frameRect.
    virtual void GetImageRect(FrameRect* imageRect, const FrameRect& frameRect) const = 0;
    virtual void SetHover(bool on) = 0;
    virtual void SetPressed(bool on) = 0;
    // Before the icon's first advance the locked look is taken at once.
    virtual void SetLocked(bool on) = 0;
    virtual void SetCountDark(bool on) = 0;
    virtual void SetOverlayOne(bool on) = 0;
    virtual void SetOverlayTwo(bool on) = 0;
    // 0 removes the badge and its text.
    virtual void SetCount(uint32_t count) = 0;
    // Null: the default picture.
    virtual void SetTrait(const Content::ITraitDef* traitDef) = 0;

    // What the owner pushed, for owners and tests.
    virtual uint32_t GetFlags() const = 0;
    virtual uint32_t GetCount() const = 0;
    virtual const Content::ITraitDef* GetTrait() const = 0;
    // The trait as a skill (for the skill tool tips).
    virtual const Content::ISkillDef* GetTraitAsSkill() const = 0;
    virtual float GetHoverValue() const = 0;
    virtual float GetPressValue() const = 0;
    virtual float GetLockedValue() const = 0;

protected:
    ~ITraitImage() = default;
};

// One quad of the icon's picture: the layer, the picture (a texture
// reference's first unit, or the trait's named icon), the mask (0 for a
// plain picture), the material flags, the rectangle and the colour.
struct TraitImageQuad {
    uint32_t layer;
    uint32_t art;
    const char16_t* namedArt;
    uint32_t mask;
    uint32_t materialFlags;
    FrameRect rect;
    uint32_t color;
};
inline constexpr uint32_t TRAIT_IMAGE_MAX_QUADS = 6;
struct TraitImagePicture {
    TraitImageQuad quads[TRAIT_IMAGE_MAX_QUADS];
    uint32_t count;
};

class CTraitImage final : public TFrame<CTraitImage, ITraitImage>, public ICtlTextNotify {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);

    void GetImageRect(FrameRect* imageRect, const FrameRect& frameRect) const override;
    void SetHover(bool on) override;
    void SetPressed(bool on) override;
    void SetLocked(bool on) override;
    void SetCountDark(bool on) override;
    void SetOverlayOne(bool on) override;
    void SetOverlayTwo(bool on) override;
    void SetCount(uint32_t count) override;
    void SetTrait(const Content::ITraitDef* traitDef) override;

    uint32_t GetFlags() const override { return m_flags; }
    uint32_t GetCount() const override { return m_count; }
    const Content::ITraitDef* GetTrait() const override { return m_wrapper.GetTrait(); }
    const Content::ISkillDef* GetTraitAsSkill() const override { return &m_wrapper; }
    float GetHoverValue() const override { return m_hover.damp.value; }
    float GetPressValue() const override { return m_press.damp.value; }
    float GetLockedValue() const override { return m_locked.damp.value; }

    // ICtlTextNotify: the count text reports nothing the icon needs.
    void OnTextMouse(uint32_t childCode, const CtlTextMouseMsg& msg) override;
    void OnTextHover(uint32_t childCode, const CtlTextHoverMsg& msg) override;
    void OnTextEdited(uint32_t childCode, TFArray<char16_t>* text) override;
    void OnTextReplaced(uint32_t childCode, uint32_t key) override;

    // The quads a paint over frameRect draws.
    void BuildPicture(const FrameRect& frameRect, TraitImagePicture* picture) const;

private:
    void SetFlag(uint32_t flag, bool on);
    void RebuildCountText();

    uint32_t m_flags = 0;
    UiSmoothFraction m_hover = {{0, 0, 0, 0}, TRAIT_IMAGE_SNAP};
    UiSmoothFraction m_press = {{0, 0, 0, 0}, TRAIT_IMAGE_SNAP};
    UiSmoothFraction m_locked = {{0, 0, 0, 0}, TRAIT_IMAGE_SNAP};
    uint32_t m_count = 0;
    CTraitToSkillDefWrapper m_wrapper;
};

}  // namespace Ui

// The icon rectangle of an image rectangle: itself, or with overlay two
// shrunk by TRAIT_IMAGE_SHRINK on every side.
FrameRect TraitImageIconRect(const FrameRect& imageRect, bool shrunk);

void TraitImageProc(const FrameMsgHdr* hdr, void* param, void* out);
