/*
 * Builds a panel with a title bar across the top and a scrolling view filling the rest. The bar
 * and the title are made at creation; the header and the view come later, and setting either one
 * again replaces it. Changes to these children ask for a new layout, which the sized handler
 * carries out, while the native size is worked out from the bar and the view. Whether the title
 * bar is shown is one flag that layout, size and paint all read, so they must agree on it.
 * Notifications from the view are passed up to the parent.
 */
#include "Game/Ui/Widgets/Common/InsetView.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Controls/CtlScrollBar.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include <algorithm>

namespace {

constexpr uint32_t INSET_VIEW_HEADER_STYLE = FRAME_STYLE_SIZE_TO_PARENT;
constexpr uint32_t INSET_VIEW_TITLE_BAR_STYLE = 0xB0;
constexpr uint32_t INSET_VIEW_TITLE_STYLE = 0x90;
constexpr int32_t INSET_VIEW_TITLE_LAYER = 1;
constexpr uint32_t INSET_VIEW_SHADER = 1;

}  // namespace

namespace Ui {

class CInsetView final : public TFrame<CInsetView, IInsetView>, public ICtlTextNotify {
public:
    void OnCreate(const void*) {
        const uint32_t bar = FrameCreate(Self(), INSET_VIEW_TITLE_BAR_STYLE, INSET_VIEW_CHILD_TITLE_BAR,
                                         SimpleImageFrameProc, static_cast<IInsetView*>(this));
        // A bar that could not be created is left out; TitleBarHeight then answers 0 and the view
        // takes the full height.
        if (bar) {
            const CUiArtName art(INSET_VIEW_ART_TITLE_BAR);
            const float size[2] = {INSET_VIEW_TITLE_BAR_ART_WIDTH, INSET_VIEW_TITLE_BAR_HEIGHT};
            CtlInstanceFromFrame<ISimpleImageFrame>(bar)->SetImageFull(art.Get(), size);
        }
        // The class has two interface bases and the parameter travels as a void pointer, so it
        // must be cast to the very base the text control calls back. A plain this could point at
        // the wrong one.
        const uint32_t title = FrameCreate(Self(), INSET_VIEW_TITLE_STYLE, INSET_VIEW_CHILD_TITLE, CtlTextFrameProc,
                                           static_cast<ICtlTextNotify*>(this));
        // The title lies over the bar in the same band, so it is put on a layer of its own.
        FrameSetLayer(title, INSET_VIEW_TITLE_LAYER);
        CtlTextSetStyle(title, INSET_VIEW_TITLE_TEXT_STYLE);
    }

    // Children are looked up by code each time and no ids are stored, so a destroyed or never
    // created one simply answers 0.
    uint32_t GetHeaderFrame() const override { return GetChildFrame(INSET_VIEW_CHILD_HEADER); }
    uint32_t GetContentFrame() const override {
        // The content is not a direct child: it belongs to the scroll view and goes away when that
        // view is replaced.
        const uint32_t view = GetViewFrame();
        return view ? CtlViewGetContentFrameId(view) : 0;
    }
    uint32_t GetViewFrame() const override { return GetChildFrame(INSET_VIEW_CHILD_VIEW); }

    uint32_t SetHeader(FFrameProc proc, void* createParam) override {
        // The old header goes first because the new one takes the same child code. Its frame id is
        // no longer valid afterwards.
        if (const uint32_t old = GetHeaderFrame())
            FrameDestroy(old);
        const uint32_t header =
            FrameCreate(Self(), INSET_VIEW_HEADER_STYLE, INSET_VIEW_CHILD_HEADER, proc, createParam);
        // A header set while the title bar is hidden has to start hidden too.
        if (header)
            FrameShow(header, m_titleBarShown);
        // Done even when the creation failed, since the old header is gone either way.
        Relayout();
        return header;
    }

    void SetTitle(const char16_t* title) override {
        if (const uint32_t text = GetChildFrame(INSET_VIEW_CHILD_TITLE))
            CtlTextSetCodedText(text, title);
    }

