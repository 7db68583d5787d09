#pragma once
// The inset view (Ui::CInsetView): a framed, scrollable panel with an
// optional title bar (a picture, a title and an optional header frame at
// its right end) over a scroll view (CtlScrollViewProc) that holds the
// owner's content. Owners create it with InsetViewProc and drive it through
// Ui::IInsetView. Client context thread only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

namespace Ui {

enum : uint32_t {
    INSET_VIEW_CHILD_HEADER = 0,
    INSET_VIEW_CHILD_TITLE_BAR = 1,
    INSET_VIEW_CHILD_TITLE = 2,
    INSET_VIEW_CHILD_VIEW = 3,
};

// The art (archive file ids): the title bar (512 x 32), the inset's
// background and its border (64 x 64 each, the border a nine-patch of
// INSET_VIEW_BORDER units).
enum : uint32_t {
    INSET_VIEW_ART_TITLE_BAR = 158468,
    INSET_VIEW_ART_BACKGROUND = 158469,
    INSET_VIEW_ART_BORDER = 158470,
};
inline constexpr float INSET_VIEW_TITLE_BAR_ART_WIDTH = 512;
inline constexpr float INSET_VIEW_TITLE_BAR_HEIGHT = 32;
inline constexpr float INSET_VIEW_ART_SIZE = 64;
inline constexpr float INSET_VIEW_BORDER = 8;
// The title's place in the bar, and how far a vertical scroll bar reaches
// past the inset's right edge.
inline constexpr float INSET_VIEW_TITLE_LEFT = 10;
inline constexpr float INSET_VIEW_TITLE_TOP = 6;
inline constexpr float INSET_VIEW_BAR_OVERHANG = 10;
inline constexpr int32_t INSET_VIEW_TITLE_TEXT_STYLE = 5;
// The scroll view's style bits, whatever the owner asks for.
inline constexpr uint32_t INSET_VIEW_VIEW_STYLE = 0x10030;

class IInsetView {
public:
    // 0 when there is none.
    virtual uint32_t GetHeaderFrame() const = 0;
    virtual uint32_t GetContentFrame() const = 0;
    virtual uint32_t GetViewFrame() const = 0;
    // Replaces the header; it is shown exactly while the title bar is.
    virtual uint32_t SetHeader(FFrameProc proc, void* createParam) = 0;
    // A coded text.
    virtual void SetTitle(const char16_t* title) = 0;
    // Replaces the scroll view (style viewStyle | INSET_VIEW_VIEW_STYLE)
    // and its content; answers the content frame.
    virtual uint32_t SetContent(uint32_t contentStyle, uint32_t viewStyle, FFrameProc proc, void* createParam) = 0;
    virtual void SetTitleBarShown(bool shown) = 0;

protected:
    ~IInsetView() = default;
};

}  // namespace Ui

void InsetViewProc(const FrameMsgHdr* hdr, void* param, void* out);
