#pragma once
// The dialog frame's object and what its files share: the messages and
// life (CtlDialog.cpp), the layout, limits and hit test
// (CtlDialogLayout.cpp) and the paint (CtlDialogPaint.cpp).

#include "Core/Basics/String.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"

#include <cstdint>

namespace Ui {

// Sizes of the dialog's parts, in UI units.
inline constexpr float DIALOG_TITLE_BAND = 24;           // without tabs or a sidebar
inline constexpr float DIALOG_TITLE_BAND_COLUMN = 32;    // once a tab or sidebar entry was added
inline constexpr float DIALOG_CLOSE_SIZE = 32;
inline constexpr float DIALOG_CLOSE_INSET = 10;          // from the x1 edge
inline constexpr float DIALOG_CAPTION_DEPTH = 32;        // the move area along the y1 edge
inline constexpr float DIALOG_CAPTION_TAB_X0 = 10;       // the title tab, from the x0 edge
inline constexpr float DIALOG_CAPTION_TAB_X1 = 100;
inline constexpr float DIALOG_CAPTION_TAB_OVERHANG = 14;  // beyond the y1 edge
inline constexpr float DIALOG_GRIP_SIZE = 32;
inline constexpr float DIALOG_TITLE_GAP = 16;
inline constexpr float DIALOG_TITLE_START = 15;
inline constexpr float DIALOG_TITLE_START_ICON = 50;
inline constexpr float DIALOG_TITLE_START_ICON_COLUMN = 75;
inline constexpr float DIALOG_TITLE_ROW_EXTRA = 32;
inline constexpr float DIALOG_SIDEBAR_SHIFT = -20;
inline constexpr float DIALOG_TITLE_SHIFT_COLUMN = -5;
inline constexpr float DIALOG_CORNER_ICON_SIZE = 128;
inline constexpr float DIALOG_CORNER_ICON_X = 20;   // its centre from the x0 edge
inline constexpr float DIALOG_CORNER_ICON_Y = -12;  // its centre from the y1 edge
// Keeping on screen: width that stays visible on either side, and the
// title band's depth that stays above the screen's y0 edge.
inline constexpr float DIALOG_ONSCREEN_WIDTH = 200;
inline constexpr float DIALOG_ONSCREEN_TITLE = 32;
inline constexpr Vec2 DIALOG_MAX_SIZE = {920, 1000};
inline constexpr Vec2 DIALOG_MAX_SIZE_COLUMN = {910, 1000};

inline constexpr float DIALOG_WIPE_SECONDS = 0.35f;
inline constexpr uint32_t DIALOG_MOUSE_BUTTONS = 0x11;  // the left button and hovering
inline constexpr uint32_t DIALOG_CLOSE_KEY = 9;
inline constexpr uint32_t DIALOG_CLOSE_KEY_FLAGS = 1;
// Preference flag that turns the close key off.
inline constexpr uint32_t DIALOG_PREF_FLAG_NO_CLOSE_KEY = 48;
// What a saved placement's flag word says: x from x0 (0x02), y from y1
// (0x10), so both sizes are stored positive.
inline constexpr uint32_t DIALOG_WINDOW_PREF_FLAGS = 18;

enum : uint32_t {
    DIALOG_SOUND_CLOSE = 47,
    DIALOG_SOUND_OPEN = 49,
    DIALOG_TEXT_STYLE_TITLE = 19,
    DIALOG_TEXT_STYLE_TITLE_LINE = 3,
    DIALOG_TEXT_EMPTY = 49789,     // an empty line
    DIALOG_TEXT_KEY_HINT = 49017,  // the key's name as its coded parameter
};

// The look the random generator starts a dialog with: indexes of the
// look tables.
struct DialogLook {
    uint32_t background;
    uint32_t mask;
    uint32_t mask2;
    uint32_t wipe;
    uint32_t border;
};
// The same for every dialog of that page procedure.
DialogLook DialogRandomLook(FFrameProc pageProc);

// The wipe's fade: the opacity of the dialog's children for a dialog of
// that width.
float DialogWipeOpacity(const WipeTransition& wipe, float width, float fade, float minOpacity);

// Keeping a titled dialog on the screen: the rectangle for the requested
// one, both on the screen.
FrameRect DialogKeepOnScreen(const FrameRect& requested, Vec2 screen);

// A dialog's screen rectangle as a window preference keeps it, and back.
PrefWindow DialogWindowFromRect(const FrameRect& screenRect);
FrameRect DialogRectFromWindow(const PrefWindow& window);

class CDialogFrame final : public TCtlInstance<CDialogFrame>, public IWipeTransitionNotify, public IPrefNotify {
public:
    CDialogFrame();
    ~CDialogFrame();