    uint32_t SetContent(uint32_t contentStyle, uint32_t viewStyle, FFrameProc proc, void* createParam) override {
        // This destroys the old content along with its view, so callers must drop any frame ids
        // they hold from it.
        if (const uint32_t old = GetViewFrame())
            FrameDestroy(old);
        const uint32_t view =
            FrameCreate(Self(), viewStyle | INSET_VIEW_VIEW_STYLE, INSET_VIEW_CHILD_VIEW, CtlScrollViewProc, nullptr);
        // The former view has been destroyed by now, so a 0 also means that the inset has no
        // content.
        if (!view)
            return 0;
        // The content goes in before the relayout, so that the view is measured with it.
        CtlViewSetContent(view, contentStyle, proc, createParam);
        Relayout();
        return CtlViewGetContentFrameId(view);
    }

    void SetTitleBarShown(bool shown) override {
        // Stored as well as applied, because SetHeader uses it for a header made later.
        m_titleBarShown = shown;
        for (const uint32_t code : {INSET_VIEW_CHILD_HEADER, INSET_VIEW_CHILD_TITLE_BAR, INSET_VIEW_CHILD_TITLE})
            if (const uint32_t child = GetChildFrame(code))
                FrameShow(child, shown);
        // The view gains or loses the bar's band, and the background is painted over that band
        // only while the bar is hidden, so both a layout and a repaint are needed.
        Relayout();
        FrameInvalidate(Self());
    }

    // The title's owner: nothing to do.
    void OnTextMouse(uint32_t, const CtlTextMouseMsg&) override {}
    void OnTextHover(uint32_t, const CtlTextHoverMsg&) override {}
    void OnTextEdited(uint32_t, TFArray<char16_t>*) override {}
    void OnTextReplaced(uint32_t, uint32_t) override {}

    // The inset's background under everything but the title bar's band.
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        FrameRect rect = {paint->x0, paint->y0, paint->x1, paint->y1};
        // y1 is the upper edge. A frame lower than the bar is held at y0, which gives an empty
        // rectangle and not one turned upside down.
        if (m_titleBarShown)
            rect.y1 = std::max(rect.y0, rect.y1 - INSET_VIEW_TITLE_BAR_HEIGHT);
        DrawBackground(rect);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        // Notifications from the bar, the title and the header end here.
        if (msg->childCode != INSET_VIEW_CHILD_VIEW)
            return;
        // The view's scroll bar has come or gone, which changes the overhang given to the view.
        // This is the inset's own business and is not passed on.
        if (msg->notifyId == CTL_VIEW_NOTIFY_BAR) {
            Relayout();
            return;
        }
        // Ids from FRAME_NOTIFY_EX up go on with their parameter and data unchanged, so the owner
        // hears the content through the inset. Lower ids are dropped.
        if (msg->notifyId >= FRAME_NOTIFY_EX)
            NotifyParent(msg->notifyId, msg->param, msg->data);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        // top is the upper edge of the view's room. In a frame 200 high with a bar of 30, the bar
        // takes 170 to 200 and the view 0 to 170; with the bar hidden the view gets all 200.
        float top = sized->height;
        if (m_titleBarShown) {
            const float barHeight = TitleBarHeight();
            const FrameRect bar = {0, sized->height - barHeight, sized->width, sized->height};
            top = bar.y0;
            FrameSetRect(GetChildFrame(INSET_VIEW_CHILD_TITLE_BAR), bar);
            if (const uint32_t header = GetHeaderFrame()) {
                const Vec2 size = FrameGetNativeSizeFit(header, {sized->width, barHeight});
                // Against the right edge and centred in height: a header 20 high in a bar of 30
                // starts 5 above the bar's lower edge.
                FrameSetPosAndSize(header, {bar.x1 - size.x, bar.y0 + (barHeight - size.y) / 2}, size);
            }
            if (const uint32_t title = GetChildFrame(INSET_VIEW_CHILD_TITLE)) {
                const FrameRect room = UiRectInsetEdges(bar, INSET_VIEW_TITLE_LEFT, 0, INSET_VIEW_TITLE_TOP, 0);
                const Vec2 size = FrameGetNativeSizeFit(title, {room.x1 - room.x0, room.y1 - room.y0});
                // Frames are placed by their lower left corner, so the title's height is taken off
                // the room's top to make it hang from there.
                FrameSetPosAndSize(title, {room.x0, room.y1 - size.y}, size);
            }
        }
        if (const uint32_t view = GetViewFrame()) {
            // With a scroll bar the view is made wider than the inset, so that its right-hand part
            // reaches past the inset's edge.
            const float overhang = HasVerticalBar() ? INSET_VIEW_BAR_OVERHANG : 0;
            // top is negative when the frame is lower than the bar, so the height is held at 0.
            FrameSetRect(view, {0, 0, sized->width + overhang, std::max(0.0f, top)});
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        Vec2 bar = {0, 0};
        if (m_titleBarShown)
            bar = FrameGetNativeSizeFit(GetChildFrame(INSET_VIEW_CHILD_TITLE_BAR), {msg->maxWidth, msg->maxHeight});
        Vec2 view = {0, 0};
        if (const uint32_t frame = GetViewFrame()) {
            const float overhang = HasVerticalBar() ? INSET_VIEW_BAR_OVERHANG : 0;
            // The view is offered the same extra width as in the layout and the height the bar
            // leaves over. If the two places differed, the content could be measured at one width
            // and shown at another.
            view = FrameGetNativeSizeFit(frame, {msg->maxWidth + overhang, std::max(0.0f, msg->maxHeight - bar.y)});
        }
        // Bar and view are stacked, so the wider one sets the width and the heights add up. The
        // header and the title have no say in the size.
        msg->answer[0] = std::max(bar.x, view.x);
        msg->answer[1] = bar.y + view.y;
    }

private:
    uint32_t Self() const { return ThisFrame(); }

