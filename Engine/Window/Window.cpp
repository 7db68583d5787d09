/*
 * Keeps a record for each window in a table of its thread and refers to it by index: the
 * constructor takes the index, WM_CREATE stores it as the OS window's user data, and WindowProc
 * turns it back into the record. WM_PAINT and Redraw both go through WindowPaint, which holds
 * memDc for the length of a paint; text is measured and drawn only in that span, and a nested
 * paint is turned away. The destructor releases the record at once, or leaves that to the paint in
 * progress. Create, pump and destroy a window on one thread.
 */
#include "Engine/Window/Window.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/Window/WindowConst.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* s_windowPlainClass = "Corvanth_Dialog_Class";
constexpr const char* s_windowLayeredClass = "Corvanth_Layered_Window_Class";
constexpr uint32_t s_windowStyle = WS_VISIBLE | WS_CAPTION | WS_MINIMIZEBOX;
constexpr uint32_t s_windowTimerId = 1;

struct WindowFont {
    HFONT font;
    unsigned height;  // magnitude in pixels
};

struct WindowData {
    HBITMAP bitmap;
    uint8_t* bits;
    const uint8_t* layeredBits;
    TFArray<WindowFont> fonts;
    HDC memDc;  // set while a paint is in progress
    // Null once the CWindow is destroyed; WindowPaint takes that as its sign to release the
    // record.
    CWindow* owner;
    unsigned width;
    unsigned height;
    HWND window;
    bool layered;
};

// The windows of one thread: a window's messages reach only the thread that
// created it, so each thread keeps its own table and pump.
struct WindowTable {
    // Pointers, so that a record stays in place when the array grows, for instance when an OnPaint
    // creates another window while its own paint still holds the record.
    TFArray<WindowData*> records;
    TFArray<unsigned> freeIndices;

    ~WindowTable() {
        for (WindowData* data : records)
            delete data;
    }
};

WindowTable& WindowGetTable() {
    return TThreadLocal<WindowTable>::Get();
}

WindowData* WindowGetData(unsigned index) {
    return WindowGetTable().records[index];
}

// The record of a window's user data, null when there is none.
WindowData* WindowFind(uintptr_t index) {
    // The comparison comes before the narrowing: user data of 0x100000000 would otherwise turn
    // into index 0.
    return index < WindowGetTable().records.Count() ? WindowGetTable().records[unsigned(index)] : nullptr;
}

void WindowEndPaint(WindowData* data, HDC dc, bool inPaint) {
    WinDeleteDc(dc);
    data->memDc = nullptr;
    if (inPaint)
        WinEndPaint(data->window);
}

// Walks the pixels without a step between rows. That holds because the constructor makes the width
// a multiple of 4, so a row of 3-byte pixels already ends on the 4-byte boundary a DIB needs: 104
// pixels take 312 bytes.
void WindowFillFace(WindowData* data) {
    const uint32_t face = WinGetBtnFaceColour();
    uint8_t* p = data->bits;
    for (unsigned i = 0; i < data->width * data->height; ++i, p += 3) {
        p[0] = uint8_t(face);
        p[1] = uint8_t(face >> 8);
        p[2] = uint8_t(face >> 16);
    }
}

void WindowPaintPlain(WindowData* data, bool inPaint) {
    ASSERT(data && !data->layered);
    if (!data || data->layered || data->memDc)
        return;
    HDC dc = WinCreateMemDc();
    // Created by the first paint and kept until the record is released, since the size never
    // changes after construction.
    if (!data->bitmap)
        data->bitmap = WinCreateDib(int32_t(data->width), int32_t(data->height), &data->bits);
    if (!dc || !data->bitmap) {
        WindowEndPaint(data, dc, inPaint);
        return;
    }
    WindowFillFace(data);
    data->memDc = dc;
    HBITMAP old = WinSelectBitmap(dc, data->bitmap);
    if (data->owner)
        data->owner->OnPaint(data->bits, data->width);
    WinBlit(data->window, dc, int32_t(data->width), int32_t(data->height));
    // The bitmap has to leave the DC before the DC is deleted, and before WindowPaint may release
    // the record: GDI does not delete a bitmap that is still selected.
    WinSelectBitmap(dc, old);
    WindowEndPaint(data, dc, inPaint);
}

