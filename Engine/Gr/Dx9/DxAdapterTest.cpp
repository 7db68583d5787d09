/*
 * Checks adapter enumeration and the two adapter queries against a recording Direct3D kit. A test
 * first sets what the kit will report (capabilities, identifier, multisample types, formats,
 * failures), then binds the runtime, which enumerates the adapters, and compares the resulting
 * DxAdapter or query answer. Because a record is built at enumeration, settings made afterwards
 * show only once the adapters are enumerated again, so tests with several setups call
 * DxBindShutdown between them. The table-driven tests name the failing case through its what text.
 */
#include "Engine/Gr/Dev/GrDdi.h"
#include "Engine/Gr/Dx9/DxBindingTestUtil.h"
#include "Engine/Gr/Dx9/DxDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// What the kit's hardware device gives (docs/d3d9.md).
const uint32_t s_dxAdapterTestKitCaps =
    GR_DEVCAP_VALID | GR_DEVCAP_HARDWARE | GR_DEVCAP_GAMMA_RAMP | GR_DEVCAP_ANISOTROPY |
    GR_DEVCAP_LINEAR_MIP | GR_DEVCAP_CUBE_POINT_MIP | GR_DEVCAP_PS_11 | GR_DEVCAP_PS_14 |
    GR_DEVCAP_PS_20 | GR_DEVCAP_PS_30 | GR_DEVCAP_VS_11 | GR_DEVCAP_VS_20 | GR_DEVCAP_VS_30 |
    GR_DEVCAP_NONPOW2 | GR_DEVCAP_INSTANCING;

// Driver version 6.14.10.4000. The multisampling cases build their own, since there the last part
// varies.
const uint16_t s_dxAdapterTestVersion[4] = {6, 14, 10, 4000};

// A fresh copy on each call, so a test can change fields and hand the result to D3dRecordSetCaps
// without affecting another case.
D3DCAPS9 DxAdapterTestKitCaps() {
    D3DCAPS9 caps;
    D3dKitGetCaps(0, &caps);
    return caps;
}

class DxAdapterTest : public DxBindingTestBase {};

// The baseline: an unchanged kit, against which the later cases are written as differences.
TEST_F(DxAdapterTest, KitAdapterRecord) {
    const DxAdapter adapter = LoadFirstAdapter();
    EXPECT_EQ(adapter.ordinal, 0u);
    EXPECT_EQ(adapter.deviceType, D3DDEVTYPE_HAL);
    EXPECT_EQ(adapter.devCaps, s_dxAdapterTestKitCaps);
    EXPECT_EQ(adapter.compatFlags, 0u);
    EXPECT_EQ(adapter.tuningA, 1u);
    EXPECT_EQ(adapter.tuningB, 1u);
    EXPECT_EQ(adapter.maxUserClipPlanes, 6u);
    // 256 is also the upper bound of the clamp, so this would hold for a larger reported count
    // too.
    EXPECT_EQ(adapter.maxVertexShaderConsts, 256u);
    EXPECT_EQ(adapter.vertexShaderLimit, 128u);
    EXPECT_EQ(adapter.textureStages, 8u);
    EXPECT_EQ(adapter.pixelShaderVersion, D3DPS_VERSION(3, 0));
    EXPECT_EQ(adapter.vertexShaderVersion, D3DVS_VERSION(3, 0));
    EXPECT_EQ(adapter.driverVersionHigh, 1u << 16);
    // The kit accepts no multisample type by default, so the probe returns before it sets these
    // two fields.
    EXPECT_EQ(adapter.nonMaskableMultisample, 0u);
    EXPECT_EQ(adapter.multisampleQuality, nullptr);
    EXPECT_EQ(adapter.videoMemory, 0u);
    DxAdapter none = {};
    // The kit has one adapter, which makes index 1 the first one past the end.
    EXPECT_FALSE(DxEnumGetAdapter(1, &none));
}

// Calls DxGetVideoMemory directly, since the size kept for the records is probed once per process
// and would not follow the change.
TEST_F(DxAdapterTest, VideoMemoryIsTheKitsAnswer) {
    EXPECT_EQ(DxGetVideoMemory(), 0u);
    // The cast comes before the shift because 3 GiB does not fit in a 32-bit signed int.
    D3dRecordSetVideoMemory(uint64_t(3) << 30);
    EXPECT_EQ(DxGetVideoMemory(), uint64_t(3) << 30);
}

