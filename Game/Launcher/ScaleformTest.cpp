/*
 * Runs the movie player against a fake movie kit and a recording Direct 3D backend, then checks
 * what each of them noted. The fixture brings up a hidden device, and StartMovie starts the player
 * context and makes a movie from bytes in memory. Tests then call the movie's interface and read
 * the events, calls and values that arrived in the fake, or the device calls in the log. Kit and
 * device are set up anew for each test, while the texts heard by the callbacks sit in a file-level
 * list that its test clears first. Tests that make a movie release it before TearDown shuts the
 * context down.
 */
#include "Game/Launcher/ScaleformInt.h"

// GoogleTest (through the display helper) before Xlib.
#include "Kits/Win32/Win32TestDisplay.h"

#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dx9/DxWindowTestUtil.h"
#include "Game/Launcher/LauncherTestMovieKit.h"
#include "Kits/D3d9/D3d9RecordTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The space after \x0a matters: a hex escape takes in every hex digit that follows, so a 'c'
// placed right behind it would become part of the number.
constexpr char kScaleformTestBytes[] = "CWS\x0a compressed movie bytes";

// The movie player on the graphics device as the launcher makes it: on the
// recording backend, its game window hidden.
class ScaleformTest : public ::testing::Test {
protected:
    // The order counts: the display must be there before a window can be made, and the window
    // session before the device.
    void SetUp() override {
        TEST_REQUIRE(CWin32TestDisplay::Start(), "Xvfb is not installed");
        CDxWindowTestSession::Begin();
        m_device = GrDevCreate(1, 0);
        ASSERT_NE(m_device, nullptr);
        GrDevSetMode(GR_MODE_HIDDEN);
        GrDevFlush();
        // Cleared last, so that the log starts with the test's own calls and not with those of
        // making the device.
        D3dRecordClearLog();
    }
    // The context goes first because its state block lives on the device released next. Tests that
    // shut down themselves, or never started, come through here too, so ScaleformShutdown also
    // runs without a context.
    void TearDown() override {
        ScaleformShutdown();
        GrDevRelease(m_device);
        CDxWindowTestSession::End();
    }

    // Starts the context and makes a movie of the test bytes.
    IScaleformMovie* StartMovie(bool noSound = true) {
        // An ASSERT macro returns without a value and so cannot be used in a function that returns
        // one. If the start fails, the movie comes back null and the caller's ASSERT_NE ends the
        // test.
        EXPECT_TRUE(ScaleformInit(noSound));
        // The - 1 leaves out the literal's closing zero, which is not part of the movie.
        return ScaleformCreateMovie(kScaleformTestBytes, sizeof(kScaleformTestBytes) - 1);
    }

    // The state blocks' calls and the renderer's marks, in order.
    static std::vector<std::string> StateCalls() {
        // rfind with position 0 can match only at the start of the line, so the last test is a
        // check for the prefix "sb".
        return D3dRecordTestCallsIf([](const std::string& line) {
            return line.find("StateBlock(") != std::string::npos || line.find("TEXTUREFACTOR") != std::string::npos ||
                   line.rfind("sb", 0) == 0;
        });
    }

    // A member rather than a local of the tests, so it is still there when TearDown shuts down the
    // context that uses it.
    CFakeMovieKit m_kit;
    CIGrDevice* m_device = nullptr;
};

TEST_F(ScaleformTest, WithoutPlayerNothingStarts) {
    MovieKitInstall(nullptr);
    EXPECT_FALSE(ScaleformInit(true));
    // With the fake back in place, the null movie below can only come from the missing context,
    // not from a missing kit.
    MovieKitInstall(&m_kit);
    EXPECT_FALSE(m_kit.memoryUp);
    EXPECT_EQ(ScaleformCreateMovie(kScaleformTestBytes, 4), nullptr);
}

