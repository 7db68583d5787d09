// The dialog frame's paint: background, border, corner piece, column
// backgrounds, title bar, close button and corner icon, each a quad with a
// material of its art from the UI material cache.

#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Ui/Controls/CtlDialogArt.h"
#include "Game/Ui/Controls/CtlDialogInt.h"
#include "Game/Ui/Services/Common/CommonPanel.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

#include <cmath>

namespace {

// Answers the dialog's paint message by issuing textured quads, each on a numbered layer. Paint
// turns the opacity into one alpha, which the quads share, then runs the background, border,
// title, column and corner icon steps, each deciding from styles, children or set art whether it
// has anything to draw. The background and title bar read the same m_wipe and m_backgroundWipe, so
// they are revealed in step. The y1 edge is the one the title band is measured from.
enum : uint32_t {
    CTL_DIALOG_SHADER_PLAIN = 1,
    CTL_DIALOG_SHADER_WIPE2 = 9,
    CTL_DIALOG_SHADER_WIPE4 = 14,
    CTL_DIALOG_LAYER_BACKGROUND = 0,
    CTL_DIALOG_LAYER_BACKGROUND2 = 1,
    CTL_DIALOG_LAYER_BORDER = 2,
    CTL_DIALOG_LAYER_CORNER = 4,
    CTL_DIALOG_LAYER_COLUMN = 5,
    CTL_DIALOG_LAYER_TITLE = 7,
    CTL_DIALOG_LAYER_TITLE_HOVER = 8,
    CTL_DIALOG_LAYER_TOP = 9,
};

// The base is laid at this many units per texture width.
constexpr float CTL_DIALOG_BASE_SCALE = 1024;

// Packs alpha into the top byte above the colour: 0xFFFFFF with alpha 128 gives 0x80FFFFFF. The
// mask keeps stray high bits of rgb out of the alpha.
uint32_t CtlDialogColor(uint32_t rgb, uint32_t alpha) {
    return alpha << 24 | (rgb & 0xFFFFFF);
}

// The wipe shaders receive their four values through the insets slot of the params, so a quad
// drawn with a wipe cannot use its insets for anything else.
void CtlDialogSetWipeParams(FrameContentParams* params, const WipeTransition& wipe) {
    const Vec4 p = WipeTransitionGetShaderParams(wipe);
    params->SetInsets(p.x, p.y, p.z, p.w);
}

}  // namespace

namespace Ui {

void CDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FramePaintMsg*>(param);
    Paint({msg->x0, msg->y0, msg->x1, msg->y1}, msg->trackElement);
}

void CDialogFrame::Paint(const FrameRect& rect, uint32_t trackElement) {
    // Clamping first keeps the result within the one byte CtlDialogColor has for it; opacity 0.5
    // becomes 127.5 and rounds to 128.
    const uint32_t alpha = uint32_t(std::lround(std::clamp(Opacity(), 0.0f, 1.0f) * 255));
    PaintBackground(rect, alpha);
    PaintBorder(rect, alpha);
    if (IsTitled())
        PaintTitleParts(rect, trackElement, alpha);
    if (const uint32_t sidebar = Child(CHILD_LIST_SIDEBAR))
        PaintColumnBackground(sidebar, CTL_DIALOG_ART_SIDEBAR, alpha);
    if (const uint32_t tabs = Child(CHILD_TABS))
        PaintColumnBackground(tabs, CTL_DIALOG_ART_TAB_STRIP, alpha);
    if (m_cornerIcon) {
        // The constants place the icon's centre relative to the x0/y1 corner; the quad then
        // extends half the icon size to each side.
        const float cx = rect.x0 + DIALOG_CORNER_ICON_X, cy = rect.y1 + DIALOG_CORNER_ICON_Y;
        const float half = DIALOG_CORNER_ICON_SIZE / 2;
        FrameContentParams params;
        params.Init();
        CtlDialogArtDrawQuad(ThisFrame(), params, UiMaterialCache()->GetFileMaterial(m_cornerIcon, CTL_DIALOG_SHADER_PLAIN),
                          {DIALOG_CORNER_ICON_SIZE, DIALOG_CORNER_ICON_SIZE},
                          {cx - half, cy - half, cx + half, cy + half}, CTL_DIALOG_LAYER_TOP, CtlDialogColor(0xFFFFFF, alpha));
    }
}