// An adapter of the kit's capabilities, changed, with an identifier of
// these ids (vendor 0: the kit's own identifier).
struct DxCapsCase {
    const char* what;
    // Applied to a fresh copy of the kit's capabilities; an empty body leaves them as they are.
    std::function<void(D3DCAPS9&)> change;
    // Together with deviceId this also decides the compatibility flags expected below.
    uint32_t vendorId;
    uint32_t deviceId;
    // From here on the fields are expected values, not input.
    uint32_t devCaps;
    uint32_t vertexShaderConsts;
    uint32_t vertexShaderVersion;
    // The record's final flags, including COMPAT_NO_CLIP_PLANES, which the enumeration itself
    // adds.
    uint32_t compatFlags;
    // 0 where no compatibility flag fixes the size, so the kit's own answer shows through.
    uint64_t videoMemory;
};

// Passing 0 for a version means no shaders of that kind, as it lies below each table entry.
void DxAdapterTestShaders(D3DCAPS9& caps, uint32_t pixelShader, uint32_t vertexShader) {
    caps.PixelShaderVersion = pixelShader;
    caps.VertexShaderVersion = vertexShader;
}

TEST_F(DxAdapterTest, RecordFollowsDeviceCapsAndCompatibilityFlags) {
    // The expectations start from the kit's bits and mask off what a change takes away, so a new
    // default capability of the kit has to be added to that constant only.
    const uint32_t kit = s_dxAdapterTestKitCaps;
    const uint32_t vs = GR_DEVCAP_VS_11 | GR_DEVCAP_VS_20 | GR_DEVCAP_VS_30;
    const uint32_t ps = GR_DEVCAP_PS_11 | GR_DEVCAP_PS_14 | GR_DEVCAP_PS_20 | GR_DEVCAP_PS_30;
    const uint32_t vs30 = D3DVS_VERSION(3, 0);
    // A lowered vertex shader version also costs GR_DEVCAP_INSTANCING, because without 3.0 the bit
    // depends on a format probe that the kit refuses by default. In the first case the missing
    // pixel shaders take away the vertex shader bits and constants, yet vertexShaderVersion keeps
    // the reported 2.0.
    const DxCapsCase cases[] = {
        {"vertex shader 2.0 without pixel shaders",
         [](D3DCAPS9& c) { DxAdapterTestShaders(c, 0, D3DVS_VERSION(2, 0)); }, 0, 0,
         kit & ~(ps | vs | GR_DEVCAP_INSTANCING), 0, D3DVS_VERSION(2, 0), 0, 0},
        {"shader model 2 without the instancing probe",
         [](D3DCAPS9& c) { DxAdapterTestShaders(c, D3DPS_VERSION(2, 0), D3DVS_VERSION(2, 0)); },
         0, 0, kit & ~(GR_DEVCAP_PS_30 | GR_DEVCAP_VS_30 | GR_DEVCAP_INSTANCING), 256,
         D3DVS_VERSION(2, 0), 0, 0},
        {"pixel shader 1.4", [](D3DCAPS9& c) { c.PixelShaderVersion = D3DPS_VERSION(1, 4); }, 0, 0,
         kit & ~(GR_DEVCAP_PS_20 | GR_DEVCAP_PS_30), 256, vs30, 0, 0},
        {"anisotropy below 4", [](D3DCAPS9& c) { c.MaxAnisotropy = 2; }, 0, 0,
         kit & ~GR_DEVCAP_ANISOTROPY, 256, vs30, 0, 0},
        {"no gamma, no linear mips, no point cube mips",
         [](D3DCAPS9& c) {
             // Clearing the whole word removes D3DCAPS2_FULLSCREENGAMMA with it.
             c.Caps2 = 0;
             c.TextureFilterCaps &= ~D3DPTFILTERCAPS_MIPFLINEAR;
             c.CubeTextureFilterCaps &= ~D3DPTFILTERCAPS_MIPFPOINT;
         },
         0, 0, kit & ~(GR_DEVCAP_GAMMA_RAMP | GR_DEVCAP_LINEAR_MIP | GR_DEVCAP_CUBE_POINT_MIP), 256,
         vs30, 0, 0},
        {"powers of two only", [](D3DCAPS9& c) { c.TextureCaps |= D3DPTEXTURECAPS_POW2; }, 0, 0,
         kit & ~GR_DEVCAP_NONPOW2, 256, vs30, 0, 0},
        {"powers of two, with conditional exceptions",
         [](D3DCAPS9& c) {
             // With both bits set the restriction exists but has exceptions, so GR_DEVCAP_NONPOW2
             // is expected to stay.
             c.TextureCaps |= D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL;
         },
         0, 0, kit, 256, vs30, 0, 0},
        {"few shader constants", [](D3DCAPS9& c) { c.MaxVertexShaderConst = 64; }, 0, 0, kit, 96,
         vs30, 0, 0},
        {"many shader constants", [](D3DCAPS9& c) { c.MaxVertexShaderConst = 1024; }, 0, 0, kit, 256,
         vs30, 0, 0},
        {"no user clip planes", [](D3DCAPS9& c) { c.MaxUserClipPlanes = 0; }, 0, 0, kit, 256, vs30,
         COMPAT_NO_CLIP_PLANES, 0},
        {"software vertex shaders and 64 MiB (Intel class 30)",
         [](D3DCAPS9& c) { DxAdapterTestShaders(c, D3DPS_VERSION(2, 0), 0); }, 0x8086, 0x2582,
         (kit & ~(vs | GR_DEVCAP_PS_30 | GR_DEVCAP_INSTANCING)) | GR_DEVCAP_VS_11, 256,
         D3DVS_VERSION(1, 1), 0x50000C0, 64u << 20},
        {"16 MiB (Intel class 27)", [](D3DCAPS9&) {}, 0x8086, 0x7120, kit, 256, vs30, 0x2001080,
         16u << 20},
        {"no anisotropy (ATI class 13), alpha to coverage", [](D3DCAPS9&) {}, 0x1002, 0x4237,
         (kit & ~GR_DEVCAP_ANISOTROPY) | GR_DEVCAP_ALPHA_TO_COVERAGE, 256, vs30, 0x10, 0},
    };
    for (const DxCapsCase& c : cases) {
        D3dRecordReset();
        D3DCAPS9 caps = DxAdapterTestKitCaps();
        c.change(caps);
        // Capabilities and identifier must be in place before LoadFirstAdapter, which builds the
        // record from them.
        D3dRecordSetCaps(caps);
        if (c.vendorId)
            D3dRecordSetIdentifier(Identifier(c.vendorId, c.deviceId, s_dxAdapterTestVersion));
        const DxAdapter adapter = LoadFirstAdapter();
        EXPECT_EQ(adapter.devCaps, c.devCaps) << c.what;
        EXPECT_EQ(adapter.maxVertexShaderConsts, c.vertexShaderConsts) << c.what;
        // The limit is not in the table because it follows from the constants: both are nonzero
        // with vertex shaders and 0 without.
        EXPECT_EQ(adapter.vertexShaderLimit, c.vertexShaderConsts ? 128u : 0u) << c.what;
        EXPECT_EQ(adapter.vertexShaderVersion, c.vertexShaderVersion) << c.what;
        EXPECT_EQ(adapter.compatFlags, c.compatFlags) << c.what;
        EXPECT_EQ(adapter.videoMemory, c.videoMemory) << c.what;
        // Unbinds, so that the next case enumerates with its own settings.
        DxBindShutdown();
    }
}

