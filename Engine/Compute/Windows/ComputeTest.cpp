/*
 * Runs the compute module's calls against the fake driver: counting the users of one context,
 * choosing a device, binding to the Direct3D 9 device, and making modules, kernels and streams by
 * handle. The tests set results in s_computeFake, call the module and then read back the counters
 * and pointers the fake recorded. Modules and streams need a context, so their tests start with
 * ComputeInit and give the user back with ComputeShutdown. The failure tables make a call fail and
 * then repeat it without the fault, which shows what the failure left behind.
 */
#include "Engine/Compute/Windows/ComputeTestFake.h"

#include "Engine/Compute/Windows/ComputeHandle.h"
#include "Engine/Compute/Windows/ComputeMlaaModule.h"
#include "Engine/Gr/Dx9/DxContext.h"
#include "Kits/D3d9/D3d9RecordTestUtil.h"
#include "Services/Compress/CmpApi.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <functional>

namespace {

// Builds the expected handle apart from the table's own code, so a change of the layout there
// shows up here: module 1 is 0x30001.
constexpr uint32_t ComputeTestHandle(EComputeHandleType type, uint32_t index) {
    return (uint32_t(type) << 16) | index;
}

class ComputeUsersTest : public CComputeFakeTest {};

TEST_F(ComputeUsersTest, TheLastShutdownDestroysTheContext) {
    ASSERT_TRUE(ComputeInit(false));
    EXPECT_TRUE(ComputeInit(false));  // another user of the same context
    // The second init only added a user; cuInit and the creation of the context ran once for both.
    EXPECT_EQ(s_computeFake.inits, 1u);
    EXPECT_EQ(s_computeFake.ctxCreates, 1u);
    ComputeShutdown();
    EXPECT_EQ(s_computeFake.ctxDestroys, 0u);  // a user is left
    ComputeShutdown();
    EXPECT_EQ(s_computeFake.ctxDestroys, 1u);
    EXPECT_EQ(s_computeFake.destroyedContext, ComputeFakeObject(COMPUTE_FAKE_CONTEXT, 1));
    ComputeShutdown();  // no user left: nothing happens
    EXPECT_EQ(s_computeFake.ctxDestroys, 1u);
    ASSERT_TRUE(ComputeInit(false));  // a new context, the driver loaded again
    EXPECT_EQ(s_computeFake.inits, 2u);
    EXPECT_EQ(s_computeFake.ctxCreates, 2u);
}

struct ComputeUsersCase {
    unsigned inits;
    unsigned shutdowns;
    unsigned destroys;  // contexts destroyed afterwards
};

TEST_F(ComputeUsersTest, AShutdownWithUsersLeftKeepsTheContext) {
    const ComputeUsersCase cases[] = {
        {0, 1, 0}, {1, 1, 1}, {2, 1, 0}, {2, 2, 1}, {2, 3, 1}, {3, 2, 0}, {3, 3, 1},
    };
    // The shutdown that takes the last user destroys the context, and further ones change nothing.
    // For {2, 3, 1} that is the second shutdown, while the third finds no user.
    for (const ComputeUsersCase& c : cases) {
        // The fake's counters run on from case to case, so each case starts them at 0.
        s_computeFake.ctxCreates = s_computeFake.ctxDestroys = 0;
        for (unsigned i = 0; i < c.inits; ++i)
            ASSERT_TRUE(ComputeInit(false));
        for (unsigned i = 0; i < c.shutdowns; ++i)
            ComputeShutdown();
        EXPECT_EQ(s_computeFake.ctxCreates, c.inits ? 1u : 0u) << c.inits << " " << c.shutdowns;
        EXPECT_EQ(s_computeFake.ctxDestroys, c.destroys) << c.inits << " " << c.shutdowns;
        // Gives back the users the case left over, one for {3, 2, 0}. Otherwise the next case
        // would start with a live context and its first init would create none.
        for (unsigned i = c.shutdowns; i < c.inits; ++i)
            ComputeShutdown();
    }
}

// One set of devices the fake reports; the position in processors is the device's ordinal.
struct ComputeDeviceCase {
    const char* label;
    std::vector<int32_t> processors;  // a negative count fails that device's query
    ComputeResult countResult;
    int32_t chosen;  // the ordinal, -1 for none
};

void PrintTo(const ComputeDeviceCase& c, std::ostream* os) {
    *os << c.label;
}

class ComputeDeviceTest : public CComputeFakeTest,
                          public testing::WithParamInterface<ComputeDeviceCase> {};

TEST_P(ComputeDeviceTest, TheDeviceWithTheMostMultiprocessorsIsChosen) {
    const ComputeDeviceCase& c = GetParam();
    s_computeFake.processors = c.processors;
    s_computeFake.countResult = c.countResult;
    CLogCatcher log;
    EXPECT_EQ(ComputeInit(false), c.chosen >= 0);
    EXPECT_EQ(log.Count(), 0u);  // neither a choice nor the lack of one is logged
    if (c.chosen < 0) {
        EXPECT_EQ(s_computeFake.ctxCreates, 0u);
        return;
    }
    EXPECT_EQ(s_computeFake.ctxCreates, 1u);
    // The fake's device handle is a base plus the ordinal, so code that passed the bare ordinal to
    // the driver would be noticed.
    EXPECT_EQ(s_computeFake.ctxDevice, COMPUTE_FAKE_DEVICE_BASE + c.chosen);
    EXPECT_EQ(s_computeFake.ctxFlags, 0u);
    ComputeShutdown();
}

// A later device wins only with more multiprocessors than the best so far, starting from 0: {2, 8,
// 8} chooses ordinal 1, and {0, 0} chooses none. In {-1, 4} the failed query does not end the
// search, so ordinal 1 is still found.
const ComputeDeviceCase kComputeDeviceCases[] = {
    {"FirstOfTheMostOnTies", {2, 8, 8}, 0, 1},
    {"One", {5}, 0, 0},
    {"MostIsFirst", {8, 2}, 0, 0},
    {"MostIsLast", {3, 0, 7}, 0, 2},
    {"AFailedQueryCountsAsNone", {-1, 4}, 0, 1},
    {"NoneHasAny", {0, 0}, 0, -1},
    {"NoDevice", {}, 0, -1},
    {"TheCountFails", {4}, 2, -1},
};

INSTANTIATE_TEST_SUITE_P(, ComputeDeviceTest, testing::ValuesIn(kComputeDeviceCases),
                         ComputeTestLabel<ComputeDeviceCase>);

// The graphics layer's device on the recording backend, for the binding.
class ComputeGraphicsTest : public CComputeFakeTest {
protected:
    void SetUp() override {
        CComputeFakeTest::SetUp();
        m_session.Begin();
        m_session.CreateDevice(D3dRecordTestParameters(), &m_device);
        // The global is pointed at the fixture's own context, so the old pointer has to be kept
        // for TearDown.
        m_saved = s_dxContext;
        m_context.device = m_device;
        s_dxContext = &m_context;
    }
    void TearDown() override {
        CComputeFakeTest::TearDown();
        // Put back before the session ends the device; left alone, the global would outlive both
        // the device and m_context, which is a member of this fixture.
        s_dxContext = m_saved;
        m_session.End(m_device);
    }

