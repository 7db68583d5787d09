#pragma once
// The smallest window of the program: a top-level window drawn by the CPU
// into a 24-bit bitmap, with its own fonts and one timer. Windows live in a
// table of the thread that creates them; that thread turns WindowPump.

#include "Engine/Window/WindowInput.h"
#include "Kits/Win32/Win32.h"

#include <cstdint>

// Text flags of CWindow::DrawTextLine (bits 0x20 and up pick fonts in the
// dialog layer and are ignored here).
enum : unsigned {
    TEXT_CENTER   = 0x1,
    TEXT_RIGHT    = 0x2,   // wins over TEXT_CENTER
    TEXT_VCENTER  = 0x4,
    TEXT_BOTTOM   = 0x8,   // wins over TEXT_VCENTER
    TEXT_WRAP     = 0x10,
    TEXT_BOLD     = 0x20,
    TEXT_UNDERLINE = 0x40,
    TEXT_MEDIUM   = 0x80,
    TEXT_LARGE    = 0x100,
};

struct WindowSize {
    unsigned width;
    unsigned height;
};

class CWindow {
public:
    // Width and height are raised to multiples of 4; the client area is
    // centred on the screen. A layered window shows the image given with
    // SetLayeredImage.
    CWindow(const char* title, WindowSize size, bool closeBox, bool layered);
    virtual ~CWindow();
    CWindow(const CWindow&) = delete;
    CWindow& operator=(const CWindow&) = delete;

    // Called by WindowPump whenever the thread's queue is empty.
    virtual void Update() {}
    virtual void OnEvent(const InputEvent& event) {}
    // pixels: rows of pitch pixels, bytes blue, green, red.
    virtual void OnPaint(uint8_t* pixels, unsigned pitch) {}

    // Paints now, outside WM_PAINT.
    void Redraw();
    // Timer id 1; each expiry reaches OnEvent as INPUT_EVENT_TIMER.
    void StartTimer(unsigned milliseconds);
    void StopTimer();
    // Destroys the OS window; the object stays. 0 when there was none.
    int Close();

    // Answers the font's index.
    unsigned AddFont(int height, bool bold, bool underline);
    unsigned GetFontHeight(unsigned font) const;
    // Extra pixels between wrapped lines.
    unsigned GetLineGap(unsigned font) const;
    // Width of text in pixels; 0 outside a paint or for an unknown font.
    unsigned MeasureText(unsigned font, const char* text) const;
    // Draws one line of text (only during a paint); *next (optional)
    // receives the start of the following line. colour: blue, green, red.
    void DrawTextLine(unsigned font, const uint8_t colour[3], const WinRect& rect, unsigned flags,
                      const char* text, const char** next);

    // The 32-bit image of a layered window: width x height pixels, bytes
    // blue, green, red, alpha (premultiplied); kept by the caller.
    void SetLayeredImage(const uint8_t* bits);

    unsigned GetWidth() const;
    unsigned GetHeight() const;
    // The OS window, null once it is gone.
    HWND GetHandle() const;

private:
    unsigned m_index;
};

// Turns the calling thread's message loop once: 0 when none of its windows
// is alive; otherwise calls Update of every window when the queue is empty
// and, unless wait is clear then, handles one message (waiting for it).
unsigned WindowPump(bool wait);
