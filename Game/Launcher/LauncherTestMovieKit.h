/*
 * Constructing CFakeMovieKit installs it through MovieKitInstall, and destroying it installs null,
 * so code that loads its kit there talks to these fakes while the object lives. The kit hands out
 * pointers to its own loader, renderer and sound members; the loader in turn owns the movie
 * definition, which holds the view. Releasing one of these sets a flag or logs a call instead of
 * freeing it, so a test can still read the records afterwards. Script objects and disk files are
 * the exception: they are counted on the heap and delete themselves. Values passed to the view are
 * copied into FakeMovieValue as the call is made.
 */
#pragma once
// Test support: a scripted movie player in place of the movie kit that
// records what the code under test asks of it; the movie answers script
// calls and can call the program's external interface as the launcher movie
// would. Its renderer draws on the Direct3D 9 device it was given.

#include "Kits/D3d9/D3d9.h"
#include "Kits/Movie/MovieKit.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Kit values to hand to the code under test.
inline MovieValue FakeKitValue(EMovieValueType type) {
    // Sets only the tag; the typed helpers below fill in the one payload member that goes with it.
    MovieValue value;
    value.type = type;
    return value;
}
inline MovieValue FakeKitNull() { return FakeKitValue(MOVIE_VALUE_NULL); }
inline MovieValue FakeKitBool(bool flag) {
    MovieValue value = FakeKitValue(MOVIE_VALUE_BOOL);
    value.boolean = flag;
    return value;
}
inline MovieValue FakeKitNumber(double number) {
    MovieValue value = FakeKitValue(MOVIE_VALUE_NUMBER);
    value.number = number;
    return value;
}
inline MovieValue FakeKitString(const char* text) {
    MovieValue value = FakeKitValue(MOVIE_VALUE_STRING);
    value.string = text;
    return value;
}

// A kit value as recorded: objects with their members in order.
struct FakeMovieValue {
    // Only the field that matches type is filled by Of; the rest keep these defaults, so the
    // defaulted comparison is not disturbed by stale payloads.
    EMovieValueType type = MOVIE_VALUE_UNDEFINED;
    bool boolean = false;
    double number = 0;
    std::string text;
    // Order counts in a comparison: an object given a then b does not equal one given b then a.
    std::vector<std::pair<std::string, FakeMovieValue>> members;

    static FakeMovieValue Of(const MovieValue& value);
    bool operator==(const FakeMovieValue& other) const = default;
};

// A script object counted by reference, which records its members. The creator holds the first
// reference, and the private destructor means that it can only go through Release.
class CFakeMovieObject final : public IMovieObject {
public:
    void AddRef() override { ++m_refs; }
    void Release() override {
        if (!--m_refs)
            delete this;
    }
    // Appends without looking for the name, so setting a member twice leaves two entries. A nested
    // object is copied with its members as they are now; changes made to it later do not show
    // here, and no reference to it is taken.
    bool SetMember(const char* name, const MovieValue& value) override {
        m_members.emplace_back(name, FakeMovieValue::Of(value));
        return true;
    }
    void VisitMembers(IMovieObjectVisitor* visitor) override {
        // Names and strings are lent from m_members, so the visitor must not add members to this
        // object while it is being visited.
        for (auto& [name, value] : m_members) {
            MovieValue kitValue;
            kitValue.type = value.type;
            if (value.type == MOVIE_VALUE_BOOL)
                kitValue.boolean = value.boolean;
            else if (value.type == MOVIE_VALUE_STRING)
                kitValue.string = value.text.c_str();
            else
                kitValue.number = value.number;
            visitor->Visit(name.c_str(), kitValue);
        }
    }
    const std::vector<std::pair<std::string, FakeMovieValue>>& Members() const { return m_members; }

    // Goes up in the constructor and down in the destructor; a test that compares it before and
    // after finds a reference that was not given back.
    static int s_live;
    CFakeMovieObject() { ++s_live; }

private:
    ~CFakeMovieObject() { --s_live; }
    int m_refs = 1;
    std::vector<std::pair<std::string, FakeMovieValue>> m_members;
};
inline int CFakeMovieObject::s_live = 0;