    CD3dRecordTestSession m_session;
    IDirect3DDevice9* m_device = nullptr;
    DxContext m_context;
    DxContext* m_saved = nullptr;
};

TEST_F(ComputeGraphicsTest, TheContextIsMadeOnTheGraphicsDevice) {
    ASSERT_NE(m_device, nullptr);
    CLogCatcher log;
    ASSERT_TRUE(ComputeInit(true));
    // The driver was handed the very device that s_dxContext holds.
    EXPECT_EQ(s_computeFake.d3dDevice, m_device);
    EXPECT_EQ(s_computeFake.ctxFlags, 0u);
    EXPECT_EQ(s_computeFake.ctxCreates, 1u);
    EXPECT_EQ(log.Count(), 0u);
    ComputeShutdown();
    EXPECT_EQ(s_computeFake.destroyedContext, ComputeFakeObject(COMPUTE_FAKE_CONTEXT, 1));
}

// One way for the context to fail after the driver has loaded.
struct ComputeContextFailure {
    const char* label;
    bool graphicsBind;
    bool withDevice;  // the graphics layer has its device
    // Answered by the plain context creation, while d3dCtxResult is answered by the one on the
    // graphics device. A row sets the result that belongs to its graphicsBind.
    ComputeResult ctxResult;
    ComputeResult d3dCtxResult;
    const char16_t* logged;
};

void PrintTo(const ComputeContextFailure& c, std::ostream* os) {
    *os << c.label;
}

class ComputeContextFailureTest : public ComputeGraphicsTest,
                                  public testing::WithParamInterface<ComputeContextFailure> {};

TEST_P(ComputeContextFailureTest, AFailedContextIsLoggedAndCountsNoUser) {
    const ComputeContextFailure& c = GetParam();
    s_computeFake.ctxResult = c.ctxResult;
    s_computeFake.d3dCtxResult = c.d3dCtxResult;
    if (!c.withDevice)
        m_context.device = nullptr;
    CLogCatcher log;
    EXPECT_FALSE(ComputeInit(c.graphicsBind));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{c.logged});
    // The fake counts contexts actually made, so a refused creation leaves this at 0.
    EXPECT_EQ(s_computeFake.ctxCreates, 0u);
    ComputeShutdown();  // no user
    EXPECT_EQ(s_computeFake.ctxDestroys, 0u);
    // Lifts every fault a row can set, the missing device included, so that the second init
    // differs from the first in nothing else.
    s_computeFake.ctxResult = s_computeFake.d3dCtxResult = 0;
    m_context.device = m_device;
    EXPECT_TRUE(ComputeInit(c.graphicsBind));  // tried from the start again
    // The failed attempt had already run cuInit, in the row without a device too: the device is
    // looked for only after the driver has loaded.
    EXPECT_EQ(s_computeFake.inits, 2u);
    ComputeShutdown();
}