// Beside the column: the base laid at its scale, the masks and the wipe
// stretched over the dialog, revealed by the wipe's tweens.
void CDialogFrame::PaintBackground(const FrameRect& rect, uint32_t alpha) {
    const uint32_t self = ThisFrame();
    // An interior dialog takes the shared panel and none of its own art. The panel helper is given
    // the opacity itself, not the byte alpha.
    if (FrameTestStyles(self, CTL_DIALOG_STYLE_INTERIOR)) {
        UiCommonDrawPanel(self, CTL_DIALOG_LAYER_BACKGROUND, CTL_DIALOG_LAYER_BACKGROUND2, InnerRect(rect), Opacity());
        return;
    }
    if (!m_backgroundBase || !m_backgroundWipe)
        return;
    const FrameRect area = {rect.x0 + ColumnWidth(), rect.y0, rect.x1, rect.y1};
    const float w = area.x1 - area.x0, h = area.y1 - area.y0;
    FrameContentParams params;
    params.Init();
    CtlDialogSetWipeParams(&params, m_wipe);
    // Texture coordinates follow the size, so a larger dialog shows more of the base instead of
    // stretching it: 512 units wide covers 0 to 0.5 of the texture.
    params.SetTextureRect(0, {0, 0, w / CTL_DIALOG_BASE_SCALE, h / CTL_DIALOG_BASE_SCALE});
    CIGrMaterial* material;
    // Both masks are needed for the four-texture shader; with one alone the plain wipe is used.
    // Texture rect numbers follow the order of the files given to the material, so the wipe is
    // number 3 here and number 1 in the other branch.
    if (m_backgroundMask && m_backgroundMask2) {
        params.SetTextureRect(1, {0, 0, 1, 1});
        params.SetTextureRect(2, {1, 0, 0, 1});  // the second mask mirrored
        params.SetTextureRect(3, {0, 0, 1, 1});
        material = UiMaterialCache()->GetFileMaterial4(m_backgroundBase, m_backgroundMask, m_backgroundMask2,
                                                       m_backgroundWipe, CTL_DIALOG_SHADER_WIPE4);
    } else {
        params.SetTextureRect(1, {0, 0, 1, 1});
        material = UiMaterialCache()->GetFileMaterial2(m_backgroundBase, m_backgroundWipe, CTL_DIALOG_SHADER_WIPE2);
    }
    CtlDialogArtDrawQuad(self, params, material, CtlDialogArtSize(CTL_DIALOG_ART_BACKGROUND_BASE), area,
                      CTL_DIALOG_LAYER_BACKGROUND, CtlDialogColor(0xFFFFFF, alpha));
}

// Only a plain dialog carries the border: no tabs, no title, not interior.
void CDialogFrame::PaintBorder(const FrameRect& rect, uint32_t alpha) {
    // Type 0 means no border; other types are added to the base art id, so type 2 draws
    // CTL_DIALOG_ART_BORDER + 2. The edges are tinted black.
    if (!m_borderType || Child(CHILD_TABS) ||
        FrameTestStyles(ThisFrame(), CTL_DIALOG_STYLE_TITLE | CTL_DIALOG_STYLE_INTERIOR))
        return;
    CtlDialogArtDrawEdges(ThisFrame(), CTL_DIALOG_ART_BORDER + m_borderType, rect, CTL_DIALOG_LAYER_BORDER,
                          CtlDialogColor(0, alpha));
}

void CDialogFrame::PaintTitleParts(const FrameRect& rect, uint32_t trackElement, uint32_t alpha) {
    const uint32_t self = ThisFrame();
    const uint32_t white = CtlDialogColor(0xFFFFFF, alpha);
    uint32_t corner = CTL_DIALOG_ART_CORNER;
    // Only a sizable dialog shows a grip, and only the grip has a hover version; otherwise the
    // plain corner art fills the same rectangle.
    if (FrameTestStyles(self, CTL_DIALOG_STYLE_SIZE))
        corner = trackElement == FRAME_ELEMENT_CORNER_X1_Y0 ? CTL_DIALOG_ART_GRIP_HOVER : CTL_DIALOG_ART_GRIP;
    CtlDialogArtDraw(self, corner, GripRect(rect), CTL_DIALOG_LAYER_CORNER, white);
    // The band spans the full width, column included, unlike the background, which starts beside
    // the column.
    const FrameRect band = {rect.x0, rect.y1 - TitleBand(), rect.x1, rect.y1};
    FrameContentParams params;
    params.Init();
    CtlDialogSetWipeParams(&params, m_wipe);
    if (m_backgroundWipe)
        CtlDialogArtDrawQuad(self, params,
                          UiMaterialCache()->GetFileMaterial2(CtlDialogArtFile(CTL_DIALOG_ART_TITLE_BAR),
                                                              m_backgroundWipe, CTL_DIALOG_SHADER_WIPE2),
                          CtlDialogArtSize(CTL_DIALOG_ART_TITLE_BAR), band, CTL_DIALOG_LAYER_TITLE, white);
    if (trackElement == FRAME_ELEMENT_CAPTION)
        CtlDialogArtDraw(self, CTL_DIALOG_ART_TITLE_BAR_HOVER, band, CTL_DIALOG_LAYER_TITLE_HOVER, white);
    if (FrameTestStyles(self, CTL_DIALOG_STYLE_CLOSE)) {
        const uint32_t art = trackElement == FRAME_ELEMENT_CLOSE ? CTL_DIALOG_ART_CLOSE_HOVER : CTL_DIALOG_ART_CLOSE;
        CtlDialogArtDraw(self, art, CloseRect(rect), CTL_DIALOG_LAYER_TOP, white);
    }
}

// The column's background under the strip or list, in the dialog's
// coordinates.
void CDialogFrame::PaintColumnBackground(uint32_t child, uint32_t art, uint32_t alpha) {
    // Both rectangles are in screen coordinates, so subtracting the dialog's origin makes the
    // child's local: a dialog at (100, 50) with a child from (110, 60) to (152, 300) gives (10,
    // 10) to (52, 250).
    const FrameRect screen = FrameGetRect(child);
    const FrameRect self = FrameGetRect(ThisFrame());
    CtlDialogArtDraw(ThisFrame(), art,
                     {screen.x0 - self.x0, screen.y0 - self.y0, screen.x1 - self.x0, screen.y1 - self.y0},
                     CTL_DIALOG_LAYER_COLUMN, CtlDialogColor(0xFFFFFF, alpha));
}

}  // namespace Ui
