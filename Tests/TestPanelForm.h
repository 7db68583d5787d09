#pragma once
// A tool-panel form that records what its owner builds and shows: the
// title, the preferences name, the controls in order and the text lines as
// they were at each refresh. Installed as the form creator for the life of
// a CTestPanelFormScope; tests move its sliders as a user would.

#include "Services/Panel/PanelForm.h"

#include <cstdint>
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
    void EndLayout() override { m_layout.push_back(u"end"); }
    void Refresh() override {
        std::vector<std::u16string> shown;
        for (const char16_t* text : m_texts)
            shown.push_back(text);
        m_refreshes.push_back(shown);
    }
    void SetPrefsName(const char* name) override { m_prefsName = name; }

    // Sets the slider's bound value and reports the change and its commit.
    bool MoveSlider(const std::u16string& label, float value) {
        for (const Slider& slider : m_sliders) {
            if (slider.label != label)
                continue;
            *slider.value = value;
            m_callback(m_user, NPanelForm::PANEL_EVENT_CHANGING);
            m_callback(m_user, NPanelForm::PANEL_EVENT_COMMITTED);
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

    // The form made last, while it lives.
    static inline CTestPanelForm* s_current = nullptr;

private:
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
