// The 224 entries of the configuration table. Names continue
// "Kx2.Common."; values are definitions of content type 59 named
// "...Configuration.<name>" (docs/content-packs.md, configuration).

#include "Game/Config/Cfg.h"

using Content::ContentValue;

namespace {

// Serves two kinds of row. For a row declared as Integer the argument is a real default: entry 6
// falls back to 2. For a row that names a definition directly, such as entry 0 of type 1,
// CfgInteger(0) only fills the field, and CfgTableGetDef doesn't look at it. The declared type
// tells the two apart, not the number: entry 166 is an Integer whose real default is 0.
ContentValue CfgInteger(int32_t value) {
    // The braces give the value a defined start, so the two assignments that follow are all that
    // differs from a cleared value.
    ContentValue typed{};
    // The tag travels with the default. CfgTableGetValue compares a configuration's type with the
    // requested one but returns a default unchecked, so the helper used in a row decides which
    // type its reader sees. The two token rows, 139 and 140, declare CONTENT_TYPE_TOKEN64 and
    // carry an Integer 0, so their default is tagged Integer.
    typed.m_type = Content::CONTENT_TYPE_INTEGER;
    // The full 32-bit signed range is available and nothing is checked or clamped. Entry 110
    // relies on the width: its 120000 wouldn't fit in 16 bits.
    typed.m_value.i32 = value;
    // Returned by value, so each row owns its copy. CfgTableGetValue later gives out the address
    // of that copy inside the table, which stays valid for as long as the static table does.
    return typed;
}

// Makes the default of a row declared as CONTENT_TYPE_NUMBER. The argument is stored unscaled, and
// the rows don't share one scale: entry 33 holds 0.04 while entry 153, a percent by its name,
// holds 25. Whoever changes a default has to keep to the scale its reader uses, since neither the
// type nor this function records it.
ContentValue CfgNumber(float value) {
    ContentValue typed{};
    // Number and Integer stay distinct even for equal amounts. Entry 43 holds 40 as a Number and
    // entry 38 holds 40 as an Integer, so a row moved from one type to the other needs its
    // declared type, its helper and its readers changed together.
    typed.m_type = Content::CONTENT_TYPE_NUMBER;
    // Kept in single precision. Defaults such as 12.5 or 0.5 are exact, but 0.04, 0.825 and 2.9033
    // are stored as the nearest float, so comparing them with a double literal for equality fails.
    typed.m_value.f32 = value;
    return typed;
}

// Takes milliseconds: entry 31 passes 15000 for 15 seconds, entry 30 passes 3000 for 3. The
// parameter is unsigned, so a negative argument would turn into a very long time, and the largest
// value is a little under 50 days. Zero is an ordinary default, as in entry 67.
ContentValue CfgTime(uint32_t ms) {
    ContentValue typed{};
    // Not every duration in the table has this type. Entries 109 and 110 say milliseconds in their
    // names but are declared as Integer and built with CfgInteger, and so are the pet swap
    // cooldowns 154 and 155. Readers of those must ask for an Integer, since the requested type
    // has to match the row.
    typed.m_type = Content::CONTENT_TYPE_TIME;
    // The milliseconds go into the first part of the time value and the second part is set to 0,
    // so the whole amount is carried by the first.
    typed.m_value.time = {ms, 0};
    return typed;
}

// Makes a default of two whole numbers, used by entry 69 with 2 and 16. Nothing here checks that
// low isn't above high, so swapped arguments would be stored as given. Nor does the value say
// whether the ends belong to the range; that is up to the code that reads it.
ContentValue CfgIntegerRange(int32_t low, int32_t high) {
    ContentValue typed{};
    // Has its own tag, apart from that of a single Integer. A configuration holding one plain
    // Integer therefore counts as a type mismatch for entry 69, and the reader gets 2 and 16 from
    // here.
    typed.m_type = Content::CONTENT_TYPE_INTEGER_RANGE;
    // The position carries the meaning: index 0 is the low end and index 1 the high end. For entry
    // 69 that is 2 at index 0 and 16 at index 1.
    typed.m_value.i32x2[0] = low;
    typed.m_value.i32x2[1] = high;
    return typed;
}

// Makes a default of two floats, used by entry 70 with 2.0 and 1.0. The first is the larger there,
// so the pair is ordered by position and not by size: sorting it, or treating it as low and high,
// would change what the row says. That is also why the parameters are called first and second,
// unlike those of CfgIntegerRange.
ContentValue CfgNumberPair(float first, float second) {
    ContentValue typed{};
    // The tag differs from that of the integer range although both hold two values, so the rows 69
    // and 70 can't exchange helpers without a change of their declared types.
    typed.m_type = Content::CONTENT_TYPE_NUMBER_PAIR;
    // Both halves are stored as given, with no check or rounding beyond single precision; for
    // entry 70, index 0 reads 2.0 and index 1 reads 1.0.
    typed.m_value.f32x2[0] = first;
    typed.m_value.f32x2[1] = second;
    return typed;
}

using namespace Content;

}  // namespace