struct DxMultisampleCase {
    const char* what;
    uint32_t vendorId;
    uint32_t deviceId;
    uint16_t driverBuild;  // d of the driver version 6.14.10.d
    // The bit numbers are the D3DMULTISAMPLE_TYPE values: 1u << 2 | 1u << 4 accepts 2 and 4
    // samples but not 3.
    uint32_t typeMask;     // bit n: n samples; bit 1: the non-maskable type
    // What the kit reports for the non-maskable type; it decides how many sample counts that type
    // stands for.
    uint32_t qualityLevels;
    uint32_t multisampleCaps;
    const uint32_t* qualities;  // null: the non-maskable type is not used
};

TEST_F(DxAdapterTest, MultisamplingProbes) {
    // Copies of the quality tables in DxAdapter.cpp, which are local to that file; a change there
    // must be repeated here.
    const uint32_t nvidia[4] = {0, 0, 1, 2};
    const uint32_t others[4] = {0, 0, 0, 1};
    // The last case accepts both 2 samples and the non-maskable type and still expects nothing:
    // the driver build must raise COMPAT_NO_MULTISAMPLE, which ends the probe before its first
    // query.
    const DxMultisampleCase cases[] = {
        {"2 and 4 samples", 0, 0, 4000, 1u << 2 | 1u << 4, 1,
         GR_DEVCAP_MULTISAMPLE_2 | GR_DEVCAP_MULTISAMPLE_4, nullptr},
        {"non-maskable, one level", 0, 0, 4000, 1u << 1, 1,
         GR_DEVCAP_MULTISAMPLE_2 | GR_DEVCAP_MULTISAMPLE_4, others},
        {"NVIDIA non-maskable, one level", 0x10DE, 0x0040, 4000, 1u << 1, 1,
         GR_DEVCAP_MULTISAMPLE_2 | GR_DEVCAP_MULTISAMPLE_3, nvidia},
        {"NVIDIA non-maskable, two levels", 0x10DE, 0x0040, 4000, 1u << 1, 2,
         GR_DEVCAP_MULTISAMPLE_2 | GR_DEVCAP_MULTISAMPLE_3 | GR_DEVCAP_MULTISAMPLE_4, nvidia},
        {"NVIDIA drivers without multisampling", 0x10DE, 0x0040, 5664, 1u << 1 | 1u << 2, 2, 0,
         nullptr},
    };
    // Leaves out the kit's other capability bits, which these cases do not concern.
    const uint32_t all =
        GR_DEVCAP_MULTISAMPLE_2 | GR_DEVCAP_MULTISAMPLE_3 | GR_DEVCAP_MULTISAMPLE_4;
    for (const DxMultisampleCase& c : cases) {
        D3dRecordReset();
        const uint16_t version[4] = {6, 14, 10, c.driverBuild};
        D3dRecordSetIdentifier(Identifier(c.vendorId, c.deviceId, version));
        D3dRecordSetMultiSample(c.typeMask, c.qualityLevels);
        const DxAdapter adapter = LoadFirstAdapter();
        EXPECT_EQ(adapter.devCaps & all, c.multisampleCaps) << c.what;
        EXPECT_EQ(adapter.nonMaskableMultisample, c.qualities ? 1u : 0u) << c.what;
        if (c.qualities) {
            // An ASSERT, so that memcmp is not reached with a null pointer.
            ASSERT_NE(adapter.multisampleQuality, nullptr) << c.what;
            // Compares contents, not addresses. Both local tables have four entries, so the size
            // of one serves for either.
            EXPECT_EQ(memcmp(adapter.multisampleQuality, c.qualities, sizeof(nvidia)), 0)
                << c.what;
        } else {
            EXPECT_EQ(adapter.multisampleQuality, nullptr) << c.what;
        }
        DxBindShutdown();
    }
}

