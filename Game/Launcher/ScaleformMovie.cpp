// A movie made from bytes in memory: its input, advance, drawing and the
// calls into its scripts.

#include "Game/Launcher/ScaleformInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Perf.h"
#include "Engine/Input/Input.h"

#include <algorithm>
#include <atomic>
#include <iterator>

namespace {

// Keys outside the ranges '0'-'9', 'A'-'Z' and 0x60-0x7E that the kit knows
// by their virtual key. Sorted.
constexpr uint8_t s_scaleformKitKeys[] = {
    8,   9,   12,  13,  16,  17,  18,  19,  20,  27,  32,  33,  34,  35,  36,  37,  38, 39,
    40,  45,  46,  47,  144, 145, 186, 187, 188, 189, 190, 191, 192, 219, 220, 221, 222,
};
// ScaleformKeyCode looks keys up by binary search, so a key added out of order would be missed;
// this stops the build instead.
static_assert(std::is_sorted(std::begin(s_scaleformKitKeys), std::end(s_scaleformKitKeys)));

// The kit's code of a virtual key; 0 for keys it does not know.
uint32_t ScaleformKeyCode(uint32_t virtualKey) {
    // 0x5B, the left Windows key, lies just past 'Z' and is not in the list, so it ends up as 0.
    const bool inRange = (virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z') ||
                         (virtualKey >= 0x60 && virtualKey <= 0x7E);
    const bool listed = virtualKey <= 0xFF && std::binary_search(std::begin(s_scaleformKitKeys),
                                                                 std::end(s_scaleformKitKeys), virtualKey);
    return inRange || listed ? virtualKey : 0;
}

// The character of a key on a US layout: letters, unshifted digits, the number pad,
// space and the control keys that make characters.
uint32_t ScaleformKeyCharacter(uint32_t keyCode, bool shift) {
    // 'Q' without shift gives 0x51 - 0x41 + 0x61 = 0x71, which is 'q'. Caps lock plays no part, as
    // shift is the one state passed in.
    if (keyCode >= 'A' && keyCode <= 'Z')
        return shift ? keyCode : keyCode - 'A' + 'a';
    if (keyCode >= '0' && keyCode <= '9')
        return shift ? 0 : keyCode;
    // Number pad 3 is 0x63, so 0x63 - 0x60 + '0' gives '3', with or without shift.
    if (keyCode >= 0x60 && keyCode <= 0x69)
        return keyCode - 0x60 + '0';
    // Backspace, tab, enter, escape and space have the same number as key and as character, so the
    // code is returned as it is.
    switch (keyCode) {
        case 8:
        case 9:
        case 13:
        case 27:
        case 32:
            return keyCode;
        default:
            return 0;
    }
}

uint32_t ScaleformKeyModifiers(bool alt, bool ctrl, bool shift) {
    return (alt ? uint32_t(MOVIE_MOD_ALT) : 0u) | (ctrl ? uint32_t(MOVIE_MOD_CTRL) : 0u) |
           (shift ? uint32_t(MOVIE_MOD_SHIFT) : 0u);
}

}  // namespace

namespace NScaleform {

class CFSCommandHandler final : public IMovieFsCommandHandler {
public:
    explicit CFSCommandHandler(FSfCommand callback) : m_callback(callback) {}
    void OnFsCommand(const char* command, const char* arguments) override { m_callback(command, arguments); }

private:
    FSfCommand m_callback;
};

// Turns the kit's arguments into SfValues for the length of one callback. The movie keeps one of
// these and unhooks it from the view before deleting it.
class CExternalInterfaceHandler final : public IMovieExternalHandler {
public:
    explicit CExternalInterfaceHandler(FSfExternalCall callback) : m_callback(callback) {}

