#pragma once
// The movie-player kit: plays vector movies with scripts from bytes or
// files, draws them through a 2D renderer on the graphics device, and talks
// to their scripts with kit values. The program reaches a player through
// MovieKitLoad; no player is available on this platform, so it answers null
// unless one was installed in the process (tests install a scripted one).
//
// Every object is used on one thread: the thread that owns the device.

#include <cstdarg>
#include <cstdint>

class IMovieObject;

// Kit values. Strings point at text owned by whoever made the value: the
// kit's text lives as long as the call that hands it over. An object value
// holds one reference, released by MovieValueClear.
enum EMovieValueType : uint32_t {
    MOVIE_VALUE_UNDEFINED,
    MOVIE_VALUE_NULL,
    MOVIE_VALUE_BOOL,
    MOVIE_VALUE_INT,
    MOVIE_VALUE_UINT,
    MOVIE_VALUE_NUMBER,
    MOVIE_VALUE_STRING,
    MOVIE_VALUE_WSTRING,
    MOVIE_VALUE_OBJECT,
};

struct MovieValue {
    EMovieValueType type = MOVIE_VALUE_UNDEFINED;
    union {
        bool boolean;
        int32_t integer;
        uint32_t unsignedInteger;
        double number;
        const char* string;
        const char16_t* wideString;
        IMovieObject* object;
    };
    MovieValue() : number(0) {}
};

// Releases an object value's reference; the value becomes undefined.
void MovieValueClear(MovieValue* value);

class IMovieObjectVisitor {
public:
    virtual void Visit(const char* name, const MovieValue& value) = 0;

protected:
    ~IMovieObjectVisitor() = default;
};

// A script object made on a movie.
class IMovieObject {
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    // The kit copies the name and a string value.
    virtual bool SetMember(const char* name, const MovieValue& value) = 0;
    virtual void VisitMembers(IMovieObjectVisitor* visitor) = 0;

protected:
    ~IMovieObject() = default;
};

// Files the loader reads. Seek origins as in stdio.
enum EMovieSeek : uint32_t { MOVIE_SEEK_SET, MOVIE_SEEK_CUR, MOVIE_SEEK_END };

class IMovieFile {
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    virtual bool IsValid() = 0;
    virtual bool IsWritable() = 0;
    // Bytes read, or -1.
    virtual int32_t Read(void* buffer, int32_t bytes) = 0;
    // Bytes skipped, or -1.
    virtual int32_t Skip(int32_t bytes) = 0;
    // The new position, or -1.
    virtual int64_t Seek(int64_t offset, EMovieSeek origin) = 0;
    virtual int64_t Tell() = 0;
    virtual int64_t GetLength() = 0;
    virtual bool Close() = 0;

protected:
    ~IMovieFile() = default;
};

class IMovieFileOpener {
public:
    // A new file with one reference for the caller, or null.
    virtual IMovieFile* OpenFile(const char* name) = 0;

protected:
    ~IMovieFileOpener() = default;
};

// The kit's messages: id and printf-style format.
class IMovieLog {
public:
    virtual void LogMessage(uint32_t messageId, const char* format, va_list args) = 0;

protected:
    ~IMovieLog() = default;
};

// What the movie draws, captured by Advance and taken by the renderer.
class IMovieDisplayHandle {
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    // Whether a capture came since the last call.
    virtual bool NextCapture() = 0;

protected:
    ~IMovieDisplayHandle() = default;
};

// The 2D renderer over the device's hardware layer.
class IMovieRenderer {
public:
    virtual void Release() = 0;
    // nativeDevice: the graphics device of the platform layer.
    virtual bool Init(void* nativeDevice) = 0;
    virtual void BeginFrame() = 0;
    // Draws the handle's latest capture.
    virtual void Draw(IMovieDisplayHandle* handle) = 0;
    virtual void EndFrame() = 0;
    // The device is about to be reset / is back.
    virtual void OnDeviceLost() = 0;
    virtual void OnDeviceReset() = 0;

protected:
    ~IMovieRenderer() = default;
};

// Movie sound: a sound system of its own and the renderer that plays the
// movies' sound through it.
enum : uint32_t {
    MOVIE_SOUND_OK = 0,
    MOVIE_SOUND_ERR_OUTPUT_CREATEBUFFER = 1,
    MOVIE_SOUND_ERR_FAILED = 2,
    MOVIE_SOUND_CAPS_HARDWARE_EMULATED = 0x1,
    MOVIE_SOUND_SPEAKERS_STEREO = 3,
};

class IMovieSoundSystem {
public:
    virtual void Release() = 0;
    virtual uint32_t GetVersion() = 0;
    // Capability bits and the control panel's speaker mode of a driver.
    virtual uint32_t GetDriverCaps(uint32_t driver, uint32_t* caps, uint32_t* speakerMode) = 0;
    virtual uint32_t SetSpeakerMode(uint32_t speakerMode) = 0;
    virtual uint32_t SetDspBufferSize(uint32_t length, uint32_t buffers) = 0;
    virtual uint32_t Init(uint32_t channels) = 0;
    virtual uint32_t SetMasterVolume(float volume) = 0;
    virtual uint32_t SetMute(bool mute) = 0;

protected:
    ~IMovieSoundSystem() = default;
};

class IMovieSoundRenderer {
public:
    virtual void Release() = 0;
    // options: the renderer's option bits.
    virtual bool Init(IMovieSoundSystem* system, uint32_t options) = 0;

protected:
    ~IMovieSoundRenderer() = default;
};

