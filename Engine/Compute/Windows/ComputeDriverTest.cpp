/*
 * Checks how the compute module loads the driver library: the code the loader answers, the line it
 * prints on the standard output and the error ComputeInit logs. The tests first arrange the fake
 * library, by dropping entry points or setting results in s_computeFake, then run the load and
 * compare the fake's counters. The table's cases go through ComputeInit, so they also show whether
 * a context was made. Two further tests call ComputeLoadDriver directly, and the last repeats
 * ComputeInit after a failure.
 */
#include "Engine/Compute/Windows/ComputeTestFake.h"

#include "Tests/LogCatcher.h"
#include "Tests/TestText.h"

namespace {

// Ends in a newline because the tests compare the whole captured output, so a second message would
// fail the comparison too.
std::string ComputeMissingEntryLine(const char* name) {
    return std::string("Failed to GetProcAddress on function \"") + name + "\" from nvcuda.dll\n";
}

// In the rows a driver's own code comes back unchanged (initResult 100 expects 100), while a
// missing library or entry point expects 999.
struct ComputeLoaderCase {
    const char* label;
    bool registered;                   // the fake stands in for the library
    std::vector<std::string> missing;  // entry points it lacks
    // The rows sit on the versions at which more entry points become required: 2029 needs neither
    // cuMemHostGetFlags nor cuGetExportTable, 2030 needs the first, 3000 needs both.
    int32_t version;
    ComputeResult initResult;
    ComputeResult versionResult;
    ComputeResult expected;  // what the loader answers
    std::string printed;     // on the standard output
    unsigned inits;          // cuInit calls
    unsigned versionCalls;   // cuDriverGetVersion calls
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the struct's namespace;
// without it a failing case would be shown as raw bytes.
void PrintTo(const ComputeLoaderCase& c, std::ostream* os) {
    *os << c.label;
}

class ComputeLoaderTest : public CComputeFakeTest,
                          public testing::WithParamInterface<ComputeLoaderCase> {};

TEST_P(ComputeLoaderTest, InitAnswersTheLoadersCodeAndLogsAFailure) {
    const ComputeLoaderCase& c = GetParam();
    // Drop also puts the fake library in place, which the retry test below relies on, so taking
    // the library away has to come after it.
    Drop(c.missing);
    if (!c.registered)
        D3dRegisterModule(nullptr, nullptr, 0);
    s_computeFake.version = c.version;
    s_computeFake.initResult = c.initResult;
    s_computeFake.versionResult = c.versionResult;
    CLogCatcher log;
    testing::internal::CaptureStdout();
    const bool initialised = ComputeInit(false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
    EXPECT_EQ(initialised, c.expected == 0);
    EXPECT_EQ(s_computeFake.inits, c.inits);
    EXPECT_EQ(s_computeFake.versionCalls, c.versionCalls);
    // The flags are recorded by cuInit, so the cases that stop before it have nothing to compare.
    if (c.inits) {
        EXPECT_EQ(s_computeFake.initFlags, 0u);
    }
    std::vector<std::u16string> errors;
    // A case that expects 0 leaves the list empty, and then a logged error of whatever text fails
    // the comparison.
    if (c.expected)
        errors.push_back(u"CUDA initialization failed with " + TestWiden(std::to_string(c.expected)));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), errors);
    EXPECT_EQ(s_computeFake.ctxCreates, c.expected == 0 ? 1u : 0u);
    ComputeShutdown();
}

// The two counters show the order of loading: lacking cuInit or cuDriverGetVersion gives 0 and 0,
// a failing cuInit 1 and 0, and the other entry points are looked up after both calls. So
// InitFailsBeforeAMissingEntry answers cuInit's 3 and prints nothing, though cuDeviceGet is
// lacking. FirstMissingIsReported lists cuModuleLoad first but expects cuDeviceGetName, because
// the loader's order decides, not the row's.
const ComputeLoaderCase kComputeLoaderCases[] = {
    {"NoLibrary", false, {}, 3000, 0, 0, 999, "LoadLibrary \"nvcuda.dll\" failed!\n", 0, 0},
    {"NoInit", true, {"cuInit"}, 3000, 0, 0, 999, ComputeMissingEntryLine("cuInit"), 0, 0},
    {"NoDriverGetVersion", true, {"cuDriverGetVersion"}, 3000, 0, 0, 999,
     ComputeMissingEntryLine("cuDriverGetVersion"), 0, 0},
    {"InitFails", true, {}, 3000, 100, 0, 100, "", 1, 0},
    {"InitFailsBeforeAMissingEntry", true, {"cuDeviceGet"}, 3000, 3, 0, 3, "", 1, 0},
    {"VersionFails", true, {}, 3000, 0, 4, 4, "", 1, 1},
    {"NoDeviceGet", true, {"cuDeviceGet"}, 3000, 0, 0, 999, ComputeMissingEntryLine("cuDeviceGet"),
     1, 1},
    {"FirstMissingIsReported", true, {"cuModuleLoad", "cuDeviceGetName"}, 3000, 0, 0, 999,
     ComputeMissingEntryLine("cuDeviceGetName"), 1, 1},
    {"NoLastEntry", true, {"cuD3D9ResourceGetSurfaceDimensions"}, 3000, 0, 0, 999,
     ComputeMissingEntryLine("cuD3D9ResourceGetSurfaceDimensions"), 1, 1},
    {"OldDriverNeedsNoLaterEntries", true, {"cuMemHostGetFlags", "cuMemcpyDtoDAsync",
     "cuGetExportTable"}, 2029, 0, 0, 0, "", 1, 1},
    {"OldDriverStillNeedsTheGraphicsEntries", true, {"cuD3D9CtxCreate"}, 2029, 0, 0, 999,
     ComputeMissingEntryLine("cuD3D9CtxCreate"), 1, 1},
    {"Driver2030NeedsHostFlags", true, {"cuMemHostGetFlags"}, 2030, 0, 0, 999,
     ComputeMissingEntryLine("cuMemHostGetFlags"), 1, 1},
    {"Driver2030NeedsNo3000Entries", true, {"cuFuncSetCacheConfig", "cuGetExportTable"}, 2030, 0,
     0, 0, "", 1, 1},
    {"Driver3000NeedsItsEntries", true, {"cuGetExportTable"}, 3000, 0, 0, 999,
     ComputeMissingEntryLine("cuGetExportTable"), 1, 1},
    {"Driver3000NeedsAllOfThem", true, {"cuMemcpyDtoDAsync"}, 3000, 0, 0, 999,
     ComputeMissingEntryLine("cuMemcpyDtoDAsync"), 1, 1},
    {"NegativeVersionNeedsTheRequiredEntries", true, {"cuStreamDestroy"}, -1, 0, 0, 999,
     ComputeMissingEntryLine("cuStreamDestroy"), 1, 1},
    {"Complete", true, {}, 3000, 0, 0, 0, "", 1, 1},
};

INSTANTIATE_TEST_SUITE_P(, ComputeLoaderTest, testing::ValuesIn(kComputeLoaderCases),
                         ComputeTestLabel<ComputeLoaderCase>);

class ComputeDriverTest : public CComputeFakeTest {};

// Each entry point of the list is required on a driver of version 3000,
// and the loader names the one it misses.
TEST_F(ComputeDriverTest, EveryEntryPointIsRequired) {
    const std::vector<const char*> names = ComputeFakeEntryNames();
    // Guards the loop below: with a shorter list fewer entry points would be tried and nothing
    // would fail.
    ASSERT_EQ(names.size(), 119u);
    for (const char* name : names) {
        // Replaces the previous list, so just this name is lacking in each pass.
        Drop({name});
        testing::internal::CaptureStdout();
        EXPECT_EQ(ComputeLoadDriver(), COMPUTE_RESULT_NO_DRIVER) << name;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), ComputeMissingEntryLine(name));
    }
}