const ComputeContextFailure kComputeContextFailures[] = {
    {"DeviceContext", false, true, 2, 0, u"CUDA context creation failed with error: 2"},
    {"GraphicsContext", true, true, 0, 3, u"CUDA context creation failed with error: 3"},
    {"GraphicsBeforeTheDevice", true, false, 0, 0,
     u"DirectX 9 device must be created before Compute for graphics bind."},
};

INSTANTIATE_TEST_SUITE_P(, ComputeContextFailureTest, testing::ValuesIn(kComputeContextFailures),
                         ComputeTestLabel<ComputeContextFailure>);

// What the anti-aliasing pass does with the module, from start-up to shutdown.
class ComputeModuleTest : public ComputeGraphicsTest {};

TEST_F(ComputeModuleTest, TheAntiAliasingModuleLoadsWithItsThreeKernels) {
    ASSERT_TRUE(ComputeInit(true));
    const uint32_t module = ComputeLoadModule(kComputeMlaaModuleText);
    EXPECT_EQ(module, ComputeTestHandle(COMPUTE_HANDLE_MODULE, 1));
    ASSERT_EQ(s_computeFake.modules.size(), 1u);
    EXPECT_EQ(s_computeFake.modules[0].image, kComputeMlaaModuleText);
    // Kernel handles follow the order of the requests, not of the text: MLAA is declared last in
    // the module but asked for first, so it gets index 1.
    EXPECT_EQ(ComputeGetFunction(module, "MLAA"), ComputeTestHandle(COMPUTE_HANDLE_KERNEL, 1));
    EXPECT_EQ(ComputeGetFunction(module, "ComputeColorDifferences"),
              ComputeTestHandle(COMPUTE_HANDLE_KERNEL, 2));
    EXPECT_EQ(ComputeGetFunction(module, "VisualizeColorDifferences"),
              ComputeTestHandle(COMPUTE_HANDLE_KERNEL, 3));
    // Streams have a table of their own, so the index starts at 1 although a module and three
    // kernels are live.
    const uint32_t stream = ComputeCreateStream();
    EXPECT_EQ(stream, ComputeTestHandle(COMPUTE_HANDLE_STREAM, 1));
    ComputeDestroyStream(stream);
    // The driver's own pointer, all 64 bits of it, came back.
    EXPECT_EQ(s_computeFake.destroyedStreams,
              std::vector<void*>{ComputeFakeObject(COMPUTE_FAKE_STREAM, 1)});
    ComputeShutdown();
    EXPECT_EQ(s_computeFake.ctxDestroys, 1u);
}

