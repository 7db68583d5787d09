/*
 * Keeps the state of one trait icon and turns it into textured quads. The setters store targets,
 * flags, the count and the trait; the advance handler moves the hover, press and locked fractions
 * toward their targets and asks for a repaint when one changes. A paint runs BuildPicture, which
 * works out the quads from that state without drawing, then submits them one by one. The count's
 * digits are not a quad but a text child, which RebuildCountText creates, updates or destroys and
 * the sized handler places.
 */
#include "Game/Ui/Widgets/TraitImage/TraitImage.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

#include <cmath>

namespace {

// BuildPicture adds its quads in ascending layer order. The icon and its frame share layer 1.
enum : uint32_t {
    TRAIT_IMAGE_LAYER_LOCKED = 0,
    TRAIT_IMAGE_LAYER_ICON = 1,
    TRAIT_IMAGE_LAYER_OVERLAY_TWO = 2,
    TRAIT_IMAGE_LAYER_OVERLAY_ONE = 3,
    TRAIT_IMAGE_LAYER_BADGE = 4,
};
constexpr uint32_t TRAIT_IMAGE_TEXT_STYLE = 0xB0;

// A null and an empty file name both count as having no icon.
bool TraitImageHasIcon(const Content::ISkillDef& wrapper) {
    const CStrPtr icon = wrapper.GetFileIcon();
    return icon.GetStr() && icon.GetStr()[0];
}

// Appends without a bounds check, so the caller must have set count to 0 first. BuildPicture adds
// at most six quads (locked, icon, frame, two overlays, badge), which is exactly
// TRAIT_IMAGE_MAX_QUADS; another kind of quad needs a larger array. The returned reference lets
// the caller change the default opaque white or name an icon.
Ui::TraitImageQuad& TraitImageAddQuad(Ui::TraitImagePicture* picture, uint32_t layer, uint32_t art, uint32_t mask,
                                      uint32_t materialFlags, const FrameRect& rect) {
    Ui::TraitImageQuad& quad = picture->quads[picture->count++];
    quad = {layer, art, nullptr, mask, materialFlags, rect, 0xFFFFFFFF};
    return quad;
}

}  // namespace

FrameRect TraitImageIconRect(const FrameRect& imageRect, bool shrunk) {
    if (!shrunk)
        return imageRect;
    // A 128 wide image loses 15.36 on each side and keeps 97.28; the centre stays where it was.
    const float dx = (imageRect.x1 - imageRect.x0) * TRAIT_IMAGE_SHRINK;
    const float dy = (imageRect.y1 - imageRect.y0) * TRAIT_IMAGE_SHRINK;
    return {imageRect.x0 + dx, imageRect.y0 + dy, imageRect.x1 - dx, imageRect.y1 - dy};
}

