// The dialog controls and their painting.

#include "Engine/Dialog/Dialog.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Compress/CmpApi.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t s_ctlBlack = 0xFF000000;

}  // namespace

// The size is worked out once from the exclusive right and bottom edges. The control starts
// without data; derived constructors add theirs.
CCtl::CCtl(unsigned id, const WinRect& rect, unsigned flags)
    : m_flags(flags), m_id(id), m_rect(rect), m_width(rect.right - rect.left),
      m_height(rect.bottom - rect.top) {}

CCtl::~CCtl() {
    SetData(nullptr, 0);
}

// The buffer is reallocated only when the size changes, which discards the old contents and makes
// pointers from GetData or Text stale. Null bytes with a nonzero size leave a new buffer unfilled
// for the caller to write, as CCtlImage does. Bytes must not point into the old buffer when the
// size differs, because that is freed before the copy.
void CCtl::SetData(const void* bytes, unsigned size) {
    if (size != m_dataSize) {
        MemFree(m_data);
        m_data = size ? static_cast<uint8_t*>(MEM_ALLOC(MEM_ARENA_DEFAULT, size, MEM_CATEGORY_UNCATEGORIZED))
                      : nullptr;
        m_dataSize = size;
    }
    if (size && bytes)
        memcpy(m_data, bytes, size);
}

void CCtl::CopyState(const CCtl& from) {
    SetData(from.m_data, from.m_dataSize);
    // Focus, default mark, press and hover describe the moment, not the control. A focused check
    // box with flags 0x690 therefore hands over 0x610, and this control's own transient flags are
    // cleared as well.
    constexpr unsigned transient = CTL_FOCUS | CTL_DEFAULT_MARK | CTL_PRESSED | CTL_HOVER;
    m_flags = from.m_flags & ~transient;
}

bool CCtl::Contains(int32_t x, int32_t y) const {
    return m_rect.left <= x && x < m_rect.right && m_rect.top <= y && y < m_rect.bottom;
}

const char* CCtl::Text() const {
    // Text data ends with its terminator; anything else shows nothing.
    return m_dataSize && m_data[m_dataSize - 1] == 0 ? reinterpret_cast<const char*>(m_data) : "";
}

uint32_t CCtl::Value() const {
    uint32_t value = 0;
    // The data is a byte buffer of any length: shorter than four bytes reads as 0, and longer data
    // counts only with its first four.
    if (m_dataSize >= sizeof(value))
        memcpy(&value, m_data, sizeof(value));
    return value;
}

CCtlButton::CCtlButton(unsigned id, const WinRect& rect, uint32_t face, uint32_t textColour,
                       unsigned flags, const char* label)
    : CCtl(id, rect, flags | CTL_PUSHABLE | CTL_TABSTOP), m_face(face), m_textColour(textColour) {
    SetData(label, label ? StrBytes(label) : 0);
}

void CCtlButton::Paint(const DlgSurface& surface) {
    if (m_width < 2 || m_height < 2)
        return;
    const bool pressed = m_flags & CTL_PRESSED;
    const bool marked = m_flags & CTL_DEFAULT_MARK;
    WinRect bevel = m_rect;
    // The default mark is a black frame on the outer pixel, so the bevel moves in by one: a button
    // at 10 to 90 gets its bevel at 11 to 89.
    if (marked)
        bevel = {m_rect.left + 1, m_rect.top + 1, m_rect.right - 1, m_rect.bottom - 1};
    // While pressed, both edges use the darker shade, which makes the button look sunken;
    // otherwise the highlight is lighter than the face.
    SurfaceBevel(surface, m_face, bevel, pressed && !marked ? 2 : 1, pressed && marked ? 1 : 2,
                 pressed ? -64 : 64, -64);
    if (marked)
        SurfaceFrame(surface, s_ctlBlack, m_rect, 1);
    // Pressing moves the label one pixel right and down without changing its room: 10 to 89
    // becomes 11 to 90.
    const WinRect label = pressed ? WinRect{m_rect.left + 1, m_rect.top + 1, m_rect.right, m_rect.bottom}
                                  : WinRect{m_rect.left, m_rect.top, m_rect.right - 1, m_rect.bottom - 1};
    SurfaceDrawText(surface, m_textColour, label, TEXT_CENTER | TEXT_VCENTER, Text());
    // The focus rectangle lies 4 pixels inside each edge, so a button of 8 pixels or less has no
    // room for it.
    if ((m_flags & CTL_FOCUS) && m_width > 8 && m_height > 8)
        SurfaceDottedRect(surface, s_ctlBlack,
                          {m_rect.left + 4, m_rect.top + 4, m_rect.right - 4, m_rect.bottom - 4});
}

CCtlTextButton::CCtlTextButton(unsigned id, const WinRect& rect, uint32_t colour, uint32_t focusColour,
                               unsigned textFlags, unsigned flags, const char* label)
    : CCtl(id, rect, flags | CTL_PUSHABLE | CTL_HOVERABLE | CTL_TABSTOP), m_colour(colour),
      m_focusColour(focusColour), m_textFlags(textFlags) {
    SetData(label, label ? StrBytes(label) : 0);
}