TEST_F(ComputeModuleTest, TheModuleTextDeclaresTheKernelsAndTheirParameters) {
    // The kernels come back in the order of the text, which the indices below depend on.
    const std::vector<ComputeFakeKernel> kernels = ComputeFakeParseEntries(kComputeMlaaModuleText);
    ASSERT_EQ(kernels.size(), 3u);
    EXPECT_EQ(kernels[0].name, "ComputeColorDifferences");
    EXPECT_EQ(kernels[0].params, 5u);
    EXPECT_EQ(kernels[1].name, "VisualizeColorDifferences");
    EXPECT_EQ(kernels[1].params, 5u);
    EXPECT_EQ(kernels[2].name, "MLAA");
    EXPECT_EQ(kernels[2].params, 10u);
    const std::string text = kComputeMlaaModuleText;
    EXPECT_EQ(text.find("\t.version 1.4\n"), 0u);
    EXPECT_NE(text.find("\t.target sm_11"), std::string::npos);
    EXPECT_EQ(text.find(".u64"), std::string::npos);  // 32-bit parameters only
    // One more than the string's length, for the terminating zero.
    EXPECT_EQ(kComputeMlaaModuleBytes, text.size() + 1);
    // Stored as it stands: the decompressor passes it through.
    std::vector<char> copy(kComputeMlaaModuleBytes);
    ASSERT_TRUE(CmpDecompress(copy.data(), kComputeMlaaModuleBytes, kComputeMlaaModuleText,
                              kComputeMlaaModuleBytes, nullptr, 0));
    // Reading the copy as a C string works because the size passed above includes the terminating
    // zero.
    EXPECT_EQ(std::string(copy.data()), text);
}

// A driver call that fails, and the same call once the driver succeeds.
struct ComputeCallFailure {
    const char* label;
    // Run twice by the test, first with fail set and then without. A row that sets a result in
    // s_computeFake therefore has to reset it when fail is false.
    std::function<uint32_t(uint32_t module, bool fail)> call;
    uint32_t failed;         // what the failing call answers
    const char16_t* logged;  // the start of its one error line, or null
    uint32_t retried;        // what the call answers next
};

void PrintTo(const ComputeCallFailure& c, std::ostream* os) {
    *os << c.label;
}

class ComputeCallFailureTest : public ComputeGraphicsTest,
                               public testing::WithParamInterface<ComputeCallFailure> {};

TEST_P(ComputeCallFailureTest, AFailedCallAnswersItsPlaceholder) {
    const ComputeCallFailure& c = GetParam();
    ASSERT_TRUE(ComputeInit(true));
    const uint32_t module = ComputeLoadModule(kComputeMlaaModuleText);
    ASSERT_EQ(module, ComputeTestHandle(COMPUTE_HANDLE_MODULE, 1));
    // Made after the module has loaded, so that only the call under test can add lines.
    CLogCatcher log;
    EXPECT_EQ(c.call(module, true), c.failed);
    const std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
    if (!c.logged) {
        // Counts lines of every severity, so a warning would fail here as well; the other branch
        // looks at errors alone.
        EXPECT_EQ(log.Count(), 0u);
    } else {
        const std::u16string prefix = c.logged;
        ASSERT_EQ(errors.size(), 1u);
        // The number after the prefix is a line of Compute.cpp and moves with each edit there, so
        // only the start and the closing characters are compared.
        EXPECT_EQ(errors[0].compare(0, prefix.size(), prefix), 0);
        EXPECT_EQ(errors[0].substr(errors[0].size() - 2), u".\n");
    }
    EXPECT_EQ(c.call(module, false), c.retried);
    ComputeShutdown();
}

