/*
 * Shows a level as a number picture by cropping one image child to the level's atlas cell. Both
 * setters go through ShowLevel, which creates, recrops or destroys the image and returns it, so
 * they only add the shader and tint. The image's native size is also the icon's, and the sized
 * handler centres the image in whatever room the parent gives.
 */
#include "Game/Ui/Widgets/GuildInfluence/GuildLevelIcon.h"

#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

namespace Ui::GuildInfluence {

namespace {

constexpr uint32_t LEVEL_ICON_IMAGE_STYLE = 0xb0;
constexpr int32_t LEVEL_ICON_IMAGE_LAYER = 0;

class CGuildUpgradeLevelIcon final : public TFrame<CGuildUpgradeLevelIcon, IGuildUpgradeLevelIcon> {
public:
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // IGuildUpgradeLevelIcon
    void SetLevel(uint32_t level) override;
    void SetRequiredLevel(uint32_t level, uint32_t color) override;
    uint32_t GetLevel() const override { return m_level; }

private:
    // The image of the level's cell (none for 0 or a level past the
    // atlas); null without one.
    ISimpleImageFrame* ShowLevel(uint32_t level);

    uint32_t m_level = 0;
};

// An unchanged level skips straight to the lookup at the end. The level starts at 0, so a first
// call with 0 builds nothing and returns null.
ISimpleImageFrame* CGuildUpgradeLevelIcon::ShowLevel(uint32_t level) {
    if (level != m_level) {
        m_level = level;
        // A level past the atlas is still stored: 17 shows no picture, yet GetLevel answers 17.
        if (level == 0 || level > GUILD_LEVEL_ICON_CELLS) {
            if (const uint32_t image = GetChildFrame(GUILD_LEVEL_ICON_CHILD_IMAGE))
                FrameDestroy(image);
        } else {
            uint32_t image = GetChildFrame(GUILD_LEVEL_ICON_CHILD_IMAGE);
            if (!image) {
                image = FrameCreate(ThisFrame(), LEVEL_ICON_IMAGE_STYLE, GUILD_LEVEL_ICON_CHILD_IMAGE,
                                    SimpleImageFrameProc, nullptr);
                if (!image)
                    return nullptr;
                FrameSetLayer(image, LEVEL_ICON_IMAGE_LAYER);
                // The atlas is set once, at creation; later level changes only move the UV
                // rectangle.
                const float atlas[2] = {GUILD_LEVEL_ICON_ATLAS_WIDTH, GUILD_LEVEL_ICON_ATLAS_HEIGHT};
                CtlInstanceFromFrame<ISimpleImageFrame>(image)->SetImageFull(
                    CUiArtName(GUILD_LEVEL_ICON_ART_ATLAS).Get(), atlas);
            }
            // Level 10 is cell 9. With 8 cells to a row that is the second cell of the second row,
            // pixels 32 to 64 both ways.
            const FrameRect cell = UiAtlasCellUv(level - 1, {GUILD_LEVEL_ICON_ATLAS_WIDTH, GUILD_LEVEL_ICON_ATLAS_HEIGHT},
                                                 {GUILD_LEVEL_ICON_CELL_SIZE, GUILD_LEVEL_ICON_CELL_SIZE});
            const float uv[4] = {cell.x0, cell.y0, cell.x1, cell.y1};
            CtlInstanceFromFrame<ISimpleImageFrame>(image)->SetUvRect(uv);
        }
        FrameInvalidateNativeSize(ThisFrame());
        FrameInvalidateLayout(ThisFrame());
    }
    const uint32_t image = GetChildFrame(GUILD_LEVEL_ICON_CHILD_IMAGE);
    return image ? CtlInstanceFromFrame<ISimpleImageFrame>(image) : nullptr;
}

void CGuildUpgradeLevelIcon::SetLevel(uint32_t level) {
    if (ISimpleImageFrame* image = ShowLevel(level))
        image->SetShader(GUILD_LEVEL_ICON_SHADER_CURRENT);
}

void CGuildUpgradeLevelIcon::SetRequiredLevel(uint32_t level, uint32_t color) {
    // The shader is set even when the level is unchanged, so an icon can turn from a current level
    // into a required one.
    if (ISimpleImageFrame* image = ShowLevel(level)) {
        image->SetShader(GUILD_LEVEL_ICON_SHADER_REQUIRED);
        image->SetColor(color);
    }
}

// The image at its natural size in the middle.
void CGuildUpgradeLevelIcon::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const uint32_t image = GetChildFrame(GUILD_LEVEL_ICON_CHILD_IMAGE);
    if (!image)
        return;
    const Vec2 size = FrameGetNativeSize(image);
    // A 32 x 32 image in a 48 x 40 frame lands at {8, 4}. In a smaller frame the offsets are
    // negative and it overhangs evenly.
    FrameSetPosAndSize(image, {(sized->width - size.x) / 2, (sized->height - size.y) / 2}, size);
}

// Without an image the icon asks for no room at all.
void CGuildUpgradeLevelIcon::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t image = GetChildFrame(GUILD_LEVEL_ICON_CHILD_IMAGE);
    const Vec2 size = image ? FrameGetNativeSize(image) : Vec2{0, 0};
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}

}  // namespace

}  // namespace Ui::GuildInfluence

void GuildLevelIconProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildInfluence::CGuildUpgradeLevelIcon::FrameProc(hdr, param, out);
}