void WindowPaintLayered(WindowData* data, bool inPaint) {
    ASSERT(data && data->layered);
    if (!data || !data->layered || data->memDc)
        return;
    // The update does not take this DC; holding it in memDc marks the paint as running, so a
    // nested one returns early.
    data->memDc = WinCreateMemDc();
    WinUpdateLayeredWindow(data->window, data->layeredBits, int32_t(data->width),
                           int32_t(data->height));
    WindowEndPaint(data, data->memDc, inPaint);
}

unsigned WindowTakeIndex() {
    WindowTable& table = WindowGetTable();
    if (table.freeIndices.Count())
        return table.freeIndices.Pop();
    // The parentheses zero the plain members, so a new record starts without bitmap, window or
    // paint, just as WindowReleaseRecord leaves a used one.
    return table.records.Add(new WindowData());
}

// Indices stay valid because records are not removed one by one: with windows 0, 1 and 2,
// releasing 1 only stacks it for the next window. Once all are free the records themselves are
// deleted, so no caller may touch its record after this.
void WindowReleaseIndex(unsigned index) {
    WindowTable& table = WindowGetTable();
    table.freeIndices.Push(index);
    if (table.freeIndices.Count() != table.records.Count())
        return;
    for (WindowData* data : table.records)
        delete data;
    table.records.Free();
    table.freeIndices.Free();
}

// Frees the record's bitmap and fonts and puts its index on the free stack.
void WindowReleaseRecord(unsigned index) {
    WindowData* data = WindowGetData(index);
    WinDeleteBitmap(data->bitmap);
    for (unsigned i = data->fonts.Count(); i--;)
        WinDeleteFont(data->fonts[i].font);
    data->fonts.Free();
    data->bitmap = nullptr;
    data->bits = nullptr;
    data->layeredBits = nullptr;
    data->owner = nullptr;
    data->window = nullptr;
    WindowReleaseIndex(index);
}

void WindowPaint(unsigned index, bool inPaint) {
    WindowData* data = WindowGetData(index);
    if (inPaint && data && data->window)
        WinBeginPaint(data->window);
    if (data && data->layered)
        WindowPaintLayered(data, inPaint);
    else
        WindowPaintPlain(data, inPaint);
    // The owner was destroyed during the paint: finish its release.
    if (data && !data->owner)
        WindowReleaseRecord(index);
}

int64_t WindowProc(HWND window, uint32_t message, uint64_t wParam, int64_t lParam) {
    if (message == WM_CREATE) {
        // lParam leads to the m_index that the constructor passed at creation; from here on the
        // window's messages find their record.
        WinSetUserData(window, *reinterpret_cast<const unsigned*>(lParam));
        return 0;
    }
    const uintptr_t index = WinGetUserData(window);
    WindowData* data = WindowFind(index);
    bool handled = true;
    switch (message) {
        case WM_DESTROY:
            if (data)
                data->window = nullptr;
            break;
        case WM_PAINT:
            if (data && data->owner)
                WindowPaint(unsigned(index), true);
            else
                WinBeginPaint(window);
            break;
        case WM_ACTIVATEAPP: break;  // the process priority stays as it is
        case WM_CLOSE: break;        // the input layer destroys the window
        // The low four bits belong to the system and are masked off. Swallowing SC_KEYMENU keeps
        // the Alt key from opening the window menu; other commands go to the default procedure.
        case WM_SYSCOMMAND: handled = (wParam & 0xFFF0) == SC_KEYMENU; break;
        // With the capture, the button's release arrives even when the pointer has left the
        // window.
        case WM_LBUTTONDOWN: WinSetCapture(window); break;
        case WM_LBUTTONUP: WinReleaseCapture(); break;
        default: handled = false; break;
    }
    data = WindowFind(index);  // a paint may have released the record
    InputEvent event;
    if (data && InputTranslateMessage(window, message, wParam, lParam, &event) && data->owner)
        data->owner->OnEvent(event);
    return handled ? 0 : WinDefWindowProc(window, message, wParam, lParam);
}

void WindowRegisterClasses() {
    WinRegisterClass({s_windowPlainClass, 0, WindowProc, WIN_BACKGROUND_NONE});
    WinRegisterClass({s_windowLayeredClass, CS_HREDRAW | CS_VREDRAW, WindowProc,
                      WIN_BACKGROUND_BLACK});
}

}  // namespace

