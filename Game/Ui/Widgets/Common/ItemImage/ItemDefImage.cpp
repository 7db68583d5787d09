/*
 * Paints an item definition as one or two quads and keeps a stack count text as a child frame
 * above it. The setters store their values and invalidate the frame; at the next paint,
 * ItemDefImagePaintOf turns the stored state into quads and Draw sends them to the overlay art,
 * the icon file or a solid colour. ItemDefImagePaintOf reads the state through IItemDefImage and
 * draws nothing, so the quads can be computed without a paint. The count takes another path:
 * SetCount writes directly to the child text, which is placed when the frame is sized.
 */
#include "Game/Ui/Widgets/Common/ItemImage/ItemDefImage.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextWords.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/Common/ItemImage/ItemInt.h"

#include <algorithm>

namespace {

// The empty layer is used just when there is no definition. The square for a definition without an
// icon file goes on the icon layer.
enum : uint32_t {
    ITEM_DEF_IMAGE_LAYER_EMPTY = 0,
    ITEM_DEF_IMAGE_LAYER_ICON = 1,
    ITEM_DEF_IMAGE_LAYER_OVERLAY = 2,
    ITEM_DEF_IMAGE_SHADER = 1,
    ITEM_DEF_IMAGE_MOUSE_OVER = FRAME_MOUSE_ENABLE_HOVER,
    // The count text tells this image, and a new natural size lays the
    // image out again.
    ITEM_DEF_IMAGE_COUNT_STYLE = FRAME_STYLE_NOTIFY | FRAME_STYLE_SIZE_TO_PARENT,
};

// The gap between the right edges of the count and the image: an image ending at x 74 has its
// count end at 69.
constexpr float ITEM_DEF_IMAGE_COUNT_INSET = 5;

// Turns a missing definition, a null name and an empty name into null, so callers have one case to
// test. The name is not copied here.
const char16_t* ItemDefIconFile(const Content::IItemDef* def) {
    const char16_t* file = def ? def->GetFileIcon().GetStr() : nullptr;
    return file && *file ? file : nullptr;
}

}  // namespace

namespace Ui::ItemImage {

// Adds at most two quads, which is what ItemDefImagePaint has room for: an optional overlay and
// then one icon or square. Without a definition it returns after the grey square, so a set overlay
// is not drawn.
ItemDefImagePaint ItemDefImagePaintOf(const IItemDefImage& image, const FrameRect& rect) {
    ItemDefImagePaint paint = {};
    const Content::IItemDef* def = image.GetItemDef();
    if (!def) {
        paint.quads[paint.count++] = {ITEM_DEF_IMAGE_LAYER_EMPTY, rect, ITEM_DEF_IMAGE_EMPTY_COLOR, 0, nullptr};
        return paint;
    }
    if (const uint32_t overlay = image.GetOverlay()) {
        // SetOverlay lets no value above B through, so a nonzero kind other than B is A here.
        const uint32_t art = overlay == ITEM_IMAGE_OVERLAY_B ? ITEM_IMAGE_ART_OVERLAY_B : ITEM_IMAGE_ART_OVERLAY_A;
        // Scales the art so that its inner part, (5, 5) to (59, 59), covers the image. A 54-unit
        // image gets an overlay reaching 5 units past each side, a 108-unit one 10.
        paint.quads[paint.count++] = {ITEM_DEF_IMAGE_LAYER_OVERLAY,
                                      UiImageRectForSubRect(rect, ItemIconArtworkSize(), ItemIconSubRect()),
                                      0xFFFFFFFF, art, nullptr};
    }
    const char16_t* icon = nullptr;
    // The definition's own icon decides whether an icon is drawn; the override merely replaces it.
    // A definition without an icon file therefore gets the magenta square even when its override
    // has one.
    if (ItemDefIconFile(def)) {
        const Content::IItemDef* iconDef = image.GetOverrideDef() ? image.GetOverrideDef() : def;
        icon = ItemDefIconFile(iconDef);
        ASSERTMSG(icon, "iconFilename");
    }
    if (icon)
        paint.quads[paint.count++] = {ITEM_DEF_IMAGE_LAYER_ICON, rect,
                                      image.IsEnabled() ? 0xFFFFFFFF : ITEM_DEF_IMAGE_DISABLED_COLOR, 0, icon};
    else
        paint.quads[paint.count++] = {ITEM_DEF_IMAGE_LAYER_ICON, rect, ITEM_DEF_IMAGE_NO_ICON_COLOR, 0, nullptr};
    return paint;
}

class CItemDefImage final : public TFrame<CItemDefImage, IItemDefImage>, public ICtlTextNotify {
public:
    void OnCreate(const void*) {
        // The create parameter travels as an untyped pointer, so the cast has to pick the
        // ICtlTextNotify base: with two bases its address can differ from that of this.
        const uint32_t text = FrameCreate(ThisFrame(), ITEM_DEF_IMAGE_COUNT_STYLE, ITEM_DEF_IMAGE_CHILD_COUNT,
                                          CtlTextFrameProc, static_cast<ICtlTextNotify*>(this));
        if (text) {
            ItemCountTextInit(CtlInstanceFromFrame<ICtlText>(text));
            // Matches the starting count of 0; SetCount shows the text once the count is above 1.
            FrameShow(text, false);
        }
        FrameEnableMouse(ThisFrame(), ITEM_DEF_IMAGE_MOUSE_OVER);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FramePaintMsg*>(param);
        const ItemDefImagePaint paint = ItemDefImagePaintOf(*this, {msg->x0, msg->y0, msg->x1, msg->y1});
        for (uint32_t i = 0; i < paint.count; ++i)
            Draw(paint.quads[i]);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        if (param)
            ItemDefImageShowToolTip(ThisFrame(), ITEM_IMAGE_CHILD_TOOL_TIP, this, true);
    }

