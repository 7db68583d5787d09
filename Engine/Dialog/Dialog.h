#pragma once
// Small dialogs on a plain window: self-drawn controls painted into the
// window's 24-bit bitmap, keyboard focus with Tab and the arrow keys, a
// default button, hover highlighting and command ids.
//
// Colours are 0xAARRGGBB (bytes blue, green, red, alpha in memory); alpha
// 255 is opaque. Rectangles are client pixels, right and bottom exclusive.

#include "Core/Collections/Array.h"
#include "Engine/Window/Window.h"

#include <cstdint>

// Control state flags.
enum : unsigned {
    CTL_PUSHABLE     = 0x001,  // pressed from the keyboard, marked while focused
    CTL_DEFAULT      = 0x004,  // marked when the focused control is not pushable
    CTL_HOVERABLE    = 0x008,
    CTL_TABSTOP      = 0x010,
    CTL_DEFAULT_MARK = 0x020,  // Enter presses it
    CTL_PRESSED      = 0x040,
    CTL_FOCUS        = 0x080,
    CTL_HOVER        = 0x100,
    CTL_TOGGLE       = 0x200,  // pressed by Space while focused (not by Enter), never marked
    CTL_CLICK_FOCUS  = 0x400,  // a mouse press gives it the focus
    CTL_DISABLED     = 0x800,  // takes no input and no focus
    CTL_HIDDEN       = 0x1000, // not painted; takes no input and no focus
};

// What a control paints on: the bitmap of the paint in progress.
struct DlgSurface {
    uint8_t* bits;       // rows of pitch pixels, bytes blue, green, red
    unsigned pitch;      // = the window width
    unsigned height;
    unsigned fonts[9];   // sizes 0 to 2, each normal, bold, underlined
    CWindow* window;
};

// Drawing on a surface; everything is clipped to the surface.
void SurfaceFill(const DlgSurface& surface, uint32_t colour, const WinRect& rect);
void SurfaceFrame(const DlgSurface& surface, uint32_t colour, const WinRect& rect, int thickness);
void SurfaceBevel(const DlgSurface& surface, uint32_t face, const WinRect& rect, int highlightWidth,
                  int shadowWidth, int highlightDelta, int shadowDelta);
void SurfaceDottedRect(const DlgSurface& surface, uint32_t colour, const WinRect& rect);
// Text flags as CWindow::DrawTextLine, plus the font: TEXT_BOLD,
// TEXT_UNDERLINE (wins over bold), TEXT_MEDIUM, TEXT_LARGE (wins).
void SurfaceDrawText(const DlgSurface& surface, uint32_t colour, const WinRect& rect,
                     unsigned flags, const char* text);
// The window font that SurfaceDrawText takes for the text flags.
unsigned SurfaceFont(const DlgSurface& surface, unsigned flags);

class CCtl {
public:
    CCtl(unsigned id, const WinRect& rect, unsigned flags);
    virtual ~CCtl();
    CCtl(const CCtl&) = delete;
    CCtl& operator=(const CCtl&) = delete;

    virtual void Paint(const DlgSurface& surface) = 0;
    // Key-down and character events while focused, mouse presses on it;
    // true when the control used the event (the dialog then does nothing
    // more with it).
    virtual bool OnInput(const InputEvent& event) { return false; }
    // A press and release hit the control.
    virtual void OnClick() {}
    // Takes over the data, the lasting flags and the state of a control of
    // the same kind (a dialog rebuilt at another size).
    virtual void CopyState(const CCtl& from);

    // Copies size bytes; size 0 frees the data.
    void SetData(const void* bytes, unsigned size);

    const uint8_t* GetData() const { return m_data; }
    unsigned GetDataSize() const { return m_dataSize; }
    unsigned GetFlags() const { return m_flags; }
    void SetFlags(unsigned flags) { m_flags = flags; }
    unsigned GetId() const { return m_id; }
    const WinRect& GetRect() const { return m_rect; }
    bool Contains(int32_t x, int32_t y) const;

protected:
    // The data as text ("" without data) and as a 4-byte value (0 without).
    const char* Text() const;
    uint32_t Value() const;

    uint8_t* m_data = nullptr;
    unsigned m_dataSize = 0;
    unsigned m_flags;
    unsigned m_id;
    WinRect m_rect;
    int32_t m_width;
    int32_t m_height;
};

// Bevel button with a centred label.
class CCtlButton : public CCtl {
public:
    CCtlButton(unsigned id, const WinRect& rect, uint32_t face, uint32_t textColour, unsigned flags,
               const char* label);
    void Paint(const DlgSurface& surface) override;

private:
    uint32_t m_face;
    uint32_t m_textColour;
};