// Defined after CFakeMovieObject because it needs Members(). The cast is unchecked: an object
// value must hold an object made by CFakeMovieView::CreateObject. Nested members come along whole,
// since SetMember has already recorded them by value.
inline FakeMovieValue FakeMovieValue::Of(const MovieValue& value) {
    FakeMovieValue v;
    v.type = value.type;
    switch (value.type) {
        case MOVIE_VALUE_BOOL: v.boolean = value.boolean; break;
        case MOVIE_VALUE_NUMBER: v.number = value.number; break;
        case MOVIE_VALUE_STRING: v.text = value.string; break;
        case MOVIE_VALUE_OBJECT: v.members = static_cast<CFakeMovieObject*>(value.object)->Members(); break;
        // Null and undefined values carry nothing beyond their type.
        default: break;
    }
    return v;
}

struct FakeMovieInvoke {
    std::string method;
    std::vector<FakeMovieValue> args;
};

// Lives inside the view, so Release only counts and a count of zero frees nothing. The count
// starts at 1 for the view; after GetDisplayHandle it is 2, and it must be back at 1 once the
// frame has been rendered.
class CFakeDisplayHandle final : public IMovieDisplayHandle {
public:
    void AddRef() override { ++refs; }
    void Release() override { --refs; }
    // Answers true once for an Advance that captured, then false until the next one, so rendering
    // twice without advancing draws once.
    bool NextCapture() override { return std::exchange(captured, false); }

    int refs = 1;
    bool captured = false;
};

class CFakeMovieView final : public IMovieView {
public:
    void Release() override { released = true; }
    IMovieDisplayHandle* GetDisplayHandle() override {
        display.AddRef();
        return &display;
    }
    void SetOption(uint32_t option, uint32_t value) override { options.emplace_back(option, value); }
    void SetBackgroundAlpha(float alpha) override { backgroundAlpha = alpha; }
    void SetViewport(const MovieViewport& v) override { viewport = v; }
    // A later Advance without capture also withdraws a capture that nobody has fetched yet. The
    // hook runs last, so it already finds this call in advances and can act as a script running
    // during the frame.
    void Advance(float seconds, uint32_t catchUp, bool capture) override {
        advances.emplace_back(seconds, catchUp);
        display.captured = capture;
        if (onAdvance)
            onAdvance();
    }
    void HandleEvent(const MovieEvent& event) override { events.push_back(event); }
    void SetFsCommandHandler(IMovieFsCommandHandler* handler) override { fsCommand = handler; }
    void SetExternalHandler(IMovieExternalHandler* handler) override { external = handler; }
    void CreateObject(MovieValue* out) override {
        out->type = MOVIE_VALUE_OBJECT;
        // The new object's single reference belongs to the caller, who has to release it.
        out->object = new CFakeMovieObject;
    }
    // Arguments are recorded before the answer is given, and result is filled even when
    // invokeSucceeds is false, so a test can check that a failed call's result is ignored.
    bool Invoke(const char* method, MovieValue* result, const MovieValue* args, uint32_t count) override {
        FakeMovieInvoke call{method, {}};
        for (uint32_t i = 0; i < count; ++i)
            call.args.push_back(FakeMovieValue::Of(args[i]));
        invokes.push_back(call);
        if (result)
            *result = invokeResult;
        return invokeSucceeds;
    }
    // Shares the variables list with SetVariableArray, with the path in the method field. Here
    // args holds the value, then the kind.
    bool SetVariable(const char* path, const MovieValue& value, uint32_t kind) override {
        variables.push_back({path, {FakeMovieValue::Of(value), FakeMovieValue::Of(FakeKitNumber(kind))}});
        return true;
    }
    bool SetVariableArray(const char* path, uint32_t index, const MovieValue* values, uint32_t count,
                          uint32_t kind) override {
        // Index and kind come first, then the elements: index 2, kind 1 and the values 5 and 6 are
        // recorded as 2, 1, 5, 6.
        FakeMovieInvoke call{path, {FakeMovieValue::Of(FakeKitNumber(index)), FakeMovieValue::Of(FakeKitNumber(kind))}};
        for (uint32_t i = 0; i < count; ++i)
            call.args.push_back(FakeMovieValue::Of(values[i]));
        variables.push_back(call);
        return true;
    }