TEST_F(DxAdapterTest, NvidiaAlphaToCoverageAndInstancingProbes) {
    D3DCAPS9 caps = DxAdapterTestKitCaps();
    // Vertex shader 3.0 would grant instancing without a probe; 2.0 forces the query that this
    // test wants to see.
    caps.VertexShaderVersion = D3DVS_VERSION(2, 0);
    D3dRecordSetCaps(caps);
    D3dRecordSetIdentifier(Identifier(0x10DE, 0x0040, s_dxAdapterTestVersion));
    DxAdapter adapter = LoadFirstAdapter();
    EXPECT_EQ(adapter.devCaps & (GR_DEVCAP_ALPHA_TO_COVERAGE | GR_DEVCAP_INSTANCING), 0u);
    const std::vector<std::string> lines = D3dRecordTestLines();
    // The two format probes are the last Direct3D calls of an enumeration, ATOC before INST. A
    // call added after them, or a change of their order, breaks this comparison.
    const std::vector<std::string> probes(lines.end() - 2, lines.end());
    const std::vector<std::string> expected = {
        "d3d1.CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0x0, D3DRTYPE_SURFACE, "
        "D3DFMT_ATOC) -> D3DERR_NOTAVAILABLE",
        "d3d1.CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0x0, D3DRTYPE_SURFACE, "
        "D3DFMT_INST) -> D3DERR_NOTAVAILABLE",
    };
    EXPECT_EQ(probes, expected);
    DxBindShutdown();

    // Usage 0 is what the probe asks for, so registering the formats with it makes both queries
    // succeed.
    D3dRecordSetFormatUsages(D3DFMT_ATOC, 0);
    D3dRecordSetFormatUsages(D3DFMT_INST, 0);
    adapter = LoadFirstAdapter();
    EXPECT_EQ(adapter.devCaps & (GR_DEVCAP_ALPHA_TO_COVERAGE | GR_DEVCAP_INSTANCING),
              GR_DEVCAP_ALPHA_TO_COVERAGE | GR_DEVCAP_INSTANCING);
}

