/*
 * Checks the compatibility rules and the life of the runtime binding. The rule tests are tables of
 * inputs and expected results passed straight to the deciding functions, with no runtime involved.
 * The binding tests run against a recording Direct3D layer, which logs calls, counts live objects
 * and can be told to fail a call. The binding is one object for the whole process, so each test
 * that counts users has to bring the count back to zero.
 */
#include "Engine/Gr/Dx9/DxBindingTestUtil.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

// Packs versions on its own, because the helper in the rules' source file is local to that file.
constexpr uint64_t DxBindTestVersion(uint64_t a, uint64_t b, uint64_t c, uint64_t d) {
    return a << 48 | b << 32 | c << 16 | d;
}

struct DxCompatCase {
    const char* what;
    uint32_t vendorId;
    uint32_t deviceId;
    uint64_t version;
    uint32_t osClass;
    uint32_t flags;
    uint32_t tuningA;
    uint32_t tuningB;
};

// The cases sit on the edges of the rules: 5664 is inside a version range and 5672 is just past
// it. Expected flags are the OR of all matching rules. Device 0x0020 with 6.14.10.5665 gets
// 0x400000 for its vendor, 0x1000 for class 39 and 0x200 for the driver range, hence 0x401200.
TEST(DxCompatTest, RulesDecideFlagsAndTuning) {
    const DxCompatCase cases[] = {
        {"NVIDIA at a rule's lower version bound", 0x10DE, 0x0301, DxBindTestVersion(6, 14, 10, 5664),
         0, 0x400208, 1, 1},
        {"NVIDIA at a rule's upper version bound", 0x10DE, 0x0301, DxBindTestVersion(6, 14, 10, 5672),
         0, 0x400000, 1, 1},
        {"NVIDIA of class 39 in the no-multisampling drivers", 0x10DE, 0x0020,
         DxBindTestVersion(6, 14, 10, 5665), 0, 0x401200, 0, 0},
        {"old NVIDIA driver, class 41", 0x10DE, 0x0100, DxBindTestVersion(5, 0, 0, 0), 0, 0x604001, 0,
         0},
        {"the one NVIDIA driver with plain locks", 0x10DE, 0x0040, DxBindTestVersion(4, 13, 1, 1240),
         0, 0x404100, 2, 2},
        {"NVIDIA on system class 6", 0x10DE, 0x0040, DxBindTestVersion(7, 15, 11, 8000), 6, 0x402000,
         2, 2},
        {"NVIDIA on system class 7", 0x10DE, 0x0040, DxBindTestVersion(1, 0, 0, 0), 7, 0x406000, 2,
         2},
        {"NVIDIA on system class 2", 0x10DE, 0x0040, DxBindTestVersion(7, 15, 11, 8000), 2, 0x410802,
         2, 2},
        {"SGS at the end of the old drivers", 0x12D2, 0x0018, DxBindTestVersion(6, 0, 0, 0), 0,
         0x400020, 0, 0},
        {"unknown vendor on system class 1", 0x1234, 0x0001, DxBindTestVersion(1, 0, 0, 0), 1, 0x10800,
         1, 1},
        {"unknown vendor on an unknown system", 0x1234, 0x0001, DxBindTestVersion(1, 0, 0, 0), 0, 0, 1,
         1},
        {"ATI class 8", 0x1002, 0x4742, DxBindTestVersion(6, 14, 10, 6000), 0, 0x8000, 1, 1},
        {"ATI 4337: the first range wins (class 10)", 0x1002, 0x4337,
         DxBindTestVersion(6, 14, 10, 6094), 0, 0x40, 1, 1},
        {"ATI class 13 in the software-vertex drivers", 0x1002, 0x4237,
         DxBindTestVersion(6, 14, 10, 6495), 0, 0x50, 1, 0},
        {"ATI class 13 past them", 0x1002, 0x4237, DxBindTestVersion(6, 14, 10, 6496), 0, 0x10, 1, 0},
        {"ATI class 25", 0x1002, 0x4A48, DxBindTestVersion(6, 14, 10, 6496), 0, 0, 2, 2},
        {"ATI class 17 on system class 3", 0x1002, 0x4C66, DxBindTestVersion(4, 14, 1, 512), 3,
         0x30800, 1, 1},
        {"Intel class 30", 0x8086, 0x2582, DxBindTestVersion(6, 14, 10, 4000), 0, 0x50000C0, 1, 1},
        {"Intel class 27", 0x8086, 0x7120, DxBindTestVersion(6, 14, 10, 4000), 0, 0x2001080, 0, 0},
        {"Trident's empty range", 0x1023, 0x9850, DxBindTestVersion(6, 14, 10, 4000), 0, 0, 1, 1},
    };
    for (const DxCompatCase& c : cases) {
        const DxCompat compat = DxCompatDecide(c.vendorId, c.deviceId, c.version, c.osClass);
        // The case name is printed on failure, and EXPECT lets the remaining cases run.
        EXPECT_EQ(compat.flags, c.flags) << c.what;
        EXPECT_EQ(compat.tuningA, c.tuningA) << c.what;
        EXPECT_EQ(compat.tuningB, c.tuningB) << c.what;
    }
}