namespace Ui {

void CTraitImage::OnCreate(const void*) {
    // The fractions move only in the advance handler, so without this registration no fade would
    // run.
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

// An 88 x 100 frame at the origin has the size of TRAIT_IMAGE_IN_ART, so the artwork is unscaled
// and spans -20 to 108 across and -14 to 114 in height, reaching past the frame.
void CTraitImage::GetImageRect(FrameRect* imageRect, const FrameRect& frameRect) const {
    *imageRect = UiImageRectForSubRect(frameRect, TRAIT_IMAGE_ART, TRAIT_IMAGE_IN_ART);
}

void CTraitImage::SetHover(bool on) {
    // Only the target changes here; the next advances move the value and invalidate the frame.
    m_hover.damp.target = on ? 1.0f : 0.0f;
}

void CTraitImage::SetPressed(bool on) {
    m_press.damp.target = on ? 1.0f : 0.0f;
}

void CTraitImage::SetLocked(bool on) {
    m_locked.damp.target = on ? 1.0f : 0.0f;
    // A smooth time of zero means that no advance has come yet, since the advance handler is what
    // sets it. The value then jumps to its target and needs its own repaint, because the advance
    // handler would see no change.
    if (m_locked.damp.smoothTime == 0.0f) {
        m_locked.damp.value = m_locked.damp.target;
        FrameInvalidate(ThisFrame());
    }
}

void CTraitImage::SetFlag(uint32_t flag, bool on) {
    m_flags = on ? (m_flags | flag) : (m_flags & ~flag);
}

void CTraitImage::SetCountDark(bool on) {
    if (((m_flags & TRAIT_IMAGE_FLAG_COUNT_DARK) != 0) == on)
        return;
    SetFlag(TRAIT_IMAGE_FLAG_COUNT_DARK, on);
    // The colour is applied only while the text is rebuilt. With a count of 0 this creates
    // nothing, and the flag waits for the next count. The painted quads do not depend on it, so no
    // repaint is asked for.
    RebuildCountText();
}

void CTraitImage::SetOverlayOne(bool on) {
    if (((m_flags & TRAIT_IMAGE_FLAG_OVERLAY_ONE) != 0) == on)
        return;
    SetFlag(TRAIT_IMAGE_FLAG_OVERLAY_ONE, on);
    FrameInvalidate(ThisFrame());
}

void CTraitImage::SetOverlayTwo(bool on) {
    if (((m_flags & TRAIT_IMAGE_FLAG_OVERLAY_TWO) != 0) == on)
        return;
    SetFlag(TRAIT_IMAGE_FLAG_OVERLAY_TWO, on);
    FrameInvalidate(ThisFrame());
}

void CTraitImage::SetCount(uint32_t count) {
    if (count == m_count)
        return;
    m_count = count;
    RebuildCountText();
    // The badge behind the digits is a quad of this frame, so it needs a repaint besides the text
    // update.
    FrameInvalidate(ThisFrame());
}

void CTraitImage::SetTrait(const Content::ITraitDef* traitDef) {
    // Compares pointers, so setting the same trait again neither repaints nor repeats the warning
    // below.
    if (traitDef == m_wrapper.GetTrait())
        return;
    m_wrapper.SetTrait(traitDef);
    if (traitDef && !TraitImageHasIcon(m_wrapper))
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: trait icon: trait %u has no icon; its frame is drawn empty.",
               traitDef->GetDataId());
    FrameInvalidate(ThisFrame());
}

void CTraitImage::RebuildCountText() {
    const uint32_t existing = GetChildFrame(TRAIT_IMAGE_CHILD_COUNT);
    if (!m_count) {
        if (existing)
            FrameDestroy(existing);
        return;
    }
    // An existing text child is reused, so going from 2 to 3 only changes its contents.
    const uint32_t text = existing ? existing
                                   : FrameCreate(ThisFrame(), TRAIT_IMAGE_TEXT_STYLE | FRAME_STYLE_NOTIFY,
                                                 TRAIT_IMAGE_CHILD_COUNT, CtlTextFrameProc,
                                                 static_cast<ICtlTextNotify*>(this));
    ICtlText* control = text ? CtlInstanceFromFrame<ICtlText>(text) : nullptr;
    if (!control)
        return;
    control->SetTextColor((m_flags & TRAIT_IMAGE_FLAG_COUNT_DARK) ? TRAIT_IMAGE_COLOR_COUNT_DARK
                                                                  : TRAIT_IMAGE_COLOR_COUNT);
    control->SetStyle(TRAIT_IMAGE_TEXT_STYLE_COUNT);
    control->SetCodedText(TextFormat(TRAIT_IMAGE_TEXT_COUNT, TEXT_PARAM_NUMERIC1, m_count, TEXT_PARAM_END));
    // New digits can change the text's native size, which the sized handler centres by.
    FrameInvalidateLayout(ThisFrame());
}

void CTraitImage::BuildPicture(const FrameRect& frameRect, TraitImagePicture* picture) const {
    picture->count = 0;
    FrameRect image;
    GetImageRect(&image, frameRect);
    const FrameRect icon = TraitImageIconRect(image, (m_flags & TRAIT_IMAGE_FLAG_OVERLAY_TWO) != 0);
    const float locked = m_locked.damp.value;
    // The locked picture stays fully opaque during the fade; only the icon added after it changes
    // its alpha.
    if (locked > 0.0f)
        TraitImageAddQuad(picture, TRAIT_IMAGE_LAYER_LOCKED, TRAIT_IMAGE_ART_LOCKED, TRAIT_IMAGE_ART_MASK,
                          TRAIT_IMAGE_MATERIAL_MASKED, icon);
    // Without a trait the default picture is used. At a locked value of 1 the icon would be
    // invisible and is left out.
    const bool hasTrait = m_wrapper.GetTrait() != nullptr;
    // A trait without an icon keeps its frame empty.
    if (locked < 1.0f && (!hasTrait || TraitImageHasIcon(m_wrapper))) {
        TraitImageQuad& quad = TraitImageAddQuad(picture, TRAIT_IMAGE_LAYER_ICON, TRAIT_IMAGE_ART_DEFAULT,
                                                 TRAIT_IMAGE_ART_MASK, TRAIT_IMAGE_MATERIAL_MASKED, icon);
        if (hasTrait)
            quad.namedArt = m_wrapper.GetFileIcon().GetStr();
        // The alpha is the unlocked share: locked at 0.25 gives 0.75 * 255 = 191.25, rounded to
        // 191, so the colour is 0xBFFFFFFF.
        quad.color = (uint32_t(std::lround((1.0f - locked) * 255.0f)) << 24) | 0x00FFFFFF;
    }
    // The frame is added in every state and shrinks with the icon, while the overlays below keep
    // the full image rectangle.
    TraitImageAddQuad(picture, TRAIT_IMAGE_LAYER_ICON, TRAIT_IMAGE_ART_FRAME, 0, TRAIT_IMAGE_MATERIAL_PLAIN, icon);
    if (m_flags & TRAIT_IMAGE_FLAG_OVERLAY_TWO)
        TraitImageAddQuad(picture, TRAIT_IMAGE_LAYER_OVERLAY_TWO, TRAIT_IMAGE_ART_OVERLAY_TWO, 0,
                          TRAIT_IMAGE_MATERIAL_PLAIN, image);
    if (m_flags & TRAIT_IMAGE_FLAG_OVERLAY_ONE)
        TraitImageAddQuad(picture, TRAIT_IMAGE_LAYER_OVERLAY_ONE, TRAIT_IMAGE_ART_OVERLAY_ONE, 0,
                          TRAIT_IMAGE_MATERIAL_PLAIN, image);
    if (m_count) {
        // The badge is placed by the frame, not the artwork, and keeps its size at any scale. In
        // an 88 x 100 frame its centre is (44, 1), so it covers 28 to 60 across and -15 to 17 in
        // height.
        const float cx = (frameRect.x0 + frameRect.x1) * 0.5f;
        const float cy = frameRect.y0 + 1.0f;
        const Vec2 half = {TRAIT_IMAGE_BADGE_SIZE.x * 0.5f, TRAIT_IMAGE_BADGE_SIZE.y * 0.5f};
        TraitImageAddQuad(picture, TRAIT_IMAGE_LAYER_BADGE, TRAIT_IMAGE_ART_BADGE, 0, TRAIT_IMAGE_MATERIAL_PLAIN,
                          {cx - half.x, cy - half.y, cx + half.x, cy + half.y});
    }
}

void CTraitImage::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FramePaintMsg*>(param);
    TraitImagePicture picture;
    BuildPicture({msg->x0, msg->y0, msg->x1, msg->y1}, &picture);
    // Hover and press become one set of shading values, which every quad of the icon shares.
    const Vec4 shading = UiMaterialCache()->MakeStateParams(m_hover.damp.value, m_press.damp.value, 0, 1);
    for (uint32_t i = 0; i < picture.count; ++i) {
        const TraitImageQuad& quad = picture.quads[i];
        const bool badge = quad.art == TRAIT_IMAGE_ART_BADGE;
        const Vec2 artSize = badge ? TRAIT_IMAGE_BADGE_SIZE : TRAIT_IMAGE_ART;
        FrameContentParams params;
        params.Init();
        params.SetColor(quad.color);
        params.SetInsets(shading.x, shading.y, shading.z, shading.w);
        // Plain quads go through the art service; masked ones need a material made from both
        // picture and mask.
        if (!quad.mask) {
            UiArtDrawQuad(ThisFrame(), quad.art, quad.materialFlags, artSize, params, quad.rect, quad.layer);
            continue;
        }
        const CUiArtName art(quad.art), mask(quad.mask);
        CIGrMaterial* material =
            UiMaterialCache()->GetFileMaterial2(quad.namedArt ? quad.namedArt : art.Get(), mask.Get(), quad.materialFlags);
        // A missing material drops this quad alone; the rest are still drawn.
        if (!material)
            continue;
        params.SetLayer(quad.layer);
        params.SetMaterial(material, artSize);
        params.SetModelRect(quad.rect);
        FrameSetContent(ThisFrame(), params);
        // Gives back the reference taken for this quad, once the content has been submitted.
        GrMaterialRelease(material);
    }
}

