/*
 * Tests the cinema log and the cinema context with gtest. The log tests share a fixture that
 * redirects the user data folder and captures lines through a callback. The context tests work on
 * the single process-wide context, so each one that calls Init also calls Shutdown, and later
 * tests rely on finding it uninitialised. The angle tests need no Init at all.
 */
#include "Core/Platform/Common/Env.h"
#include "Engine/Cinema/CinContext.h"
#include "Engine/Cinema/CinCoreTestUtil.h"
#include "Engine/Cinema/CinLog.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinScreen.h"
#include "Engine/Cinema/CinSequence.h"
#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using namespace Cinema;

namespace {

constexpr float CIN_TEST_DEGREE = 3.1415927f / 180.0f;

// The callback is a plain function without a user pointer, so captured lines go to this shared
// list; the fixture empties it before and after each test.
std::vector<std::pair<int, std::u16string>> s_logLines;

int CinTestLogCallback(int kind, const char16_t* line) {
    // Copies the text, so the list does not depend on the log's buffer after the call.
    s_logLines.push_back({kind, line});
    return 0;
}

// A log of its own in a user data folder of the test's own; the level,
// callback and open state are put back at the end.
class CinLogTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.Valid());
        // The old folder is read before the redirect, since TearDown needs it to put the path
        // back.
        PlatformGetUserDataPath(ENV_MAX_PATH, m_savedFolder);
        ASSERT_TRUE(PlatformSetUserDataPath(std::filesystem::path(m_folder.Path("")).u16string().c_str()));
        s_logLines.clear();
        CinLogSetCallback(CinTestLogCallback);
    }
    void TearDown() override {
        // Closed first, while the test's folder is still the user data path. Tests that closed the
        // log themselves reach this as a second close.
        CinLogClose();
        CinLogSetCallback(nullptr);
        CinLogSetLevel(CIN_LOG_DEFAULT_LEVEL);
        PlatformSetUserDataPath(m_savedFolder);
        s_logLines.clear();
    }
    // Takes the file's bytes one by one as characters, which is enough for the plain English lines
    // searched for here.
    std::string FileText() const {
        const std::vector<uint8_t> bytes = TestReadFile(m_folder.Path("Cinema.log"));
        return std::string(bytes.begin(), bytes.end());
    }

    CTestFolder m_folder{"kx-cinema-log"};
    char16_t m_savedFolder[ENV_MAX_PATH] = {};
};

// Each row lists what must survive at that level. The unprefixed line of kind 7 passes at every
// level but 0, while the three named kinds drop out one at a time from level 2 on.
TEST_F(CinLogTest, LevelsFilterKindsAndPrefixTheirLines) {
    const struct {
        int level;
        std::vector<std::u16string> lines;
    } cases[] = {
        {0, {}},
        {1, {u"Info: i 1\n", u"Warning: w 2\n", u"Error: e 3\n", u"raw 4"}},
        {2, {u"Warning: w 2\n", u"Error: e 3\n", u"raw 4"}},
        {3, {u"Error: e 3\n", u"raw 4"}},
        {4, {u"raw 4"}},
    };
    // Opened before the loop because a closed log passes nothing on; the opening line itself is
    // wiped by the clear in each round.
    CinLogOpen(0);
    for (const auto& c : cases) {
        CinLogSetLevel(c.level);
        s_logLines.clear();
        CinLogPrint(CIN_LOG_INFO, u"i %d", 1);
        CinLogPrint(CIN_LOG_WARNING, u"w %d", 2);
        CinLogPrint(CIN_LOG_ERROR, u"e %d", 3);
        // Kind 7 is none of the named kinds, so the line arrives without a prefix and without an
        // added line break.
        CinLogPrint(7, u"raw %d", 4);
        std::vector<std::u16string> lines;
        for (const auto& line : s_logLines)
            lines.push_back(line.second);
        EXPECT_EQ(lines, c.lines) << "level " << c.level;
    }
}

TEST_F(CinLogTest, NothingIsLoggedWhileClosed) {
    // Level 1 lets errors through, so the missing line can only be due to the log being closed.
    CinLogSetLevel(1);
    CinLogPrint(CIN_LOG_ERROR, u"lost");
    EXPECT_TRUE(s_logLines.empty());
    CinLogOpen(0);
    ASSERT_EQ(s_logLines.size(), 1u);
    EXPECT_EQ(s_logLines[0].second, u"Info: Initializing cinema log.\n");
    CinLogClose();
    EXPECT_EQ(s_logLines.back().second, u"Info: Shutting down cinema log.\n");
    EXPECT_FALSE(CinLogIsOpen());
}