CWindow::CWindow(const char* title, WindowSize size, bool closeBox, bool layered)
    : m_index(WindowTakeIndex()) {
    WindowData* data = WindowGetData(m_index);
    // Set before the window exists, since creation already sends messages. Events that arrive
    // during the constructor reach CWindow's own empty handlers, not those of a derived class.
    data->owner = this;
    // Rounds up to a multiple of 4: 101 becomes 104, 100 stays.
    data->width = (size.width + 3) & ~3u;
    data->height = (size.height + 3) & ~3u;
    data->layered = layered;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    WinGetScreenSize(&screenWidth, &screenHeight);
    const int32_t left = (screenWidth - int32_t(data->width)) / 2;
    const int32_t top = (screenHeight - int32_t(data->height)) / 2;
    const uint32_t style = s_windowStyle | (closeBox ? uint32_t(WS_SYSMENU) : 0u);
    const uint32_t exStyle = layered ? uint32_t(WS_EX_LAYERED) : 0u;
    // Grows the centred client area by the frame, so the client area keeps the exact size of the
    // bitmap.
    const WinRect rect = WinAdjustWindowRect(
        {left, top, left + int32_t(data->width), top + int32_t(data->height)}, style, exStyle);
    WindowRegisterClasses();
    data->window = WinCreateWindow(exStyle, layered ? s_windowLayeredClass : s_windowPlainClass,
                                   title, style, rect, &m_index);
    ASSERT(data->window);
    if (layered && data->window) {
        WinShowWindow(data->window);
        WinUpdateWindow(data->window);
    }
}

CWindow::~CWindow() {
    WindowData* data = WindowGetData(m_index);
    if (!data)
        return;
    ASSERT(!data->memDc);
    // Cleared before the window is destroyed, so that messages sent by the destruction no longer
    // reach the dying object.
    data->owner = nullptr;
    if (data->window)
        WinDestroyWindow(data->window);
    // A paint in progress still uses the record; it releases it at its end.
    if (!data->memDc)
        WindowReleaseRecord(m_index);
}

void CWindow::Redraw() {
    WindowData* data = WindowGetData(m_index);
    ASSERT(data);
    if (!data || data->memDc || !data->window)
        return;
    WindowPaint(m_index, false);
}

void CWindow::StartTimer(unsigned milliseconds) {
    if (WindowData* data = WindowGetData(m_index))
        WinSetTimer(data->window, s_windowTimerId, milliseconds);
}

void CWindow::StopTimer() {
    if (WindowData* data = WindowGetData(m_index))
        WinKillTimer(data->window, s_windowTimerId);
}

int CWindow::Close() {
    WindowData* data = WindowGetData(m_index);
    if (!data || !data->window)
        return 0;
    // Sends WM_DESTROY before it returns, so WindowProc has usually cleared the handle already.
    // The record keeps its fonts and bitmap until the destructor.
    const bool destroyed = WinDestroyWindow(data->window);
    data->window = nullptr;
    return destroyed;
}

unsigned CWindow::AddFont(int height, bool bold, bool underline) {
    WindowData* data = WindowGetData(m_index);
    if (!data)
        return 0;
    // The height may be negative, so its magnitude is stored and also picks the face: 20 and -20
    // name one, 21 passes null.
    const unsigned magnitude = unsigned(abs(height));
    const HFONT font =
        WinCreateFont({height, bold ? 700 : 400, underline, magnitude <= 20 ? "MS Shell Dlg" : nullptr});
    return data->fonts.Add({font, magnitude});
}

unsigned CWindow::GetFontHeight(unsigned font) const {
    WindowData* data = WindowGetData(m_index);
    return data ? data->fonts[font].height : 0;
}

unsigned CWindow::GetLineGap(unsigned font) const {
    if (!ConstGetCodePageClass() || !ConstGetTextLanguage())
        return 0;
    // Reached only for German or French text with a known code page class. Heights up to 11 give
    // 1, 12 to 17 give 2, and 18 or more give 3.
    const unsigned height = GetFontHeight(font);
    return height < 12 ? 1 : height < 18 ? 2 : 3;
}

unsigned CWindow::MeasureText(unsigned font, const char* text) const {
    WindowData* data = WindowGetData(m_index);
    if (!data || !data->memDc || font >= data->fonts.Count() || !text)
        return 0;
    WinSelectFont(data->memDc, data->fonts[font].font);
    int32_t width = 0;
    WinGetTextExtentEx(data->memDc, text, int32_t(strlen(text)), 0, nullptr, &width);
    return unsigned(width);
}