TEST_F(DxAdapterTest, EnumerationKeepsQualifyingHardwareDevices) {
    // Must precede the first DxBindGetD3D, since binding fills the list.
    D3dRecordSetAdapterCount(2);
    ASSERT_NE(DxBindGetD3D(), nullptr);
    ASSERT_EQ(DxEnumCount(), 2u);
    DxAdapter second = {};
    ASSERT_TRUE(DxEnumGetAdapter(1, &second));
    EXPECT_EQ(second.ordinal, 1u);

    // A failing caps query, a hardware device without hardware
    // rasterization and a device type the runtime refuses add nothing.
    IDirect3D9* d3d = DxBindGetD3D();
    // The failure is used up by the next GetDeviceCaps: the second call below already gets the
    // runtime's own refusal of the reference device instead.
    D3dRecordFailCall("GetDeviceCaps", D3DERR_DRIVERINTERNALERROR);
    EXPECT_EQ(DxEnumAddAdapter(d3d, 0, D3DDEVTYPE_HAL), D3DERR_DRIVERINTERNALERROR);
    EXPECT_EQ(DxEnumAddAdapter(d3d, 0, D3DDEVTYPE_REF), D3DERR_NOTAVAILABLE);
    D3DCAPS9 caps = DxAdapterTestKitCaps();
    caps.DevCaps &= ~D3DDEVCAPS_HWRASTERIZATION;
    D3dRecordSetCaps(caps);
    // A mismatch is not an error, so the result is D3D_OK and only the unchanged count shows that
    // no record was added.
    EXPECT_EQ(DxEnumAddAdapter(d3d, 0, D3DDEVTYPE_HAL), D3D_OK);
    EXPECT_EQ(DxEnumCount(), 2u);

    // Enumerating again empties the list first; no adapter qualifies now.
    DxEnumAdapters(d3d);
    // The kit still reports no hardware rasterization, so both adapters are refused. Had the old
    // records been kept, the count would be 2.
    EXPECT_EQ(DxEnumCount(), 0u);
}

TEST_F(DxAdapterTest, AdapterInfoQuery) {
    D3DADAPTER_IDENTIFIER9 identifier = Identifier(0x8086, 0x7120, s_dxAdapterTestVersion);
    // The two bytes after "Caf" are a UTF-8 letter. Both are at or above 0x80, so the query drops
    // them and the name closes up to "Caf GPU".
    snprintf(identifier.Description, sizeof(identifier.Description), "Caf\xC3\xA9 GPU");
    D3dRecordSetIdentifier(identifier);
    char16_t name[16];
    uint32_t caps = 0;
    uint64_t memory = 0;
    GrCmdGetAdapterInfo cmd = {};
    cmd.nameChars = 16;
    cmd.name = name;
    cmd.capabilityFlags = &caps;
    cmd.videoMemory = &memory;
    ASSERT_EQ(DxEnumGetAdapterInfo(cmd), GR_RESULT_OK);
    EXPECT_EQ(std::u16string(name), u"Caf GPU");
    EXPECT_EQ(caps, s_dxAdapterTestKitCaps);
    // Comes from the 16 MiB compatibility flag of this device id, not from the kit.
    EXPECT_EQ(memory, 16u << 20);

    // Room for three characters and the terminator. The outputs set to null below are to be
    // skipped without an error.
    cmd.nameChars = 4;
    cmd.capabilityFlags = nullptr;
    cmd.videoMemory = nullptr;
    ASSERT_EQ(DxEnumGetAdapterInfo(cmd), GR_RESULT_OK);
    EXPECT_EQ(std::u16string(name), u"Caf");

    // The list holds one record, so index 1 equals the count and is refused before any call on the
    // adapter.
    cmd.adapter = 1;
    EXPECT_EQ(DxEnumGetAdapterInfo(cmd), GR_RESULT_NO_DEVICE);
}

