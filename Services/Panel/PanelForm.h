#pragma once
// Developer tool-panel forms: a window of sliders and text lines that debug
// tools open beside the game window. The client has no panel toolkit on
// this platform: PanelFormCreate answers a form that reports itself absent
// unless a creator is installed (tests install a recording one).

#include <cstdint>

namespace NPanelForm {

// What a control tells the form's callback: a change under way, then its
// commit.
enum : uint32_t { PANEL_EVENT_CHANGING = 0, PANEL_EVENT_COMMITTED = 1 };

using FPanelFormCallback = void (*)(void* user, uint32_t event);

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
    // Closes the innermost scroll layout, row or group.
    virtual void EndLayout() = 0;
    // Shows the text buffers again after the caller changed them.
    virtual void Refresh() = 0;
    // The name under which the panel keeps its placement and settings.
    virtual void SetPrefsName(const char* name) = 0;
};

using FPanelFormCreate = IPanelForm* (*)(const char16_t* title, void* parentWindow, FPanelFormCallback callback,
                                         void* user);

// A new form, owned by the caller (delete it); never null.
IPanelForm* PanelFormCreate(const char16_t* title, void* parentWindow, FPanelFormCallback callback, void* user);
// Null brings back the absent form.
void PanelFormSetCreator(FPanelFormCreate create);

}  // namespace NPanelForm
