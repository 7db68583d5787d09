// The compatibility rules: vendor and device classes from the PCI ids,
// the system-version class, the rule table and the tuning values.

#include "Engine/Gr/Dx9/DxBinding.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/Dx9/DxAdapter.h"

namespace {

// Each part has to fit in 16 bits, or it would spill into the part above it. With that kept,
// comparing two packed values as plain integers orders versions part by part from the left.
// 6.14.10.5664 becomes 0x0006000E000A1620, which is above every 4.x and 5.x version.
constexpr uint64_t DxVer(uint64_t a, uint64_t b, uint64_t c, uint64_t d) {
    return a << 48 | b << 32 | c << 16 | d;
}

// Every version below the highest one.
constexpr uint64_t DX_VER_ANY_MIN = 0;
// All 64 bits are set. The upper bound of a rule is exclusive, so a rule with this maximum still
// leaves out 65535.65535.65535.65535 itself.
constexpr uint64_t DX_VER_ANY_MAX = DxVer(65535, 65535, 65535, 65535);

// The low word of a system version has no Windows form here
// (docs/system-info.md): the rules keyed to a system class never apply.
constexpr uint32_t DX_SYSTEM_VERSION_WORD = 0;

struct DxOsClass {
    uint16_t versionWord;  // major in the low byte, minor in the high byte
    uint8_t osClass;
};

// 0x0A04 reads as 4.10 and 0x5A04 as 4.90, since the minor number sits in the high byte. The words
// are distinct, so the order of the entries does not matter.
const DxOsClass s_dxOsClasses[] = {
    {0x0004, 1}, {0x0A04, 2}, {0x5A04, 3}, {0x0005, 4}, {0x0105, 5}, {0x0006, 6}, {0x0106, 7},
};

struct DxDeviceRange {
    uint16_t first;
    uint16_t last;  // inclusive
    // Class numbers do not repeat from one vendor's table to another's, which lets the tuning
    // table look up by device class alone. A new class needs a number that no other vendor uses.
    uint8_t deviceClass;
};

struct DxVendor {
    uint16_t vendorId;
    uint8_t vendorClass;
    const DxDeviceRange* ranges;
    uint32_t rangeCount;
};

const DxDeviceRange s_dx3dfx[] = {
    {0x0003, 0x0004, 1}, {0x0005, 0x0005, 2}, {0x0007, 0x0007, 3}, {0x0009, 0x0009, 4},
};
const DxDeviceRange s_dx3dlabs[] = {
    {0x0004, 0x0005, 5}, {0x1004, 0x1004, 5}, {0x0007, 0x0007, 6}, {0x0009, 0x0009, 6},
    {0x0100, 0x0100, 6}, {0x0301, 0x0301, 6}, {0x3D04, 0x3D07, 6}, {0x000A, 0x000A, 7},
};
// The order matters because ranges overlap and the first hit wins. 0x514D to 0x516D (class 18)
// comes after the narrower ranges inside it, so 0x5159 stays class 13, 0x5157 class 15 and 0x5150
// class 16, while 0x5160 falls through to 18. In the same way 0x4337 gets class 10.
const DxDeviceRange s_dxAti[] = {
    {0x4742, 0x4750, 8},  {0x4C47, 0x4C54, 8},  {0x5041, 0x5058, 9},  {0x5245, 0x534E, 9},
    {0x4C46, 0x4C46, 9},  {0x4335, 0x4337, 10}, {0x4337, 0x4337, 11}, {0x4C59, 0x4C5A, 11},
    {0x4C57, 0x4C57, 12}, {0x4237, 0x4237, 13}, {0x4437, 0x4437, 13}, {0x5159, 0x515A, 13},
    {0xCAB3, 0xCAB3, 13}, {0x5144, 0x5144, 14}, {0x5157, 0x5157, 15}, {0x4242, 0x4242, 16},
    {0x5148, 0x5155, 16}, {0x4966, 0x496F, 17}, {0x4C64, 0x4C64, 17}, {0x4C66, 0x4C66, 17},
    {0x4C67, 0x4C6F, 17}, {0x514D, 0x516D, 18}, {0x5833, 0x5838, 18}, {0x7834, 0x7834, 18},
    {0x5960, 0x5964, 19}, {0x5940, 0x5942, 19}, {0x5D44, 0x5D44, 19}, {0x5C41, 0x5C41, 19},
    {0x5C43, 0x5C43, 19}, {0x5C61, 0x5C63, 19}, {0x4150, 0x4152, 20}, {0x4E44, 0x4E45, 21},
    {0x4E64, 0x4E65, 21}, {0x4E50, 0x4E50, 21}, {0x4148, 0x4148, 22}, {0x4168, 0x4168, 22},
    {0x4E48, 0x4E49, 22}, {0x4E4A, 0x4E4B, 22}, {0x4E68, 0x4E6B, 22}, {0x5B60, 0x5B60, 23},
    {0x5B70, 0x5B70, 23}, {0x5B64, 0x5B64, 23}, {0x5B74, 0x5B74, 23}, {0x3E50, 0x3E50, 24},
    {0x3E70, 0x3E70, 24}, {0x3E54, 0x3E54, 24}, {0x3E74, 0x3E74, 24}, {0x4A48, 0x4A4E, 25},
    {0x4A68, 0x4A6E, 25}, {0x5548, 0x5554, 25}, {0x5568, 0x5568, 25},
};
const DxDeviceRange s_dxIntel[] = {
    {0x7800, 0x7800, 26}, {0x7120, 0x712A, 27}, {0x1132, 0x1132, 28}, {0x2562, 0x2562, 29},
    {0x2582, 0x2582, 30}, {0x2782, 0x2782, 30}, {0x2592, 0x2592, 30}, {0x2792, 0x2792, 30},
    {0x2772, 0x2772, 31}, {0x2776, 0x2776, 31}, {0x27A2, 0x27A2, 31}, {0x27A6, 0x27A6, 31},
    {0x2972, 0x2973, 31}, {0x29A2, 0x29A3, 32}, {0x2A02, 0x2A03, 32}, {0x2992, 0x2993, 32},
};
const DxDeviceRange s_dxMatrox[] = {
    {0x1000, 0x1001, 33}, {0x0520, 0x0521, 34}, {0x0525, 0x0525, 35},
    {0x1525, 0x1525, 36}, {0x1527, 0x1527, 37}, {0x2527, 0x2527, 37},
};
const DxDeviceRange s_dxNvidiaSgs[] = {
    {0x0018, 0x0019, 38},
};
// 0x0324 lies in two ranges and takes class 47, because that range is listed before the one for
// class 48.
const DxDeviceRange s_dxNvidia[] = {
    {0x0020, 0x0020, 39}, {0x0028, 0x002D, 40}, {0x00A0, 0x00A0, 40}, {0x002E, 0x002F, 40},
    {0x0100, 0x010F, 41}, {0x0110, 0x011F, 42}, {0x0150, 0x015F, 42}, {0x0170, 0x0173, 42},
    {0x0174, 0x017C, 45}, {0x0180, 0x018F, 42}, {0x0200, 0x020F, 43}, {0x0250, 0x025F, 44},
    {0x0280, 0x028F, 44}, {0x0300, 0x030F, 46}, {0x0310, 0x031F, 46}, {0x0321, 0x0324, 47},
    {0x0330, 0x0338, 46}, {0x0341, 0x0343, 46}, {0x031A, 0x031B, 48}, {0x0324, 0x032C, 48},
    {0x014F, 0x014F, 49}, {0x0221, 0x0221, 49}, {0x00F3, 0x00F3, 49}, {0x0161, 0x0162, 49},
    {0x0167, 0x0167, 49}, {0x0164, 0x0164, 49}, {0x00F1, 0x00F2, 50}, {0x0140, 0x0148, 50},
    {0x0040, 0x004E, 51}, {0x00F0, 0x00F0, 51}, {0x00F9, 0x00F9, 51}, {0x00C0, 0x00C1, 51},
    {0x00C2, 0x00C2, 51}, {0x00C8, 0x00C8, 51}, {0x00C9, 0x00C9, 51}, {0x0091, 0x0092, 52},
    {0x0099, 0x0099, 52},
};
const DxDeviceRange s_dxS3[] = {
    {0x8A20, 0x8A21, 53}, {0x8A22, 0x8A23, 54}, {0x8C10, 0x8C12, 54}, {0x9102, 0x9102, 55},
};
const DxDeviceRange s_dxSis[] = {
    {0x6300, 0x6300, 56},
};
// An empty range: no device gets its class.
const DxDeviceRange s_dxTrident[] = {
    {0x9880, 0x9800, 57},
};

// N is deduced from the array, so the stored count follows the table when rows are added. The
// record keeps only a pointer to the ranges, so the table passed in must live as long as the
// record; the ones used here are static.
template <uint32_t N>
constexpr DxVendor DxVendorOf(uint16_t vendorId, uint8_t vendorClass,
                              const DxDeviceRange (&ranges)[N]) {
    return {vendorId, vendorClass, ranges, N};
}

// 0x12D2 and 0x10DE have separate device tables but share vendor class 6, so a rule for class 6
// with device class 0 covers both. Vendor ids must stay unique: the lookup stops at a matching
// device range, so a second entry for the same id would be reached only when the first has no
// range for the device.
const DxVendor s_dxVendors[] = {
    DxVendorOf(0x121A, 1, s_dx3dfx),   DxVendorOf(0x3D3D, 2, s_dx3dlabs),
    DxVendorOf(0x1002, 3, s_dxAti),    DxVendorOf(0x8086, 4, s_dxIntel),
    DxVendorOf(0x102B, 5, s_dxMatrox), DxVendorOf(0x12D2, 6, s_dxNvidiaSgs),
    DxVendorOf(0x10DE, 6, s_dxNvidia), DxVendorOf(0x5333, 7, s_dxS3),
    DxVendorOf(0x1039, 8, s_dxSis),    DxVendorOf(0x1023, 9, s_dxTrident),
};

// Vendor, device and system classes: 0 matches any.
struct DxRule {
    uint8_t vendorClass;
    uint8_t deviceClass;
    uint8_t osClass;
    uint64_t minVersion;  // inclusive
    uint64_t maxVersion;  // exclusive
    // May carry several bits at once, as 0x1000040 does; they are ORed into what other matching
    // rules gave.
    uint32_t flags;
};

// Every matching row contributes, so the order has no effect and no row can take back a flag set
// by another. Bounds such as 1240 and 1241 in the last part select exactly one driver version. The
// build range 5664 up to 5672 appears once under 4.14.10 and once under 6.14.10, because a single
// range from the lower to the higher would also take in all the versions between them.
const DxRule s_dxRules[] = {
    {3, 8, 0, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x8000},
    {3, 9, 0, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x8000},
    {6, 38, 0, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x20},
    {6, 0, 0, DX_VER_ANY_MIN, DxVer(6, 0, 0, 0), 0x4000},
    {6, 0, 0, DxVer(4, 13, 1, 1240), DxVer(4, 13, 1, 1241), 0x100},
    {6, 0, 0, DxVer(5, 13, 1, 1240), DxVer(5, 13, 1, 1241), 0x100},
    {6, 41, 0, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x200000},
    {6, 42, 0, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x200000},
    {6, 43, 0, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x200000},
    {6, 43, 0, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x400},
    {6, 41, 0, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x1},
    {6, 42, 0, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x1},
    {6, 43, 0, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x1},
    {6, 44, 0, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x1},
    {6, 0, 0, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x400000},
    {3, 13, 0, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x10},
    {3, 14, 0, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x10},
    {3, 15, 0, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x10},
    {6, 46, 0, DxVer(4, 14, 10, 5664), DxVer(4, 14, 10, 5672), 0x8},
    {6, 46, 0, DxVer(6, 14, 10, 5664), DxVer(6, 14, 10, 5672), 0x8},
    {6, 47, 0, DxVer(4, 14, 10, 5664), DxVer(4, 14, 10, 5672), 0x8},
    {6, 47, 0, DxVer(6, 14, 10, 5664), DxVer(6, 14, 10, 5672), 0x8},
    {6, 48, 0, DxVer(4, 14, 10, 5664), DxVer(4, 14, 10, 5672), 0x8},
    {6, 48, 0, DxVer(6, 14, 10, 5664), DxVer(6, 14, 10, 5672), 0x8},
    {4, 0, 0, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x80},
    {6, 0, 2, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x2},
    {6, 0, 3, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x2},
    {3, 13, 0, DxVer(4, 14, 10, 6094), DxVer(4, 14, 10, 6496), 0x40},
    {3, 13, 0, DxVer(6, 14, 10, 6094), DxVer(6, 14, 10, 6496), 0x40},
    {3, 10, 0, DxVer(4, 14, 10, 6094), DxVer(4, 14, 10, 6496), 0x40},
    {3, 10, 0, DxVer(6, 14, 10, 6094), DxVer(6, 14, 10, 6496), 0x40},
    {4, 27, 0, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x1000},
    {6, 39, 0, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x1000},
    {6, 40, 0, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x1000},
    {6, 0, 0, DxVer(4, 14, 10, 5664), DxVer(4, 14, 10, 5672), 0x200},
    {6, 0, 0, DxVer(6, 14, 10, 5664), DxVer(6, 14, 10, 5672), 0x200},
    {3, 16, 0, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x20000},
    {3, 17, 0, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x20000},
    {3, 18, 0, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x20000},
    {3, 19, 0, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x20000},
    {4, 30, 0, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x1000040},
    {4, 31, 0, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x1000040},
    {4, 26, 0, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x2000000},
    {4, 27, 0, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x2000000},
    {4, 28, 0, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x2000000},
    {4, 29, 0, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x2000000},
    {4, 30, 0, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x4000000},
    {4, 31, 0, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x4000000},
    {3, 0, 1, DxVer(4, 14, 1, 512), DX_VER_ANY_MAX, 0x10800},
    {3, 0, 2, DxVer(4, 14, 1, 512), DX_VER_ANY_MAX, 0x10800},
    {3, 0, 3, DxVer(4, 14, 1, 512), DX_VER_ANY_MAX, 0x10800},
    {0, 0, 1, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x10800},
    {0, 0, 2, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x10800},
    {0, 0, 3, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x10800},
    {6, 0, 6, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x2000},
    {6, 0, 7, DX_VER_ANY_MIN, DX_VER_ANY_MAX, 0x2000},
};
// Catches a row lost or added by accident; a deliberate change to the table has to change this
// number too.
static_assert(sizeof(s_dxRules) / sizeof(s_dxRules[0]) == 56);

// Tuning values by device class; other classes keep (1, 1).
struct DxTuning {
    uint8_t deviceClass;
    uint8_t values[2];
};

// Class 18 has no row, for example, and so keeps the default. Each class may appear once only: the
// lookup does not stop at a match, so a later duplicate would override the earlier row.
const DxTuning s_dxTunings[] = {
    {13, {1, 0}}, {14, {1, 0}}, {15, {1, 0}}, {16, {1, 1}}, {17, {1, 1}}, {19, {1, 1}},
    {20, {1, 1}}, {21, {1, 1}}, {22, {1, 1}}, {23, {1, 1}}, {24, {1, 1}}, {25, {2, 2}},
    {26, {0, 0}}, {27, {0, 0}}, {28, {0, 0}}, {29, {0, 0}}, {30, {1, 1}}, {31, {1, 1}},
    {32, {1, 1}}, {38, {0, 0}}, {39, {0, 0}}, {40, {0, 0}}, {41, {0, 0}}, {42, {0, 0}},
    {43, {1, 1}}, {44, {1, 1}}, {45, {0, 1}}, {46, {1, 1}}, {47, {0, 1}}, {48, {0, 1}},
    {49, {1, 1}}, {50, {2, 2}}, {51, {2, 2}}, {52, {2, 2}},
};

// 0 means not recognised. A known vendor with an unlisted device gives a vendor class beside
// device class 0.
struct DxClasses {
    uint32_t vendorClass = 0;
    uint32_t deviceClass = 0;
};

// The vendor class is set before the ranges are searched, so a device outside them still gets the
// rules that apply to its whole vendor: 0x10DE with 0x9999 gives (6, 0). An unlisted vendor gives
// (0, 0). Ids are compared at full 32-bit width, so a value above 0xFFFF matches nothing instead
// of being cut down to a listed one.
DxClasses DxCompatClasses(uint32_t vendorId, uint32_t deviceId) {
    DxClasses classes;
    for (const DxVendor& vendor : s_dxVendors) {
        if (vendor.vendorId != vendorId)
            continue;
        classes.vendorClass = vendor.vendorClass;
        for (uint32_t i = 0; i < vendor.rangeCount; ++i) {
            const DxDeviceRange& range = vendor.ranges[i];
            if (range.first <= deviceId && deviceId <= range.last) {
                classes.deviceClass = range.deviceClass;
                return classes;
            }
        }
    }
    return classes;
}

// Zero is a wildcard on the rule's side only. An adapter class of 0 does not satisfy a rule that
// names a class, so an unknown device never picks up a workaround meant for a specific one.
bool DxCompatClassMatches(uint32_t ruleClass, uint32_t adapterClass) {
    return !ruleClass || ruleClass == adapterClass;
}

}  // namespace