void CCtlTextButton::Paint(const DlgSurface& surface) {
    const uint32_t colour = (m_flags & CTL_FOCUS) ? m_focusColour : m_colour;
    // Underline wins over bold when the font is chosen, so a bold label loses its weight while
    // hovered.
    const unsigned flags = m_textFlags | ((m_flags & CTL_HOVER) ? TEXT_UNDERLINE : 0u);
    SurfaceDrawText(surface, colour, m_rect, flags, Text());
}

CCtlText::CCtlText(unsigned id, const WinRect& rect, uint32_t colour, unsigned textFlags,
                   const char* text)
    : CCtl(id, rect, 0), m_colour(colour), m_textFlags(textFlags) {
    SetData(text, text ? StrBytes(text) : 0);
}

void CCtlText::Paint(const DlgSurface& surface) {
    if (m_dataSize)
        SurfaceDrawText(surface, m_colour, m_rect, m_textFlags, Text());
}

CCtlFill::CCtlFill(unsigned id, const WinRect& rect, uint32_t colour)
    : CCtl(id, rect, 0), m_colour(colour) {}

void CCtlFill::Paint(const DlgSurface& surface) {
    SurfaceFill(surface, m_colour, m_rect);
}

CCtlFrame::CCtlFrame(unsigned id, const WinRect& rect, uint32_t colour)
    : CCtl(id, rect, 0), m_colour(colour) {}

void CCtlFrame::Paint(const DlgSurface& surface) {
    SurfaceFrame(surface, m_colour, m_rect, 2);
}

CCtlPattern::CCtlPattern(unsigned id, const WinRect& rect, unsigned count, const uint32_t* pattern)
    : CCtl(id, rect, 0) {
    if (pattern && count)
        SetData(pattern, count * unsigned(sizeof(uint32_t)));
}

void CCtlPattern::Paint(const DlgSurface& surface) {
    const unsigned patternCount = m_dataSize / unsigned(sizeof(uint32_t));
    ASSERT(patternCount);
    // Without colours the modulo below would divide by zero, so painting also stops here when
    // ASSERT does not halt the program.
    if (!patternCount)
        return;
    const int32_t top = std::max(m_rect.top, 0);
    const int32_t bottom = std::min(m_rect.bottom, int32_t(surface.height));
    const int32_t right = std::min(m_rect.right, int32_t(surface.pitch));
    for (int32_t y = top; y < bottom; ++y) {
        // Counting starts at the control's own left edge even when that is off the surface, so
        // clipping does not shift the pattern. With left = -3 and two colours, x = 0 takes colour
        // 3 % 2 = 1.
        for (int32_t x = m_rect.left; x < right; ++x) {
            if (x < 0)
                continue;
            const uint8_t* colour = m_data + ((x - m_rect.left) % patternCount) * 4;
            // Entries are four bytes long but only blue, green and red are copied; alpha has no
            // effect.
            memcpy(surface.bits + (size_t(y) * surface.pitch + size_t(x)) * 3, colour, 3);
        }
    }
}

CCtlImage::CCtlImage(unsigned id, const WinRect& rect, const DlgImage& image)
    : CCtl(id, rect, 0), m_blocksWide((image.width + 3) / 4), m_blocksHigh((image.height + 3) / 4) {
    // Computed in 64 bits so that large dimensions don't wrap. A 512 x 360 image has 128 x 90
    // blocks and needs 92160 bytes. An empty image stops here without data, which also keeps Paint
    // from taking a modulo by zero.
    const uint64_t needed = uint64_t(m_blocksWide) * m_blocksHigh * 8;
    if (!needed || image.unpackedSize < needed || !image.stored)
        return;
    // Allocates the buffer without filling it; the decompressor writes into it. If that fails the
    // data is dropped, and Paint then draws nothing.
    SetData(nullptr, image.unpackedSize);
    if (!CmpDecompress(m_data, image.unpackedSize, image.stored, image.storedSize, nullptr, 0))
        SetData(nullptr, 0);
}

void CCtlImage::Paint(const DlgSurface& surface) {
    if (!m_dataSize)
        return;
    // Division drops a partial cell at the right or bottom: a control 10 pixels wide paints only
    // 8.
    for (int32_t cellY = 0; cellY < m_height / 4; ++cellY) {
        for (int32_t cellX = 0; cellX < m_width / 4; ++cellX) {
            // Both cell coordinates wrap at the image size. With 128 x 90 blocks, cell (130, 91)
            // uses column 2 of row 1, which is block 130.
            const unsigned block = unsigned(cellY) % m_blocksHigh * m_blocksWide + unsigned(cellX) % m_blocksWide;
            uint32_t pixels[16];
            DlgDecodeBlock(m_data + size_t(block) * 8, pixels);
            for (int32_t i = 0; i < 16; ++i) {
                const int32_t x = m_rect.left + cellX * 4 + i % 4;
                const int32_t y = m_rect.top + cellY * 4 + i / 4;
                // Zero means transparent only, since opaque black is 0xFF000000. Clipping is done
                // per pixel because a cell may straddle the surface edge.
                if (pixels[i] && x >= 0 && y >= 0 && x < int32_t(surface.pitch) && y < int32_t(surface.height))
                    memcpy(surface.bits + (size_t(y) * surface.pitch + size_t(x)) * 3, &pixels[i], 3);
            }
        }
    }
}