    void OnCreate(const CtlDialogCreateParam* param);
    void OnMsg(TCtlMsg<FRAME_MSG_ACTIVATE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_CLOSE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_HIT_TEST>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_KEY_DOWN>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_TRACK_ELEMENT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADJUST_RECT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOVE_END>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZE_END>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZING>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

    // IWipeTransitionNotify
    void OnWipeStateChanged(uint32_t previousState) override;
    void OnWipeTweenChanged(float previousWipeIn, float previousWipeOut) override;
    // IPrefNotify
    void OnPrefFlagChanged(uint32_t pref, int32_t value) override;

    // What tests read.
    const WipeTransition& GetWipe() const { return m_wipe; }
    // The wipe's timing as it stands (the delay counts down).
    CtlDialogWipeTiming GetWipeTiming() const {
        return {m_wipe.wipeInDuration, m_wipe.wipeOutDuration, m_openDelay, m_fade, m_minOpacity};
    }
    float Opacity() const;
    const char16_t* GetBackgroundBase() const { return m_backgroundBase; }
    const char16_t* GetBackgroundMask() const { return m_backgroundMask; }
    const char16_t* GetBackgroundMask2() const { return m_backgroundMask2; }
    const char16_t* GetBackgroundWipe() const { return m_backgroundWipe; }
    uint32_t GetBorderType() const { return m_borderType; }
    uint32_t GetTitleKey() const { return m_titleKey; }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(ThisFrame(), code); }

    // Messages and life (CtlDialog.cpp).
    void OnDialogMsg(uint32_t msgId, void* param, void* out);
    bool OnLookMsg(uint32_t msgId, const void* param);
    void SetTitle(const CtlDialogTitle* title);
    void SetSecondTitleLine(const char16_t* codedText);
    void SetWipeTiming(const CtlDialogWipeTiming* timing);
    void SetMargins(const float* margins);
    void SetWindowPref(uint32_t pref);
    void SaveWindowPref() const;
    void Toggle();
    void StartWipeOut();
    void ApplyOpacity();
    bool WantsCloseKey() const;
    void UpdateCloseKey();
    void TakeFocusAway();
    void OnPageNotify(const FrameNotifyMsg& msg);
    void RefreshTitleTexts();

    // The column (CtlDialogTabs.cpp): each made when absent.
    uint32_t TabStrip();
    uint32_t Sidebar();
    void ColumnAdded();
    void ColumnChanged();
    bool OnTabMsg(uint32_t msgId, void* param, void* out);
    bool OnSidebarMsg(uint32_t msgId, void* param, void* out);
    void OnTabsNotify(const FrameNotifyMsg& msg);
    void OnSidebarNotify(const FrameNotifyMsg& msg);

    // Geometry (CtlDialogLayout.cpp).
    bool IsTitled() const;
    bool HasColumn() const;  // tabs or a sidebar
    float TitleBand() const;
    float ColumnWidth() const;
    FrameRect LocalRect() const;
    FrameRect InnerRect(const FrameRect& rect) const;
    FrameRect CloseRect(const FrameRect& rect) const;
    FrameRect GripRect(const FrameRect& rect) const;
    uint32_t HitTest(Vec2 point, const FrameRect& rect) const;
    bool IsTitleTextShown(uint32_t code) const;
    Vec2 Decorations() const;
    Vec2 TitleRowSize() const;
    Vec2 MinSize() const;
    Vec2 MaxSize() const;
    // The dialog's size for a requested one: clamped, then the page's say.
    Vec2 ConstrainSize(Vec2 requested);
    void Layout();
    void PlaceTitleRow(const FrameRect& rect);
    void PlaceColumns(const FrameRect& rect);
    void PlaceSaved(const PrefWindow& window);

    // Paint (CtlDialogPaint.cpp).
    void Paint(const FrameRect& rect, uint32_t trackElement);
    void PaintBackground(const FrameRect& rect, uint32_t alpha);
    void PaintBorder(const FrameRect& rect, uint32_t alpha);
    void PaintTitleParts(const FrameRect& rect, uint32_t trackElement, uint32_t alpha);
    void PaintColumnBackground(uint32_t child, uint32_t art, uint32_t alpha);

    // The look: art files of the tables, null for none.
    const char16_t* m_backgroundBase = nullptr;
    const char16_t* m_backgroundMask = nullptr;
    const char16_t* m_backgroundMask2 = nullptr;
    const char16_t* m_backgroundWipe = nullptr;
    uint32_t m_borderType = 3;
    FrameRect m_rect = {};  // the last laid-out rectangle, local
    TString<char16_t> m_titleSecond;
    TString<char16_t> m_title;
    uint32_t m_titleKey = CTL_DIALOG_KEY_NONE;
    const char16_t* m_cornerIcon = nullptr;
    float m_margins[4] = {25, 17, 20, 10};  // the x0, y0, x1 and y1 sides
    float m_fade = 0.2f;
    float m_minOpacity = 0;
    uint32_t m_windowPref = CTL_DIALOG_WINDOW_PREF_NONE;
    float m_openDelay = 0;
    WipeTransition m_wipe;
    TString<char16_t> m_backgroundFile;  // the art of CTL_DIALOG_MSG_SET_BACKGROUND_FILE
};

}  // namespace Ui