// The retried handles show whether the failure kept its index. The test's own module holds index
// 1, so the rejected one had 2 and the retry gets 2 again. No kernel was made before, so the retry
// of the missing one gets 1. The failed stream keeps 1, so the next stream gets 2.
const ComputeCallFailure kComputeCallFailures[] = {
    // The rejected module's handle is free again.
    {"ModuleRejected",
     [](uint32_t, bool fail) {
         s_computeFake.moduleResult = fail ? 218 : 0;
         return ComputeLoadModule(fail ? "not a module" : kComputeMlaaModuleText);
     },
     0, nullptr, ComputeTestHandle(COMPUTE_HANDLE_MODULE, 2)},
    // So is the missing kernel's.
    {"KernelMissing",
     [](uint32_t module, bool fail) { return ComputeGetFunction(module, fail ? "FXAA" : "MLAA"); },
     0, nullptr, ComputeTestHandle(COMPUTE_HANDLE_KERNEL, 1)},
    // The failed stream keeps its handle, on the default stream.
    {"StreamFails",
     [](uint32_t, bool fail) {
         s_computeFake.streamResult = fail ? 2 : 0;
         return ComputeCreateStream();
     },
     ComputeTestHandle(COMPUTE_HANDLE_STREAM, 1),
     u"Cuda driver error 2 in file 'Engine/Compute/Windows/Compute.cpp' at line ",
     ComputeTestHandle(COMPUTE_HANDLE_STREAM, 2)},
};

INSTANTIATE_TEST_SUITE_P(, ComputeCallFailureTest, testing::ValuesIn(kComputeCallFailures),
                         ComputeTestLabel<ComputeCallFailure>);

TEST_F(ComputeModuleTest, AFailedStreamDestroysNothingOfTheDrivers) {
    ASSERT_TRUE(ComputeInit(true));
    s_computeFake.streamResult = 2;
    // Still a handle that can be passed on and destroyed, but no stream of the driver stands
    // behind it.
    const uint32_t failed = ComputeCreateStream();
    s_computeFake.streamResult = 0;
    const uint32_t made = ComputeCreateStream();
    ComputeDestroyStream(failed);
    EXPECT_TRUE(s_computeFake.destroyedStreams.empty());
    ComputeDestroyStream(made);
    // The index still lies within the table, so Lookup finds the zeroed entry and there is no
    // pointer left to give to the driver.
    ComputeDestroyStream(made);  // freed: the driver's stream is destroyed once
    // Number 1 although it was the second call: the fake numbers the streams it made, and the
    // failed one took no number.
    EXPECT_EQ(s_computeFake.destroyedStreams,
              std::vector<void*>{ComputeFakeObject(COMPUTE_FAKE_STREAM, 1)});
    ComputeShutdown();
}

TEST_F(ComputeModuleTest, HandlesEndWithTheContext) {
    ASSERT_TRUE(ComputeInit(true));
    const uint32_t module = ComputeLoadModule(kComputeMlaaModuleText);
    const uint32_t stream = ComputeCreateStream();
    ComputeShutdown();
    ASSERT_TRUE(ComputeInit(true));
    {
        // Both old handles have the right type, but the tables were emptied with the context, so
        // index 1 is past their end and only the index is asserted, once for each call.
        CAssertCatcher asserts;
        EXPECT_EQ(ComputeGetFunction(module, "MLAA"), 0u);
        ComputeDestroyStream(stream);
        EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"index > 0 && index < m_data.Count()",
                                                             "index > 0 && index < m_data.Count()"}));
    }
    // Neither stale handle got as far as the driver.
    EXPECT_TRUE(s_computeFake.functionNames.empty());
    EXPECT_TRUE(s_computeFake.destroyedStreams.empty());
    // The new context numbers its objects from 1 again.
    EXPECT_EQ(ComputeLoadModule(kComputeMlaaModuleText), module);
    ComputeShutdown();
}

// A call with a bad handle and the assertion texts it must raise, in order: the type is checked
// before the index.
struct ComputeMisuseCase {
    const char* label;
    std::function<void(uint32_t module, uint32_t stream)> call;
    std::vector<std::string> asserted;
};

void PrintTo(const ComputeMisuseCase& c, std::ostream* os) {
    *os << c.label;
}