CCtlProgressLine::CCtlProgressLine(unsigned id, const WinRect& rect, uint32_t colour, uint32_t value)
    : CCtl(id, rect, 0), m_colour(colour) {
    SetData(&value, sizeof(value));
}

void CCtlProgressLine::Paint(const DlgSurface& surface) {
    const uint32_t value = std::min<uint32_t>(Value(), 4096);
    // The product is taken in 64 bits before the division by 4096: a width of 200 with value 1024
    // fills 50 pixels.
    const int32_t filled = int32_t((int64_t(m_width) * value) >> 12);
    SurfaceFill(surface, m_colour, {m_rect.left, m_rect.top, m_rect.left + filled, m_rect.bottom});
}

CCtlProgressPercent::CCtlProgressPercent(unsigned id, const WinRect& rect, uint32_t colour,
                                         uint32_t textColour, uint32_t value)
    : CCtl(id, rect, 0), m_colour(colour), m_textColour(textColour) {
    SetData(&value, sizeof(value));
}

void CCtlProgressPercent::Paint(const DlgSurface& surface) {
    const uint32_t value = std::min<uint32_t>(Value(), 100);
    SurfaceFrame(surface, m_colour, m_rect, 2);
    // The fill runs inside the 2-pixel frame and is rounded to the nearest pixel. At a width of 54
    // the inside is 50, so 33 percent gives (1650 + 50) / 100 = 17.
    const int32_t end = std::min(m_rect.left + 2 + int32_t((int64_t(value) * (m_width - 4) + 50) / 100),
                                 m_rect.right - 2);
    if (end > m_rect.left + 2)
        SurfaceFill(surface, m_colour, {m_rect.left + 2, m_rect.top + 2, end, m_rect.bottom - 2});
    char text[16];
    StrPrintf(text, sizeof(text), "%u%%", unsigned(value));
    SurfaceDrawText(surface, m_textColour, m_rect, TEXT_CENTER | TEXT_VCENTER | TEXT_BOLD, text);
}

// Builds a palette from two 16-bit colours, then picks one entry for each pixel by a 2-bit index.
// Nothing is kept between calls, so blocks can be decoded in any order.
void DlgDecodeBlock(const uint8_t block[8], uint32_t pixels[16]) {
    const unsigned c0 = unsigned(block[0] | block[1] << 8);
    const unsigned c1 = unsigned(block[2] | block[3] << 8);
    uint32_t rgb[4][3];
    for (unsigned i = 0; i < 2; ++i) {
        const unsigned c = i ? c1 : c0;
        // The top bits are repeated in the low ones so that the full range is reached: a red of 31
        // becomes 248 | 7 = 255, not 248.
        rgb[i][0] = (c >> 11) << 3 | c >> 13;
        rgb[i][1] = (c >> 5 & 63) << 2 | (c >> 9 & 3);
        rgb[i][2] = (c & 31) << 3 | (c >> 2 & 7);
    }
    // The order of the two colours selects the mode. If the first is greater there are two blends
    // in between; otherwise, equal colours included, there is one blend and index 3 is
    // transparent.
    const bool four = c1 < c0;
    for (unsigned k = 0; k < 3; ++k) {
        if (four) {
            // Adding 1 rounds to the nearest value: 255 and 0 give 170 here and 85 in the next
            // entry.
            rgb[2][k] = (2 * rgb[0][k] + rgb[1][k] + 1) / 3;
            rgb[3][k] = (rgb[0][k] + 2 * rgb[1][k] + 1) / 3;
        } else {
            rgb[2][k] = (rgb[0][k] + rgb[1][k] + 1) / 2;
            rgb[3][k] = 0;
        }
    }
    const uint32_t indices = uint32_t(block[4]) | uint32_t(block[5]) << 8 | uint32_t(block[6]) << 16 |
                             uint32_t(block[7]) << 24;
    for (unsigned i = 0; i < 16; ++i) {
        // Pixel 0 uses the lowest two bits and each index byte holds one row; pixel 5 reads bits
        // 10 and 11, which come from block[5].
        const unsigned index = (indices >> (2 * i)) & 3;
        pixels[i] = !four && index == 3 ? 0
                                         : 0xFF000000 | rgb[index][0] << 16 | rgb[index][1] << 8 | rgb[index][2];
    }
}