TEST_F(DxAdapterTest, DisplayModeQuery) {
    uint32_t width = 0, height = 0, bits = 0, refresh = 0;
    GrCmdGetDisplayMode cmd = {};
    cmd.width = &width;
    cmd.height = &height;
    cmd.colorBits = &bits;
    cmd.refreshRate = &refresh;
    // An index other than 0 shows that the number reaches the mode lookup.
    cmd.mode = 1;
    ASSERT_EQ(DxEnumGetDisplayMode(cmd), GR_RESULT_OK);
    EXPECT_EQ(width, 800u);
    EXPECT_EQ(height, 600u);
    EXPECT_EQ(bits, 24u);
    EXPECT_EQ(refresh, 60u);

    // Valid indices are 0 to 5, so 6 tests the boundary itself.
    cmd.mode = 6;  // the mode count
    EXPECT_EQ(DxEnumGetDisplayMode(cmd), GR_RESULT_BAD_MODE_INDEX);
    // Back to a valid mode, which leaves the adapter index as the only fault.
    cmd.mode = 0;
    cmd.adapter = 1;
    EXPECT_EQ(DxEnumGetDisplayMode(cmd), GR_RESULT_NO_DEVICE);
}

TEST_F(DxAdapterTest, QueriesRunAsDriverCommands) {
    // The driver is shared state, so the previous one is kept and put back at the end.
    IGrDdiDriver* previous = DdiGetDriver();
    DdiSetDriver(DxDevDriver());
    uint32_t width = 0, height = 0, bits = 0, refresh = 0;
    GrCmdGetDisplayMode mode = {};
    // The header's type selects the handler installed during static initialization, and its size
    // matches the one given to DdiExecute.
    mode.hdr = {sizeof(mode), GR_CMD_GET_DISPLAY_MODE};
    mode.width = &width;
    mode.height = &height;
    mode.colorBits = &bits;
    mode.refreshRate = &refresh;
    mode.mode = 5;
    EXPECT_EQ(DdiExecute(sizeof(mode), &mode), GR_RESULT_OK);
    EXPECT_EQ(width, 1920u);
    EXPECT_EQ(height, 1080u);
    uint32_t caps = 0;
    GrCmdGetAdapterInfo info = {};
    info.hdr = {sizeof(info), GR_CMD_GET_ADAPTER_INFO};
    // The other outputs stay null from the zeroed record, so only the capability bits are written.
    info.capabilityFlags = &caps;
    EXPECT_EQ(DdiExecute(sizeof(info), &info), GR_RESULT_OK);
    EXPECT_EQ(caps, s_dxAdapterTestKitCaps);
    DdiSetDriver(previous);
    DdiReleaseThread();
}

TEST_F(DxAdapterTest, QueriesWithoutRuntime) {
    // Both queries below ask for the runtime anew, so creation has to keep failing past the first
    // attempt.
    D3dRecordFailCall("Direct3DCreate9", E_FAIL, 2);
    uint32_t value = 0;
    GrCmdGetAdapterInfo info = {};
    info.capabilityFlags = &value;
    EXPECT_EQ(DxEnumGetAdapterInfo(info), GR_RESULT_NO_D3D);
    GrCmdGetDisplayMode mode = {};
    // One variable can serve all four outputs, since the query returns before it writes any of
    // them.
    mode.width = mode.height = mode.colorBits = mode.refreshRate = &value;
    EXPECT_EQ(DxEnumGetDisplayMode(mode), GR_RESULT_NO_D3D);
}

}  // namespace