class ComputeMisuseTest : public ComputeGraphicsTest,
                          public testing::WithParamInterface<ComputeMisuseCase> {};

// A bad handle is asserted, then nothing of the driver's is touched.
TEST_P(ComputeMisuseTest, ABadHandleIsAssertedAndTouchesNothing) {
    const ComputeMisuseCase& c = GetParam();
    ASSERT_TRUE(ComputeInit(true));
    const uint32_t module = ComputeLoadModule(kComputeMlaaModuleText);
    // With one module and one stream alive, index 1 is in range in both tables and index 2 is the
    // first past the end.
    const uint32_t stream = ComputeCreateStream();
    {
        CAssertCatcher asserts;
        c.call(module, stream);
        EXPECT_EQ(asserts.Texts(), c.asserted);
    }
    // Has to come before the good calls below, which add to both lists.
    EXPECT_TRUE(s_computeFake.functionNames.empty());
    EXPECT_TRUE(s_computeFake.destroyedStreams.empty());
    // The good handles still work.
    EXPECT_NE(ComputeGetFunction(module, "MLAA"), 0u);
    ComputeDestroyStream(stream);
    EXPECT_EQ(s_computeFake.destroyedStreams.size(), 1u);
    ComputeShutdown();
}

const std::string kComputeTypeText = "(rawIndex >> TYPE_SHIFT) == m_type";
const std::string kComputeIndexText = "index > 0 && index < m_data.Count()";

// A handle of the wrong type raises the type text alone if its index is in range, as the module
// 0x30001 does in the stream table. Handle 0 fails both checks, having type 0 and index 0.
const ComputeMisuseCase kComputeMisuseCases[] = {
    {"KernelOfHandleZero",
     [](uint32_t, uint32_t) { EXPECT_EQ(ComputeGetFunction(0, "MLAA"), 0u); },
     {kComputeTypeText, kComputeIndexText}},
    {"KernelOfAStream",
     [](uint32_t, uint32_t stream) { EXPECT_EQ(ComputeGetFunction(stream, "MLAA"), 0u); },
     {kComputeTypeText}},
    {"KernelOfModuleIndexZero",
     [](uint32_t, uint32_t) {
         EXPECT_EQ(ComputeGetFunction(ComputeTestHandle(COMPUTE_HANDLE_MODULE, 0), "MLAA"), 0u);
     },
     {kComputeIndexText}},
    {"KernelOfAModulePastTheTable",
     [](uint32_t, uint32_t) {
         EXPECT_EQ(ComputeGetFunction(ComputeTestHandle(COMPUTE_HANDLE_MODULE, 2), "MLAA"), 0u);
     },
     {kComputeIndexText}},
    {"DestroyAModule", [](uint32_t module, uint32_t) { ComputeDestroyStream(module); },
     {kComputeTypeText}},
    {"DestroyHandleZero", [](uint32_t, uint32_t) { ComputeDestroyStream(0); },
     {kComputeTypeText, kComputeIndexText}},
    {"DestroyAStreamPastTheTable",
     [](uint32_t, uint32_t) { ComputeDestroyStream(ComputeTestHandle(COMPUTE_HANDLE_STREAM, 0xFFFF)); },
     {kComputeIndexText}},
};

INSTANTIATE_TEST_SUITE_P(, ComputeMisuseTest, testing::ValuesIn(kComputeMisuseCases),
                         ComputeTestLabel<ComputeMisuseCase>);

// No ComputeInit comes first, so the count of users is 0. Each of the two calls asserts that count
// and answers 0 before it reaches the driver.
TEST_F(ComputeUsersTest, WithoutAContextNothingIsAskedOfTheDriver) {
    CAssertCatcher asserts;
    EXPECT_EQ(ComputeLoadModule(kComputeMlaaModuleText), 0u);
    EXPECT_EQ(ComputeCreateStream(), 0u);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"s_computeUsers", "s_computeUsers"}));
    EXPECT_TRUE(s_computeFake.modules.empty());
    EXPECT_EQ(s_computeFake.streamCreates, 0u);
}

}  // namespace
