/*
 * Draws an item definition's icon with a border over it, at a size the owner chooses. The owner
 * sends VND_ITEM_ICON_MSG_SET for the definition and size and further messages for single state
 * bits; each accepted message stores its value and invalidates the frame, and painting then works
 * from the stored definition. Other code can read the definition and the bits back through
 * IVndItemIconFrame.
 */
#include "Game/Ui/Widgets/VendorDialog/VndItemIcon.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/VendorDialog/VndInt.h"

namespace {

constexpr uint32_t VND_ITEM_ICON_SHADER = 1;
// The border's layer is above the icon's, so the two draws stay distinct within one frame.
constexpr uint32_t VND_ITEM_ICON_LAYER_ICON = 0;
constexpr uint32_t VND_ITEM_ICON_LAYER_BORDER = 1;

}  // namespace

namespace Ui::VendorDialog {

// Starts without a definition, with no bits set and at the default size, so it can be laid out and
// painted before the first set message.
class CVndItemIconFrame final : public TFrame<CVndItemIconFrame, IVndItemIconFrame> {
public:
    const Content::IItemDef* GetItemDef() const override { return m_itemDef; }
    uint32_t GetFlags() const override { return m_flags; }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const FrameRect rect = {paint->x0, paint->y0, paint->x1, paint->y1};
        const char16_t* icon = m_itemDef ? m_itemDef->GetFileIcon().GetStr() : nullptr;
        // With no definition, or one whose icon name is empty, the picture is skipped and the
        // border alone is drawn.
        if (icon && *icon) {
            FrameContentParams params;
            params.Init();
            // The artwork size stays 64 by 64 whatever the frame's size; rect decides how large it
            // appears, for example 32 by 32 by default.
            UiArtDrawNamedQuad(ThisFrame(), icon, VND_ITEM_ICON_SHADER, {VND_ITEM_ICON_ART_SIZE, VND_ITEM_ICON_ART_SIZE},
                               params, rect, VND_ITEM_ICON_LAYER_ICON);
        }
        VndIntDrawFramedArt(ThisFrame(), VND_ITEM_ICON_ART_BORDER, rect, VND_ITEM_ICON_LAYER_BORDER,
                            VND_ITEM_ICON_BORDER_COLOR);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = m_width;
        msg->answer[1] = m_height;
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        switch (hdr.msgId) {
        case VND_ITEM_ICON_MSG_SET: Set(static_cast<const VndItemIconSet*>(param)); break;
        case VND_ITEM_ICON_MSG_SET_USABLE: SetFlag(VND_ITEM_ICON_FLAG_USABLE, param); break;
        case VND_ITEM_ICON_MSG_SET_AFFORDABLE: SetFlag(VND_ITEM_ICON_FLAG_AFFORDABLE, param); break;
        case VND_ITEM_ICON_MSG_SET_SELECTED: SetFlag(VND_ITEM_ICON_FLAG_SELECTED, param); break;
        default: ASSERT_SWITCH_DEFAULT(hdr.msgId); break;
        }
    }

private:
    // Keeps the pointer and not a copy, so the definition has to outlive its use here. A null
    // message is ignored, while a null itemDef empties the icon. The state bits are left as they
    // were.
    void Set(const VndItemIconSet* set) {
        if (!set)
            return;
        m_itemDef = set->itemDef;
        m_width = set->width;
        m_height = set->height;
        // The size may have changed as well as the picture, so both the layout and the painting
        // are invalidated.
        FrameInvalidateNativeSize(ThisFrame());
        FrameInvalidate(ThisFrame());
    }

    void SetFlag(uint32_t flag, const void* param) {
        if (!param)
            return;
        // Any nonzero word sets the bit and 0 clears it; the other bits survive. With flags 0x3,
        // clearing the affordable bit 0x2 leaves 0x1.
        m_flags = *static_cast<const uint32_t*>(param) ? m_flags | flag : m_flags & ~flag;
        FrameInvalidate(ThisFrame());
    }

    const Content::IItemDef* m_itemDef = nullptr;
    uint32_t m_flags = 0;
    float m_width = VND_ITEM_ICON_DEFAULT_SIZE;
    float m_height = VND_ITEM_ICON_DEFAULT_SIZE;
};

}  // namespace Ui::VendorDialog

void VndItemIconProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::VendorDialog::CVndItemIconFrame::FrameProc(hdr, param, out);
}