// A label only: focus colour while focused, underlined while hovered.
class CCtlTextButton : public CCtl {
public:
    CCtlTextButton(unsigned id, const WinRect& rect, uint32_t colour, uint32_t focusColour,
                   unsigned textFlags, unsigned flags, const char* label);
    void Paint(const DlgSurface& surface) override;

private:
    uint32_t m_colour;
    uint32_t m_focusColour;
    unsigned m_textFlags;
};

class CCtlText : public CCtl {
public:
    CCtlText(unsigned id, const WinRect& rect, uint32_t colour, unsigned textFlags, const char* text);
    void Paint(const DlgSurface& surface) override;

private:
    uint32_t m_colour;
    unsigned m_textFlags;
};

// Blends the rectangle with the colour.
class CCtlFill : public CCtl {
public:
    CCtlFill(unsigned id, const WinRect& rect, uint32_t colour);
    void Paint(const DlgSurface& surface) override;

private:
    uint32_t m_colour;
};

// A 2-pixel frame.
class CCtlFrame : public CCtl {
public:
    CCtlFrame(unsigned id, const WinRect& rect, uint32_t colour);
    void Paint(const DlgSurface& surface) override;

private:
    uint32_t m_colour;
};

// Each row is written from colour 0 onward, cycling, without blending.
class CCtlPattern : public CCtl {
public:
    CCtlPattern(unsigned id, const WinRect& rect, unsigned count, const uint32_t* pattern);
    void Paint(const DlgSurface& surface) override;
};

// A BC1 block image in the program's compressed form.
struct DlgImage {
    uint32_t width;
    uint32_t height;
    uint32_t storedSize;
    const uint8_t* stored;
    uint32_t unpackedSize;  // 8 bytes per 4 x 4 block
};

// Tiles the image in whole 4 x 4 cells; transparent pixels are skipped.
class CCtlImage : public CCtl {
public:
    CCtlImage(unsigned id, const WinRect& rect, const DlgImage& image);
    void Paint(const DlgSurface& surface) override;

private:
    unsigned m_blocksWide;
    unsigned m_blocksHigh;
};

// A bar filled value/4096 of the width.
class CCtlProgressLine : public CCtl {
public:
    CCtlProgressLine(unsigned id, const WinRect& rect, uint32_t colour, uint32_t value);
    void Paint(const DlgSurface& surface) override;

private:
    uint32_t m_colour;
};

// A framed bar with the percentage (value up to 100).
class CCtlProgressPercent : public CCtl {
public:
    CCtlProgressPercent(unsigned id, const WinRect& rect, uint32_t colour, uint32_t textColour,
                        uint32_t value);
    void Paint(const DlgSurface& surface) override;

private:
    uint32_t m_colour;
    uint32_t m_textColour;
};

// Edit box styles.
enum : unsigned {
    EDIT_READ_ONLY   = 0x1,
    EDIT_WANT_RETURN = 0x2,  // Enter starts a new line instead of pressing the default button
    EDIT_BORDER      = 0x4,
    EDIT_VSCROLL     = 0x8,  // a vertical scroll bar at the right
};

// A multi-line edit box: wrapped lines, a caret, keyboard editing and a
// vertical scroll bar. The text is UTF-8 with CR LF line breaks (a bare LF
// breaks a line too) and lives in the control's data. The character limit
// counts UTF-16 units, a line break as two, and holds only for typing.
class CCtlEdit : public CCtl {
public:
    // limit 0: no limit.
    CCtlEdit(unsigned id, const WinRect& rect, unsigned style, unsigned textFlags, unsigned limit);
    void Paint(const DlgSurface& surface) override;
    bool OnInput(const InputEvent& event) override;
    void CopyState(const CCtl& from) override;

    // Replaces the text; the caret goes to its start, the view to the top.
    void SetText(const char* text);
    const char* GetText() const { return Text(); }
    void SetLimit(unsigned limit) { m_limit = limit; }
    // Byte offset of the caret in the text; SetCaret moves it back to a
    // character boundary inside the text.
    unsigned GetCaret() const { return m_caret; }
    void SetCaret(unsigned at);
    // The first visible line and the line count, as of the last layout.
    unsigned GetFirstLine() const { return m_firstLine; }
    unsigned GetLineCount() const { return m_lines.Count(); }

private:
    struct EditLine {
        unsigned start;
        unsigned end;  // the line break or wrap point
    };

