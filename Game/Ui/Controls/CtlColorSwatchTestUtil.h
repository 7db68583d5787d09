#pragma once
// Test support of the colour swatches and the pickers made of them: a
// content set of six colours, a palette of all six on a grey base and the
// dye palette (Uid 25) of the same six, and the skins' fixture with the UI sounds recorded and that
// content loaded.

#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Ui/Controls/CtlColorSwatch.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"

#include <gtest/gtest.h>

#include <string>

inline constexpr uint32_t kSwatchTestColors = 6;
inline constexpr uint32_t kSwatchTestFirstDataId = 101;
inline constexpr Content::ContentColorRgb kSwatchTestBase = {100, 120, 140};

// Colour n (from 0) has data id 101 + n; "Plain" (the first) leaves a
// colour as it is, "Bright" (the second) raises its brightness.
inline ContentPackSource SwatchTestContent() {
    static const char* const names[kSwatchTestColors] = {"Plain", "Bright", "Dark", "Four", "Five", "Six"};
    std::string body = "<Content Name='Kx2.Common.Color'>";
    for (uint32_t n = 0; n < kSwatchTestColors; ++n) {
        const uint32_t brightness = n == 0 ? 128 : n == 2 ? 64 : 128 + 16 * n;
        body += "<ColorDef Name='" + std::string(names[n]) + "' DataId='" + std::to_string(kSwatchTestFirstDataId + n) +
                "'><Material Type='Cloth' Brightness='" + std::to_string(brightness) +
                "' Contrast='128' Hue='0' Saturation='128' Lightness='128'/></ColorDef>";
    }
    body += "<ColorPaletteDef Name='All' BaseRGB='100,120,140'>";
    for (const char* name : names)
        body += "<Color Name='" + std::string(name) + "'/>";
    body += "</ColorPaletteDef>";
    body += "<ColorPaletteDef Name='Dye' Uid='25' BaseRGB='128,128,128'>";
    for (const char* name : names)
        body += "<Color Name='" + std::string(name) + "'/>";
    body += "</ColorPaletteDef></Content>";
    ContentPackSource source;
    source.manifest = "<Manifest><Namespace Domain='Common' Name='Kx2.Common.Color'/></Manifest>";
    source.namespaces = {{u"Kx2.Common.Color", Content::CONTENT_DOMAIN_COMMON, body}};
    return source;
}

class CCtlColorSwatchTestBase : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        if (IsSkipped())
            return;
        m_previousSounds = AuContextSet(&m_sounds);
        m_packs.Write(SwatchTestContent());
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        m_started = true;
    }
    void TearDown() override {
        if (m_started)
            AuContextSet(m_previousSounds);
        CCtlSkinTestBase::TearDown();
    }
    // Colour n of the content.
    static const Content::IColorDef* Color(uint32_t n) {
        return CnContextGet()->GetColor(kSwatchTestFirstDataId + n);
    }
    static const Content::IColorPaletteDef* Palette(const char16_t* name) {
        std::u16string full = u"Kx2.Common.Color.";
        full += name;
        return static_cast<const Content::IColorPaletteDef*>(CnContextGet()->FindTyped(57, CStrPtr::Make(full.c_str())));
    }
    static Vec2 Centre(uint32_t frameId) {
        const FrameRect r = FrameGetRect(frameId);
        return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
    }

    CContentTestPacks m_packs;
    CCtlDialogTestSounds m_sounds;
    IAuContext* m_previousSounds = nullptr;
    bool m_started = false;
};
