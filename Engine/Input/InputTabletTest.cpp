/*
 * Tests the tablet code against a scripted library, so no driver or device is needed. Each test
 * sets up s_inputTabletScript; the fake library functions answer from it and note what they were
 * asked, and the test compares those notes and the records that come out. WinTabInstall puts the
 * fake library in place for WinTabLoad. Messages enter through InputWndProcHook and are read back
 * with InputGetNextRecord. The open context is process-wide state, so the fixture closes it after
 * each test.
 */
#include "Engine/Input/InputTablet.h"

#include "Kits/Win32/Win32Tablet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// A scripted tablet library: what it answers, and what it was asked.
struct InputTabletScript {
    bool present = true;
    std::u16string name = u"WACOM Tablet";
    bool hasPressure = true;
    WinTabAxis pressure = {0, 1024};
    bool hasContext = true;
    bool opens = true;
    std::map<uint32_t, WinTabPacket> packets;  // by serial number

    int openCalls = 0;
    int closeCalls = 0;
    HWND openedWindow = nullptr;
    WinTabContext opened = {};
    bool openedEnabled = false;
};
// Global because the library's functions are plain function pointers and have no other way to
// reach the test's settings.
InputTabletScript s_inputTabletScript;
// A made-up handle that is compared and never dereferenced.
CWinTabContext* const INPUT_TABLET_TEST_CONTEXT = reinterpret_cast<CWinTabContext*>(uintptr_t(0x7AB));

// Follows the convention InputTabletIsWacom relies on: a null output asks only for the size, and
// the size comes back either way.
uint32_t InputTabletTestCopy(void* output, const void* item, uint32_t bytes) {
    if (output)
        memcpy(output, item, bytes);
    return bytes;
}

uint32_t InputTabletTestInfo(uint32_t category, uint32_t index, void* output) {
    const InputTabletScript& script = s_inputTabletScript;
    // The default context as a driver might set it up.
    static const WinTabContext defaults = {u"Default", 0x80, 0, 0x10, 0, 0, 0};
    // InputTabletReadDevice looks only at whether this is zero.
    if (category == WTI_ALL && index == 0)
        return script.present ? 64 : 0;
    // The terminator is counted: "WACOM Tablet" answers 26 bytes.
    if (category == WTI_DEVICES && index == DVC_NAME)
        return InputTabletTestCopy(output, script.name.c_str(), uint32_t((script.name.size() + 1) * 2));
    if (category == WTI_DEVICES && index == DVC_NPRESSURE && script.hasPressure)
        return InputTabletTestCopy(output, &script.pressure, sizeof(script.pressure));
    if (category == WTI_DEFCONTEXT && index == 0 && script.hasContext)
        return InputTabletTestCopy(output, &defaults, sizeof(defaults));
    return 0;
}

HCTX InputTabletTestOpen(HWND window, WinTabContext* context, bool enable) {
    InputTabletScript& script = s_inputTabletScript;
    ++script.openCalls;
    script.openedWindow = window;
    // Copied, since the context is a local of InputTabletOpen and gone when the test looks at it.
    script.opened = *context;
    script.openedEnabled = enable;
    return script.opens ? INPUT_TABLET_TEST_CONTEXT : nullptr;
}

bool InputTabletTestClose(HCTX context) {
    EXPECT_EQ(context, INPUT_TABLET_TEST_CONTEXT);
    ++s_inputTabletScript.closeCalls;
    return true;
}

bool InputTabletTestPacket(HCTX context, uint32_t serial, WinTabPacket* packet) {
    EXPECT_EQ(context, INPUT_TABLET_TEST_CONTEXT);
    const auto found = s_inputTabletScript.packets.find(serial);
    if (found == s_inputTabletScript.packets.end())
        return false;
    *packet = found->second;
    return true;
}

constexpr WinTabLibrary INPUT_TABLET_TEST_LIBRARY = {InputTabletTestInfo, InputTabletTestOpen,
                                                     InputTabletTestClose, InputTabletTestPacket};

const HWND INPUT_TABLET_TEST_WINDOW = reinterpret_cast<HWND>(uintptr_t(0x2000));

// The fields of a pen record that vary; InputTabletReadPacket writes the others as 0.
struct InputTabletRecord {
    uint32_t kind;
    uint32_t c;
    uint32_t d;
    bool operator==(const InputTabletRecord&) const = default;
};

std::ostream& operator<<(std::ostream& out, const InputTabletRecord& r) {
    return out << "{" << r.kind << ", 0x" << std::hex << r.c << ", " << std::dec << r.d << "}";
}