uint32_t DxCompatOsClass(uint32_t versionWord) {
    for (const DxOsClass& entry : s_dxOsClasses) {
        // The high word is dropped, and the rest has to match exactly. 0x0206 is not rounded down
        // to the 0x0106 entry but gives 0, which leaves out all rules that name a system class.
        if (entry.versionWord == (versionWord & 0xFFFF))
            return entry.osClass;
    }
    return 0;
}

// Depends on its arguments and the constant tables alone, so it can be tested without a runtime.
// Vendor 0x8086 with device 0x2582 has classes (4, 30): the vendor-wide rule gives 0x80 and the
// two rules for class 30 give 0x1000040 and 0x4000000, together 0x50000C0. Tuning starts at (1, 1)
// and is replaced only if the device class has a row, so an unrecognised device keeps it.
DxCompat DxCompatDecide(uint32_t vendorId, uint32_t deviceId, uint64_t driverVersion,
                        uint32_t osClass) {
    const DxClasses classes = DxCompatClasses(vendorId, deviceId);
    DxCompat compat = {0, 1, 1};
    for (const DxRule& rule : s_dxRules) {
        if (DxCompatClassMatches(rule.vendorClass, classes.vendorClass) &&
            DxCompatClassMatches(rule.deviceClass, classes.deviceClass) &&
            DxCompatClassMatches(rule.osClass, osClass) && rule.minVersion <= driverVersion &&
            driverVersion < rule.maxVersion)
            compat.flags |= rule.flags;
    }
    for (const DxTuning& tuning : s_dxTunings) {
        if (tuning.deviceClass == classes.deviceClass) {
            compat.tuningA = tuning.values[0];
            compat.tuningB = tuning.values[1];
        }
    }
    return compat;
}