    void OnExternalCall(const char* method, const MovieValue* args, uint32_t count) override {
        TFArray<SfValue> values;
        values.SetCount(count);
        for (uint32_t i = 0; i < count; ++i)
            ScaleformFromKitValue(args[i], &values[i]);
        // The values are cleared as soon as the callback returns, and their text still belongs to
        // the kit, so a callback must copy whatever it wants to keep.
        m_callback(method, values.Ptr(), count);
        for (SfValue& value : values)
            SfValueClear(&value);
    }

private:
    FSfExternalCall m_callback;
};

// Owns one reference each to the definition, the view and the display handle, plus the two
// handlers it makes itself. Its own count starts at 0, so whoever creates it must call AddRef
// before handing it out.
class CScaleformMovie final : public IScaleformMovie {
public:
    CScaleformMovie(IMovieDef* definition, IMovieView* view)
        : m_definition(definition), m_view(view), m_displayHandle(view->GetDisplayHandle()) {}

    void Release() override {
        ASSERTMSG(m_refCount.load(), "m_refCount.count");
        // fetch_sub returns the count from before the subtraction, so 1 means this call gave up
        // the last reference. The first test keeps a count of 0 from wrapping around to
        // 0xFFFFFFFF.
        if (m_refCount.load() && m_refCount.fetch_sub(1) == 1)
            delete this;
    }
    void AddRef() override { m_refCount.fetch_add(1); }
    uint32_t GetRefCount() const override { return m_refCount.load(); }

    void SetFSCommandHandler(FSfCommand callback) override {
        ASSERT(!m_fsCommandHandler);
        // A handler can be set once per movie. A second call asserts and leaves the first callback
        // in place, so the handler the view points at is never replaced or leaked.
        if (m_fsCommandHandler)
            return;
        m_fsCommandHandler = new CFSCommandHandler(callback);
        m_view->SetFsCommandHandler(m_fsCommandHandler);
    }

    void SetExternalInterfaceHandler(FSfExternalCall callback) override {
        ASSERT(!m_externalInterfaceHandler);
        if (m_externalInterfaceHandler)
            return;
        m_externalInterfaceHandler = new CExternalInterfaceHandler(callback);
        m_view->SetExternalHandler(m_externalInterfaceHandler);
    }

    void SetViewport(SfPoint position, SfPoint size, bool renderTexture) override {
        const uint32_t flags = renderTexture ? MOVIE_VIEWPORT_RENDER_TEXTURE | MOVIE_VIEWPORT_ALPHA : 0;
        // The size goes in twice, as the buffer's size and as the view's: position {4, 5} and size
        // {100, 50} give a 100 by 50 buffer with a 100 by 50 view at 4, 5.
        m_view->SetViewport({size.x, size.y, position.x, position.y, size.x, size.y, 1.0f, 1.0f, flags});
    }

    void Advance(float seconds, uint32_t catchUpFrames) override {
        CTelemetryZone zone("CScaleformMovie::Advance");
        m_view->Advance(seconds, catchUpFrames, true);
    }

    void Display() override {
        // ScaleformRenderMovie gives back one reference per call. Without this extra one, the
        // first Display would use up the reference that the destructor releases.
        m_displayHandle->AddRef();
        ScaleformRenderMovie(m_displayHandle);
    }

    void OnMouseMove(SfPoint position) override { SendMouse(MOVIE_EVENT_MOUSE_MOVE, 0, position); }
    void OnMouseDown(uint32_t button, SfPoint position) override {
        SendMouse(MOVIE_EVENT_MOUSE_DOWN, button, position);
    }
    void OnMouseUp(uint32_t button, SfPoint position) override {
        SendMouse(MOVIE_EVENT_MOUSE_UP, button, position);
    }

    void OnInputKey(uint32_t key, int64_t keyData, bool down, bool alt, bool ctrl, bool shift) override {
        OnKey(InputKeyToVirtualKey(key), keyData, down, alt, ctrl, shift);
    }

    void OnKey(uint32_t virtualKey, int64_t keyData, bool down, bool alt, bool ctrl, bool shift) override {
        (void)keyData;  // the layout is fixed: the scan code adds nothing
        // An unknown key is still sent, with code and character 0, so the movie sees the event and
        // its modifiers.
        const uint32_t code = ScaleformKeyCode(virtualKey);
        MovieEvent event{};
        event.kind = down ? MOVIE_EVENT_KEY_DOWN : MOVIE_EVENT_KEY_UP;
        event.keyCode = code;
        event.character = code ? ScaleformKeyCharacter(code, shift) : 0;
        event.modifiers = ScaleformKeyModifiers(alt, ctrl, shift);
        m_view->HandleEvent(event);
    }