// The entry points the program calls are those of the library, by name.
TEST_F(ComputeDriverTest, ALoadFillsTheEntryPointsByName) {
    ASSERT_EQ(ComputeLoadDriver(), COMPUTE_RESULT_OK);
    const ComputeDriverProcs& driver = ComputeDriver();
    // The fields are function pointers of different types; as void* each can be compared with the
    // address the fake gives for that name, so two swapped fields would show.
    EXPECT_EQ(reinterpret_cast<void*>(driver.cuInit), ComputeFakeProc("cuInit"));
    EXPECT_EQ(reinterpret_cast<void*>(driver.cuD3D9CtxCreate), ComputeFakeProc("cuD3D9CtxCreate"));
    EXPECT_EQ(reinterpret_cast<void*>(driver.cuStreamDestroy), ComputeFakeProc("cuStreamDestroy"));
    EXPECT_EQ(reinterpret_cast<void*>(driver.cuGetExportTable),
              reinterpret_cast<void*>(&ComputeFakeUnused));
}

TEST_F(ComputeDriverTest, AFailedLoadIsTriedAgainByTheNextInit) {
    D3dRegisterModule(nullptr, nullptr, 0);
    CLogCatcher log;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ComputeInit(true));
    EXPECT_FALSE(ComputeInit(true));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "LoadLibrary \"nvcuda.dll\" failed!\nLoadLibrary \"nvcuda.dll\" failed!\n");
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{u"CUDA initialization failed with 999",
                                           u"CUDA initialization failed with 999"}));
    ComputeShutdown();  // no user: nothing to do
    Drop({});
    EXPECT_TRUE(ComputeInit(false));
    // Just 1, because the two failed loads never got as far as cuInit.
    EXPECT_EQ(s_computeFake.inits, 1u);
    ComputeShutdown();
    EXPECT_EQ(s_computeFake.ctxDestroys, 1u);
}

}  // namespace