TEST_F(CinLogTest, TheFrameHeaderComesOnlyWithTheFileAndAfterAFrameThatLogged) {
    // Without the callback the lines are checked through the file alone.
    CinLogSetCallback(nullptr);
    CinLogSetLevel(1);
    CinLogOpen(CIN_LOG_FILE);
    CinLogFrame();  // the opening line was written: a header
    CinLogFrame();  // nothing since: none
    CinLogPrint(CIN_LOG_ERROR, u"broken");
    CinLogFrame();
    CinLogClose();
    const std::string text = FileText();
    EXPECT_NE(text.find("Info: Initializing cinema log.\nInfo: === CContext::Update() - Frame 1, Time = "),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Frame 2,"), std::string::npos) << text;
    // Frames are counted even when no header is written: the second call stays silent, yet the
    // third is numbered 3.
    EXPECT_NE(text.find("Error: broken\nInfo: === CContext::Update() - Frame 3, Time = "), std::string::npos) << text;
    EXPECT_NE(text.find("Shutting down cinema log."), std::string::npos);
}

TEST_F(CinLogTest, WithoutTheFileThereIsNoHeaderAndTheMemoryBufferEmptiesWhenFull) {
    CinLogSetLevel(1);
    const uint32_t before = CinLogMemoryChars();  // what an earlier memory log left
    CinLogOpen(CIN_LOG_MEMORY);
    const std::u16string opened = u"Info: Initializing cinema log.\n";
    // The character count includes a terminating zero: the opening line's 31 characters and the
    // zero make 32, hence the zero appended to the expected text.
    EXPECT_EQ(std::u16string(CinLogMemoryText() + before, CinLogMemoryChars() - before), opened + u'\0');
    const uint32_t frame = CinLogFrameCount();
    CinLogFrame();
    EXPECT_EQ(CinLogFrameCount(), frame + 1);
    // The opening line is the only one, so the frame call counted the frame without printing.
    EXPECT_EQ(s_logLines.size(), 1u);  // no header
    const std::u16string longText(1000, u'x');
    // Forty lines of a thousand characters each take the buffer past its limit. Printing alone
    // does not empty it; the next frame call does.
    for (int i = 0; i < 40; ++i)
        CinLogPrint(CIN_LOG_ERROR, u"%s", longText.c_str());
    ASSERT_GT(CinLogMemoryChars(), uint32_t(CIN_LOG_MEMORY_LIMIT));
    CinLogFrame();
    EXPECT_EQ(CinLogMemoryChars(), 0u);
}

TEST_F(CinLogTest, TheContextOpensTheLogSilentlyAndForwardsLevelAndCallback) {
    CContext* context = CinemaContextGet();
    // Level and callback go straight to the log, so they can be set before Init, and must be for
    // the opening line to be captured.
    context->SetLogLevel(1);
    context->SetLogCallback(CinTestLogCallback);
    context->Init();
    EXPECT_TRUE(CinLogIsOpen());
    ASSERT_FALSE(s_logLines.empty());
    EXPECT_EQ(s_logLines[0].second, u"Info: Initializing cinema log.\n");
    const uint32_t frame = CinLogFrameCount();
    context->Update(0.1f);  // an empty scene list still runs the frame hook
    EXPECT_EQ(CinLogFrameCount(), frame + 1);
    context->Shutdown();
    // Shutdown closes the log while the callback is still set, which is why the closing line can
    // be checked below.
    EXPECT_FALSE(CinLogIsOpen());
    EXPECT_EQ(s_logLines.back().second, u"Info: Shutting down cinema log.\n");
}

TEST(CinContext, BeforeInitNothingHappensAndTheCameraIsAbsent) {
    CContext* context = CinemaContextGet();
    ASSERT_FALSE(context->IsInitialized());
    // Remembered rather than taken as 0, because an earlier test may have left a time in the
    // shared context.
    const float elapsed = context->GetElapsed();
    context->Update(0.5f);
    context->Render(0);
    context->ApplyCamera(1.0f, 100.0f);
    context->DrawFraming(1.0f);
    EXPECT_FALSE(context->GetCameraFrame(nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(context->GetCameraPose(nullptr, nullptr, nullptr, nullptr, nullptr));
    // Null data is no problem here: the call returns before it looks at the bytes.
    EXPECT_EQ(context->CreateSceneFromData(nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(context->GetScreen(), nullptr);
    EXPECT_EQ(context->GetElapsed(), elapsed);  // the update did not run
    // Plain setters and getters work at any time.
    context->SetHostValue(77);
    EXPECT_EQ(context->GetHostValue(), 77u);
    context->SetLanguage(3);
    EXPECT_EQ(context->GetLanguage(), 3u);
    // Put back to its default, since the context and its language live on after this test.
    context->SetLanguage(0);
}

TEST(CinContext, TheOverrideCountsOnlyWithAScene) {
    CContext* context = CinemaContextGet();
    context->Init();
    // Set on the screen while the list is empty, so the first check shows that the flag alone is
    // not enough.
    context->GetScreen()->SetOverride(true);
    EXPECT_FALSE(context->IsScreenOverridden());
    const std::vector<uint8_t> bytes = CinTestSceneBytes({});
    IScene* scene = context->CreateSceneFromData(bytes.data(), uint32_t(bytes.size()), nullptr);
    EXPECT_TRUE(context->IsScreenOverridden());
    // Gives up the caller's reference only; the list's own keeps the scene until Shutdown.
    scene->Release();
    context->Shutdown();
    EXPECT_EQ(context->GetSceneCount(), 0u);
}

TEST(CinContext, ThePlayingScenesCameraAnswersTheCameraQueries) {
    // The clock is swapped before Init and restored after Shutdown, so the scenes run on the test
    // clock throughout.
    const FCinClock oldClock = CinSequenceSetClock(CinTestClock);
    CContext* context = CinemaContextGet();
    context->Init();
    CinTestScene desc;
    // One sequence with one camera that has only a height and a pitch track. The pitch key is in
    // degrees, and with no field of view track the default of 75 degrees must come back.
    desc.sequences = {{0x100, 5.0f, u"", 0,
                       {{0xA, CONTENT_CAMERA, 0, {},
                         {{TRACK_POSITION_Z, {{0.0f, -50.0f, 0.0f, 0.0f}}, {}, {}},
                          {TRACK_PITCH, {{0.0f, 10.0f, 0.0f, 0.0f}}, {}, {}}}}}}};
    const std::vector<uint8_t> bytes = CinTestSceneBytes(desc);
    // Created first, so it stands ahead of the playing scene in the list and the queries have to
    // pass over it.
    IScene* idle = context->CreateSceneFromData(bytes.data(), uint32_t(bytes.size()), nullptr);
    IScene* scene = context->CreateSceneFromData(bytes.data(), uint32_t(bytes.size()), nullptr);
    context->Update(0.1f);
    EXPECT_FALSE(context->GetCameraFrame(nullptr, nullptr, nullptr, nullptr));  // none plays yet
    scene->Play(0.0f);
    // Steps the scene once after Play, before its camera is read.
    context->Update(0.1f);
    Vec3 position{};
    float pitch = 0.0f, fov = 0.0f;
    ASSERT_TRUE(context->GetCameraPose(&position, nullptr, &pitch, nullptr, &fov));
    EXPECT_FLOAT_EQ(position.z, -50.0f);
    EXPECT_NEAR(pitch, 10.0f * CIN_TEST_DEGREE, 1e-6f);
    EXPECT_NEAR(fov, 75.0f * CIN_TEST_DEGREE, 1e-6f);  // the default field of view
    EXPECT_EQ(context->GetActiveScene(), static_cast<CScene*>(scene));
    EXPECT_FLOAT_EQ(context->GetElapsed(), 0.1f);
    idle->Release();
    scene->Release();
    context->Shutdown();
    CinSequenceSetClock(oldClock);
}

Vec3 CinTestForward(float yaw, float pitch) {
    Vec3 forward;
    CinemaContextGet()->AnglesToAxes(yaw, pitch, 0.0f, &forward, nullptr, nullptr);
    return forward;
}

TEST(CinContext, AnglesToAxesGivesAnOrthonormalFrameThatDirectionToAnglesReadsBack) {
    // Yaw, pitch and roll in degrees. The steepest pitch is 80, where the horizontal part is cos
    // 80, about 0.174, well above the 0.01 floor that would otherwise spoil the read-back.
    const struct {
        float yaw, pitch, roll;
    } cases[] = {{0, 0, 0}, {90, 0, 0}, {-135, 30, 0}, {45, -60, 20}, {170, 80, -90}};
    for (const auto& c : cases) {
        Vec3 forward, up, right;
        CinemaContextGet()->AnglesToAxes(c.yaw * CIN_TEST_DEGREE, c.pitch * CIN_TEST_DEGREE,
                                         c.roll * CIN_TEST_DEGREE, &forward, &up, &right);
        EXPECT_NEAR(MathLength(forward), 1.0f, 1e-5f);
        EXPECT_NEAR(MathDot(forward, up), 0.0f, 1e-5f);
        EXPECT_NEAR(MathDot(forward, right), 0.0f, 1e-5f);
        EXPECT_NEAR(MathDot(up, right), 0.0f, 1e-5f);
        float yaw = 0.0f, pitch = 0.0f;
        // Starts away from the origin and goes ten units along forward, so the angles must depend
        // on neither position nor distance. Roll is not compared, as a direction does not carry
        // it.
        CinemaContextGet()->DirectionToAngles({1, 2, 3}, Vec3{1, 2, 3} + forward * 10.0f, &yaw, &pitch);
        EXPECT_NEAR(yaw, c.yaw * CIN_TEST_DEGREE, 1e-4f) << c.yaw;
        EXPECT_NEAR(pitch, c.pitch * CIN_TEST_DEGREE, 1e-4f) << c.pitch;
    }
    // Yaw turns forward from +x toward +y; pitch lifts it toward -z (up).
    const Vec3 turned = CinTestForward(90.0f * CIN_TEST_DEGREE, 0.0f);
    EXPECT_NEAR(turned.y, 1.0f, 1e-6f);
    const Vec3 lifted = CinTestForward(0.0f, 30.0f * CIN_TEST_DEGREE);
    // The z part of forward is minus the sine of the pitch: 30 degrees gives -0.5.
    EXPECT_NEAR(lifted.z, -0.5f, 1e-6f);
    // Without roll up is the world's up tilted back; roll turns it about forward.
    Vec3 up, right;
    CinemaContextGet()->AnglesToAxes(0.0f, 0.0f, 0.0f, nullptr, &up, &right);
    // Compared exactly, since zero angles must leave the starting axes untouched.
    EXPECT_EQ(up, (Vec3{0.0f, 0.0f, -1.0f}));
    EXPECT_EQ(right, (Vec3{0.0f, 1.0f, 0.0f}));
    CinemaContextGet()->AnglesToAxes(0.0f, 0.0f, 90.0f * CIN_TEST_DEGREE, nullptr, &up, nullptr);
    // A quarter roll lays up along the y axis; the absolute value leaves open to which side.
    EXPECT_NEAR(std::fabs(up.y), 1.0f, 1e-6f);
}

// The direction becomes (0, 0, -1) with a horizontal length of 0, which is raised to 0.01, so
// pitch is the arctangent of 1 / 0.01, about 89.427 degrees and not 90.
TEST(CinContext, StraightUpTheClampedHorizontalGivesAbout89Point4Degrees) {
    // Yaw starts at 5 so that the 0 expected below proves it was written.
    float yaw = 5.0f, pitch = 0.0f;
    CinemaContextGet()->DirectionToAngles({0, 0, 0}, {0, 0, -5}, &yaw, &pitch);
    EXPECT_NEAR(pitch, std::atan2(1.0f, 0.01f), 1e-6f);
    EXPECT_NEAR(pitch / CIN_TEST_DEGREE, 89.427f, 1e-3f);
    EXPECT_FLOAT_EQ(yaw, 0.0f);
    // Only the requested outputs are written.
    float onlyYaw = 9.0f;
    // The unit direction is (0, -1, 0), which lies a quarter turn from +x on the negative side, so
    // yaw is -90 degrees.
    CinemaContextGet()->DirectionToAngles({0, 0, 0}, {0, -3, 0}, &onlyYaw, nullptr);
    EXPECT_NEAR(onlyYaw, -90.0f * CIN_TEST_DEGREE, 1e-6f);
}

}  // namespace