void CWindow::DrawTextLine(unsigned font, const uint8_t colour[3], const WinRect& rect,
                           unsigned flags, const char* text, const char** next) {
    // Set first, so *next is text itself when the checks below return without drawing.
    if (next)
        *next = text;
    WindowData* data = WindowGetData(m_index);
    if (!data || !data->memDc || font >= data->fonts.Count() || !text)
        return;
    HDC dc = data->memDc;
    WinSelectFont(dc, data->fonts[font].font);
    const char* lineEnd = strchr(text, '\n');
    int32_t length = lineEnd ? int32_t(lineEnd - text) : int32_t(strlen(text));

    if (flags & TEXT_WRAP) {
        int32_t fit = length;
        int32_t width = 0;
        WinGetTextExtentEx(dc, text, length, rect.right - rect.left, &fit, &width);
        if (fit < length) {
            // Back to a space at or before the cut, never to the first character.
            const char* cut = text;
            // Steps by whole characters, so the cut does not split one. In "one two three" with 9
            // fitting, the cut stands before "h"; the search below moves back to the "t" after the
            // space and the line becomes "one two ". A word without a space before it is split at
            // the cut.
            while (cut < text + fit)
                cut = WinCharNext(cut);
            const char* at = cut;
            while (at > text && *at != ' ' && at[-1] != ' ') {
                --at;
                while (at > text && (uint8_t(*at) & 0xC0) == 0x80)
                    --at;
            }
            length = int32_t((at > text ? at : cut) - text);
        }
    }

    int32_t x = rect.left;
    uint32_t align = TA_LEFT;
    if (flags & TEXT_RIGHT) {
        x = rect.right;
        align = TA_RIGHT;
    } else if (flags & TEXT_CENTER) {
        x = (rect.left + rect.right) / 2;
        align = TA_CENTER;
    }
    int32_t y = rect.top;
    const int32_t fontHeight = int32_t(data->fonts[font].height);
    if (flags & TEXT_BOTTOM) {
        y = rect.bottom;
        align |= TA_BOTTOM;
    } else if ((flags & TEXT_VCENTER) && fontHeight < rect.bottom - rect.top) {
        // Text as high as the rectangle or higher stays at its top. With a height of 12 in a
        // rectangle from 0 to 30, y is 9.
        y = rect.top + (rect.bottom - rect.top - fontHeight) / 2;
    }
    const uint32_t rgb = uint32_t(colour[2]) << 16 | uint32_t(colour[1]) << 8 | colour[0];
    WinExtTextOut(dc, x, y, align, rgb, (flags & TEXT_WRAP) ? nullptr : &rect, text, length);

    if (next) {
        // Drops the spaces at the break and at most one newline, so "ab\n\ncd" still yields an
        // empty line, and spaces that open the line after a newline are kept.
        const char* after = text + length;
        while (*after == ' ')
            ++after;
        if (*after == '\n')
            ++after;
        *next = after;
    }
}

void CWindow::SetLayeredImage(const uint8_t* bits) {
    // Stores only the pointer and does not repaint; the image is read at each later paint.
    if (WindowData* data = WindowGetData(m_index))
        data->layeredBits = bits;
}

unsigned CWindow::GetWidth() const {
    WindowData* data = WindowGetData(m_index);
    return data ? data->width : 0;
}

unsigned CWindow::GetHeight() const {
    WindowData* data = WindowGetData(m_index);
    return data ? data->height : 0;
}

HWND CWindow::GetHandle() const {
    WindowData* data = WindowGetData(m_index);
    return data ? data->window : nullptr;
}

unsigned WindowPump(bool wait) {
    WindowTable& table = WindowGetTable();
    bool live = false;
    for (WindowData* data : table.records)
        live = live || data->window;
    if (!live)
        return 0;
    WinMsg msg;
    // Only looks at the queue; the message stays there for WinGetMessage below, which waits when
    // there is none.
    if (!WinPeekMessage(&msg, false)) {
        // Update may add or remove windows: look each record up again.
        for (unsigned i = 0; i < table.records.Count(); ++i) {
            WindowData* data = table.records[i];
            if (data->owner && data->window)
                data->owner->Update();
        }
        if (!wait)
            return 1;
    }
    if (WinGetMessage(&msg)) {
        WinTranslateMessage(msg);
        WinDispatchMessage(msg);
    }
    return 1;
}
