#pragma once
// Pen tablets in the shape of the Wintab library: "wintab32.dll" with its
// functions "WTInfoW", "WTOpenW", "WTClose" and "WTPacket", as a table of
// functions. This platform has no tablet library: WinTabLoad answers null
// unless one was installed in the process (tests install a scripted one).
// Unloading is forgetting the table.

#include "Kits/Win32/Win32.h"

#include <cstdint>

struct CWinTabContext;
using HCTX = CWinTabContext*;

// Messages of the tablet layer.
enum : uint32_t {
    WM_TABLET_QUERYSYSTEMGESTURESTATUS = 0x02CC,  // the system's pen layer asks a window
    WT_PACKET = 0x7FF0,  // wParam: the packet's serial number, lParam: the context
};

// Categories and indexes of WTInfoW.
enum : uint32_t {
    WTI_ALL        = 0,    // index 0: the size of the largest item (0: no tablet layer)
    WTI_DEFCONTEXT = 3,    // index 0: the default digitizing context (WinTabContext)
    WTI_DEVICES    = 100,  // plus the device number
    DVC_NAME       = 1,    // the device's name, UTF-16, terminated
    DVC_NPRESSURE  = 15,   // the normal pressure axis (WinTabAxis)
};

// Context options.
enum : uint32_t {
    CXO_SYSTEM   = 0x0001,  // the context moves the system cursor
    CXO_MESSAGES = 0x0004,  // the window gets WT_PACKET messages
};

// Packet fields, in their order in a packet.
enum : uint32_t {
    PK_STATUS          = 0x0002,
    PK_CURSOR          = 0x0020,
    PK_BUTTONS         = 0x0040,
    PK_NORMAL_PRESSURE = 0x0400,
    PK_ORIENTATION     = 0x1000,
    PK_ROTATION        = 0x2000,
};

// Packet status bits.
enum : uint32_t { TPS_INVERT = 0x0010 };  // the pen's eraser end is in use

enum : uint32_t { WIN_TAB_NAME_CHARS = 40 };

struct WinTabAxis {
    int32_t minimum;
    int32_t maximum;
};

// The settings of a context that a caller changes before opening it.
struct WinTabContext {
    char16_t name[WIN_TAB_NAME_CHARS];
    uint32_t options;         // CXO_*
    uint32_t packetData;      // PK_* fields each packet holds
    uint32_t packetMode;      // PK_* fields reported relative; 0: all absolute
    uint32_t moveMask;        // PK_* fields whose change makes a packet
    uint32_t buttonDownMask;  // buttons whose press makes a packet
    uint32_t buttonUpMask;
};

// A packet with the fields PK_STATUS, PK_CURSOR, PK_BUTTONS,
// PK_NORMAL_PRESSURE, PK_ORIENTATION and PK_ROTATION.
struct WinTabPacket {
    uint32_t status;  // TPS_*
    uint32_t cursor;
    uint32_t buttons;
    uint32_t normalPressure;
    int32_t orientation[3];  // azimuth, altitude, twist
    int32_t rotation[3];     // pitch, roll, yaw
};
static_assert(sizeof(WinTabPacket) == 40);

struct WinTabLibrary {
    // "WTInfoW": copies the item to output (nothing when output is null) and
    // answers its size in bytes; 0 when there is no such item.
    uint32_t (*info)(uint32_t category, uint32_t index, void* output);
    // "WTOpenW": a context on the window, null when it cannot be opened.
    HCTX (*open)(HWND window, WinTabContext* context, bool enable);
    // "WTClose"
    bool (*close)(HCTX context);
    // "WTPacket": the packet of that serial number (older ones are dropped);
    // false when the context has none.
    bool (*packet)(HCTX context, uint32_t serial, WinTabPacket* packet);
};

// The tablet library's functions, or null when there is none.
const WinTabLibrary* WinTabLoad();
// A library made inside the process (null removes it); it must outlive its
// use.
void WinTabInstall(const WinTabLibrary* library);