// The flags and tuning get their defaults first, so each early return below leaves them valid
// whatever the record held before. The identifier fields are not reset: on an early return they
// keep their old values.
void DxCompatFill(DxAdapter* adapter) {
    adapter->compatFlags = 0;
    adapter->tuningA = adapter->tuningB = 1;
    if (adapter->deviceType != D3DDEVTYPE_HAL)
        return;
    // Loads the runtime if that has not happened yet, without counting a user. The binding stores
    // its Direct3D object before it enumerates adapters, so a call made during enumeration gets
    // that object and does not start a second load.
    IDirect3D9* d3d = DxBindGetD3D();
    ASSERT(d3d);
    if (!d3d)
        return;
    // Starts zeroed so that vendor 0 and version 0 stand if the call fails without writing and
    // execution goes on; these match no vendor and give flags 0 and tuning (1, 1).
    D3DADAPTER_IDENTIFIER9 identifier = {};
    HRESULT result = d3d->GetAdapterIdentifier(adapter->ordinal, 0, &identifier);
    if (FAILED(result))
        DX_CHECK(result);
    adapter->driverVersionLow = identifier.DriverVersion.LowPart;
    // HighPart is signed, so it is converted to an unsigned value before it is used as the upper
    // half of the version.
    adapter->driverVersionHigh = uint32_t(identifier.DriverVersion.HighPart);
    adapter->deviceId = identifier.DeviceId;
    adapter->vendorId = identifier.VendorId;
    // Widening comes before the shift, since shifting a 32-bit value by 32 is undefined. The high
    // half holds a.b and the low half c.d, the same layout the rule bounds use.
    const uint64_t version = uint64_t(adapter->driverVersionHigh) << 32 | adapter->driverVersionLow;
    const DxCompat compat = DxCompatDecide(identifier.VendorId, identifier.DeviceId, version,
                                           DxCompatOsClass(DX_SYSTEM_VERSION_WORD));
    adapter->compatFlags = compat.flags;
    adapter->tuningA = compat.tuningA;
    adapter->tuningB = compat.tuningB;
}
