#pragma once
// Test support of the dye manager: content whose armour palette lists
// Red (30), Blue (10) and Green (20) out of order, so that they sit at
// positions Blue 0, Green 1, Red 2, beside Black (40) in another palette
// only; a listener that keeps the characters it heard; the names of
// colours as the tests compare them.

#include "Game/Char/Cli/ChCliDyeMgr.h"
#include "Game/Content/ContentContext.h"

#include <string>
#include <vector>

namespace ChCliTest {

inline constexpr const char* CH_CLI_DYE_TEST_CONTENT =
    "<ColorDef Name='Red' DataId='30'/><ColorDef Name='Blue' DataId='10'/><ColorDef Name='Green' DataId='20'/>"
    "<ColorDef Name='Black' DataId='40'/>"
    "<ColorPaletteDef Name='Armor'><Color Name='Red'/><Color Name='Blue'/><Color Name='Green'/></ColorPaletteDef>"
    "<ColorPaletteDef Name='Skin'><Color Name='Black'/></ColorPaletteDef>";

class CChCliDyeTestListener final : public CharClient::IDyeMgrNotify {
public:
    void OnDyesChanged(CharClient::CCharacter* character) override { heard.push_back(character); }
    std::vector<CharClient::CCharacter*> heard;
};

// "none" for no colour.
inline std::string ChCliDyeTestName(const Content::IColorDef* color) {
    if (!color)
        return "none";
    const char16_t* name = color->GetName().GetStr();
    return std::string(name, name + std::char_traits<char16_t>::length(name));
}

// The unlocked colours' names in list order, each followed by a space.
inline std::string ChCliDyeTestUnlocked(const CharClient::IDyeMgr& dyes) {
    std::string names;
    for (const Content::IColorDef* color = dyes.GetFirstUnlockedDye(); color; color = dyes.GetNextUnlockedDye(color))
        names += ChCliDyeTestName(color) + " ";
    return names;
}

}  // namespace ChCliTest