// Filled by a static initialiser. Entry 79 declares an Integer; its default is the Integer 60 (a Number
// default would read as 0 through an integer read).
const CfgTableEntry g_cfgTable[CFG_TABLE_ENTRIES] = {
    {0, 1, u"Kx2.Common.AchievementCategory.Daily Feats", CfgInteger(0)},
    {1, 1, u"Kx2.Common.AchievementCategory.Monthly Feats", CfgInteger(0)},
    {2, 45, u"Kx2.Common.Achievement.Daily.Achievement Daily Rotation", CfgInteger(0)},
    {3, 45, u"Kx2.Common.Achievement.Monthly.Rotation of Monthly Achievements", CfgInteger(0)},
    {4, 30, u"Kx2.Common.Skill.Buff.Morale Behavior Berserk", CfgInteger(0)},
    {5, 30, u"Kx2.Common.Skill.Buff.Morale Behavior Flee", CfgInteger(0)},
    {6, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Behavior Reduce Hate When Attacked By Count", CfgInteger(2)},
    {7, 30, u"Kx2.Common.Skill.Buff.Morale Behavior Turtle", CfgInteger(0)},
    {8, 30, u"Kx2.Common.Skill.Buff.Buff Endurance Sprint", CfgInteger(0)},
    {9, 30, u"Kx2.Common.Skill.Buff.Buff No Recharge", CfgInteger(0)},
    {10, 54, u"Kx2.Common.CharCreateConfig.TibletFemale", CfgInteger(0)},
    {11, 54, u"Kx2.Common.CharCreateConfig.TibletMale", CfgInteger(0)},
    {12, 54, u"Kx2.Common.CharCreateConfig.KrevvFemale", CfgInteger(0)},
    {13, 54, u"Kx2.Common.CharCreateConfig.KrevvMale", CfgInteger(0)},
    {14, 54, u"Kx2.Common.CharCreateConfig.HumanFemale", CfgInteger(0)},
    {15, 54, u"Kx2.Common.CharCreateConfig.HumanMale", CfgInteger(0)},
    {16, 54, u"Kx2.Common.CharCreateConfig.JotvarFemale", CfgInteger(0)},
    {17, 54, u"Kx2.Common.CharCreateConfig.JotvarMale", CfgInteger(0)},
    {18, 54, u"Kx2.Common.CharCreateConfig.FernlingFemale", CfgInteger(0)},
    {19, 54, u"Kx2.Common.CharCreateConfig.FernlingMale", CfgInteger(0)},
    {20, 30, u"Kx2.Common.Configuration.Cinematic Invulnerable Buff", CfgInteger(0)},
    {21, 3, u"Kx2.Common.Collection.Collection Creature Codex", CfgInteger(0)},
    {22, 3, u"Kx2.Common.Collection.Collection Mini Pets Alpha", CfgInteger(0)},
    {23, 3, u"Kx2.Common.Collection.PvP Rewards Heavy Armor", CfgInteger(0)},
    {24, 3, u"Kx2.Common.Collection.PvP Rewards Light Armor", CfgInteger(0)},
    {25, 3, u"Kx2.Common.Collection.PvP Rewards Medium Armor", CfgInteger(0)},
    {26, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Combatant Combat Range Correction Pushback Max", CfgNumber(40.0f)},
    {27, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Combatant Damage Pushback Inches", CfgNumber(20.0f)},
    {28, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Combatant Damage Pushback Inches Critical", CfgNumber(40.0f)},
    {29, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Combatant Damage Pushback Max Range", CfgNumber(150.0f)},
    {30, CONTENT_TYPE_TIME, u"Kx2.Common.Configuration.Combat Cooldown Iconic", CfgTime(3000)},
    {31, CONTENT_TYPE_TIME, u"Kx2.Common.Configuration.Combat Cooldown PvE", CfgTime(15000)},
    {32, CONTENT_TYPE_TIME, u"Kx2.Common.Configuration.Combat Cooldown PvP", CfgTime(5000)},
    {33, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Combat Critical Base", CfgNumber(0.04f)},
    {34, 30, u"Kx2.Common.Skill.Buff.Condition Daze", CfgInteger(0)},
    {35, 30, u"Kx2.Common.Configuration.Condition Fear", CfgInteger(0)},
    {36, 30, u"Kx2.Common.Skill.Buff.Condition Stun", CfgInteger(0)},
    {37, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Crafting Experience Discovery Minimum Ratio", CfgNumber(0.2f)},
    {38, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Crafting Experience Recipe Level Limit", CfgInteger(40)},
    {39, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Crafting Experience Recipe Level Limit Component", CfgInteger(25)},
    {40, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Crafting Experience Recipe Level Limit Refinement", CfgInteger(25)},
    {41, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Crafting Minimum Craft Time Percent", CfgNumber(12.5f)},
    {42, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Crafting Skill Percentage from Component", CfgNumber(25.0f)},
    {43, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Crafting Skill Percentage from Final", CfgNumber(40.0f)},
    {44, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Crafting Skill Percentage from Refining", CfgNumber(15.0f)},
    {45, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Crafting Time Percent Decrease Per Item", CfgNumber(50.0f)},
    {46, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Fall Damage Max Ratio", CfgNumber(1.0f)},
    {47, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Fall Damage Min Ratio", CfgNumber(0.1f)},
    {48, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Fall Distance Land Hard", CfgNumber(300.0f)},
    {49, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Fall Distance Land Hardest", CfgNumber(1200.0f)},
    {50, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Fall Distance Land Splat", CfgNumber(900.0f)},
    {51, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Damage Percentage for Boss Credit", CfgNumber(1.0f)},
    {52, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Damage Percentage for Kill Credit", CfgNumber(10.0f)},
    {53, 16, u"Kx2.Common.Configuration.Deleted Item Replacement", CfgInteger(0)},
    {54, 30, u"Kx2.Common.Skill.Buff.Buff Downed", CfgInteger(0)},
    {55, 30, u"Kx2.Common.Skill.Buff.Buff Downed Pet", CfgInteger(0)},
    {56, 30, u"Kx2.Common.Skill.Buff Underwater Downed", CfgInteger(0)},
    {57, 30, u"Kx2.Common.Skill.Buff.Buff Underwater Downed Pet", CfgInteger(0)},
    {58, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Downed Damage Percent Of Base Per Pulse", CfgNumber(2.5f)},
    {59, 4, u"Kx2.Common.Color.Dye Identity", CfgInteger(0)},
    {60, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Trading Post Listing Fee", CfgNumber(1.5f)},
    {61, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Effects.Lod 1 Noise Threshold", CfgNumber(1000.0f)},
    {62, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Effects.Lod 2 Noise Threshold", CfgNumber(2000.0f)},
    {63, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Effects.Lod 3 Noise Threshold", CfgNumber(3000.0f)},
    {64, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Effects.Lod Drop Noise Threshold", CfgNumber(4000.0f)},
    {65, 65, u"Kx2.Common.Effect.Common Invisible HitT", CfgInteger(0)},
    {66, CONTENT_TYPE_TIME, u"Kx2.Common.Configuration.Elemental Skillbar Recharge Time", CfgTime(5000)},
    {67, CONTENT_TYPE_TIME, u"Kx2.Common.Configuration.Elemental Skillbar Recharge Time Short", CfgTime(0)},
    {68, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Endurance Cost For Dodge", CfgInteger(50)},
    {69, CONTENT_TYPE_INTEGER_RANGE, u"Kx2.Common.Configuration.Experience Balance Test Level Range", CfgIntegerRange(2, 16)},
    {70, CONTENT_TYPE_NUMBER_PAIR, u"Kx2.Common.Configuration.Experience Balance Test Multiplier Range", CfgNumberPair(2.0f, 1.0f)},
    {71, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Experience Max Level Above", CfgInteger(5)},
    {72, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Experience Max Level Below", CfgInteger(35)},
    {73, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Experience Percentage for Achievement Daily All", CfgNumber(3.0f)},
    {74, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Experience Percentage for Achievement Daily Tier", CfgNumber(3.0f)},
    {75, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Experience Percentage for Achievement Monthly All", CfgNumber(3.0f)},
    {76, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Experience Percentage for Achievement Monthly Tier", CfgNumber(3.0f)},
    {77, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Experience Percentage for Feat", CfgNumber(2.9033f)},
    {78, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Experience Percentage for Point of Interest", CfgNumber(3.0f)},
    {79, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Experience Percentage for Revive Cooldown", CfgInteger(60)},
    {80, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Experience Percentage for Revive Npc", CfgNumber(0.5f)},
    {81, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Experience Percentage for Revive Player", CfgNumber(1.0f)},
    {82, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Experience Percentage for Sector", CfgNumber(1.0f)},
    {83, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Experience Percentage for Skill Challenge", CfgNumber(3.0f)},
    {84, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Experience Percentage for Waypoint", CfgNumber(5.0f)},
    {85, 88, u"Kx2.Common.Marker.Floor Change Cave Down White", CfgInteger(0)},
    {86, 88, u"Kx2.Common.Marker.Floor Change Cave Up White", CfgInteger(0)},
    {87, 88, u"Kx2.Common.Marker.Floor Change Down White", CfgInteger(0)},
    {88, 88, u"Kx2.Common.Marker.Floor Change Elevator Down White", CfgInteger(0)},
    {89, 88, u"Kx2.Common.Marker.Floor Change Elevator Up White", CfgInteger(0)},
    {90, 88, u"Kx2.Common.Marker.Floor Change Ramp Down White", CfgInteger(0)},
    {91, 88, u"Kx2.Common.Marker.Floor Change Ramp Up White", CfgInteger(0)},
    {92, 88, u"Kx2.Common.Marker.Floor Change Stairs Down White", CfgInteger(0)},
    {93, 88, u"Kx2.Common.Marker.Floor Change Stairs Up White", CfgInteger(0)},
    {94, 88, u"Kx2.Common.Marker.Floor Change Up White", CfgInteger(0)},
    {95, 16, u"Kx2.Common.Item.Store.Warehouse.Bonus Random Gift Box", CfgInteger(0)},
    {96, 99, u"Kx2.Common.RewardTable.CashShop.Cashshop Gift Box Bonus", CfgInteger(0)},
    {97, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Guild.Guild Influence Daily Login Max Value", CfgInteger(10)},
    {98, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Guild.Guild Influence Daily Login Max Value Players", CfgInteger(20)},
    {99, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Guild.Guild Influence Daily Login Medium Value", CfgInteger(5)},
    {100, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Guild.Guild Influence Daily Login Medium Value Players", CfgInteger(30)},
    {101, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Guild.Guild Influence Daily Login Min Value", CfgInteger(1)},
    {102, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Guild.Guild Influence Members Required For Event", CfgInteger(2)},
    {103, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Guild.Guild Influence Members Required For PvP Match", CfgInteger(2)},
    {104, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Guild.Guild Influence Per Event", CfgInteger(50)},
    {105, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Guild.Guild Influence Solo Per Event", CfgInteger(2)},
    {106, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Guild.Guild Influence Per PvP Match Win", CfgInteger(100)},
    {107, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Guild.Guild Influence Solo Per PvP Match Win", CfgInteger(5)},
    {108, 14, u"Kx2.Common.Hint.Movement", CfgInteger(0)},
    {109, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Kill Credit Timeout Milliseconds", CfgInteger(15000)},
    {110, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Kill Credit Timeout Milliseconds PvP", CfgInteger(120000)},
    {111, 16, u"Kx2.Common.Configuration.Legacy Trophy Item", CfgInteger(0)},
    {112, 81, u"Kx2.Common.Lurk.Lurk Default", CfgInteger(0)},
    {113, 88, u"Kx2.Common.Marker.Player Cinematic", CfgInteger(0)},
    {114, 88, u"Kx2.Common.Marker.Marker Event Escort Location", CfgInteger(0)},
    {115, 88, u"Kx2.Common.Marker.Party Waypoint", CfgInteger(0)},
    {116, 88, u"Kx2.Common.Marker.Marker POI Undiscovered", CfgInteger(0)},
    {117, 88, u"Kx2.Common.Marker.Marker Quest Target MAP ONLY", CfgInteger(0)},
    {118, 88, u"Kx2.Common.Marker.Marker Quest Redirector", CfgInteger(0)},
    {119, 88, u"Kx2.Common.Marker.Common Marker WvW Squad Attack", CfgInteger(0)},
    {120, 88, u"Kx2.Common.Marker.Common Marker WvW Squad Defend", CfgInteger(0)},
    {121, 88, u"Kx2.Common.Marker.Common Marker WvW Squad Rally", CfgInteger(0)},
    {122, 88, u"Kx2.Common.Marker.Waypoint", CfgInteger(0)},
    {123, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Max Npc Resurrectors Per Target", CfgInteger(1)},
    {124, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Profession.Vemmaro Illusion Max Range", CfgNumber(1800.0f)},
    {125, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Profession.Vemmaro Shatter Range", CfgNumber(200.0f)},
    {126, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Profession.Vemmaro Shatter Timeout", CfgInteger(5000)},
    {127, CONTENT_TYPE_TIME, u"Kx2.Common.Configuration.MinipetBattle.Pacing Minipet Activation Delay Time", CfgTime(1000)},
    {128, CONTENT_TYPE_TIME, u"Kx2.Common.Configuration.MinipetBattle.Pacing Minipet Activation Movement Time", CfgTime(1000)},
    {129, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.MinipetBattle.Active Minipet Placement Radius", CfgNumber(60.0f)},
    {130, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.MinipetBattle.Hand Minipet Placement Angle", CfgNumber(15.0f)},
    {131, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.MinipetBattle.Hand Minipet Placement Radius", CfgNumber(180.0f)},
    {132, CONTENT_TYPE_TIME, u"Kx2.Common.Configuration.MinipetBattle.Pacing Battle Load Time", CfgTime(5000)},
    {133, CONTENT_TYPE_TIME, u"Kx2.Common.Configuration.MinipetBattle.Pacing Order Recharge Time", CfgTime(3000)},
    {134, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.MinipetBattle.Player Placement Radius", CfgNumber(240.0f)},
    {135, CONTENT_TYPE_TIME, u"Kx2.Common.Configuration.MinipetBattle.Pacing After Fight Hype Time", CfgTime(2000)},
    {136, CONTENT_TYPE_TIME, u"Kx2.Common.Configuration.MinipetBattle.Pacing After Game Hype Time", CfgTime(2000)},
    {137, CONTENT_TYPE_TIME, u"Kx2.Common.Configuration.MinipetBattle.Pacing Before Fight Hype Time", CfgTime(1000)},
    {138, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.MinipetBattle.Reserve Gadget Placement Angle", CfgNumber(8.0f)},
    {139, CONTENT_TYPE_TOKEN64, u"Kx2.Common.Configuration.MinipetBattle.Reserve Gadget Animation Available", CfgInteger(0)},
    {140, CONTENT_TYPE_TOKEN64, u"Kx2.Common.Configuration.MinipetBattle.Reserve Gadget Animation Consumed", CfgInteger(0)},
    {141, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.MinipetBattle.Reserve Gadget Placement Radius", CfgNumber(300.0f)},
    {142, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.MinipetBattle.Fight Leash Radius", CfgNumber(120.0f)},
    {143, CONTENT_TYPE_TIME, u"Kx2.Common.Configuration.MinipetBattle.Pacing Minipet Selection Max Time", CfgTime(10000)},
    {144, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Missile Target Height Character", CfgNumber(0.8f)},
    {145, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Missile Target Height Flying", CfgNumber(0.825f)},
    {146, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Monster Base Health Regen Rate", CfgNumber(0.1f)},
    {147, 88, u"Kx2.Common.Marker.Marker Quest Party Shared", CfgInteger(0)},
    {148, 65, u"Kx2.Common.Effect.Common Player Experience Gain", CfgInteger(0)},
    {149, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Player Base Health Regen Rate", CfgNumber(0.1f)},
    {150, 26, u"Kx2.Common.Progress.Player.Commander Unlocked", CfgInteger(0)},
    {151, 26, u"Kx2.Common.Progress.Player.Map Complete Character", CfgInteger(0)},
    {152, 26, u"Kx2.Common.Progress.Player.Map Complete Percent Account", CfgInteger(0)},
    {153, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Rally Health Percent", CfgNumber(25.0f)},
    {154, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Profession.Ranger Pet Swap Cooldown", CfgInteger(20000)},
    {155, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Profession.Ranger Pet Swap Cooldown when Defeated", CfgInteger(40000)},
    {156, 30, u"Kx2.Common.Configuration.Profession.Ranger Pet Trait Buff", CfgInteger(0)},
    {157, 30, u"Kx2.Common.Skill.Buff.Buff Resurrection", CfgInteger(0)},
    {158, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Resurrect Health Percent", CfgNumber(50.0f)},
    {159, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Bonus Loot Drop Chance", CfgNumber(100.0f)},
    {160, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Champion Drop Chance", CfgNumber(100.0f)},
    {161, CONTENT_TYPE_NUMBER, u"Kx2.Common.Configuration.Veteran Drop Chance", CfgNumber(20.0f)},
    {162, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Shared Recharge Delta Down Milliseconds", CfgInteger(0)},
    {163, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Shared Recharge Delta Up Milliseconds", CfgInteger(0)},
    {164, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Sidekick Loot Level Penalty", CfgInteger(3)},
    {165, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Sidekick Max Manual Adjustment", CfgInteger(6)},
    {166, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Sidekick Sector Level Buffer", CfgInteger(0)},
    {167, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Skillbar Slot Min Level Elite", CfgInteger(30)},
    {168, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Skillbar Slot Min Level Heal", CfgInteger(0)},
    {169, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Skillbar Slot Min Level Utility 1", CfgInteger(5)},
    {170, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Skillbar Slot Min Level Utility 2", CfgInteger(10)},
    {171, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Skillbar Slot Min Level Utility 3", CfgInteger(20)},
    {172, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Skillbar Unlock Slot Main 2", CfgInteger(10)},
    {173, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Skillbar Unlock Slot Main 3", CfgInteger(20)},
    {174, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Skillbar Unlock Slot Off 1", CfgInteger(30)},
    {175, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Skillbar Unlock Slot Off 2", CfgInteger(40)},
    {176, 30, u"Kx2.Common.Configuration.Skill Fear", CfgInteger(0)},
    {177, 30, u"Kx2.Common.Skill.Common.Common Finisher", CfgInteger(0)},
    {178, 31, u"Kx2.Common.SkillPalette.Axe", CfgInteger(0)},
    {179, 31, u"Kx2.Common.SkillPalette.Longbow", CfgInteger(0)},
    {180, 31, u"Kx2.Common.SkillPalette.Shortbow", CfgInteger(0)},
    {181, 31, u"Kx2.Common.SkillPalette.Dagger", CfgInteger(0)},
    {182, 31, u"Kx2.Common.SkillPalette.Focus", CfgInteger(0)},
    {183, 31, u"Kx2.Common.SkillPalette.Greatsword", CfgInteger(0)},
    {184, 31, u"Kx2.Common.SkillPalette.Hammer", CfgInteger(0)},
    {185, 31, u"Kx2.Common.SkillPalette.Harpoon", CfgInteger(0)},
    {186, 31, u"Kx2.Common.SkillPalette.Mace", CfgInteger(0)},
    {187, 31, u"Kx2.Common.SkillPalette.Pistol", CfgInteger(0)},
    {188, 31, u"Kx2.Common.SkillPalette.Rifle", CfgInteger(0)},
    {189, 31, u"Kx2.Common.SkillPalette.Scepter", CfgInteger(0)},
    {190, 31, u"Kx2.Common.SkillPalette.Shield", CfgInteger(0)},
    {191, 31, u"Kx2.Common.SkillPalette.Speargun", CfgInteger(0)},
    {192, 31, u"Kx2.Common.SkillPalette.Staff", CfgInteger(0)},
    {193, 31, u"Kx2.Common.SkillPalette.Sword", CfgInteger(0)},
    {194, 31, u"Kx2.Common.SkillPalette.Torch", CfgInteger(0)},
    {195, 31, u"Kx2.Common.SkillPalette.Trident", CfgInteger(0)},
    {196, 31, u"Kx2.Common.SkillPalette.Warhorn", CfgInteger(0)},
    {197, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Skill Point On Level Minimum Level", CfgInteger(5)},
    {198, 30, u"Kx2.Common.Skill.Common.Common Resurrect", CfgInteger(0)},
    {199, 30, u"Kx2.Common.Skill.Common.Common Revive", CfgInteger(0)},
    {200, 109, u"Kx2.Common.Table.PlayerBaseAttributes", CfgInteger(0)},
    {201, 109, u"Kx2.Common.Table.PlayerMaxAttributes", CfgInteger(0)},
    {202, 108, u"Kx2.Common.Table.SidekickLevelMultipliers", CfgInteger(0)},
    {203, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Task Renown Per Event Collection Item", CfgInteger(2)},
    {204, 37, u"Kx2.Common.Trait.Dev All Gear", CfgInteger(0)},
    {205, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Trait Refund Cost Base", CfgInteger(0)},
    {206, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Trait Refund Cost Per Point", CfgInteger(50)},
    {207, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Trait.Tier 1 Character Level", CfgInteger(0)},
    {208, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Trait.Tier 1 Max Points Per Line", CfgInteger(0)},
    {209, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Trait.Tier 2 Character Level", CfgInteger(0)},
    {210, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Trait.Tier 2 Max Points Per Line", CfgInteger(0)},
    {211, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Trait.Tier 3 Character Level", CfgInteger(0)},
    {212, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Trait.Tier 3 Max Points Per Line", CfgInteger(0)},
    {213, 26, u"Kx2.Common.Configuration.Trait.Tier Unlock Progress", CfgInteger(0)},
    {214, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Alerts.UI Alert Level Up Unlock 1 Level Requirement", CfgInteger(1)},
    {215, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Alerts.UI Alert Level Up Unlock 2 Level Requirement", CfgInteger(2)},
    {216, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Alerts.UI Alert Level Up Unlock 3 Level Requirement", CfgInteger(3)},
    {217, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Alerts.UI Alert Level Up Unlock 4 Level Requirement", CfgInteger(4)},
    {218, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Alerts.UI Alert Level Up Unlock 5 Level Requirement", CfgInteger(5)},
    {219, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Alerts.UI Alert Level Up Unlock 6 Level Requirement", CfgInteger(6)},
    {220, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.UI Mail Count High", CfgInteger(20)},
    {221, 81, u"Kx2.Common.Lurk.Unlurk Default", CfgInteger(0)},
    {222, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Weapon Slot Unlock Aquatic B", CfgInteger(7)},
    {223, CONTENT_TYPE_INTEGER, u"Kx2.Common.Configuration.Weapon Slot Unlock Terrestrial B", CfgInteger(7)},
};