    float TitleBarHeight() const {
        const uint32_t bar = GetChildFrame(INSET_VIEW_CHILD_TITLE_BAR);
        return bar ? FrameGetNativeSize(bar).y : 0;
    }

    bool HasVerticalBar() const {
        const uint32_t view = GetViewFrame();
        // The view is tested first because there may be none before SetContent.
        return view && CtlViewGetScrollInfo(view).present;
    }

    void Relayout() const {
        // Both are needed: the native size so that it is worked out afresh, the layout so that the
        // children are placed again even if the frame keeps its size.
        FrameInvalidateNativeSize(Self());
        FrameInvalidateLayout(Self());
    }

    // The background on layer 0 and its border, a nine-patch, on layer 1.
    void DrawBackground(const FrameRect& rect) const {
        FrameContentParams params;
        params.Init();
        UiArtDrawQuad(Self(), INSET_VIEW_ART_BACKGROUND, INSET_VIEW_SHADER, {INSET_VIEW_ART_SIZE, INSET_VIEW_ART_SIZE},
                      params, rect, 0);
        // A rectangle smaller than the border in either direction gets the plain background only.
        if (rect.x1 - rect.x0 < INSET_VIEW_BORDER || rect.y1 - rect.y0 < INSET_VIEW_BORDER)
            return;
        CIGrMaterial* material = UiArtMaterial(INSET_VIEW_ART_BORDER, INSET_VIEW_SHADER);
        if (!material)
            return;
        params.SetLayer(1);
        params.SetMaterial(material, {INSET_VIEW_ART_SIZE, INSET_VIEW_ART_SIZE});
        params.SetModelRect(rect);
        UiCommonDrawNinePatch(Self(), params, INSET_VIEW_BORDER, INSET_VIEW_BORDER);
        // Released once the drawing call is done with it. A new early return between getting the
        // material and this line would have to release it too.
        GrMaterialRelease(material);
    }

    // Starts as true to match the bar and title that OnCreate makes without hiding them.
    bool m_titleBarShown = true;
};

}  // namespace Ui

// CInsetView is local to this source file, so this procedure is how other code creates an inset;
// it is then used through IInsetView.
void InsetViewProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CInsetView::FrameProc(hdr, param, out);
}