void CTraitImage::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const uint32_t text = GetChildFrame(TRAIT_IMAGE_CHILD_COUNT);
    if (!text)
        return;
    const auto* msg = static_cast<const FrameSizedMsg*>(param);
    const Vec2 size = FrameGetNativeSize(text);
    // Centres the text across the frame and around y = -1. With a width of 88 and a text of 10 x
    // 12 the position is (39, -7).
    FrameSetPosAndSize(text, {msg->width * 0.5f - size.x * 0.5f, -1.0f - size.y * 0.5f}, size);
}

void CTraitImage::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // The answer is 88 x 100, the size at which the artwork is drawn unscaled.
    msg->answer[0] = TRAIT_IMAGE_IN_ART.x1 - TRAIT_IMAGE_IN_ART.x0;
    msg->answer[1] = TRAIT_IMAGE_IN_ART.y1 - TRAIT_IMAGE_IN_ART.y0;
}

void CTraitImage::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    const float dt = static_cast<const FrameAdvanceMsg*>(param)->elapsed;
    // Setting these ends the state in which SetLocked jumps, so from the first advance on the
    // locked look fades.
    m_hover.damp.smoothTime = TRAIT_IMAGE_HOVER_SMOOTH;
    m_press.damp.smoothTime = TRAIT_IMAGE_PRESS_SMOOTH;
    m_locked.damp.smoothTime = TRAIT_IMAGE_LOCKED_SMOOTH;
    bool changed = false;
    for (UiSmoothFraction* value : {&m_hover, &m_press, &m_locked}) {
        const float before = value->damp.value;
        UiSmoothValueAdvance(value, dt);
        // Comparing the values before and after lets a settled icon advance without repainting.
        changed = changed || value->damp.value != before;
    }
    if (changed)
        FrameInvalidate(ThisFrame());
}

void CTraitImage::OnTextMouse(uint32_t, const CtlTextMouseMsg&) {}
void CTraitImage::OnTextHover(uint32_t, const CtlTextHoverMsg&) {}
void CTraitImage::OnTextEdited(uint32_t, TFArray<char16_t>*) {}
void CTraitImage::OnTextReplaced(uint32_t, uint32_t) {}

}  // namespace Ui

void TraitImageProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CTraitImage::FrameProc(hdr, param, out);
}