TEST_F(ScaleformTest, ContextSetsUpTheKitInOrderAndTearsItDown) {
    ASSERT_TRUE(ScaleformInit(true));
    EXPECT_TRUE(m_kit.memoryUp);
    // The sizes are in bytes: granularity and reserve are 16 KiB each, and the limit of 256 KiB is
    // 16 times that.
    EXPECT_EQ(m_kit.memory.minAlign, 16u);
    EXPECT_EQ(m_kit.memory.granularity, 0x4000u);
    EXPECT_EQ(m_kit.memory.reserve, 0x4000u);
    EXPECT_EQ(m_kit.memory.limit, 0x40000u);
    EXPECT_EQ(m_kit.memory.threadSafe, 1u);
    EXPECT_TRUE(m_kit.loaderZlib);
    EXPECT_TRUE(m_kit.loader.scripts);
    EXPECT_EQ(m_kit.loader.imageReaders,
              (std::vector<EMovieImageKind>{MOVIE_IMAGE_JPEG, MOVIE_IMAGE_PNG, MOVIE_IMAGE_TGA, MOVIE_IMAGE_DDS}));
    EXPECT_EQ(m_kit.loader.renderer, &m_kit.renderer);
    ASSERT_NE(GrDx9GetDevice(), nullptr);
    // The kit must draw on the engine's own device; a second device could not share its state or
    // its frame.
    EXPECT_EQ(m_kit.renderer.nativeDevice, GrDx9GetDevice());
    // Objects 3 to 5 are the driver layer's placeholder textures.
    EXPECT_EQ(StateCalls(), std::vector<std::string>{"CreateStateBlock(D3DSBT_ALL) -> D3D_OK sb18"});
    // Counted after the start, so the difference further down shows just what the shutdown
    // releases.
    const uint32_t live = D3dRecordLiveObjects();

    ScaleformShutdown();
    EXPECT_FALSE(m_kit.memoryUp);
    EXPECT_TRUE(m_kit.loader.released);
    EXPECT_EQ(D3dRecordLiveObjects(), live - 1);  // the state block
}

TEST_F(ScaleformTest, MissingPlatformDeviceAsserts) {
    GrDevRelease(m_device);
    // Cleared so that TearDown does not release the same device a second time.
    m_device = nullptr;
    CAssertCatcher asserts;
    // A missing device is reported by an assert, yet the start still succeeds, which is why the
    // result is checked as true.
    ASSERT_TRUE(ScaleformInit(true));
    EXPECT_TRUE(asserts.Saw("d3dDevice"));
}

TEST_F(ScaleformTest, MovieComesFromMemoryWithOneReference) {
    IScaleformMovie* movie = StartMovie();
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->GetRefCount(), 1u);
    EXPECT_EQ(m_kit.loader.openedName, "Memory file");
    EXPECT_EQ(m_kit.loader.movieBytes, std::string(kScaleformTestBytes, sizeof(kScaleformTestBytes) - 1));
    // An empty list shows that the loader took the movie from memory and never turned to the disk.
    EXPECT_TRUE(m_kit.diskPaths.empty());
    CFakeMovieDef& definition = *m_kit.loader.definition;
    EXPECT_EQ(definition.heap.granularity, 8192u);
    EXPECT_EQ(definition.heap.reserve, 8192u);
    EXPECT_FLOAT_EQ(definition.heap.limitMultiplier, 0.25f);
    EXPECT_TRUE(definition.firstFrame);
    CFakeMovieView& view = definition.view;
    EXPECT_EQ(view.options, (std::vector<std::pair<uint32_t, uint32_t>>{{MOVIE_OPTION_MOUSE, 1}}));
    // Creating the movie advances the view once, by zero seconds, before the caller has advanced
    // anything.
    ASSERT_EQ(view.advances.size(), 1u);
    EXPECT_EQ(view.advances[0].first, 0.0f);
    EXPECT_EQ(view.backgroundAlpha, 0.0f);

    // This is the creator's one reference, so the movie is destroyed here. The fakes note their
    // release instead of going away, so they can still be read.
    movie->Release();
    EXPECT_TRUE(view.released);
    EXPECT_TRUE(definition.released);
    EXPECT_EQ(view.display.refs, 1);  // only the fake's own
}