    void OnChar(uint32_t code) override {
        MovieEvent event{};
        event.kind = MOVIE_EVENT_CHAR;
        event.character = code;
        m_view->HandleEvent(event);
    }

    bool Invoke(const char* method, SfValue* result, const SfValue* args, uint32_t count) override {
        // The argument copies are released when this goes out of scope, after the kit's call has
        // returned.
        CScaleformKitValues kitArgs(m_view, args, count);
        MovieValue kitResult;
        const bool invoked = m_view->Invoke(method, result ? &kitResult : nullptr, kitArgs.Ptr(), count);
        // This runs whether or not the call succeeded, so callers must go by the returned flag and
        // not by what is in result.
        if (result)
            ScaleformFromKitValue(kitResult, result);
        MovieValueClear(&kitResult);
        return invoked;
    }

    bool SetVariable(const char* path, const SfValue& value, uint32_t kind) override {
        // The kind is checked before anything is converted, so a refused call makes no kit objects
        // and leaves the view untouched.
        if (!IsVariableKind(kind))
            return false;
        MovieValue kitValue;
        ScaleformToKitValue(m_view, value, &kitValue);
        const bool set = m_view->SetVariable(path, kitValue, kind);
        MovieValueClear(&kitValue);
        return set;
    }

    bool SetVariableArray(const char* path, uint32_t index, const SfValue* values, uint32_t count,
                          uint32_t kind) override {
        if (!IsVariableKind(kind))
            return false;
        CScaleformKitValues kitValues(m_view, values, count);
        return m_view->SetVariableArray(path, index, kitValues.Ptr(), count, kind);
    }

private:
    // Private, so the movie can end only through Release. The view lets go of both handlers before
    // they are deleted, and the view is released before the definition that created it.
    ~CScaleformMovie() override {
        m_view->SetFsCommandHandler(nullptr);
        m_view->SetExternalHandler(nullptr);
        delete m_fsCommandHandler;
        delete m_externalInterfaceHandler;
        m_displayHandle->Release();
        m_view->Release();
        m_definition->Release();
    }

    static bool IsVariableKind(uint32_t variableType) {
        switch (variableType) {
            case SFVARIABLE_NORMAL:
            case SFVARIABLE_STICKY:
            case SFVARIABLE_PERMANENT:
                return true;
            default:
                ASSERT_SWITCH_DEFAULT(variableType);
                return false;
        }
    }

    void SendMouse(EMovieEvent kind, uint32_t button, SfPoint position) {
        MovieEvent event{};
        event.kind = kind;
        event.x = float(position.x);
        event.y = float(position.y);
        event.button = button;
        m_view->HandleEvent(event);
    }

    std::atomic<uint32_t> m_refCount{0};
    IMovieDef* m_definition;
    IMovieView* m_view;
    IMovieDisplayHandle* m_displayHandle;
    CFSCommandHandler* m_fsCommandHandler = nullptr;
    CExternalInterfaceHandler* m_externalInterfaceHandler = nullptr;
};

}  // namespace NScaleform

// Returns a movie holding one reference for the caller, or null when there is no context or the
// kit cannot make the definition or the view.
IScaleformMovie* ScaleformCreateMovie(const void* data, uint32_t bytes) {
    IMovieLoader* loader = ScaleformGetLoader();
    if (!loader)
        return nullptr;
    // The opener must point at the bytes before CreateMovie runs, because the loader opens the
    // movie by name through it. The name has to be exactly "Memory file"; other names are looked
    // for on disk.
    ScaleformPointOpener(data, bytes);
    IMovieDef* definition = loader->CreateMovie("Memory file");
    if (!definition)
        return nullptr;
    IMovieView* view = definition->CreateView({8192, 8192, 0.25f}, true);
    if (!view) {
        // No movie object owns the definition yet, so it has to be released by hand here.
        definition->Release();
        return nullptr;
    }
    view->SetOption(MOVIE_OPTION_MOUSE, 1);
    view->Advance(0.0f, 0, true);
    view->SetBackgroundAlpha(0.0f);
    auto* movie = new NScaleform::CScaleformMovie(definition, view);
    movie->AddRef();
    return movie;
}
