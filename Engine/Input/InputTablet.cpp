// The tablet context and its packets as pen pressure records.

#include "Engine/Input/InputTablet.h"

#include "Core/Basics/Str.h"
#include "Kits/Win32/Win32Tablet.h"

#include <algorithm>
#include <dlfcn.h>
#include <string_view>
#include <vector>

namespace {

// A WinTab packet carries only the fields named here, so this mask and the layout of WinTabPacket
// have to change together.
constexpr uint32_t INPUT_TABLET_FIELDS =
    PK_STATUS | PK_CURSOR | PK_BUTTONS | PK_NORMAL_PRESSURE | PK_ORIENTATION | PK_ROTATION;
constexpr uint32_t INPUT_TABLET_PRESSURE_MAX = 0xFFFF;
constexpr uint32_t INPUT_TABLET_ERASER = 0x100;  // in the record's c

// The one open tablet. library and context are set together and cleared together, so a non-null
// context means that library can be called. The library is pointed to, not owned.
struct InputTablet {
    const WinTabLibrary* library = nullptr;
    HCTX context = nullptr;
    WinTabAxis pressure = {};
};
InputTablet s_inputTablet;

bool InputTabletIsWacom(const WinTabLibrary& library) {
    const uint32_t bytes = library.info(WTI_DEVICES, DVC_NAME, nullptr);
    // The first call asks only for the size in bytes. The extra zeroed element also covers an odd
    // count, which the division rounds down.
    std::vector<char16_t> name(bytes / sizeof(char16_t) + 1);  // terminated whatever the library writes
    if (bytes)
        library.info(WTI_DEVICES, DVC_NAME, name.data());
    return std::u16string_view(name.data()).starts_with(u"WACOM");
}

// The base address of the program's image, which names its context.
uint32_t InputTabletModuleHandle() {
    Dl_info info{};
    if (!dladdr(&s_inputTablet, &info))
        return 0;
    return uint32_t(reinterpret_cast<uintptr_t>(info.dli_fbase));
}

void InputTabletSetUpContext(WinTabContext* context) {
    StrPrintf(context->name, WIN_TAB_NAME_CHARS, u"WacomTablet %x", InputTabletModuleHandle());
    // Adds to the options of the default context instead of replacing them.
    context->options |= CXO_SYSTEM | CXO_MESSAGES;
    context->packetMode = 0;
    context->packetData = INPUT_TABLET_FIELDS;
    context->moveMask = INPUT_TABLET_FIELDS;
    context->buttonDownMask = INPUT_TABLET_FIELDS;
    context->buttonUpMask = INPUT_TABLET_FIELDS;
}

// A Wacom device with a pressure axis, and its default context.
bool InputTabletReadDevice(const WinTabLibrary& library, WinTabAxis* pressure, WinTabContext* context) {
    // The tests run left to right and stop at the first failure. Refusing a maximum of 0 matters
    // because the pressure is later divided by it.
    return library.info(WTI_ALL, 0, nullptr) && InputTabletIsWacom(library) &&
           library.info(WTI_DEVICES, DVC_NPRESSURE, pressure) && pressure->maximum != 0 &&
           library.info(WTI_DEFCONTEXT, 0, context);
}

// 0..65535 of the axis maximum; the product needs 64 bits, and a pressure
// beyond the maximum reads as the maximum.
uint32_t InputTabletScalePressure(uint32_t pressure) {
    const uint32_t maximum = uint32_t(s_inputTablet.pressure.maximum);
    if (!maximum)
        return 0;
    // 512 of 1024 gives 512 * 65535 / 1024 = 32767, rounded down; 4096 would give 262140 and is
    // cut to 65535.
    return uint32_t(std::min<uint64_t>(uint64_t(pressure) * INPUT_TABLET_PRESSURE_MAX / maximum,
                                       INPUT_TABLET_PRESSURE_MAX));
}

}  // namespace

bool InputTabletOpen(HWND window) {
    // The old context goes first, so a failed open leaves the tablet closed and not on its former
    // context.
    InputTabletClose();
    const WinTabLibrary* library = WinTabLoad();
    if (!library || !library->info || !library->open || !library->close || !library->packet)
        return false;
    WinTabAxis pressure{};
    WinTabContext context{};
    if (!InputTabletReadDevice(*library, &pressure, &context))
        return false;
    InputTabletSetUpContext(&context);
    HCTX opened = library->open(window, &context, true);
    if (!opened)
        return false;
    // Stored only after the open succeeded; until then the state stays empty and the next tablet
    // message tries again.
    s_inputTablet = {library, opened, pressure};
    return true;
}

void InputTabletClose() {
    if (s_inputTablet.context)
        s_inputTablet.library->close(s_inputTablet.context);
    s_inputTablet = {};
}

bool InputTabletReadPacket(const InputMessage& msg, InputEvent* record) {
    if (!s_inputTablet.context && !InputTabletOpen(msg.window))
        return false;
    WinTabPacket packet{};
    if (!s_inputTablet.library->packet(s_inputTablet.context, uint32_t(msg.wParam), &packet))
        return false;
    // The eraser bit lies just above the cursor's low byte: cursor 0x1234 inverted gives 0x134.
    const uint32_t eraser = packet.status & TPS_INVERT ? INPUT_TABLET_ERASER : 0;
    *record = {INPUT_EVENT_PEN_PRESSURE, 0, 0, eraser | (packet.cursor & 0xFF),
               InputTabletScalePressure(packet.normalPressure), 0};
    return true;
}
