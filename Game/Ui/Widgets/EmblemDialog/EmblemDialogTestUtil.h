#pragma once
// Test support of the emblem editor: a content set of six colours, the
// guild emblem dye set of them (with one colour twice and its entries out of
// their category order), a background list of three images (ids 11 to 13)
// and a foreground list of four (21 to 24); a source over that content that
// records what the editor renders and sends; and the skins' fixture with the
// UI sounds recorded, that content loaded and the source installed.

#include "Game/Content/ContentContext.h"
#include "Engine/Gr/GrBuild.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Widgets/EmblemDialog/EmblemDialogInt.h"
#include "Game/Ui/Widgets/EmblemDialog/EmblemDialogLinks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline constexpr uint32_t kEmblemTestFirstColorId = 301;
inline constexpr uint32_t kEmblemTestBackgrounds = 3;
inline constexpr uint32_t kEmblemTestForegrounds = 4;
// The dye set's entries: the colour (from 0) and its category value.
struct EmblemTestDye {
    uint32_t color;
    int32_t hue;
};
inline constexpr EmblemTestDye kEmblemTestDyes[] = {{0, 30}, {1, 10}, {2, 50}, {3, 20}, {4, 40}, {5, 60}, {1, 70}};
inline constexpr uint32_t kEmblemTestDyeCount = 7;

inline ContentPackSource EmblemTestContent() {
    std::string colors = "<Content Name='Kx2.Common.Color'>";
    for (uint32_t n = 0; n < 6; ++n)
        colors += "<ColorDef Name='C" + std::to_string(n) + "' DataId='" + std::to_string(kEmblemTestFirstColorId + n) +
                  "'><Material Type='Cloth' Brightness='" + std::to_string(64 + 24 * n) +
                  "' Contrast='128' Hue='" + std::to_string(40 * n) + "' Saturation='128' Lightness='128'/></ColorDef>";
    colors += "<ColorPaletteDef Name='Dye Set Guild Emblem' BaseRGB='128,128,128'>";
    for (const EmblemTestDye& dye : kEmblemTestDyes)
        colors += "<Color Name='C" + std::to_string(dye.color) + "' SortHue='" + std::to_string(dye.hue) + "'/>";
    colors += "</ColorPaletteDef></Content>";
    const auto list = [](const char* name, int first, uint32_t count) {
        std::string body = std::string("<EmblemImageListDef Name='") + name + "'>";
        for (uint32_t n = 0; n < count; ++n)
            body += "<ImageList SequenceId='" + std::to_string(first + int(n)) + "'/>";
        return body + "</EmblemImageListDef>";
    };
    const std::string lists = "<Content Name='Kx2.Common.EmblemImageList'>" +
                              list("EmblemImageList Background", 11, kEmblemTestBackgrounds) +
                              list("EmblemImageList Foreground", 21, kEmblemTestForegrounds) + "</Content>";
    ContentPackSource source;
    source.manifest = "<Manifest><Namespace Domain='Common' Name='Kx2.Common.Color'/>"
                      "<Namespace Domain='Common' Name='Kx2.Common.EmblemImageList'/></Manifest>";
    source.namespaces = {{u"Kx2.Common.Color", Content::CONTENT_DOMAIN_COMMON, colors},
                         {u"Kx2.Common.EmblemImageList", Content::CONTENT_DOMAIN_COMMON, lists}};
    return source;
}

