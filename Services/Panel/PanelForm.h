#pragma once
// Developer tool-panel forms: a window of controls that debug tools open
// beside the game window. The client has no panel toolkit on this platform:
// PanelFormCreate answers a form that reports itself absent unless a
// creator is installed (tests install a recording one).

#include <cstdint>

namespace NPanelForm {

// What a form tells its callback. The events of its panel keep the panel's
// numbers: 1, the user closes the window.
enum : uint32_t { PANEL_EVENT_CLOSING = 1 };
// A slider's change under way, then its commit: the slider's own events 0
// and 1, above the panel's so that no slider event reads as one of them.
enum : uint32_t {
    PANEL_EVENT_SLIDER    = 0x100,
    PANEL_EVENT_CHANGING  = PANEL_EVENT_SLIDER + 0,
    PANEL_EVENT_COMMITTED = PANEL_EVENT_SLIDER + 1,
};

using FPanelFormCallback = void (*)(void* user, uint32_t event);
// A control's change or click; id is the one its owner gave it.
using FPanelControlCallback = void (*)(void* user, uint32_t id);

// A colour as four bytes: red, green, blue, alpha.
struct PanelColor {
    uint8_t r;
    uint8_t g;
    uint8_t b;
    uint8_t a;
};

struct PanelPoint {
    int32_t x;
    int32_t y;
};

struct PanelSize {
    int32_t cx;
    int32_t cy;
};

// From (left, top) to (right, bottom), right and bottom outside.
struct PanelRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// Mouse buttons of canvas input.
enum : uint32_t { PANEL_BUTTON_LEFT = 0, PANEL_BUTTON_RIGHT = 1, PANEL_BUTTON_MIDDLE = 2 };

// A drawing surface inside a form; the form owns it.
class IPanelCanvas {
public:
    virtual PanelSize GetClientSize() = 0;
    virtual void FillRect(const PanelRect& rect, PanelColor color) = 0;
    virtual void DrawLine(PanelPoint from, PanelPoint to, PanelColor color) = 0;
    virtual void DrawText(const char16_t* text, PanelPoint position, PanelColor color) = 0;
    virtual PanelSize GetTextSize(const char16_t* text) = 0;
    // Asks for a paint of the rectangle.
    virtual void Invalidate(const PanelRect& rect) = 0;

protected:
    ~IPanelCanvas() = default;
};

// What a canvas reports to its listener. Points are in client pixels; a
// wheel step is +1 up and -1 down.
class IPanelCanvasNotify {
public:
    virtual void OnMouseDown(uint32_t button, PanelPoint point) = 0;
    virtual void OnMouseMove(PanelPoint point) = 0;
    virtual void OnMouseUp(uint32_t button, PanelPoint point) = 0;
    virtual void OnMouseWheel(int32_t steps, PanelPoint point) = 0;
    virtual void OnPaint(IPanelCanvas* canvas) = 0;

protected:
    ~IPanelCanvasNotify() = default;
};

// The longest path a file dialog answers, terminator included.
inline constexpr uint32_t PANEL_PATH_CHARS = 260;

class IPanelForm {
public:
    virtual ~IPanelForm() = default;
    // False when the form has no window behind it; such a form keeps
    // nothing and calls no one.
    virtual bool IsPresent() const = 0;
    virtual void BeginScrollLayout() = 0;
    virtual void BeginRow() = 0;
    virtual void BeginGroup(const char16_t* title) = 0;
    // The slider edits *value in place; its moves reach the callback.
    virtual void AddSlider(const char16_t* label, float* value, float minimum, float maximum) = 0;
    // A line showing the caller's buffer; the buffer outlives the form.
    virtual void AddText(const char16_t* buffer) = 0;
    // Bound controls edit the caller's value in place, which outlives the
    // form, then call back with their id.
    virtual void AddCheckBox(const char16_t* label, uint32_t* value, FPanelControlCallback callback, void* user,
                             uint32_t id) = 0;
    virtual void AddButton(const char16_t* label, FPanelControlCallback callback, void* user, uint32_t id) = 0;
    virtual void AddColorPicker(const char16_t* label, PanelColor* color, FPanelControlCallback callback,
                                void* user, uint32_t id) = 0;
    // A choice of count names (kept by the caller) into *index.
    virtual void AddList(const char16_t* label, const char16_t* const* names, uint32_t count, uint32_t* index,
                         FPanelControlCallback callback, void* user, uint32_t id) = 0;
    // A canvas of the form's width; null on an absent form.
    virtual IPanelCanvas* AddCanvas(int32_t height, IPanelCanvasNotify* notify) = 0;
    // Closes the innermost scroll layout, row or group.
    virtual void EndLayout() = 0;
    // Shows the text buffers again after the caller changed them.
    virtual void Refresh() = 0;
    // The name under which the panel keeps its placement and settings.
    virtual void SetPrefsName(const char* name) = 0;
    virtual void Show(bool show) = 0;

    // Modal dialogs. The file dialogs offer defaultName and add
    // defaultExtension to a name without one; false (path empty) when the
    // user cancels. filter is the shown text of the choice of files.
    virtual bool OpenFileDialog(const char16_t* title, const char16_t* filter, const char16_t* defaultName,
                                const char16_t* defaultExtension, char16_t path[PANEL_PATH_CHARS]) = 0;
    virtual bool SaveFileDialog(const char16_t* title, const char16_t* filter, const char16_t* defaultName,
                                const char16_t* defaultExtension, char16_t path[PANEL_PATH_CHARS]) = 0;
    virtual void MessageBox(const char16_t* title, const char16_t* text) = 0;
};

using FPanelFormCreate = IPanelForm* (*)(const char16_t* title, void* parentWindow, FPanelFormCallback callback,
                                         void* user);

// A new form, owned by the caller (delete it, which destroys its controls);
// never null.
IPanelForm* PanelFormCreate(const char16_t* title, void* parentWindow, FPanelFormCallback callback, void* user);
// Null brings back the absent form.
void PanelFormSetCreator(FPanelFormCreate create);

}  // namespace NPanelForm
