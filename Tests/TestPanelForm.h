#pragma once
// A tool-panel form that records what its owner builds and shows: the
// title, the preferences name, the controls in order, the text lines as
// they were at each refresh, whether it is shown and the message boxes.
// Installed as the form creator for the life of a CTestPanelFormScope;
// tests move its sliders, click its buttons and answer its file dialogs as
// a user would. Its canvases are recording canvases (Tests/TestPanelCanvas.h)
// of the given height and 640 pixels wide.

#include "Services/Panel/PanelForm.h"
#include "Tests/TestPanelCanvas.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CTestPanelForm final : public NPanelForm::IPanelForm {
public:
    struct Slider {
        std::u16string label;
        float* value;
        float minimum;
        float maximum;
    };

    // A check box, button, colour picker or list: its label, value and
    // callback.
    struct Control {
        std::u16string label;
        void* value;
        NPanelForm::FPanelControlCallback callback;
        void* user;
        uint32_t id;
    };

    CTestPanelForm(const char16_t* title, NPanelForm::FPanelFormCallback callback, void* user)
        : m_title(title), m_callback(callback), m_user(user) {
        s_current = this;
    }
    ~CTestPanelForm() override {
        if (s_current == this)
            s_current = nullptr;
    }

    bool IsPresent() const override { return true; }
    void BeginScrollLayout() override { m_layout.push_back(u"scroll"); }
    void BeginRow() override { m_layout.push_back(u"row"); }
    void BeginGroup(const char16_t* title) override { m_layout.push_back(u"group " + std::u16string(title)); }
    void AddSlider(const char16_t* label, float* value, float minimum, float maximum) override {
        m_layout.push_back(u"slider " + std::u16string(label));
        m_sliders.push_back({label, value, minimum, maximum});
    }
    void AddText(const char16_t* buffer) override {
        m_layout.push_back(u"text");
        m_texts.push_back(buffer);
    }
    void AddCheckBox(const char16_t* label, uint32_t* value, NPanelForm::FPanelControlCallback callback,
                     void* user, uint32_t id) override {
        AddControl(u"check ", label, value, callback, user, id);
    }
    void AddButton(const char16_t* label, NPanelForm::FPanelControlCallback callback, void* user,
                   uint32_t id) override {
        AddControl(u"button ", label, nullptr, callback, user, id);
    }
    void AddColorPicker(const char16_t* label, NPanelForm::PanelColor* color,
                        NPanelForm::FPanelControlCallback callback, void* user, uint32_t id) override {
        AddControl(u"color ", label, color, callback, user, id);
    }
    void AddList(const char16_t* label, const char16_t* const* names, uint32_t count, uint32_t* index,
                 NPanelForm::FPanelControlCallback callback, void* user, uint32_t id) override {
        AddControl(u"list ", label, index, callback, user, id);
        m_listNames.emplace_back(names, names + count);
    }
    NPanelForm::IPanelCanvas* AddCanvas(int32_t height, NPanelForm::IPanelCanvasNotify* notify) override {
        m_layout.push_back(u"canvas " + Number(height));
        m_canvases.push_back(std::make_unique<CTestPanelCanvas>(NPanelForm::PanelSize{640, height}, notify));
        return m_canvases.back().get();
    }
    void EndLayout() override { m_layout.push_back(u"end"); }
    void Refresh() override {
        std::vector<std::u16string> shown;
        for (const char16_t* text : m_texts)
            shown.push_back(text);
        m_refreshes.push_back(shown);
    }
    void SetPrefsName(const char* name) override { m_prefsName = name; }
    void Show(bool show) override { m_shown = show; }
    bool OpenFileDialog(const char16_t* title, const char16_t* filter, const char16_t* defaultName,
                        const char16_t* defaultExtension, char16_t path[NPanelForm::PANEL_PATH_CHARS]) override {
        return AnswerDialog(u"open", title, filter, defaultName, defaultExtension, path);
    }
    bool SaveFileDialog(const char16_t* title, const char16_t* filter, const char16_t* defaultName,
                        const char16_t* defaultExtension, char16_t path[NPanelForm::PANEL_PATH_CHARS]) override {
        return AnswerDialog(u"save", title, filter, defaultName, defaultExtension, path);
    }
    void MessageBox(const char16_t* title, const char16_t* text) override {
        m_messages.push_back(std::u16string(title) + u": " + text);
    }

    // The occurrence-th control of that label (in the order they were
    // added), or null.
    const Control* FindControl(const std::u16string& label, unsigned occurrence = 0) const {
        for (const Control& control : m_controls)
            if (control.label == label && occurrence-- == 0)
                return &control;
        return nullptr;
    }
    // A click of a button, or of a check box (which flips its value).
    bool Click(const std::u16string& label, unsigned occurrence = 0) {
        const Control* control = FindControl(label, occurrence);
        if (!control)
            return false;
        if (control->value && m_layout[IndexOf(control)].rfind(u"check ", 0) == 0)
            *static_cast<uint32_t*>(control->value) ^= 1;
        control->callback(control->user, control->id);
        return true;
    }
    // A choice in a list.
    bool Choose(const std::u16string& label, uint32_t index, unsigned occurrence = 0) {
        const Control* control = FindControl(label, occurrence);
        if (!control)
            return false;
        *static_cast<uint32_t*>(control->value) = index;
        control->callback(control->user, control->id);
        return true;
    }
    CTestPanelCanvas* Canvas() const { return m_canvases.empty() ? nullptr : m_canvases.front().get(); }
    // The user closes the window.
    void Close() { Send(NPanelForm::PANEL_EVENT_CLOSING); }
    // An event of the form for its callback.
    void Send(uint32_t event) {
        if (m_callback)
            m_callback(m_user, event);
    }

    // Sets the slider's bound value and reports the change and its commit.
    bool MoveSlider(const std::u16string& label, float value) {
        for (const Slider& slider : m_sliders) {
            if (slider.label != label)
                continue;
            *slider.value = value;
            Send(NPanelForm::PANEL_EVENT_CHANGING);
            Send(NPanelForm::PANEL_EVENT_COMMITTED);
            return true;
        }
        return false;
    }
    // The text lines as the last refresh showed them.
    std::vector<std::u16string> Shown() const {
        return m_refreshes.empty() ? std::vector<std::u16string>{} : m_refreshes.back();
    }

    std::u16string m_title;
    std::string m_prefsName;
    std::vector<std::u16string> m_layout;
    std::vector<Slider> m_sliders;
    std::vector<const char16_t*> m_texts;
    std::vector<std::vector<std::u16string>> m_refreshes;
    std::vector<Control> m_controls;
    std::vector<std::vector<const char16_t*>> m_listNames;
    std::vector<std::unique_ptr<CTestPanelCanvas>> m_canvases;
    bool m_shown = false;
    std::vector<std::u16string> m_messages;
    // Each file dialog: "open|save title|filter|name|extension".
    std::vector<std::u16string> m_dialogs;
    // What the next file dialog answers; empty cancels it.
    std::u16string m_dialogAnswer;

    // The form made last, while it lives.
    static inline CTestPanelForm* s_current = nullptr;

