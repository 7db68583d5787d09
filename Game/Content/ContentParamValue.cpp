// A typed parameter's accessors: each reads the value in one
// representation, whatever its type; a caller uses the one that matches the
// type. The definition accessors return null for a value of another type.

#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentValue.h"

#include "Core/Common/Assert.h"

#include <cstring>

namespace Content {

namespace {

// The definition a reference value holds when its type is the given one.
template <class C>
const C* ParamValueDef(const ContentValue& value, uint32_t type) {
    // The static_cast is not checked at run time; the type comparison alone justifies it. The
    // class and the number passed by an accessor must therefore belong together, or a reference
    // would be read as the wrong class. A matching value whose reference is null also gives null.
    return value.m_type == type ? static_cast<const C*>(value.m_value.ref) : nullptr;
}

}  // namespace

// The stored 32 bits are returned as they are, not reduced to 0 or 1, so a caller should test for
// non-zero rather than compare with 1.
uint32_t CParamValue::GetBool() const { return m_Value.m_value.u32; }
uint32_t CParamValue::GetEnum() const { return m_Value.m_value.u32; }
uint32_t CParamValue::GetFlags() const { return m_Value.m_value.u32; }
// Read through the signed member, so negative numbers keep their sign, unlike in the accessors
// that return u32.
int32_t CParamValue::GetInteger() const { return m_Value.m_value.i32; }
ContentInt2 CParamValue::GetIntegerPair() const { return {{m_Value.m_value.i32x2[0], m_Value.m_value.i32x2[1]}}; }
// A range lies in the same two slots as a pair and is returned in stored order; the ends are not
// compared or swapped here.
ContentInt2 CParamValue::GetIntegerRange() const { return GetIntegerPair(); }
float CParamValue::GetNumber() const { return m_Value.m_value.f32; }
ContentFloat2 CParamValue::GetNumberPair() const { return {{m_Value.m_value.f32x2[0], m_Value.m_value.f32x2[1]}}; }
// As with the integer range, the two floats come back in stored order.
ContentFloat2 CParamValue::GetNumberRange() const { return GetNumberPair(); }
ContentFloat3 CParamValue::GetPoint3d() const {
    return {{m_Value.m_value.f32x3[0], m_Value.m_value.f32x3[1], m_Value.m_value.f32x3[2]}};
}
CStrPtr CParamValue::GetString() const { return m_Value.m_value.str; }
// A text is returned as a 32-bit number and not as characters; GetString is the accessor that
// gives a string.
uint32_t CParamValue::GetText() const { return m_Value.m_value.u32; }
Time64 CParamValue::GetTime() const { return m_Value.m_value.time; }

// A time of day is held packed, as the typed-value pass packs it.
TimeOfDay CParamValue::GetTimeOfDay() const { return TimeOfDayUnpack(m_Value.m_value.u32); }

uint32_t CParamValue::GetToken32() const { return m_Value.m_value.u32; }
uint64_t CParamValue::GetToken64() const { return m_Value.m_value.u64; }
// The variable's name goes through a helper that gets the whole value, its type included, rather
// than through one member of the value.
CStrPtr CParamValue::GetVariable() const { return ContentValueGetVariable(m_Value); }

// The bytes are copied out, so the result stays valid independently of this parameter. The length
// comes from the destination array, and the stored array must be at least that long.
ContentBytes16 CParamValue::GetBytes() const {
    ContentBytes16 bytes;
    memcpy(bytes.bytes, m_Value.m_value.bytes, sizeof(bytes.bytes));
    return bytes;
}

// The number is the type that the value must carry. A value of type 16, for example, gives its
// definition through GetItem, while GetMap compares with 20 and returns null. The conversion to
// the returned interface needs the complete class, which is why the class definitions are included
// here.
const IAchievementDef* CParamValue::GetAchievement() const { return ParamValueDef<CAchievementDef>(m_Value, 0); }
const IAchievementCategoryDef* CParamValue::GetAchievementCategory() const {
    return ParamValueDef<CAchievementCategoryDef>(m_Value, 1);
}
// Related kinds do not have neighbouring numbers: the achievement is 0, its category 1 and its
// rotation 45. A number cannot be derived from the one next to it.
const IAchievementRotationDef* CParamValue::GetAchievementRotation() const {
    return ParamValueDef<CAchievementRotationDef>(m_Value, 45);
}
const ICharCreateConfigDef* CParamValue::GetCharCreateConfig() const {
    return ParamValueDef<CCharCreateConfigDef>(m_Value, 54);
}
const IChatterDef* CParamValue::GetChatter() const { return ParamValueDef<CChatterDef>(m_Value, 56); }
const ICinematicDef* CParamValue::GetCinematic() const { return ParamValueDef<CCinematicDef>(m_Value, 2); }
const ICollectionDef* CParamValue::GetCollection() const { return ParamValueDef<CCollectionDef>(m_Value, 3); }
const IColorDef* CParamValue::GetColor() const { return ParamValueDef<CColorDef>(m_Value, 4); }
const ICompanionDef* CParamValue::GetCompanion() const { return ParamValueDef<CCompanionDef>(m_Value, 5); }
const IConversationDef* CParamValue::GetConversation() const {
    return ParamValueDef<CConversationDef>(m_Value, 60);
}
const ICraftingRecipeDef* CParamValue::GetCraftingRecipe() const {
    return ParamValueDef<CCraftingRecipeDef>(m_Value, 7);
}
const IEffectDef* CParamValue::GetEffect() const { return ParamValueDef<CEffectDef>(m_Value, 65); }
const IEventDef* CParamValue::GetEvent() const { return ParamValueDef<CEventDef>(m_Value, 70); }
const IHintDef* CParamValue::GetHint() const { return ParamValueDef<CHintDef>(m_Value, 14); }
const IItemDef* CParamValue::GetItem() const { return ParamValueDef<CItemDef>(m_Value, 16); }
const ILimitedCinematicAnimationDef* CParamValue::GetLimitedCinematicAnimation() const {
    return ParamValueDef<CLimitedCinematicAnimationDef>(m_Value, 79);
}
const ILocationDef* CParamValue::GetLocation() const { return ParamValueDef<CLocationDef>(m_Value, 80); }
const IMapDef* CParamValue::GetMap() const { return ParamValueDef<CMapDef>(m_Value, 20); }
const IMarkerDef* CParamValue::GetMarker() const { return ParamValueDef<CMarkerDef>(m_Value, 88); }
const IProgressDef* CParamValue::GetProgress() const { return ParamValueDef<CProgressDef>(m_Value, 26); }
const IQuestDef* CParamValue::GetQuest() const { return ParamValueDef<CQuestDef>(m_Value, 27); }
const IScriptDef* CParamValue::GetScript() const { return ParamValueDef<CScriptDef>(m_Value, 101); }
const ISkillDef* CParamValue::GetSkill() const { return ParamValueDef<CSkillDef>(m_Value, 30); }
const ISkillPaletteDef* CParamValue::GetSkillPalette() const {
    return ParamValueDef<CSkillPaletteDef>(m_Value, 31);
}
const ISpeciesDef* CParamValue::GetSpecies() const { return ParamValueDef<CSpeciesDef>(m_Value, 32); }
const ITableFloatDef* CParamValue::GetTableFloat() const { return ParamValueDef<CTableFloatDef>(m_Value, 108); }
const ITeamDef* CParamValue::GetTeam() const { return ParamValueDef<CTeamDef>(m_Value, 111); }
const ITitleDef* CParamValue::GetTitle() const { return ParamValueDef<CTitleDef>(m_Value, 36); }
const ITraitDef* CParamValue::GetTrait() const { return ParamValueDef<CTraitDef>(m_Value, 37); }
const ITriggerDef* CParamValue::GetTrigger() const { return ParamValueDef<CTriggerDef>(m_Value, 114); }

// Values of the run-time types (guild ids, characters) never come from
// content: the caller's object comes back unchanged.
Guid* CParamValue::GetGuildId(Guid* out) const {
    ASSERTMSG(!m_Value.m_value.ref, "!m_value.valueContentRef.ptr[0]");
    return out;
}

// The same contract as GetGuildId: the returned pointer is out itself, with its bytes untouched.
ContentBytes16* CParamValue::GetCharacter(ContentBytes16* out) const {
    ASSERTMSG(!m_Value.m_value.ref, "!m_value.valueContentRef.ptr[0]");
    return out;
}

}  // namespace Content