// The records of one tablet message through the input layer.
std::vector<InputTabletRecord> InputTabletTestRecords(uint32_t message, uint32_t serial) {
    // Goes through the hook and the queue instead of calling InputTabletReadPacket, so the routing
    // of tablet messages is covered too.
    InputWndProcHook(INPUT_TABLET_TEST_WINDOW, message, serial, 0);
    std::vector<InputTabletRecord> records;
    InputEvent record;
    while (InputGetNextRecord(&record))
        records.push_back({record.kind, record.c, record.d});
    return records;
}

class InputTabletTest : public ::testing::Test {
protected:
    void SetUp() override {
        s_inputTabletScript = {};
        WinTabInstall(&INPUT_TABLET_TEST_LIBRARY);
    }
    void TearDown() override {
        // Closes while the scripted library is still installed, then takes it out and resets the
        // input state, so nothing reaches the next test.
        InputTabletClose();
        WinTabInstall(nullptr);
        InputReset();
    }
};

}  // namespace

TEST_F(InputTabletTest, TabletsThatCannotServeStayClosedAndGiveNoRecords) {
    // One null function is enough to be refused, as InputTabletOpen checks the four of them before
    // it calls one.
    const WinTabLibrary missingPacket = {InputTabletTestInfo, InputTabletTestOpen, InputTabletTestClose, nullptr};
    struct Case {
        const char* name;
        const WinTabLibrary* library;
        void (*script)(InputTabletScript&);
        // Calls to open made by one attempt: 0 when the device is refused before that, 1 when the
        // open itself fails.
        int openCalls;
    } cases[] = {
        {"no tablet library", nullptr, [](InputTabletScript&) {}, 0},
        {"a function missing", &missingPacket, [](InputTabletScript&) {}, 0},
        {"no tablet layer", &INPUT_TABLET_TEST_LIBRARY, [](InputTabletScript& s) { s.present = false; }, 0},
        {"not a Wacom device", &INPUT_TABLET_TEST_LIBRARY, [](InputTabletScript& s) { s.name = u"Pen Tablet"; }, 0},
        {"lower-case maker", &INPUT_TABLET_TEST_LIBRARY, [](InputTabletScript& s) { s.name = u"Wacom"; }, 0},
        {"name shorter than the maker", &INPUT_TABLET_TEST_LIBRARY, [](InputTabletScript& s) { s.name = u"WACO"; }, 0},
        {"no pressure axis", &INPUT_TABLET_TEST_LIBRARY, [](InputTabletScript& s) { s.hasPressure = false; }, 0},
        {"pressure maximum 0", &INPUT_TABLET_TEST_LIBRARY, [](InputTabletScript& s) { s.pressure.maximum = 0; },
         0},
        {"no default context", &INPUT_TABLET_TEST_LIBRARY, [](InputTabletScript& s) { s.hasContext = false; }, 0},
        {"the open fails", &INPUT_TABLET_TEST_LIBRARY, [](InputTabletScript& s) { s.opens = false; }, 1},
    };
    for (const Case& c : cases) {
        s_inputTabletScript = {};
        c.script(s_inputTabletScript);
        // A packet is ready, so an empty result comes from the closed tablet and not from a
        // missing packet.
        s_inputTabletScript.packets[1] = {0, 1, 0, 512, {}, {}};
        WinTabInstall(c.library);
        EXPECT_FALSE(InputTabletOpen(INPUT_TABLET_TEST_WINDOW)) << c.name;
        EXPECT_EQ(s_inputTabletScript.openCalls, c.openCalls) << c.name;
        // Each tablet message tries again, and gives nothing.
        EXPECT_TRUE(InputTabletTestRecords(WT_PACKET, 1).empty()) << c.name;
        // One attempt by the direct call and one by the message.
        EXPECT_EQ(s_inputTabletScript.openCalls, 2 * c.openCalls) << c.name;
        InputTabletClose();
        EXPECT_EQ(s_inputTabletScript.closeCalls, 0) << c.name;
    }
}