    // Runs at each resize, as the margins are computed from the new rectangle. From x 10 to 74 the
    // count's right limit is 69. From 10 to 13 it would be 8, left of the image, so the limit
    // becomes 10 and the rectangle isn't turned inside out.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        const uint32_t text = GetChildFrame(ITEM_DEF_IMAGE_CHILD_COUNT);
        if (!text)
            return;
        // An image narrower than the inset keeps the count at its left edge.
        FrameRect margins = {msg->x0, msg->y0, std::max(msg->x0, msg->x1 - ITEM_DEF_IMAGE_COUNT_INSET), msg->y1};
        FrameSetMargins(text, FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_TOP, &margins, nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        float* answer = static_cast<FrameNativeSizeMsg*>(param)->answer;
        const Vec2 size = ItemIconArtworkSize();
        answer[0] = size.x;
        answer[1] = size.y;
    }

    uint32_t IsEnabled() const override { return m_enabled; }
    const Content::IItemDef* GetOverrideDef() const override { return m_overrideDef; }
    uint32_t GetOverlay() const override { return m_overlay; }
    const Content::IItemDef* GetItemDef() const override { return m_itemDef; }
    uint32_t GetCount() const override { return m_count; }

    void SetEnabled(uint32_t enabled) override {
        m_enabled = enabled;
        FrameInvalidate(ThisFrame());
    }

    void SetOverlay(uint32_t kind) override {
        ASSERTMSG(kind <= ITEM_IMAGE_OVERLAY_B, "overlay <= ITEM_IMAGE_OVERLAY_B");
        // The assertion can return, so this check is what keeps m_overlay within 0 to 2.
        if (kind > ITEM_IMAGE_OVERLAY_B)
            return;
        m_overlay = kind;
        FrameInvalidate(ThisFrame());
    }

    // Keeps the bare pointers, which later paints read. Both definitions must stay alive until
    // they are replaced or the image goes.
    void SetItemDef(const Content::IItemDef* itemDef, const Content::IItemDef* overrideDef) override {
        m_itemDef = itemDef;
        m_overrideDef = overrideDef;
        FrameInvalidate(ThisFrame());
    }

    // The count is stored before the child is looked up, so GetCount is right even without a text.
    // The text is rewritten for 0 and 1 too, though it is hidden then. The image's own quads don't
    // depend on the count, so nothing is invalidated here.
    void SetCount(uint32_t count) override {
        m_count = count;
        const uint32_t text = GetChildFrame(ITEM_DEF_IMAGE_CHILD_COUNT);
        if (!text)
            return;
        CtlTextSetCodedText(text, TextFormat(ITEM_COUNT_TEXT, TEXT_PARAM_NUMERIC1, count, TEXT_PARAM_END));
        FrameShow(text, count > 1);
    }

    // ICtlTextNotify: the count text has no links.
    void OnTextMouse(uint32_t, const CtlTextMouseMsg&) override {}
    void OnTextHover(uint32_t, const CtlTextHoverMsg&) override {}
    void OnTextEdited(uint32_t, TFArray<char16_t>*) override {}
    void OnTextReplaced(uint32_t, uint32_t) override {}

private:
    // A quad has overlay art, an icon file or neither, and is tested in that order. For art the
    // colour goes in through the params, which is how 0x80FFFFFF makes an icon half transparent.
    void Draw(const ItemDefImageQuad& quad) const {
        const uint32_t self = ThisFrame();
        FrameContentParams params;
        params.Init();
        params.SetColor(quad.color);
        if (quad.overlayArt)
            UiArtDrawQuad(self, quad.overlayArt, ITEM_DEF_IMAGE_SHADER, ItemIconArtworkSize(), params, quad.rect,
                          quad.layer);
        else if (quad.iconFile)
            UiArtDrawNamedQuad(self, quad.iconFile, ITEM_DEF_IMAGE_SHADER, ItemIconArtworkSize(), params, quad.rect,
                               quad.layer);
        else
            UiCommonDrawSolid(self, quad.rect, quad.layer, quad.color);
    }

    uint32_t m_enabled = 1;
    const Content::IItemDef* m_overrideDef = nullptr;
    uint32_t m_overlay = ITEM_IMAGE_OVERLAY_NONE;
    uint32_t m_count = 0;
    const Content::IItemDef* m_itemDef = nullptr;
};

}  // namespace Ui::ItemImage

void ItemDefImageFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ItemImage::CItemDefImage::FrameProc(hdr, param, out);
}