// 0x0104 is 4.1, not 4.10, and must stay unknown. 0x12340106 shows that the high word is ignored.
TEST(DxCompatTest, SystemVersionClasses) {
    const struct {
        uint32_t versionWord;
        uint32_t osClass;
    } cases[] = {
        {0x0004, 1}, {0x0A04, 2}, {0x5A04, 3}, {0x0005, 4}, {0x0105, 5}, {0x0006, 6},
        {0x0106, 7}, {0x0206, 0}, {0x0000, 0}, {0x0104, 0}, {0x12340106, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DxCompatOsClass(c.versionWord), c.osClass) << std::hex << c.versionWord;
}

class DxBindingTest : public DxBindingTestBase {};

TEST_F(DxBindingTest, FirstUserLoadsAndEnumeratesLastUnloads) {
    EXPECT_TRUE(DxBindAddRef());
    EXPECT_TRUE(DxBindAddRef());
    EXPECT_EQ(DxEnumCount(), 1u);
    EXPECT_FALSE(DxBindNvApiIsLoaded());
    // The whole log is compared, so a second load or enumeration by the second user would show up
    // as extra lines.
    const std::vector<std::string> expected = {
        "Direct3DCreate9(32) -> D3D_OK d3d1",
        "d3d1.GetAdapterCount() -> 1",
        "d3d1.GetDeviceCaps(0, D3DDEVTYPE_HAL) -> D3D_OK",
        "d3d1.GetAdapterIdentifier(0, 0x0) -> D3D_OK",
        "d3d1.CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, "
        "D3DMULTISAMPLE_2_SAMPLES) -> D3DERR_NOTAVAILABLE",
        "d3d1.CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, "
        "D3DMULTISAMPLE_3_SAMPLES) -> D3DERR_NOTAVAILABLE",
        "d3d1.CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, "
        "D3DMULTISAMPLE_4_SAMPLES) -> D3DERR_NOTAVAILABLE",
        "d3d1.CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, "
        "D3DMULTISAMPLE_NONMASKABLE) -> D3DERR_NOTAVAILABLE",
    };
    EXPECT_EQ(D3dRecordTestLines(), expected);
    EXPECT_EQ(D3dRecordLiveObjects(), 1u);

    // One of two users leaves, so the object has to survive; the next release takes the count to
    // zero and unloads.
    DxBindRelease();
    EXPECT_EQ(D3dRecordLiveObjects(), 1u);
    DxBindRelease();
    EXPECT_EQ(D3dRecordLiveObjects(), 0u);
    EXPECT_EQ(DxEnumCount(), 0u);
}

// A user is counted even when loading fails, so callers must pair every DxBindAddRef with a
// release whatever it returned.
TEST_F(DxBindingTest, FailedLoadCountsTheUserAndIsRetried) {
    D3dRecordFailCall("Direct3DCreate9", E_FAIL);
    EXPECT_FALSE(DxBindAddRef());
    EXPECT_EQ(DxEnumCount(), 0u);
    // No Direct3D object was kept, so this call loads again, now with success. It counts no user,
    // which is why a single release below is enough to unload.
    IDirect3D9* d3d = DxBindGetD3D();
    ASSERT_NE(d3d, nullptr);
    EXPECT_EQ(DxBindGetD3D(), d3d);
    EXPECT_EQ(DxEnumCount(), 1u);
    // The failed request counted a user: its release unloads.
    DxBindRelease();
    EXPECT_EQ(D3dRecordLiveObjects(), 0u);
}

TEST_F(DxBindingTest, UnbalancedReleaseAndShutdownAssert) {
    CAssertCatcher asserts;
    // Releasing at zero asserts and returns before the decrement, so the unsigned count does not
    // wrap round.
    DxBindRelease();
    EXPECT_TRUE(asserts.Saw("m_refCount"));

    asserts.Clear();
    EXPECT_TRUE(DxBindAddRef());
    // Shutdown asserts about the remaining user but unloads all the same, and it leaves the count
    // at 1. Without the last release that count would carry over into later tests.
    DxBindShutdown();
    EXPECT_TRUE(asserts.Saw("!m_refCount"));
    EXPECT_EQ(D3dRecordLiveObjects(), 0u);
    // The user left by the shutdown above.
    DxBindRelease();
}

TEST_F(DxBindingTest, CompatFillReadsTheIdentifierOfHardwareDevicesOnly) {
    const uint16_t version[4] = {6, 14, 10, 5664};
    D3dRecordSetIdentifier(Identifier(0x10DE, 0x0301, version));
    // Loads up front, so that the log cleared next holds only what DxCompatFill itself calls.
    ASSERT_NE(DxBindGetD3D(), nullptr);
    D3dRecordClearLog();

    DxAdapter reference = {};
    reference.deviceType = D3DDEVTYPE_REF;
    // Filled with values that differ from the defaults, to show that they are reset even for a
    // device that is not examined.
    reference.compatFlags = 0xFFFF;
    reference.tuningA = reference.tuningB = 7;
    DxCompatFill(&reference);
    EXPECT_EQ(reference.compatFlags, 0u);
    EXPECT_EQ(reference.tuningA, 1u);
    EXPECT_EQ(reference.tuningB, 1u);
    EXPECT_EQ(reference.vendorId, 0u);
    // An empty log proves that the identifier was not requested for the reference device.
    EXPECT_EQ(D3dRecordTestLines(), std::vector<std::string>{});

    DxAdapter hardware = {};
    hardware.deviceType = D3DDEVTYPE_HAL;
    DxCompatFill(&hardware);
    EXPECT_EQ(hardware.vendorId, 0x10DEu);
    EXPECT_EQ(hardware.deviceId, 0x0301u);
    EXPECT_EQ(hardware.driverVersionHigh, 6u << 16 | 14);
    EXPECT_EQ(hardware.driverVersionLow, 10u << 16 | 5664);
    // 5664 is the inclusive lower bound, so 0x8 for class 46 and 0x200 for the vendor join the
    // vendor-wide 0x400000.
    EXPECT_EQ(hardware.compatFlags, 0x400208u);
    EXPECT_EQ(D3dRecordTestLines(), std::vector<std::string>{"d3d1.GetAdapterIdentifier(0, 0x0) -> D3D_OK"});
}

}  // namespace