    bool OnKey(uint32_t key);
    bool OnMouseDown(int32_t x, int32_t y);
    void Insert(const char* bytes, unsigned count);
    void Erase(unsigned from, unsigned to);
    unsigned Length() const;
    unsigned Caret() const;
    unsigned Next(unsigned at) const;
    unsigned Previous(unsigned at) const;
    const uint64_t* FindAdvance(char32_t codePoint) const;
    unsigned Advance(char32_t codePoint) const;
    void Measure(const DlgSurface& surface);
    void Layout();
    unsigned LineOf(unsigned at) const;
    unsigned LineEnd(unsigned line) const;
    unsigned OffsetAt(unsigned line, int32_t x) const;
    int32_t XOf(unsigned at) const;
    void MoveVertical(int32_t lines);
    void ScrollTo(int32_t firstLine);
    void ShowCaret();
    unsigned VisibleLines() const;
    WinRect TextRect() const;
    WinRect ThumbRect() const;
    void PaintScrollBar(const DlgSurface& surface) const;

    unsigned m_style;
    unsigned m_textFlags;
    unsigned m_limit;
    unsigned m_caret = 0;
    unsigned m_firstLine = 0;
    unsigned m_lineStep = 0;    // pixels from one line to the next
    uint8_t m_asciiAdvance[128] = {};
    bool m_measured = false;
    TFArray<uint64_t> m_otherAdvances;  // code point << 32 | advance
    TFArray<EditLine> m_lines;
};

// An automatic check box: a box with a tick and its label; a click or
// Space toggles it.
class CCtlCheck : public CCtl {
public:
    CCtlCheck(unsigned id, const WinRect& rect, uint32_t textColour, unsigned textFlags, const char* label);
    void Paint(const DlgSurface& surface) override;
    void OnClick() override;
    void CopyState(const CCtl& from) override;

    bool IsChecked() const { return m_checked; }
    void SetChecked(bool checked) { m_checked = checked; }

private:
    uint32_t m_textColour;
    unsigned m_textFlags;
    bool m_checked = false;
};

// Decodes one BC1 block into 16 pixels 0xAARRGGBB, rows top to bottom;
// transparent pixels are 0.
void DlgDecodeBlock(const uint8_t block[8], uint32_t pixels[16]);

class CDlg : public CWindow {
public:
    // fontHeights: the character heights of the three font sizes (default
    // 15, 18 and 22 pixels), as negative font heights.
    CDlg(const char* title, WindowSize size, bool closeBox, bool layered,
         const int* fontHeights = nullptr);
    ~CDlg() override;

    void Update() override;
    void OnEvent(const InputEvent& event) override;
    void OnPaint(uint8_t* pixels, unsigned pitch) override;
    virtual void OnDeviceArrival() {}
    virtual void OnCommand(unsigned id) {}

    // Appends a null-terminated list of new controls (paint order) and takes
    // them over; then sets the initial focus.
    void AddControls(CCtl* const* controls);
    void SetControlData(unsigned id, const void* bytes, unsigned size);
    void SetControlText(unsigned id, const char* text);
    // A hidden or disabled control loses the focus to the next tab stop.
    void ShowControl(unsigned id, bool shown);
    void EnableControl(unsigned id, bool enabled);
    // Gives the focus to the control unless it is hidden or disabled.
    void SetFocusControl(unsigned id);
    // Takes over the state of every control of a dialog with the same
    // controls in the same order, and its focus.
    void CopyControlStates(CDlg& from);

    unsigned GetControlCount() const { return m_controls.Count(); }
    CCtl* GetControl(unsigned index) { return m_controls[index]; }
    bool IsDirty() const { return m_dirty; }

private:
    enum FocusMode { FOCUS_STAY, FOCUS_FORWARD, FOCUS_BACKWARD };

    void StepFocus(FocusMode mode);
    void Focus(CCtl* control);
    void OnKeyDown(uint32_t key);
    void OnMouseMove(int32_t x, int32_t y);
    void OnHoverTimer();
    void OnMouseDown(const InputEvent& event);
    bool OfferFocused(const InputEvent& event);
    void Press(CCtl* control);
    void Release(CCtl* control);
    void SetControlFlag(unsigned id, unsigned flag, bool set);
    CCtl* ControlAt(int32_t x, int32_t y);
    CCtl* FindFlags(unsigned flags);
    CCtl* FindId(unsigned id);
    CCtl* FindPressedKeyControl();
    bool AnyPressed();

    DlgSurface m_surface{};
    TFArray<CCtl*> m_controls;
    bool m_dirty = true;
};

// A rectangle of the given size centred on the anchor, moved inside the
// bounds (a rectangle larger than the bounds is clipped to them).
WinRect DlgPlaceRect(const WinRect& anchor, WindowSize size, WindowSize bounds);
// The built-in dialog image (512 x 360).
const DlgImage& DlgGetBackgroundImage();
