// The "Character lighting" developer panel of the environment's lights:
// the curve sliders, the zone-override status and three read-outs; moving
// a slider stores the panel's record as the override of the weighted zone.

#include "Core/Basics/Str.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Map/Environment/EnvLight.h"
#include "Engine/Map/Environment/EnvOutput.h"
#include "Services/Panel/PanelForm.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace NMap::IEnv {

namespace {

constexpr float kEnvPanelSliderMax = 2.0f;

const char16_t* EnvPanelStatus(size_t zones, bool overridden) {
    if (zones == 1)
        return overridden ? u"Enabled" : u"Disabled (drag sliders to enable zone override)";
    return zones ? u"Disabled (multiple zones active, can't enable)" : u"Disabled (no active zone, can't enable)";
}

}  // namespace

void CEnvLightOutput::OpenPanel() {
    if (m_panel)
        return;
    void* parent = GrDeviceIsAvailable() ? GrDevGetWindow() : nullptr;
    NPanelForm::IPanelForm* form = NPanelForm::PanelFormCreate(u"Character lighting", parent, PanelCallback, this);
    if (!form->IsPresent()) {
        delete form;
        return;
    }
    form->BeginScrollLayout();
    form->BeginGroup(u"Curves");
    form->AddSlider(u"A", &m_curves.x, 0.0f, kEnvPanelSliderMax);
    form->AddSlider(u"B", &m_curves.y, 0.0f, kEnvPanelSliderMax);
    form->AddSlider(u"C", &m_curves.z, 0.0f, kEnvPanelSliderMax);
    form->EndLayout();
    for (char16_t* text : m_panelTexts) {
        text[0] = 0;
        form->AddText(text);
    }
    form->EndLayout();
    form->SetPrefsName("charLighting");
    m_panel = form;
    RefreshPanel();
}

void CEnvLightOutput::ClosePanel() {
    delete m_panel;
    m_panel = nullptr;
}

// When the time or the weighted zones changed: the single zone's override,
// else the default record for the time.
void CEnvLightOutput::UpdatePanelRecord() {
    if (m_zonesTime == m_previousZonesTime && m_zones == m_previousZones)
        return;
    const MapEnvLightingChar* override = m_zones.size() == 1 ? FindOverride(m_zones[0], m_zonesTime) : nullptr;
    m_panelRecord = override ? *override : m_defaultChar[EnvLightGroup(m_zonesTime)];
}

void CEnvLightOutput::RefreshPanel() {
    if (!m_panel)
        return;
    const bool overridden = m_zones.size() == 1 && m_overrides.count(m_zones[0]) != 0;
    char16_t texts[std::size(m_panelTexts)][ENV_PANEL_TEXT_CHARS] = {};
    StrPrintf(texts[0], ENV_PANEL_TEXT_CHARS, u"%s", EnvPanelStatus(m_zones.size(), overridden));
    StrPrintf(texts[1], ENV_PANEL_TEXT_CHARS, u"%f", double(m_effect ? m_effect->GetGlowIntensity() : 0.0f));
    StrPrintf(texts[2], ENV_PANEL_TEXT_CHARS, u"%f", double(m_sh ? m_sh->GetIntensity(0) : 0.0f));
    StrPrintf(texts[3], ENV_PANEL_TEXT_CHARS, u"%f", double(m_sh ? m_sh->GetIntensity(1) : 0.0f));
    if (std::memcmp(texts, m_panelTexts, sizeof(texts)) == 0)
        return;
    std::memcpy(m_panelTexts, texts, sizeof(texts));
    m_panel->Refresh();
}

// The curves go to the renderer again; the panel's record becomes the
// override of the single weighted zone, or with none the default for the
// time and the override of id 0.
void CEnvLightOutput::OnSliderMoved() {
    SendCurves();
    const bool single = m_zones.size() == 1;
    const uint64_t id = single ? m_zones[0] : 0;
    const bool day = EnvLightGroup(m_zonesTime) == MAP_ENV_GROUP_DAY;
    if (!single)
        m_defaultChar[EnvLightGroup(m_zonesTime)] = m_panelRecord;
    const auto [entry, added] = m_overrides.try_emplace(id, Override{m_panelRecord, m_panelRecord});
    if (!added)
        (day ? entry->second.day : entry->second.night) = m_panelRecord;
    RefreshPanel();
}

void CEnvLightOutput::PanelCallback(void* user, uint32_t) {
    static_cast<CEnvLightOutput*>(user)->OnSliderMoved();
}

}  // namespace NMap::IEnv
