#pragma once
// The content of the select list's and the select-screen model's tests in
// the calling thread's context while it lives: the maps the summaries name
// (15 "Lowlands" with a select picture, 16 "Highlands"; 17 has none), the
// human creation configurations, the armour dyes "Red" (1) and "Blue" (2)
// in the armour palette, and armour to wear: a coat (item 7, part "coat1",
// its first channel "Red", a spinning effect model at the chest) and boots
// without a composite part (item 8).

#include "Game/Content/ContentLoadTestUtil.h"

#include <string>

// The files the content names, by their index.
inline constexpr const char16_t* CHAR_SELECT_LIST_TEST_MAP_PICTURE = u"Textures/Lowlands.tex";
inline constexpr const char16_t* CHAR_SELECT_LIST_TEST_EFFECT_MODEL = u"Models/Glow.modl";

inline const char* const s_charSelectListTestManifest =
    "<Manifest>"
    "<Namespace Domain='Common' Name='Kx2.Common'/>"
    "<Namespace Domain='Common' Name='Kx2.Common.CharCreateConfig'/>"
    "</Manifest>";

inline const char* const s_charSelectListTestCommon =
    "<MapDef Name='Map15' DataId='15' Type='Public' MapName='Lowlands' FileCharSelectImage='0'/>"
    "<MapDef Name='Map16' DataId='16' Type='Public' MapName='Highlands'/>"
    "<ColorDef Name='Red' DataId='1'>"
    "<Material Type='Cloth' Brightness='192' Contrast='128' Hue='90' Saturation='128' Lightness='128'/>"
    "</ColorDef>"
    "<ColorDef Name='Blue' DataId='2'>"
    "<Material Type='Cloth' Brightness='64' Contrast='128' Hue='180' Saturation='128' Lightness='128'/>"
    "</ColorDef>"
    "<ColorPaletteDef Name='Armor'><Color Name='Blue'/><Color Name='Red'/></ColorPaletteDef>"
    "<EffectDef Name='Glow' Type='Model'><Model FileModel='1' Sequence='Spin' Attach='Root'/></EffectDef>"
    "<ItemDef Name='Coat' DataId='7' Type='Armor' Rarity='Basic'>"
    "<Armor Type='Coat' WeightClass='Light' CompositeToken='coat1' ColorChannel1='Red'>"
    "<Effect Name='Glow' AttachBone='Chest'/></Armor></ItemDef>"
    "<ItemDef Name='Boots' DataId='8' Type='Armor' Rarity='Basic'><Armor Type='Boots' WeightClass='Light'/></ItemDef>";

inline const char* const s_charSelectListTestConfigs =
    "<CharCreateConfigDef Name='HumanFemale'/>"
    "<CharCreateConfigDef Name='HumanMale'/>";

inline ContentPackSource CharSelectListTestSource() {
    ContentPackSource source;
    source.manifest = s_charSelectListTestManifest;
    source.fileRefs = {CHAR_SELECT_LIST_TEST_MAP_PICTURE, CHAR_SELECT_LIST_TEST_EFFECT_MODEL};
    source.namespaces = {
        {u"Kx2.Common", Content::CONTENT_DOMAIN_COMMON,
         std::string("<Content Name='Kx2.Common'>") + s_charSelectListTestCommon + "</Content>"},
        {u"Kx2.Common.CharCreateConfig", Content::CONTENT_DOMAIN_COMMON,
         std::string("<Content Name='Kx2.Common.CharCreateConfig'>") + s_charSelectListTestConfigs + "</Content>"},
    };
    return source;
}

class CCharSelectListTestContent final : public CContentTestLoaded {
public:
    CCharSelectListTestContent() : CContentTestLoaded(CharSelectListTestSource()) {}
};