    // The movie calls the program, as its scripts would.
    void CallExternal(const char* method, const std::vector<MovieValue>& args) {
        // Without a handler the call is dropped, as before the program has set one or after it has
        // cleared it.
        if (external)
            external->OnExternalCall(method, args.data(), uint32_t(args.size()));
    }
    // The "invoke" calls whose first argument is the step.
    std::vector<FakeMovieInvoke> Steps(const std::string& step) const {
        // Returns copies, so the result stays usable when further calls make invokes grow.
        std::vector<FakeMovieInvoke> found;
        for (const FakeMovieInvoke& call : invokes) {
            if (call.method == "invoke" && !call.args.empty() && call.args[0].text == step)
                found.push_back(call);
        }
        return found;
    }

    CFakeDisplayHandle display;
    bool released = false;
    std::vector<std::pair<uint32_t, uint32_t>> options;
    // Stays -1 until SetBackgroundAlpha is called, which tells an alpha that was never set from
    // one set to 0.
    float backgroundAlpha = -1;
    MovieViewport viewport{};
    std::vector<std::pair<float, uint32_t>> advances;
    std::function<void()> onAdvance;
    std::vector<MovieEvent> events;
    IMovieFsCommandHandler* fsCommand = nullptr;
    IMovieExternalHandler* external = nullptr;
    std::vector<FakeMovieInvoke> invokes;
    std::vector<FakeMovieInvoke> variables;
    MovieValue invokeResult;
    bool invokeSucceeds = true;
};

// Holds its view by value, so each CreateView returns the same view and overwrites the recorded
// heap and firstFrame.
class CFakeMovieDef final : public IMovieDef {
public:
    void Release() override { released = true; }
    IMovieView* CreateView(const MovieHeapDesc& desc, bool initFirstFrame) override {
        heap = desc;
        firstFrame = initFirstFrame;
        return &view;
    }

    CFakeMovieView view;
    MovieHeapDesc heap{};
    bool firstFrame = false;
    bool released = false;
};

// Writes into the kit's calls list, so a test can check the order of frames, device loss, reset
// and release in one place.
class CFakeMovieRenderer final : public IMovieRenderer {
public:
    explicit CFakeMovieRenderer(std::vector<std::string>* calls) : m_calls(calls) {}
    void Release() override { m_calls->push_back("renderer.Release"); }
    bool Init(void* device) override {
        // The cast from void* is only valid if the caller passed exactly an IDirect3DDevice9
        // pointer. With a null device the steps are still logged, but nothing is drawn.
        nativeDevice = static_cast<IDirect3DDevice9*>(device);
        return true;
    }
    // Each step leaves its mark in the device's texture factor (1 begin, 2
    // draw, 3 end); the drawing clears the target to drawColor.
    void BeginFrame() override { Step("renderer.BeginFrame", 1); }
    void Draw(IMovieDisplayHandle*) override {
        Step("renderer.Draw", 2);
        // No rectangles and only the target flag: the depth and stencil arguments have no effect.
        if (nativeDevice)
            nativeDevice->Clear(0, nullptr, D3DCLEAR_TARGET, drawColor, 1.0f, 0);
    }
    void EndFrame() override { Step("renderer.EndFrame", 3); }
    void OnDeviceLost() override { m_calls->push_back("renderer.Lost"); }
    void OnDeviceReset() override { m_calls->push_back("renderer.Reset"); }

