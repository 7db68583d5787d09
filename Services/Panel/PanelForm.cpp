#include "Services/Panel/PanelForm.h"

namespace NPanelForm {

namespace {

class CPanelFormAbsent final : public IPanelForm {
public:
    bool IsPresent() const override { return false; }
    void BeginScrollLayout() override {}
    void BeginRow() override {}
    void BeginGroup(const char16_t*) override {}
    void AddSlider(const char16_t*, float*, float, float) override {}
    void AddText(const char16_t*) override {}
    void AddCheckBox(const char16_t*, uint32_t*, FPanelControlCallback, void*, uint32_t) override {}
    void AddButton(const char16_t*, FPanelControlCallback, void*, uint32_t) override {}
    void AddColorPicker(const char16_t*, PanelColor*, FPanelControlCallback, void*, uint32_t) override {}
    void AddList(const char16_t*, const char16_t* const*, uint32_t, uint32_t*, FPanelControlCallback, void*,
                 uint32_t) override {}
    IPanelCanvas* AddCanvas(int32_t, IPanelCanvasNotify*) override { return nullptr; }
    void EndLayout() override {}
    void Refresh() override {}
    void SetPrefsName(const char*) override {}
    void Show(bool) override {}
    bool OpenFileDialog(const char16_t*, const char16_t*, const char16_t*, const char16_t*,
                        char16_t path[PANEL_PATH_CHARS]) override {
        path[0] = 0;
        return false;
    }
    bool SaveFileDialog(const char16_t*, const char16_t*, const char16_t*, const char16_t*,
                        char16_t path[PANEL_PATH_CHARS]) override {
        path[0] = 0;
        return false;
    }
    void MessageBox(const char16_t*, const char16_t*) override {}
};

FPanelFormCreate s_panelFormCreate = nullptr;

}  // namespace

IPanelForm* PanelFormCreate(const char16_t* title, void* parentWindow, FPanelFormCallback callback, void* user) {
    if (s_panelFormCreate)
        return s_panelFormCreate(title, parentWindow, callback, user);
    return new CPanelFormAbsent;
}

void PanelFormSetCreator(FPanelFormCreate create) {
    s_panelFormCreate = create;
}

}  // namespace NPanelForm
