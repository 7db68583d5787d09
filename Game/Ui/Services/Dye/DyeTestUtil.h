#pragma once
// The dye service's tests: a content set of the default colour (DataId 1),
// the identity dye and five dyes, the dye palette (Uid 1) with its sort
// keys, fresh preferences, and an account's dye unlocks the test decides.

#include "Game/Char/Cli/ChCliDyeMgr.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Services/Dye/DyeManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

enum : uint32_t {
    DYE_TEST_DEFAULT  = 1,
    DYE_TEST_RED      = 2,
    DYE_TEST_BLUE     = 3,
    DYE_TEST_GREEN    = 4,
    DYE_TEST_GOLD     = 5,
    DYE_TEST_BLACK    = 6,
    DYE_TEST_IDENTITY = 9,
};

inline ContentPackSource DyeTestContent() {
    const std::string body =
        "<ColorDef Name='Default' DataId='1'><Material Type='Cloth' Brightness='128' Contrast='128' Hue='0'"
        " Saturation='128' Lightness='128'/></ColorDef>"
        "<ColorDef Name='Red' DataId='2'><Material Type='Cloth' Brightness='160' Contrast='128' Hue='0'"
        " Saturation='200' Lightness='128'/></ColorDef>"
        "<ColorDef Name='Blue' DataId='3'/><ColorDef Name='Green' DataId='4'/>"
        "<ColorDef Name='Gold' DataId='5'/><ColorDef Name='Black' DataId='6'/>"
        "<ColorDef Name='Dye Identity' DataId='9'/>"
        "<ColorPaletteDef Name='Dyes' Uid='1' BaseRGB='128,128,128'>"
        "<Color Name='Red' SortHue='5' SortMaterial='2' SortSet='9'/>"
        "<Color Name='Blue' SortHue='1' SortMaterial='7' SortSet='3'/>"
        "</ColorPaletteDef>";
    ContentPackSource source;
    source.manifest = "<Manifest><Namespace Domain='Common' Name='Kx2.Common.Color'/></Manifest>";
    source.namespaces = {{u"Kx2.Common.Color", Content::CONTENT_DOMAIN_COMMON,
                          "<Content Name='Kx2.Common.Color'>" + body + "</Content>"}};
    return source;
}

// The account's unlocks, in the order given.
class CDyeTestUnlocks final : public CharClient::IDyeMgr {
public:
    std::vector<const Content::IColorDef*> unlocked;

    const Content::IColorDef* GetNextUnlockedDye(const Content::IColorDef* color) override {
        auto found = std::find(unlocked.begin(), unlocked.end(), color);
        return found == unlocked.end() || found + 1 == unlocked.end() ? nullptr : *(found + 1);
    }
    const Content::IColorDef* GetFirstUnlockedDye() override { return unlocked.empty() ? nullptr : unlocked[0]; }
    bool IsDyeUnlocked(const Content::IColorDef* color) override {
        return std::find(unlocked.begin(), unlocked.end(), color) != unlocked.end();
    }
    void AddNotify(CharClient::IDyeMgrNotify*) override {}
    void RemoveNotify(CharClient::IDyeMgrNotify*) override {}
};

// The content loaded on the test's thread, fresh preferences, and the
// test's unlocks in place of the player's.
class CDyeTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_content.Loaded());
        PrefInit();
        DyeManagerSetUnlocks(&m_unlocks);
    }
    void TearDown() override {
        DyeManagerSetUnlocks(nullptr);
        PrefReinit();
    }
    static const Content::IColorDef* Color(uint32_t dataId) { return CnContextGet()->GetColor(dataId); }
    void Unlock(std::initializer_list<uint32_t> ids) {
        m_unlocks.unlocked.clear();
        for (uint32_t id : ids)
            m_unlocks.unlocked.push_back(Color(id));
    }

    CContentTestThreadContext m_thread;
    CContentTestLoaded m_content{DyeTestContent()};
    CDyeTestUnlocks m_unlocks;
};