    IDirect3DDevice9* nativeDevice = nullptr;
    // Alpha 0x80, red 0x40, green 0x20, blue 0x10: all four differ, so swapped channels show up in
    // a pixel that is read back.
    D3DCOLOR drawColor = 0x80402010;

private:
    // Disturbs device state on purpose: after a frame the texture factor is 3 unless the caller
    // puts back its own value, as CContext::RenderMovie does with its state block.
    void Step(const char* call, uint32_t mark) {
        m_calls->push_back(call);
        if (nativeDevice)
            nativeDevice->SetRenderState(D3DRS_TEXTUREFACTOR, mark);
    }

    std::vector<std::string>* m_calls;
};

// Each answer is scripted; calls are recorded in order.
class CFakeSoundSystem final : public IMovieSoundSystem {
public:
    void Release() override { released = true; }
    uint32_t GetVersion() override { return version; }
    // Both output pointers are written unconditionally and must not be null.
    uint32_t GetDriverCaps(uint32_t, uint32_t* caps, uint32_t* mode) override {
        *caps = driverCaps;
        *mode = speakerMode;
        return MOVIE_SOUND_OK;
    }
    uint32_t SetSpeakerMode(uint32_t mode) override {
        // Keeps each mode in order, so a fallback to stereo shows as a second entry.
        speakerModes.push_back(mode);
        return MOVIE_SOUND_OK;
    }
    uint32_t SetDspBufferSize(uint32_t length, uint32_t buffers) override {
        dspBuffer = {length, buffers};
        return MOVIE_SOUND_OK;
    }
    uint32_t Init(uint32_t channels) override {
        initChannels.push_back(channels);
        // Results are used up from the front, and an empty list means success. With just
        // MOVIE_SOUND_ERR_OUTPUT_CREATEBUFFER in the list, the first Init fails and the second
        // succeeds, which takes CContext::InitSoundSystem through its stereo retry.
        if (initResults.empty())
            return MOVIE_SOUND_OK;
        const uint32_t result = initResults.front();
        initResults.erase(initResults.begin());
        return result;
    }
    uint32_t SetMasterVolume(float volume) override {
        masterVolume = volume;
        return MOVIE_SOUND_OK;
    }
    uint32_t SetMute(bool mute) override {
        muted = mute;
        return MOVIE_SOUND_OK;
    }

    // Equal to SCALEFORM_SOUND_MIN_VERSION, the lowest that the context accepts; one less makes it
    // go on without sound.
    uint32_t version = 0x00043806;
    uint32_t driverCaps = 0;
    uint32_t speakerMode = 5;
    std::vector<uint32_t> initResults;
    std::vector<uint32_t> speakerModes;
    std::pair<uint32_t, uint32_t> dspBuffer{0, 0};
    std::vector<uint32_t> initChannels;
    // Volume 0 and muted are the opposite of what CContext::StartSound sets, so a test can see
    // that both calls were made.
    float masterVolume = 0;
    bool muted = true;
    bool released = false;
};

class CFakeSoundRenderer final : public IMovieSoundRenderer {
public:
    void Release() override { released = true; }
    bool Init(IMovieSoundSystem* soundSystem, uint32_t renderOptions) override {
        system = soundSystem;
        options = renderOptions;
        return true;
    }

    IMovieSoundSystem* system = nullptr;
    uint32_t options = 0;
    bool released = false;
};

// Keeps the pointers it is given without owning them, and owns the one movie definition it made
// last.
class CFakeMovieLoader final : public IMovieLoader {
public:
    void Release() override { released = true; }
    void SetFileOpener(IMovieFileOpener* fileOpener) override { opener = fileOpener; }
    void SetLog(IMovieLog* movieLog) override { log = movieLog; }
    void EnableScripts() override { scripts = true; }
    void AddImageReader(EMovieImageKind kind) override { imageReaders.push_back(kind); }
    void SetRenderer(IMovieRenderer* movieRenderer) override { renderer = movieRenderer; }
    void SetAudio(const MovieAudioDesc& desc) override { audio = desc; }
    // Reads the whole file through the opener, as the kit does.
    IMovieDef* CreateMovie(const char* fileName) override {
        openedName = fileName;
        // A loader without an opener, or an opener that returns null, gives no movie; movieBytes
        // then keeps its earlier content.
        IMovieFile* file = opener ? opener->OpenFile(fileName) : nullptr;
        if (!file)
            return nullptr;
        movieBytes.assign(size_t(file->GetLength()), '\0');
        file->Read(movieBytes.data(), int32_t(movieBytes.size()));
        // Gives back only the loader's reference; the opener may still hold one of its own.
        file->Release();
        // Checked after the read, so a test can play bytes that hold no movie and still look at
        // what was read.
        if (!makesMovie)
            return nullptr;
        // Destroys the previous definition together with its view, so pointers taken from View()
        // earlier must not be used after this.
        definition = std::make_unique<CFakeMovieDef>();
        return definition.get();
    }