TEST_F(ScaleformTest, OpenerServesTheMemoryFileAndSendsOtherNamesToDisk) {
    ASSERT_TRUE(ScaleformInit(true));
    ScaleformPointOpener("abcdef", 6);
    IMovieFileOpener* opener = m_kit.loader.opener;
    ASSERT_NE(opener, nullptr);

    IMovieFile* file = opener->OpenFile("Memory file");
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(file->IsWritable());
    EXPECT_EQ(file->GetLength(), 6);
    // The position moves as follows on the six bytes: reading 2 leads to 2, skipping 1 to 3, and
    // seeking to one before the end gives 5. A read of 8 then gets the single byte left, 'f'.
    char buffer[8] = {};
    EXPECT_EQ(file->Read(buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "ab");
    EXPECT_EQ(file->Skip(1), 1);
    EXPECT_EQ(file->Tell(), 3);
    EXPECT_EQ(file->Seek(-1, MOVIE_SEEK_END), 5);
    EXPECT_EQ(file->Read(buffer, 8), 1);
    EXPECT_EQ(buffer[0], 'f');
    // Seven before the end of six bytes would be position -1, so the seek is refused. The next
    // line shows that the file can still be positioned afterwards.
    EXPECT_EQ(file->Seek(-7, MOVIE_SEEK_END), -1);  // before the start
    EXPECT_EQ(file->Seek(1, MOVIE_SEEK_SET), 1);
    // Closing and releasing are separate steps: a closed file still answers calls, with reads
    // giving -1, until Release.
    EXPECT_TRUE(file->Close());
    EXPECT_FALSE(file->IsValid());
    EXPECT_EQ(file->Read(buffer, 1), -1);
    file->Release();

    // The second name differs from the memory file's in case alone, which shows that the names are
    // compared exactly.
    for (const char* name : {"images/logo.png", "memory file"}) {
        IMovieFile* disk = opener->OpenFile(name);
        ASSERT_NE(disk, nullptr);
        disk->Release();
    }
    EXPECT_EQ(m_kit.diskPaths, (std::vector<std::string>{"images/logo.png", "memory file"}));
}

TEST_F(ScaleformTest, KitMessagesOfClassThreeAreErrors) {
    ASSERT_TRUE(ScaleformInit(true));
    IMovieLog* log = m_kit.loader.log;
    ASSERT_NE(log, nullptr);
    // LogMessage takes a va_list, which only a variadic function can build, hence this wrapper.
    auto send = [log](uint32_t id, const char* format, ...) {
        va_list args;
        va_start(args, format);
        log->LogMessage(id, format, args);
        va_end(args);
    };
    CLogCatcher lines;
    // The class is in bits 16 to 19 of the id. 0x30005 has 3 there and is an error, 0x20005 has 2
    // and is a debug line, and 0x130000 has 3 again with a higher bit set, which must not matter.
    send(0x30005, "bad tag %d", 7);
    send(0x20005, "note %s", "x");
    send(0x130000, "other class %d", 1);
    EXPECT_TRUE(lines.Saw(LOG_SEVERITY_ERROR, u"bad tag 7"));
    EXPECT_TRUE(lines.Saw(LOG_SEVERITY_DEBUG, u"note x"));
    EXPECT_TRUE(lines.Saw(LOG_SEVERITY_ERROR, u"other class 1"));
}

TEST_F(ScaleformTest, NoSoundMakesNoSoundSystem) {
    ASSERT_TRUE(ScaleformInit(true));
    EXPECT_EQ(m_kit.soundSystemsMade, 0);
    EXPECT_EQ(m_kit.loader.audio.renderer, nullptr);
}

TEST_F(ScaleformTest, MovieSoundStartsOnTheControlPanelSpeakers) {
    // Set before ScaleformInit, since the sound system is started inside it.
    m_kit.soundSystem.driverCaps = MOVIE_SOUND_CAPS_HARDWARE_EMULATED;
    ASSERT_TRUE(ScaleformInit(false));
    CFakeSoundSystem& sound = m_kit.soundSystem;
    // A single entry means the first Init worked and there was no second try in another speaker
    // mode.
    EXPECT_EQ(sound.speakerModes, (std::vector<uint32_t>{5}));
    EXPECT_EQ(sound.dspBuffer, (std::pair<uint32_t, uint32_t>{1024, 10}));
    EXPECT_EQ(sound.initChannels, (std::vector<uint32_t>{100}));
    EXPECT_EQ(m_kit.soundRenderer.system, &sound);
    EXPECT_EQ(m_kit.loader.audio.renderer, &m_kit.soundRenderer);
    EXPECT_FLOAT_EQ(m_kit.loader.audio.maxTimeDifference, 0.1f);
    EXPECT_EQ(m_kit.loader.audio.checkInterval, 15u);
    EXPECT_EQ(m_kit.loader.audio.syncKind, 2u);
    EXPECT_EQ(sound.masterVolume, 1.0f);
    EXPECT_FALSE(sound.muted);
    // Shut down here and not left to TearDown, so that the releases can be checked.
    ScaleformShutdown();
    EXPECT_TRUE(sound.released);
    EXPECT_TRUE(m_kit.soundRenderer.released);
}

TEST_F(ScaleformTest, SoundBufferFailureRetriesInStereo) {
    // The fake's first Init gives this error and, with the list used up, the second one succeeds.
    // The player must therefore set the speakers twice, the second time to stereo, and end up with
    // sound.
    m_kit.soundSystem.initResults = {MOVIE_SOUND_ERR_OUTPUT_CREATEBUFFER};
    ASSERT_TRUE(ScaleformInit(false));
    EXPECT_EQ(m_kit.soundSystem.speakerModes, (std::vector<uint32_t>{5, MOVIE_SOUND_SPEAKERS_STEREO}));
    EXPECT_EQ(m_kit.soundSystem.initChannels.size(), 2u);
    EXPECT_EQ(m_kit.loader.audio.renderer, &m_kit.soundRenderer);
}

// One way for the sound to fail: the version the fake reports and the results its Init calls give
// in turn.
struct ScaleformSoundFailure {
    const char* name;
    uint32_t version;
    std::vector<uint32_t> initResults;
};

// Sound is optional: in each case ScaleformInit still returns true, the loader gets no sound
// renderer and the sound system is released again.
TEST_F(ScaleformTest, SoundFailuresLeaveTheMovieSilent) {
    const ScaleformSoundFailure cases[] = {
        {"old version", 0x00043805, {}},
        {"init fails", 0x00043806, {MOVIE_SOUND_ERR_FAILED}},
        {"stereo retry fails", 0x00043806,
         {MOVIE_SOUND_ERR_OUTPUT_CREATEBUFFER, MOVIE_SOUND_ERR_OUTPUT_CREATEBUFFER}},
    };
    for (const ScaleformSoundFailure& failure : cases) {
        SCOPED_TRACE(failure.name);
        // Version, Init results and the released flag are reset, so one case cannot pass on what
        // another left behind. The first case's version is one below that of the others and its
        // Init list is empty, so the version alone makes it fail.
        m_kit.soundSystem = CFakeSoundSystem{};
        m_kit.soundSystem.version = failure.version;
        m_kit.soundSystem.initResults = failure.initResults;
        m_kit.loader.audio = {};
        ASSERT_TRUE(ScaleformInit(false));
        EXPECT_EQ(m_kit.loader.audio.renderer, nullptr);
        EXPECT_TRUE(m_kit.soundSystem.released);
        // Each case needs a start of its own, so the context is taken down before the next one.
        ScaleformShutdown();
    }
}

TEST_F(ScaleformTest, DisplayDrawsTheCaptureBetweenStateCaptureAndApply) {
    IScaleformMovie* movie = StartMovie();
    ASSERT_NE(movie, nullptr);
    // Display draws what the last Advance captured, so without this call there would be nothing to
    // draw.
    movie->Advance(0.5f, 2);
    D3dRecordClearLog();
    m_kit.calls.clear();
    movie->Display();
    EXPECT_EQ(m_kit.calls, (std::vector<std::string>{"renderer.BeginFrame", "renderer.Draw", "renderer.EndFrame"}));
    // The fake renderer sets the texture factor to 1, 2 and 3 as it begins, draws and ends. Seeing
    // all three between Capture and Apply proves that the kit's state changes are enclosed.
    EXPECT_EQ(StateCalls(), (std::vector<std::string>{"Capture() -> D3D_OK",
                                                      "SetRenderState(D3DRS_TEXTUREFACTOR, 1) -> D3D_OK",
                                                      "SetRenderState(D3DRS_TEXTUREFACTOR, 2) -> D3D_OK",
                                                      "SetRenderState(D3DRS_TEXTUREFACTOR, 3) -> D3D_OK",
                                                      "Apply() -> D3D_OK"}));
    // The renderer's states are gone again.
    uint32_t factor = 0;
    ASSERT_EQ(GrDx9GetDevice()->GetRenderState(D3DRS_TEXTUREFACTOR, &factor), D3D_OK);
    // This is Direct3D 9's default for the texture factor, so Apply has undone the 3 that the
    // renderer set last.
    EXPECT_EQ(factor, 0xFFFFFFFFu);
    D3dRecordClearLog();
    m_kit.calls.clear();
    movie->Display();  // no new capture
    // With no Advance in between, the frame is begun and ended but holds no Draw.
    EXPECT_EQ(m_kit.calls, (std::vector<std::string>{"renderer.BeginFrame", "renderer.EndFrame"}));
    EXPECT_EQ(m_kit.View()->advances.back(), (std::pair<float, uint32_t>{0.5f, 2}));
    // Still 2 after two calls of Display: the reference each call adds is given back by the
    // drawing.
    EXPECT_EQ(m_kit.View()->display.refs, 2);  // the fake's and the movie's
    movie->Release();
}

// The state block goes before the device is reset (a live one would keep
// the reset from succeeding) and comes back after it.
TEST_F(ScaleformTest, DeviceResetRemakesTheStateBlock) {
    IScaleformMovie* movie = StartMovie();
    ASSERT_NE(movie, nullptr);
    D3dRecordClearLog();
    m_kit.calls.clear();
    GrDevResetDevice();
    // The kit's renderer has to drop its device resources before the reset and take the device up
    // again after it.
    EXPECT_EQ(m_kit.calls, (std::vector<std::string>{"renderer.Lost", "renderer.Reset"}));
    const std::vector<std::string> calls = D3dRecordTestCalls();
    const auto reset = std::find_if(calls.begin(), calls.end(),
                                    [](const std::string& call) { return call.rfind("Reset(", 0) == 0; });
    // An ASSERT, because the next line reads through the iterator, which must not be the end.
    ASSERT_NE(reset, calls.end());
    EXPECT_NE(reset->find("-> D3D_OK"), std::string::npos);
    // Being the last call in the log, the new state block comes after the Reset found above.
    EXPECT_EQ(calls.back(), "CreateStateBlock(D3DSBT_ALL) -> D3D_OK sb25");
    movie->Release();
}

// One key press, followed by the code, character and modifiers the kit should receive for it.
struct ScaleformKeyCase {
    uint32_t virtualKey;
    bool alt, ctrl, shift;
    uint32_t code, character, modifiers;
};

// In the modifiers, shift counts 1, ctrl 2 and alt 4, so all three held give 7. Of these, shift
// alone changes the character: Ctrl+A still arrives as 'a'. Unknown keys arrive with code and
// character 0 but keep their modifiers.
TEST_F(ScaleformTest, KeysReachTheKitWithCodeCharacterAndModifiers) {
    const ScaleformKeyCase cases[] = {
        {0x74, false, false, false, 0x74, 0, 0},        // F5
        {'A', false, true, false, 0x41, 'a', 2},        // Ctrl+A
        {'A', false, false, true, 0x41, 'A', 1},
        {'7', true, false, false, '7', '7', 4},
        {VK_NUMPAD0 + 3, false, false, false, 0x63, '3', 0},
        {VK_SPACE, false, false, false, 32, ' ', 0},
        {VK_OEM_7, false, false, false, 222, 0, 0},
        {VK_LWIN, false, false, false, 0, 0, 0},        // unknown to the kit
        {VK_PROCESSKEY, true, true, true, 0, 0, 7},
    };
    IScaleformMovie* movie = StartMovie();
    ASSERT_NE(movie, nullptr);
    for (const ScaleformKeyCase& key : cases) {
        SCOPED_TRACE(key.virtualKey);
        movie->OnKey(key.virtualKey, 0x1E0001, true, key.alt, key.ctrl, key.shift);
        // Fetched anew in each round, as a growing vector may move its elements and leave an older
        // reference dangling.
        const MovieEvent& event = m_kit.View()->events.back();
        EXPECT_EQ(event.kind, MOVIE_EVENT_KEY_DOWN);
        EXPECT_EQ(event.keyCode, key.code);
        EXPECT_EQ(event.character, key.character);
        EXPECT_EQ(event.modifiers, key.modifiers);
    }
    movie->OnKey('B', 0, false, false, false, false);
    EXPECT_EQ(m_kit.View()->events.back().kind, MOVIE_EVENT_KEY_UP);
    movie->Release();
}

// OnInputKey takes the engine's key numbers and turns them into virtual keys before the usual
// path, so 21 reaches the kit as VK_SPACE with the character ' '. Left has a code but no
// character.
TEST_F(ScaleformTest, EngineKeysReachTheKitAsTheirVirtualKeys) {
    const struct {
        uint32_t key;
        uint32_t code;
        uint32_t character;
    } cases[] = {
        {21, VK_SPACE, ' '},   // the space bar
        {18, VK_BACK, 8},      // backspace
        {29, VK_LEFT, 0},
        {'Q', 'Q', 'q'},       // passes unchanged
    };
    IScaleformMovie* movie = StartMovie();
    ASSERT_NE(movie, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        movie->OnInputKey(c.key, 0, false, false, true, false);
        const MovieEvent& event = m_kit.View()->events.back();
        EXPECT_EQ(event.kind, MOVIE_EVENT_KEY_UP);
        EXPECT_EQ(event.keyCode, c.code);
        EXPECT_EQ(event.character, c.character);
        EXPECT_EQ(event.modifiers, uint32_t(MOVIE_MOD_CTRL));
    }
    movie->Release();
}

TEST_F(ScaleformTest, MouseAndCharacterEvents) {
    IScaleformMovie* movie = StartMovie();
    ASSERT_NE(movie, nullptr);
    // The negative position must keep its sign on the way to float, as the mouse can be left of or
    // above the movie.
    movie->OnMouseMove({10, -3});
    movie->OnMouseDown(0, {11, 12});
    movie->OnMouseUp(1, {13, 14});
    // 0x20AC is the euro sign. OnChar passes characters on as they are, so it is not held to what
    // the US key table can make.
    movie->OnChar(0x20AC);
    const std::vector<MovieEvent>& events = m_kit.View()->events;
    // Checked with ASSERT, since the lines below index all four events.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, MOVIE_EVENT_MOUSE_MOVE);
    EXPECT_EQ(events[0].x, 10.0f);
    EXPECT_EQ(events[0].y, -3.0f);
    EXPECT_EQ(events[0].button, 0u);
    EXPECT_EQ(events[1].kind, MOVIE_EVENT_MOUSE_DOWN);
    EXPECT_EQ(events[1].y, 12.0f);
    EXPECT_EQ(events[2].kind, MOVIE_EVENT_MOUSE_UP);
    EXPECT_EQ(events[2].button, 1u);
    EXPECT_EQ(events[3].kind, MOVIE_EVENT_CHAR);
    EXPECT_EQ(events[3].character, 0x20ACu);
    EXPECT_EQ(events[3].modifiers, 0u);
    movie->Release();
}

TEST_F(ScaleformTest, ViewportFlagsFollowTheRenderTexture) {
    IScaleformMovie* movie = StartMovie();
    ASSERT_NE(movie, nullptr);
    movie->SetViewport({4, 5}, {100, 50}, true);
    MovieViewport viewport = m_kit.View()->viewport;
    EXPECT_EQ(viewport.bufferWidth, 100);
    EXPECT_EQ(viewport.bufferHeight, 50);
    EXPECT_EQ(viewport.left, 4);
    EXPECT_EQ(viewport.top, 5);
    EXPECT_EQ(viewport.width, 100);
    EXPECT_EQ(viewport.scale, 1.0f);
    EXPECT_EQ(viewport.aspectRatio, 1.0f);
    // 3 is the render texture flag and the alpha flag together; drawing to a render texture asks
    // for both.
    EXPECT_EQ(viewport.flags, 3u);
    movie->SetViewport({0, 0}, {100, 50}, false);
    // Flags are set afresh by each call, so nothing stays from the render texture viewport before.
    EXPECT_EQ(m_kit.View()->viewport.flags, 0u);
    movie->Release();
}

TEST_F(ScaleformTest, InvokeWithAnObjectArgumentMakesAKitObject) {
    IScaleformMovie* movie = StartMovie();
    ASSERT_NE(movie, nullptr);
    SfValue args[2] = {SfValueObject(), SfValueNumber(2.5)};
    SfValueSetMember(&args[0], "flag", SfValueBool(true));
    SfValueSetMember(&args[0], "name", SfValueString("vessel"));
    // The fake hands this back as the result of the next Invoke.
    m_kit.View()->invokeResult = FakeKitString("answer");
    SfValue result = SfValueNone();
    EXPECT_TRUE(movie->Invoke("doIt", &result, args, 2));
    EXPECT_EQ(result.type, SFVALUE_TYPE_STRING);
    EXPECT_STREQ(result.string, "answer");

    const FakeMovieInvoke& call = m_kit.View()->invokes.back();
    EXPECT_EQ(call.method, "doIt");
    ASSERT_EQ(call.args.size(), 2u);
    EXPECT_EQ(call.args[0].type, MOVIE_VALUE_OBJECT);
    EXPECT_EQ(call.args[0].members,
              (std::vector<std::pair<std::string, FakeMovieValue>>{{"flag", FakeMovieValue::Of(FakeKitBool(true))},
                                                                   {"name", FakeMovieValue::Of(FakeKitString("vessel"))}}));
    EXPECT_EQ(call.args[1], FakeMovieValue::Of(FakeKitNumber(2.5)));
    // Invoke made a kit object for the first argument. A count of 0 shows that it was released by
    // the time the call returned.
    EXPECT_EQ(CFakeMovieObject::s_live, 0);  // the temporary kit values are released

    m_kit.View()->invokeSucceeds = false;
    // A caller that wants no result passes null, and null arguments go with a count of 0. The
    // kit's failure comes back as the return value.
    EXPECT_FALSE(movie->Invoke("missing", nullptr, nullptr, 0));
    // The argument stays the caller's: Invoke converted it but did not clear it.
    SfValueClear(&args[0]);
    movie->Release();
}

// The conversions need just a view to make objects on, so no context is started and no movie made.
TEST_F(ScaleformTest, ValuesConvertToTheKitByType) {
    CFakeMovieView view;
    const struct {
        SfValue value;
        FakeMovieValue expected;
    } cases[] = {
        {SfValueNone(), FakeMovieValue::Of(FakeKitNull())},
        {SfValueBool(true), FakeMovieValue::Of(FakeKitBool(true))},
        {SfValueNumber(-4.25), FakeMovieValue::Of(FakeKitNumber(-4.25))},
        {SfValueString("text"), FakeMovieValue::Of(FakeKitString("text"))},
    };
    for (const auto& c : cases) {
        MovieValue kit;
        ScaleformToKitValue(&view, c.value, &kit);
        EXPECT_EQ(FakeMovieValue::Of(kit), c.expected);
    }
    // The value that a conversion replaces is released first.
    MovieValue kit;
    // One kit object is alive after this line. The conversion to a bool must release it before
    // overwriting, or the count would stay at 1.
    view.CreateObject(&kit);
    ScaleformToKitValue(&view, SfValueBool(false), &kit);
    EXPECT_EQ(CFakeMovieObject::s_live, 0);

    CAssertCatcher asserts;
    SfValue bad = SfValueNone();
    // No value type has this number, so the conversion falls through to the default branch, which
    // asserts.
    bad.type = 9;
    ScaleformToKitValue(&view, bad, &kit);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'sfValue.type'"));
}

TEST_F(ScaleformTest, KitValuesConvertBackAndUnsupportedKindsAssert) {
    CFakeMovieView view;
    MovieValue object;
    view.CreateObject(&object);
    object.object->SetMember("on", FakeKitBool(true));
    object.object->SetMember("label", FakeKitString("hi"));
    SfValue out = SfValueNone();
    ScaleformFromKitValue(object, &out);
    ASSERT_EQ(out.type, SFVALUE_TYPE_OBJECT);
    const SfValue* on = SfValueFindMember(out, "on");
    const SfValue* label = SfValueFindMember(out, "label");
    // Both pointers are read below, so a missing member has to end the test here.
    ASSERT_TRUE(on && label);
    EXPECT_EQ(on->boolean, 1u);
    EXPECT_STREQ(label->string, "hi");
    EXPECT_EQ(SfValueFindMember(out, "missing"), nullptr);
    SfValueClear(&out);
    MovieValueClear(&object);

    MovieValue undefined;
    ScaleformFromKitValue(FakeKitNumber(3), &out);
    EXPECT_EQ(out.type, SFVALUE_TYPE_NUMBER);
    // out still holds the number from before, so finding no value in it shows that an undefined
    // kit value overwrites too.
    ScaleformFromKitValue(undefined, &out);
    EXPECT_EQ(out.type, SFVALUE_TYPE_NONE);

    // The kit has these three types but SfValue has no counterpart: the conversion asserts and
    // leaves an empty value instead of guessing one.
    for (EMovieValueType type : {MOVIE_VALUE_INT, MOVIE_VALUE_UINT, MOVIE_VALUE_WSTRING}) {
        // A new catcher for each type, so that the message of an earlier round cannot satisfy the
        // check.
        CAssertCatcher asserts;
        ScaleformFromKitValue(FakeKitValue(type), &out);
        EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'valueType'"));
        EXPECT_EQ(out.type, SFVALUE_TYPE_NONE);
    }
    CAssertCatcher asserts;
    ScaleformFromKitValue(undefined, nullptr);
    EXPECT_TRUE(asserts.Saw("outSfValue"));
}

TEST_F(ScaleformTest, VariablesPassTheirKindAndRefuseUnknownKinds) {
    IScaleformMovie* movie = StartMovie();
    ASSERT_NE(movie, nullptr);
    EXPECT_TRUE(movie->SetVariable("_root.speed", SfValueNumber(3), SFVARIABLE_PERMANENT));
    const SfValue values[] = {SfValueString("a"), SfValueBool(false)};
    EXPECT_TRUE(movie->SetVariableArray("_root.list", 4, values, 2, SFVARIABLE_STICKY));
    const std::vector<FakeMovieInvoke>& variables = m_kit.View()->variables;
    ASSERT_EQ(variables.size(), 2u);
    EXPECT_EQ(variables[0].method, "_root.speed");
    // The fake notes a variable as a list of values: here the value 3, then 2 for the permanent
    // kind.
    EXPECT_EQ(variables[0].args, (std::vector<FakeMovieValue>{FakeMovieValue::Of(FakeKitNumber(3)), FakeMovieValue::Of(FakeKitNumber(2))}));
    // For an array, the start index 4 and the sticky kind 1 come first and the elements follow.
    EXPECT_EQ(variables[1].args,
              (std::vector<FakeMovieValue>{FakeMovieValue::Of(FakeKitNumber(4)), FakeMovieValue::Of(FakeKitNumber(1)),
                                           FakeMovieValue::Of(FakeKitString("a")), FakeMovieValue::Of(FakeKitBool(false))}));

    CAssertCatcher asserts;
    // Kind 3 is one past the permanent kind. The call returns false, and the count below stays at
    // 2 because nothing reached the kit.
    EXPECT_FALSE(movie->SetVariable("_root.speed", SfValueNumber(1), 3));
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'variableType'"));
    EXPECT_EQ(variables.size(), 2u);
    movie->Release();
}

// The callbacks are plain functions without a pointer to the test, so what they hear has to go
// through a variable at file level.
std::vector<std::string> s_scaleformHeard;

void ScaleformTestOnCommand(const char* command, const char* arguments) {
    s_scaleformHeard.push_back(std::string(command) + "(" + arguments + ")");
}

void ScaleformTestOnCall(const char* method, const SfValue* args, uint32_t count) {
    std::string line = std::string(method) + ":";
    // Text is written as it is and other values as their type number, so the bool in "login:me1"
    // shows up as 1.
    for (uint32_t i = 0; i < count; ++i)
        line += args[i].type == SFVALUE_TYPE_STRING ? std::string(args[i].string) : std::to_string(args[i].type);
    s_scaleformHeard.push_back(line);
}

TEST_F(ScaleformTest, HandlersReachTheCallbacksOncePerKind) {
    s_scaleformHeard.clear();
    IScaleformMovie* movie = StartMovie();
    ASSERT_NE(movie, nullptr);
    movie->SetFSCommandHandler(ScaleformTestOnCommand);
    movie->SetExternalInterfaceHandler(ScaleformTestOnCall);
    CFakeMovieView& view = *m_kit.View();
    view.fsCommand->OnFsCommand("quit", "now");
    view.CallExternal("login", {FakeKitString("me"), FakeKitBool(true)});
    EXPECT_EQ(s_scaleformHeard, (std::vector<std::string>{"quit(now)", "login:me1"}));

    CAssertCatcher asserts;
    movie->SetFSCommandHandler(ScaleformTestOnCommand);
    movie->SetExternalInterfaceHandler(ScaleformTestOnCall);
    // Setting either handler again asserts and keeps the first one.
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"!m_fsCommandHandler", "!m_externalInterfaceHandler"}));
    movie->Release();
    // The movie deletes its handlers when it ends, so the view must have been told to forget both
    // of them.
    EXPECT_EQ(view.fsCommand, nullptr);
    EXPECT_EQ(view.external, nullptr);
}

TEST_F(ScaleformTest, MovieLivesUntilItsLastReference) {
    IScaleformMovie* movie = StartMovie();
    ASSERT_NE(movie, nullptr);
    // Together with the creator's reference this makes two, so the first Release leaves the view
    // alive and the second ends the movie.
    movie->AddRef();
    movie->Release();
    EXPECT_FALSE(m_kit.View()->released);
    movie->Release();
    EXPECT_TRUE(m_kit.loader.definition->released);
}

}  // namespace