// Input events.
enum EMovieEvent : uint32_t {
    MOVIE_EVENT_MOUSE_MOVE,
    MOVIE_EVENT_MOUSE_DOWN,
    MOVIE_EVENT_MOUSE_UP,
    MOVIE_EVENT_KEY_DOWN,
    MOVIE_EVENT_KEY_UP,
    MOVIE_EVENT_CHAR,
};

enum : uint32_t { MOVIE_MOD_SHIFT = 1, MOVIE_MOD_CTRL = 2, MOVIE_MOD_ALT = 4 };

struct MovieEvent {
    EMovieEvent kind;
    float x;
    float y;
    uint32_t button;
    uint32_t keyCode;
    uint32_t character;
    uint32_t modifiers;
};

// Viewport flags.
enum : uint32_t { MOVIE_VIEWPORT_RENDER_TEXTURE = 0x1, MOVIE_VIEWPORT_ALPHA = 0x2 };

struct MovieViewport {
    int32_t bufferWidth;
    int32_t bufferHeight;
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
    float scale;
    float aspectRatio;
    uint32_t flags;
};

// Player settings of SetOption.
enum : uint32_t { MOVIE_OPTION_MOUSE = 0 };

// Variable kinds of SetVariable.
enum : uint32_t { MOVIE_VAR_NORMAL = 0, MOVIE_VAR_STICKY = 1, MOVIE_VAR_PERMANENT = 2 };

class IMovieFsCommandHandler {
public:
    virtual void OnFsCommand(const char* command, const char* arguments) = 0;

protected:
    ~IMovieFsCommandHandler() = default;
};

class IMovieExternalHandler {
public:
    // The values live as long as the call.
    virtual void OnExternalCall(const char* method, const MovieValue* args, uint32_t count) = 0;

protected:
    ~IMovieExternalHandler() = default;
};

// A playing movie.
class IMovieView {
public:
    virtual void Release() = 0;
    // Referenced for the caller.
    virtual IMovieDisplayHandle* GetDisplayHandle() = 0;
    // A tuning setting of the player.
    virtual void SetOption(uint32_t option, uint32_t value) = 0;
    virtual void SetBackgroundAlpha(float alpha) = 0;
    virtual void SetViewport(const MovieViewport& viewport) = 0;
    virtual void Advance(float seconds, uint32_t catchUpFrames, bool capture) = 0;
    virtual void HandleEvent(const MovieEvent& event) = 0;
    // Handlers are kept, not owned; null removes.
    virtual void SetFsCommandHandler(IMovieFsCommandHandler* handler) = 0;
    virtual void SetExternalHandler(IMovieExternalHandler* handler) = 0;
    // A new empty object (one reference in *out).
    virtual void CreateObject(MovieValue* out) = 0;
    // result (may be null) receives the function's answer; its text lives
    // until the next call on the view.
    virtual bool Invoke(const char* method, MovieValue* result, const MovieValue* args, uint32_t count) = 0;
    virtual bool SetVariable(const char* path, const MovieValue& value, uint32_t kind) = 0;
    virtual bool SetVariableArray(const char* path, uint32_t index, const MovieValue* values, uint32_t count,
                                  uint32_t kind) = 0;

protected:
    ~IMovieView() = default;
};

struct MovieHeapDesc {
    uint32_t granularity;
    uint32_t reserve;
    float limitMultiplier;
};

class IMovieDef {
public:
    virtual void Release() = 0;
    // With one reference for the caller, or null.
    virtual IMovieView* CreateView(const MovieHeapDesc& heap, bool initFirstFrame) = 0;

protected:
    ~IMovieDef() = default;
};

// Image file kinds the loader can read.
enum EMovieImageKind : uint32_t { MOVIE_IMAGE_JPEG, MOVIE_IMAGE_PNG, MOVIE_IMAGE_TGA, MOVIE_IMAGE_DDS };

struct MovieAudioDesc {
    IMovieSoundRenderer* renderer;
    float maxTimeDifference;
    uint32_t checkInterval;
    uint32_t syncKind;
};

class IMovieLoader {
public:
    virtual void Release() = 0;
    // Opener and log are kept, not owned; they must outlive the loader.
    virtual void SetFileOpener(IMovieFileOpener* opener) = 0;
    virtual void SetLog(IMovieLog* log) = 0;
    virtual void EnableScripts() = 0;
    virtual void AddImageReader(EMovieImageKind kind) = 0;
    virtual void SetRenderer(IMovieRenderer* renderer) = 0;
    virtual void SetAudio(const MovieAudioDesc& audio) = 0;
    // Reads the file through the opener; one reference for the caller.
    virtual IMovieDef* CreateMovie(const char* fileName) = 0;

protected:
    ~IMovieLoader() = default;
};

struct MovieMemoryDesc {
    uint32_t minAlign;
    uint32_t granularity;
    uint32_t reserve;
    uint32_t limit;
    uint32_t threadSafe;
};

class IMovieKit {
public:
    virtual bool InitMemory(const MovieMemoryDesc& memory) = 0;
    virtual void ShutdownMemory() = 0;
    // zlib: the loader inflates compressed movies itself.
    virtual IMovieLoader* CreateLoader(bool zlib) = 0;
    virtual IMovieRenderer* CreateRenderer() = 0;
    // The kit's own opener of files on disk.
    virtual IMovieFile* OpenDiskFile(const char* path) = 0;
    virtual IMovieSoundSystem* CreateSoundSystem() = 0;
    virtual IMovieSoundRenderer* CreateSoundRenderer() = 0;

protected:
    ~IMovieKit() = default;
};

// The player of the process, or null when none can be found.
IMovieKit* MovieKitLoad();
// A player made inside the process (null removes it); it must outlive its
// use.
void MovieKitInstall(IMovieKit* kit);