    IMovieFileOpener* opener = nullptr;
    IMovieLog* log = nullptr;
    bool scripts = false;
    std::vector<EMovieImageKind> imageReaders;
    IMovieRenderer* renderer = nullptr;
    MovieAudioDesc audio{};
    std::string openedName;
    std::string movieBytes;
    bool makesMovie = true;
    std::unique_ptr<CFakeMovieDef> definition;
    bool released = false;
};

// A file on "disk": the path is recorded and the file holds the path.
class CFakeDiskFile final : public IMovieFile {
public:
    explicit CFakeDiskFile(std::string text) : m_text(std::move(text)) {}
    void AddRef() override { ++m_refs; }
    void Release() override {
        if (!--m_refs)
            delete this;
    }
    bool IsValid() override { return true; }
    bool IsWritable() override { return false; }
    // Keeps no position: each read starts at the first byte, which is enough for a loader that
    // reads the file in one go. Asking for 100 bytes of a 5-byte path copies and returns 5.
    int32_t Read(void* buffer, int32_t bytes) override {
        const size_t count = std::min(size_t(bytes), m_text.size());
        memcpy(buffer, m_text.data(), count);
        return int32_t(count);
    }
    int32_t Skip(int32_t) override { return -1; }
    int64_t Seek(int64_t, EMovieSeek) override { return -1; }
    int64_t Tell() override { return 0; }
    int64_t GetLength() override { return int64_t(m_text.size()); }
    bool Close() override { return true; }

private:
    int m_refs = 1;
    std::string m_text;
};

class CFakeMovieKit final : public IMovieKit {
public:
    // Only one kit should exist at a time, because the destructor installs null no matter which
    // kit is installed. The renderer gets the address of calls, which is declared before it and so
    // outlives it.
    CFakeMovieKit() : renderer(&calls) { MovieKitInstall(this); }
    ~CFakeMovieKit() { MovieKitInstall(nullptr); }

    bool InitMemory(const MovieMemoryDesc& desc) override {
        memory = desc;
        memoryUp = true;
        return true;
    }
    // Leaves the recorded descriptor in place; only the flag tells that the memory was shut down.
    void ShutdownMemory() override { memoryUp = false; }
    IMovieLoader* CreateLoader(bool zlib) override {
        loaderZlib = zlib;
        return &loader;
    }
    IMovieRenderer* CreateRenderer() override { return &renderer; }
    IMovieFile* OpenDiskFile(const char* path) override {
        diskPaths.push_back(path);
        return new CFakeDiskFile(path);
    }
    IMovieSoundSystem* CreateSoundSystem() override {
        // Each call returns the same member, so the count is what shows a second request, or none
        // when the context was started without sound.
        ++soundSystemsMade;
        return &soundSystem;
    }
    IMovieSoundRenderer* CreateSoundRenderer() override { return &soundRenderer; }

    // The movie made last, or null.
    CFakeMovieView* View() { return loader.definition ? &loader.definition->view : nullptr; }

    std::vector<std::string> calls;
    MovieMemoryDesc memory{};
    bool memoryUp = false;
    bool loaderZlib = false;
    CFakeMovieLoader loader;
    CFakeMovieRenderer renderer;
    std::vector<std::string> diskPaths;
    int soundSystemsMade = 0;
    CFakeSoundSystem soundSystem;
    CFakeSoundRenderer soundRenderer;
};