TEST_F(InputTabletTest, TheFirstTabletMessageOpensTheContextOnItsWindow) {
    // Status 0, cursor 1, no buttons and pressure 512 of 1024, which scales to 32767.
    s_inputTabletScript.packets[5] = {0, 1, 0, 512, {}, {}};
    EXPECT_EQ(InputTabletTestRecords(WT_PACKET, 5),
              (std::vector<InputTabletRecord>{{INPUT_EVENT_PEN_PRESSURE, 1, 32767}}));
    EXPECT_EQ(s_inputTabletScript.openCalls, 1);
    EXPECT_EQ(s_inputTabletScript.openedWindow, INPUT_TABLET_TEST_WINDOW);
    EXPECT_TRUE(s_inputTabletScript.openedEnabled);
    const WinTabContext& opened = s_inputTabletScript.opened;
    const std::u16string name(opened.name);
    EXPECT_EQ(name.substr(0, 12), u"WacomTablet ");
    // The tail is an image address in hex and can differ between runs, so only its form is
    // checked.
    EXPECT_GT(name.size(), 12u);
    EXPECT_EQ(name.find_first_not_of(u"0123456789abcdef", 12), std::u16string::npos);
    // 0x80 comes from the default context and has to survive.
    EXPECT_EQ(opened.options, 0x80u | CXO_SYSTEM | CXO_MESSAGES);
    EXPECT_EQ(opened.packetMode, 0u);
    for (uint32_t mask : {opened.packetData, opened.moveMask, opened.buttonDownMask, opened.buttonUpMask})
        EXPECT_EQ(mask, 0x3462u);

    // The context stays open: the next messages only read packets, also the
    // pen layer's message.
    EXPECT_EQ(InputTabletTestRecords(WM_TABLET_QUERYSYSTEMGESTURESTATUS, 5).size(), 1u);
    EXPECT_TRUE(InputTabletTestRecords(WT_PACKET, 6).empty());  // no such packet
    EXPECT_EQ(s_inputTabletScript.openCalls, 1);

    // Opening again closes the context first.
    EXPECT_TRUE(InputTabletOpen(INPUT_TABLET_TEST_WINDOW));
    EXPECT_EQ(s_inputTabletScript.closeCalls, 1);
    EXPECT_EQ(s_inputTabletScript.openCalls, 2);
    InputTabletClose();
    EXPECT_EQ(s_inputTabletScript.closeCalls, 2);
    // A second close finds no context, and the count stays at 2.
    InputTabletClose();
    EXPECT_EQ(s_inputTabletScript.closeCalls, 2);
}

TEST_F(InputTabletTest, PacketsGiveTheCursorTheEraserAndTheScaledPressure) {
    // Expected are c = the eraser bit with the cursor's low byte, and d = pressure * 65535 /
    // maximum rounded down: 256 of 1024 gives 16383. In the 1 << 27 row the product overflows 32
    // bits, so a 32-bit step would give a wrong pressure.
    struct Case {
        const char* name;
        int32_t maximum;
        WinTabPacket packet;
        uint32_t c;
        uint32_t d;
    } cases[] = {
        {"half pressure", 1024, {0, 1, 0, 512, {}, {}}, 1, 32767},
        {"full pressure", 1024, {0, 1, 0, 1024, {}, {}}, 1, 65535},
        {"no pressure", 1024, {0, 1, 0, 0, {}, {}}, 1, 0},
        {"the eraser end", 1024, {TPS_INVERT, 2, 0, 256, {}, {}}, 0x102, 16383},
        {"other status bits", 1024, {~TPS_INVERT, 2, 0, 256, {}, {}}, 2, 16383},
        {"the cursor's low byte", 1024, {TPS_INVERT, 0x1234, 0, 0, {}, {}}, 0x134, 0},
        {"a product beyond 32 bits", 1 << 28, {0, 0, 0, 1 << 27, {}, {}}, 0, 32767},
        {"beyond the maximum", 1024, {0, 0, 0, 4096, {}, {}}, 0, 65535},
    };
    for (const Case& c : cases) {
        // The axis is read only when a context opens, so a new maximum needs the tablet closed
        // first.
        InputTabletClose();
        s_inputTabletScript.pressure.maximum = c.maximum;
        s_inputTabletScript.packets[9] = c.packet;
        EXPECT_EQ(InputTabletTestRecords(WT_PACKET, 9),
                  (std::vector<InputTabletRecord>{{INPUT_EVENT_PEN_PRESSURE, c.c, c.d}}))
            << c.name;
    }
}

TEST_F(InputTabletTest, DetachingTheDevicesClosesTheTablet) {
    ASSERT_TRUE(InputTabletOpen(INPUT_TABLET_TEST_WINDOW));
    // The count is taken before TearDown, so the close can only come from the shutdown.
    InputDevicesShutdown();
    EXPECT_EQ(s_inputTabletScript.closeCalls, 1);
}
