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
    void EndLayout() override {}
    void Refresh() override {}
    void SetPrefsName(const char*) override {}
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