// The editor's source over the test content: the guild's state and emblem
// a test sets, what was rendered and what was sent.
class CEmblemDialogTestSource final : public Ui::EmblemDialog::IEmblemDialogSource {
public:
    const Content::IEmblemImageListDef* GetImageList(bool background) override {
        const char16_t* name = background ? u"Kx2.Common.EmblemImageList.EmblemImageList Background"
                                          : u"Kx2.Common.EmblemImageList.EmblemImageList Foreground";
        return static_cast<const Content::IEmblemImageListDef*>(CnContextGet()->FindTyped(9, CStrPtr::Make(name)));
    }
    const Content::IColorPaletteDef* GetDyeSet() override {
        return static_cast<const Content::IColorPaletteDef*>(
            CnContextGet()->FindTyped(57, CStrPtr::Make(u"Kx2.Common.Color.Dye Set Guild Emblem")));
    }
    CIGrTexture* RenderImage(const Content::IEmblemImage* image, const Content::IColorDef* const* colors,
                             uint32_t, bool background) override {
        const Content::IColorDef* color = colors ? colors[background ? 0 : 1] : nullptr;
        (background ? backgroundRenders : foregroundRenders).push_back(colors ? colors[0] : nullptr);
        return drawPictures && image ? Picture(uint32_t(image->GetSequenceId()), color) : nullptr;
    }
    CIGrTexture* RenderEmblem(const EmblemDialogEmblem& emblem, uint32_t flags) override {
        rendered.push_back(emblem);
        renderFlags.push_back(flags);
        return drawPictures ? Picture(emblem.background * 5 + emblem.foreground, emblem.colors[0]) : nullptr;
    }
    uint32_t ReadGuildEmblem(EmblemDialogEmblem* emblem) override {
        if (emblem && guildState == EMBLEM_DIALOG_GUILD_EMBLEM)
            *emblem = guildEmblem;
        return guildState;
    }
    bool SendEmblem(const EmblemDialogEmblem& emblem) override {
        if (!representsGuild)
            return false;
        sent.push_back(emblem);
        return true;
    }

    // A solid picture whose colour tells the image and the dye apart.
    static CIGrTexture* Picture(uint32_t image, const Content::IColorDef* color) {
        const uint32_t dye = color ? color->GetDataId() - kEmblemTestFirstColorId : 0;
        return GrBuildColorTextureDefault(0xFF000000u | (40 + 20 * (image % 10)) << 16 | (60 + 30 * dye) << 8 | 90);
    }

    // Solid pictures instead of none (the picture tests).
    bool drawPictures = false;
    uint32_t guildState = EMBLEM_DIALOG_GUILD_NO_EMBLEM;
    EmblemDialogEmblem guildEmblem{};
    bool representsGuild = true;
    // The first colour of each grid picture, by kind.
    std::vector<const Content::IColorDef*> backgroundRenders;
    std::vector<const Content::IColorDef*> foregroundRenders;
    std::vector<EmblemDialogEmblem> rendered;
    std::vector<uint32_t> renderFlags;
    std::vector<EmblemDialogEmblem> sent;
};

class CEmblemDialogTestBase : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        if (IsSkipped())
            return;
        m_previousSounds = AuContextSet(&m_sounds);
        m_packs.Write(EmblemTestContent());
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        EmblemDialogSourceSet(&m_source);
        m_started = true;
    }
    void TearDown() override {
        if (m_started) {
            EmblemDialogSourceSet(nullptr);
            AuContextSet(m_previousSounds);
        }
        CCtlSkinTestBase::TearDown();
    }
    // Colour n of the content.
    static const Content::IColorDef* Color(uint32_t n) { return CnContextGet()->GetColor(kEmblemTestFirstColorId + n); }
    static Vec2 Centre(uint32_t frameId) {
        const FrameRect r = FrameGetRect(frameId);
        return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
    }
    // Advances by seconds in steps of at most 0.05 s.
    static void AdvanceBy(float seconds) {
        for (; seconds > 0; seconds -= 0.05f) {
            const float step = seconds < 0.05f ? seconds : 0.05f;
            FrameSystemAdvance(step, step, step);
        }
    }

    CContentTestPacks m_packs;
    CCtlDialogTestSounds m_sounds;
    IAuContext* m_previousSounds = nullptr;
    CEmblemDialogTestSource m_source;
    bool m_started = false;
};
