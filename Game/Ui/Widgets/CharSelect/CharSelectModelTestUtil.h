#pragma once
// Composite data for the select-screen models of the tests and the
// portraits benchmark: the human race of both sexes on one skeleton file,
// with a skin, a face and a hair part and any further parts, every part of
// one mesh file.

#include "Game/Char/Composite.h"
#include "Game/Char/CompositeDataTestUtil.h"
#include "Game/Char/ConstChar.h"
#include "Services/Token/Token.h"

#include <cstdint>
#include <utility>
#include <vector>

// A part's token text and its composite type.
using CharSelectTestPart = std::pair<const char*, uint8_t>;

inline constexpr uint32_t CHAR_SELECT_TEST_RACE = 2;  // human

// Writes the data into data and loads them; false when they do not load.
inline bool CharSelectTestLoadComposites(CCpsTestData* data, const char16_t* skeletonFile, const char16_t* meshFile,
                                         const std::vector<CharSelectTestPart>& moreParts = {}) {
    std::vector<CharSelectTestPart> parts = {
        {"skinbc", COMPOSITE_TYPE_SKIN_CHEST}, {"face0", COMPOSITE_TYPE_FACE}, {"hair0", COMPOSITE_TYPE_HAIR}};
    parts.insert(parts.end(), moreParts.begin(), moreParts.end());
    PackCompositeRaceDataV14* races = data->Races(2);
    for (uint32_t sex = 0; sex < 2; ++sex) {
        PackCompositeRaceDataV14* race = &races[sex];
        race->nameToken = CharGetRaceSexToken(CHAR_SELECT_TEST_RACE, sex);
        race->skeletonFile.Set(data->Text(skeletonFile));
        data->Tokens(&race->faces, {"face0"});
        data->Tokens(&race->hairStyles, {"hair0"});
        PackCompositeFileDataV14* fileData = data->Parts(race, unsigned(parts.size()));
        for (size_t i = 0; i < parts.size(); ++i) {
            fileData[i].name = Token64FromStr(parts[i].first);
            fileData[i].type = parts[i].second;
            fileData[i].meshBase.Set(data->Text(meshFile));
        }
    }
    PackCompositeBlitRectSetV14* sets = data->BlitSets(1);
    sets->size[0] = sets->size[1] = 1024;
    data->Rects(sets, {0}, {{0, 0, 64, 64}});
    return data->Load();
}