private:
    void AddControl(const char16_t* kind, const char16_t* label, void* value,
                    NPanelForm::FPanelControlCallback callback, void* user, uint32_t id) {
        m_layout.push_back(kind + std::u16string(label));
        m_controls.push_back({label, value, callback, user, id});
        m_controlLayout.push_back(m_layout.size() - 1);
    }
    size_t IndexOf(const Control* control) const { return m_controlLayout[size_t(control - m_controls.data())]; }
    bool AnswerDialog(const char16_t* kind, const char16_t* title, const char16_t* filter,
                      const char16_t* defaultName, const char16_t* defaultExtension, char16_t* path) {
        m_dialogs.push_back(kind + (u" " + std::u16string(title)) + u"|" + filter + u"|" + defaultName + u"|" +
                            defaultExtension);
        const size_t chars = m_dialogAnswer.copy(path, NPanelForm::PANEL_PATH_CHARS - 1);
        path[chars] = 0;
        return chars != 0;
    }
    static std::u16string Number(int32_t value) {
        const std::string text = std::to_string(value);
        return std::u16string(text.begin(), text.end());
    }

    std::vector<size_t> m_controlLayout;
    NPanelForm::FPanelFormCallback m_callback;
    void* m_user;
};

class CTestPanelFormScope {
public:
    CTestPanelFormScope() { NPanelForm::PanelFormSetCreator(Create); }
    ~CTestPanelFormScope() { NPanelForm::PanelFormSetCreator(nullptr); }
    CTestPanelFormScope(const CTestPanelFormScope&) = delete;
    CTestPanelFormScope& operator=(const CTestPanelFormScope&) = delete;

private:
    static NPanelForm::IPanelForm* Create(const char16_t* title, void*, NPanelForm::FPanelFormCallback callback,
                                          void* user) {
        return new CTestPanelForm(title, callback, user);
    }
};
