#pragma once
// The image of an item definition (an item kind, not a concrete item): its
// icon with an optional overlay around it, a stack count in the top right
// corner, the icon half transparent while the image is not enabled, and the
// item comparison tool tip on hover. Owners create it as a child
// (ItemDefImageFrameProc) and drive it through Ui::IItemDefImage
// (CtlInstanceFromFrame). Client context thread only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

namespace Content {
class IItemDef;
}

// The overlays (archive file ids, 64 x 64 images).
enum : uint32_t {
    ITEM_IMAGE_ART_OVERLAY_A = 156332,
    ITEM_IMAGE_ART_OVERLAY_B = 156333,
};

enum : uint32_t {
    ITEM_IMAGE_OVERLAY_NONE = 0,
    ITEM_IMAGE_OVERLAY_A = 1,
    ITEM_IMAGE_OVERLAY_B = 2,
};

enum : uint32_t {
    ITEM_DEF_IMAGE_CHILD_COUNT = 0,
};

// The squares drawn instead of an icon: without a definition, and for a
// definition without an icon file.
inline constexpr uint32_t ITEM_DEF_IMAGE_EMPTY_COLOR = 0xFF808080;
inline constexpr uint32_t ITEM_DEF_IMAGE_NO_ICON_COLOR = 0xFFFF00FF;
// The icon's colour while the image is not enabled.
inline constexpr uint32_t ITEM_DEF_IMAGE_DISABLED_COLOR = 0x80FFFFFF;

namespace Ui {

class IItemDefImage {
public:
    virtual uint32_t IsEnabled() const = 0;
    virtual const Content::IItemDef* GetOverrideDef() const = 0;
    virtual uint32_t GetOverlay() const = 0;
    virtual const Content::IItemDef* GetItemDef() const = 0;
    virtual uint32_t GetCount() const = 0;
    // 0 draws the icon half transparent.
    virtual void SetEnabled(uint32_t enabled) = 0;
    // ITEM_IMAGE_OVERLAY_*; another asserts and changes nothing.
    virtual void SetOverlay(uint32_t kind) = 0;
    // The override definition, when there is one, gives the icon only.
    virtual void SetItemDef(const Content::IItemDef* itemDef, const Content::IItemDef* overrideDef) = 0;
    // The count text shows only for a count above 1.
    virtual void SetCount(uint32_t count) = 0;

protected:
    ~IItemDefImage() = default;
};

}  // namespace Ui

namespace Ui::ItemImage {

// One quad of a definition image's paint: an overlay's art, an icon file,
// or, with neither, a solid square of the colour.
struct ItemDefImageQuad {
    uint32_t layer;
    FrameRect rect;
    uint32_t color;
    uint32_t overlayArt;
    const char16_t* iconFile;
};

struct ItemDefImagePaint {
    ItemDefImageQuad quads[2];
    uint32_t count;
};

// What the image draws over its rectangle, in order.
ItemDefImagePaint ItemDefImagePaintOf(const IItemDefImage& image, const FrameRect& rect);

}  // namespace Ui::ItemImage

void ItemDefImageFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
