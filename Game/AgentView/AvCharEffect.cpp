/*
 * Starts, places, tracks and stops the visual effects of one character, from skills and hits to
 * buffs, footfalls and water. New effects pass through Start, which creates them with the
 * IAvCharEffectClient, positions them with Place and may attach them to the model the owner
 * reports. Looping effects are held in refs and ended through StopLink, while one-shot effects are
 * let go at once. As an effect host the class also ranks material effects and tells which one
 * shows. The built-in definitions are shared by all instances and filled by the first constructor,
 * so GetBuiltIn needs one to have run.
 */
#include "Game/AgentView/AvCharEffect.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrTrans.h"
#include "Game/Agent/AgAgent.h"
#include "Game/AgentView/AvCharacter.h"
#include "Game/AgentView/AvConst.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentContext.h"
#include "Game/Effect/Cli/EfCliContext.h"

#include <algorithm>
#include <functional>
#include <iterator>

namespace AgentView {

namespace {

using EffectClient::IEffect;
using EffectClient::TEffectRef;

// Start compares the duration with this value to set the loop flag, and the game client casts it
// to uint32_t, which gives 4294967295.
constexpr int32_t AVCHAR_DURATION_LOOP = -1;
constexpr int32_t AVCHAR_DURATION_ONCE = 0;

// The built-in effects by number.
constexpr const char16_t* s_builtInNames[AVCHAR_EFFECTS] = {
    u"Kx2.Common.Effect.Common.Common Cold Air Breath",
    u"Kx2.Common.Effect.Common Footfall Dirt",
    u"Kx2.Common.Effect.Common Land",
    u"Kx2.Common.Effect.Common LandHard",
    u"Kx2.Common.Effect.Common Footfall Mud",
    u"Kx2.Common.Effect.Common Footfall Sand",
    u"Kx2.Common.Effect.Common Footfall Snow",
    u"Kx2.Common.Effect.Common Footfall Water",
    u"Kx2.Common.Effect.Common Land Water",
    u"Kx2.Common.Effect.Common LandHard Water",
    u"Kx2.Common.Effect.Common Footfall Water Prop",
    u"Kx2.Common.Effect.Vemmaro.Vemmaro Shatter",
    u"Kx2.Common.Effect.Common Underwater Breath",
    u"Kx2.Common.Effect.Common Water Hand Splash",
    u"Kx2.Common.Effect.Common Underwater Mask Breath",
    u"Kx2.Common.Effect.Common Water Rings",
    u"Kx2.Common.Effect.Common Water Rings Standing",
    u"Kx2.Common.Effect.Common Water Splash",
    u"Kx2.Common.Effect.Common Water Splash Medium",
    u"Kx2.Common.Effect.Common Water Wake",
    u"Kx2.Common.Effect.Common Water Wake Running",
};

// Slot n holds the definition found for s_builtInNames[n], or null if none was found. The pointers
// are borrowed and shared by all CAvCharEffect objects.
const Content::IEffectDef* s_builtIns[AVCHAR_EFFECTS] = {};
bool s_builtInsResolved = false;

// The effects of one damage type.
struct DamageTypeEffects {
    const char16_t* hit;
    const char16_t* critical;
    // Null where the damage type has no death effect; StartNamed takes a null name as nothing to
    // play.
    const char16_t* death;
};

// Indexed by damage type, so the row order matters: 2 is fire, 3 ice and 4 lightning, the three
// rows with a death effect. The index must be checked against AVCHAR_DAMAGE_TYPES before a row is
// read.
constexpr DamageTypeEffects s_damageTypeEffects[AVCHAR_DAMAGE_TYPES] = {
    {u"Kx2.Common.Effect.Common Choking HitT", u"Kx2.Common.Effect.Common Choking CritT", nullptr},
    {u"Kx2.Common.Effect.Common Physical HitT", u"Kx2.Common.Effect.Common Physical CritT", nullptr},
    {u"Kx2.Common.Effect.Common Fire HitT", u"Kx2.Common.Effect.Common Fire CritT", u"Kx2.Common.Effect.Death Fire"},
    {u"Kx2.Common.Effect.Common Ice HitT", u"Kx2.Common.Effect.Common Ice CritT", u"Kx2.Common.Effect.Death Ice"},
    {u"Kx2.Common.Effect.Common Lightning HitT", u"Kx2.Common.Effect.Common Lightning CritT",
     u"Kx2.Common.Effect.Death Lightning"},
    {u"Kx2.Common.Effect.Common Physical HitT", u"Kx2.Common.Effect.Common Physical CritT", nullptr},
    {u"Kx2.Common.Effect.Common Physical HitT", u"Kx2.Common.Effect.Common Physical CritT", nullptr},
    {u"Kx2.Common.Effect.Common Physical HitT", u"Kx2.Common.Effect.Common Physical CritT", nullptr},
    {u"Kx2.Common.Effect.Common Physical HitT", u"Kx2.Common.Effect.Common Physical CritT", nullptr},
};

constexpr const char16_t* AVCHAR_NAME_HIT_FLASH = u"Kx2.Common.Effect.Common Hit Flash";
constexpr const char16_t* AVCHAR_NAME_BLOCK = u"Kx2.Common.Effect.Common Block";
constexpr const char16_t* AVCHAR_NAME_KNOCKDOWN = u"Kx2.Common.Effect.Common Knockdown";
constexpr const char16_t* AVCHAR_NAME_KNOCKDOWN_WATER = u"Kx2.Common.Effect.Common Knockdown Water";
constexpr const char16_t* AVCHAR_NAME_CORPSE_SPARKLE = u"Kx2.Common.Effect.Common Corpse Sparkle";
constexpr const char16_t* AVCHAR_NAME_DAZE = u"Kx2.Common.Effect.Common Daze BuffT";
constexpr const char16_t* AVCHAR_NAME_STUN = u"Kx2.Common.Effect.Common Stun BuffT";
constexpr const char16_t* AVCHAR_NAME_FIZZLE = u"Kx2.Common.Effect.Common Skill Fizzle";

// The conversation effect of each kind 0 to 8.
constexpr const char16_t* s_conversationNames[] = {
    u"Kx2.Common.Effect.Conversation.Charisma Activate", u"Kx2.Common.Effect.Conversation.Ferocity Activate",
    u"Kx2.Common.Effect.Conversation.Charisma Activate", u"Kx2.Common.Effect.Conversation.Charisma Activate",
    u"Kx2.Common.Effect.Conversation.Dignity Activate",  u"Kx2.Common.Effect.Conversation.Ferocity Activate",
    u"Kx2.Common.Effect.Conversation.Ferocity Activate", u"Kx2.Common.Effect.Conversation.Dignity Activate",
    u"Kx2.Common.Effect.Conversation.Dignity Activate",
};

// Stun marker kinds.
constexpr uint32_t AVCHAR_STUN_KIND_DAZE = 0;
// PlayStunMarker shows nothing for other kinds, such as 1.
constexpr uint32_t AVCHAR_STUN_KIND_STUN = 2;

// Placement: the effect toward a target sits this far inside the model's
// bounds; the ground is looked for this far below the character.
constexpr float AVCHAR_TOWARD_TARGET_INSET = 12.0f;
// Added to z, which grows downward: from a character at z = -5 the ray ends at z = 31.
constexpr float AVCHAR_GROUND_RAY = 36.0f;
constexpr float AVCHAR_DIRECTION_TOLERANCE = 0.01f;
// The height of the splash between surface and underwater swimming.
constexpr float AVCHAR_SWIM_SPLASH_HEIGHT = 1.0f;

// Hit feedback of the controlled character.
constexpr float AVCHAR_HIT_FEEDBACK_CRITICAL = 0.5f;
constexpr float AVCHAR_HIT_FEEDBACK_NORMAL = 0.2f;
constexpr float AVCHAR_HIT_FEEDBACK_SECONDS = 0.25f;

// Skill effect entries: the model they attach to.
constexpr uint32_t AVCHAR_SIDE_TARGET = 2;

bool AvCharIsSurfaceMode(uint32_t mode) {
    return mode == AVCHAR_MODE_SURFACE_IDLE || mode == AVCHAR_MODE_SURFACE_SWIM;
}

bool AvCharIsUnderwaterMode(uint32_t mode) {
    return mode == AVCHAR_MODE_UNDERWATER_IDLE || mode == AVCHAR_MODE_UNDERWATER_SWIM;
}

// Effects of these lists run until they are stopped, so PlaySkillList must be given a keep list
// for them; without it no ref would be left to stop them by.
bool AvCharListLoops(uint32_t kind) {
    return kind == AVCHAR_LIST_CAST_PLAYER_LOOP || kind == AVCHAR_LIST_CAST_WEAPON_LOOP ||
           kind == AVCHAR_LIST_START || kind == AVCHAR_LIST_START_WEAPON;
}

// The lists that belong on a weapon; the character shows no weapons yet,
// so their effects play unattached.
bool AvCharListOnWeapon(uint32_t kind) {
    return kind == AVCHAR_LIST_CAST_WEAPON || kind == AVCHAR_LIST_CAST_WEAPON_LOOP ||
           kind == AVCHAR_LIST_CAST_WEAPON_OTHER || kind == AVCHAR_LIST_ATTACKER ||
           kind == AVCHAR_LIST_START_WEAPON;
}

// Lists are read from index 0 up to the first missing entry, so a missing entry 0 means an empty
// list.
bool AvCharHasList(const Content::ISkillDef* skill, uint32_t kind) {
    return skill && skill->GetEffect(kind, 0);
}

}  // namespace

// Both pointers are dereferenced here and kept as references, so they must not be null and must
// outlive this object. The last footfall is set one full interval back, so the first step need not
// wait.
CAvCharEffect::CAvCharEffect(IAvCharEffectOwner* owner, IAvCharEffectClient* client)
    : m_owner(*owner), m_client(*client), m_lastFootfallMs(owner->GetTickMs() - AVCHAR_FOOTFALL_INTERVAL_MS) {
    // Only the first instance does the lookup, with its own client. A name that is not found then
    // stays null until ResetBuiltIns and another constructor.
    if (s_builtInsResolved)
        return;
    for (uint32_t at = 0; at < AVCHAR_EFFECTS; ++at)
        s_builtIns[at] = m_client.FindEffect(s_builtInNames[at]);
    s_builtInsResolved = true;
}

// AttachToModel hands effects this object as their host, so they have to be destroyed before the
// object goes. The call is in the destructor's body because the members, m_materials among them,
// are still alive there if the host is called back.
CAvCharEffect::~CAvCharEffect() {
    m_client.DestroyHostEffects(this);
}

// Takes an index into s_builtInNames. An index out of range asserts and gives null, which Start
// turns into no effect.
const Content::IEffectDef* CAvCharEffect::GetBuiltIn(uint32_t effect) {
    ASSERTMSG(s_builtInsResolved, "s_effectLookupInitialized");
    if (effect >= AVCHAR_EFFECTS) {
        ASSERTMSG(false, "effect < AVCHAR_EFFECTS");
        return nullptr;
    }
    return s_builtIns[effect];
}

// Drops the shared definitions for all instances. GetBuiltIn does not look them up again: it
// asserts and gives null until the next CAvCharEffect is constructed.
void CAvCharEffect::ResetBuiltIns() {
    std::fill(std::begin(s_builtIns), std::end(s_builtIns), nullptr);
    s_builtInsResolved = false;
}

// ---------------------------------------------------------------------------
// The host: material effects in priority order.

std::vector<std::unique_ptr<CAvCharEffect::MaterialEntry>>::iterator CAvCharEffect::FindMaterial(IEffect* effect) {
    return std::find_if(m_materials.begin(), m_materials.end(),
                        [effect](const auto& entry) { return entry->effect.Get() == effect; });
}

// Gives the first entry of the wanted sort whose effect still exists. As m_materials is sorted by
// priority, that is the entry with the lowest priority number.
IEffect* CAvCharEffect::FirstMaterial(bool file) const {
    for (const auto& entry : m_materials) {
        if (entry->file == file && entry->effect.Get())
            return entry->effect.Get();
    }
    return nullptr;
}

// File materials and the others are ranked apart, so one effect of each sort can count as shown at
// the same time.
bool CAvCharEffect::IsEffectShown(IEffect* effect) {
    return effect && effect == FirstMaterial(false);
}

bool CAvCharEffect::IsFileEffectShown(IEffect* effect) {
    return effect && effect == FirstMaterial(true);
}

void CAvCharEffect::OnEffectAdded(IEffect* effect) {
    const Content::IEffectDef* def = effect ? effect->GetEffectDef() : nullptr;
    ASSERTMSG(def, "effectDef");
    const Content::IEffectMaterial* material = def ? def->GetEffectMaterial() : nullptr;
    ASSERTMSG(material, "effectMaterial");
    // An effect that is already listed keeps its place, so adding it twice makes no second entry.
    if (!material || FindMaterial(effect) != m_materials.end())
        return;
    const int32_t priority = material->GetPriority();
    // Entries are kept in ascending priority, and a new one goes ahead of those equal to it. With
    // priorities 1, 3, 3 a new 3 is inserted at index 1, so among equals the latest added wins.
    const auto at = std::find_if(m_materials.begin(), m_materials.end(),
                                 [priority](const auto& entry) { return entry->priority >= priority; });
    auto entry = std::make_unique<MaterialEntry>();
    entry->effect.Set(effect);
    entry->priority = priority;
    entry->file = material->GetOperation() == Content::EFFECT_MATERIAL_OPERATION_FILE;
    m_materials.insert(at, std::move(entry));
}

void CAvCharEffect::OnEffectRemoved(IEffect* effect) {
    const auto at = FindMaterial(effect);
    if (at != m_materials.end())
        m_materials.erase(at);
    // Entries whose effect went without telling are dropped too.
    std::erase_if(m_materials, [](const auto& entry) { return !entry->effect.Get(); });
    // The entry now in front may be a different one, so the remaining effects are told to apply
    // themselves again. Get() is used unchecked here, which is why entries with a dead effect must
    // be erased before this loop.
    for (const auto& entry : m_materials)
        entry->effect.Get()->Reapply();
}

void CAvCharEffect::PlaceEffect(IEffect* effect, uint32_t placement, const Vec3& position, const Vec3& direction) {
    if (!effect)
        return;
    // A zero direction cannot give a matrix, so the character's facing stands in for it.
    const Vec3 forward = MathLengthSq(direction) > 0.0f ? direction : m_owner.GetFacing();
    m_client.PlaceEffect(effect, AvUtil::MatrixFromForward(position, forward));
}

// Passing this object as the host is what ties the effect to the character: the destructor finds
// it that way, and the material callbacks arrive here.
void CAvCharEffect::AttachToModel(IEffect* effect, uint64_t bone) {
    if (effect)
        effect->Attach(this, m_owner.GetModel(), nullptr, bone, false, false);
}

// ---------------------------------------------------------------------------
// Starting and placing.

IEffect* CAvCharEffect::Start(const Content::IEffectDef* def, int32_t durationMs, const Placing& placing) {
    // Suppression is checked here alone: while it is set nothing new starts, but running effects
    // go on. Failed lookups end here as well, so callers may pass a null definition but must be
    // ready for a null result.
    if (m_suppressed || !def)
        return nullptr;
    // Without a target in the placing, the effect's target is the character's own agent.
    const AvCharEffectStart start{def, durationMs, durationMs == AVCHAR_DURATION_LOOP,
                                  placing.target ? placing.target : m_owner.GetAgent()};
    IEffect* effect = m_client.CreateEffect(start, m_owner.IsControlled());
    if (!effect)
        return nullptr;
    const Vec3 own = placing.ownPosition ? *placing.ownPosition : m_owner.GetPosition();
    // Place may fail, for instance with no ground in reach; the effect is still kept and returned.
    // The positions in Placing point to locals of the callers and are read during this call only,
    // so they must not be stored.
    Place(effect, placing.pointKind, placing.targetPosition, own);
    if (placing.attach)
        AttachToModel(effect, 0);
    return effect;
}

IEffect* CAvCharEffect::StartNamed(const char16_t* name, int32_t durationMs, const Placing& placing) {
    return name ? Start(m_client.FindEffect(name), durationMs, placing) : nullptr;
}

IEffect* CAvCharEffect::StartBuiltIn(uint32_t effect, int32_t durationMs, const Placing& placing) {
    return Start(GetBuiltIn(effect), durationMs, placing);
}

// The height is a z value, and z points down: 0 is the water level and 1 lies one unit below it.
// Only z is replaced; x and y stay those of the character.
void CAvCharEffect::StartAtWaterLevel(uint32_t effect, float height) {
    Vec3 position = m_owner.GetPosition();
    position.z = height;
    Placing placing;
    placing.pointKind = AVCHAR_POINT_FACING;
    placing.ownPosition = &position;
    StartBuiltIn(effect, AVCHAR_DURATION_ONCE, placing);
}

// Returns false, leaving the effect's transform untouched, when no ground is hit or the point kind
// has no case here.
bool CAvCharEffect::Place(IEffect* effect, uint32_t pointKind, const Vec3* targetPosition, const Vec3& own) {
    const Vec3 facing = m_owner.GetFacing();
    switch (pointKind) {
        case AVCHAR_POINT_TOWARD_TARGET: {
            Vec3 direction = facing;
            if (targetPosition)
                direction = MathNormalizeCopy(*targetPosition - own, AVCHAR_DIRECTION_TOLERANCE);
            // The direction has no length when the target stands at practically the same spot, so
            // the facing is used instead.
            if (MathLengthSq(direction) == 0.0f)
                direction = facing;
            // Measured from the model's centre, not from the feet: with a radius of 40 the effect
            // sits 28 units from the centre toward the target.
            const Vec3 at = m_owner.GetModelCenter() +
                            direction * (m_owner.GetModelRadius() - AVCHAR_TOWARD_TARGET_INSET);
            m_client.PlaceEffect(effect, AvUtil::MatrixFromForward(at, direction));
            return true;
        }
        case AVCHAR_POINT_FACING:
            m_client.PlaceEffect(effect, AvUtil::MatrixFromForward(own, facing));
            return true;
        // Turned toward the target like the case above, but placed at the given own position
        // instead of the edge of the model.
        case AVCHAR_POINT_TOWARD_TARGET_AT_FEET: {
            Vec3 direction = targetPosition ? MathNormalizeCopy(*targetPosition - own, AVCHAR_DIRECTION_TOLERANCE)
                                            : facing;
            if (MathLengthSq(direction) == 0.0f)
                direction = facing;
            m_client.PlaceEffect(effect, AvUtil::MatrixFromForward(own, direction));
            return true;
        }
        case AVCHAR_POINT_GROUND: {
            // z points down: the ground is looked for below the character.
            const Vec3 start = m_owner.GetPosition();
            Vec3 hit;
            Vec3 normal;
            // The ray starts at the character's real position, not at the own position passed in,
            // so callers that move the effect elsewhere cannot combine that with this kind.
            if (!m_owner.CastGround(start, start + Vec3{0.0f, 0.0f, AVCHAR_GROUND_RAY}, &hit, &normal))
                return false;
            // Crossing the normal with the facing gives a side that lies in the ground, so the
            // effect tilts with the slope yet still follows the character's heading. When the two
            // are parallel the cross product is zero and an arbitrary perpendicular has to do.
            Vec3 side = MathNormalizeCopy(MathCross(normal, facing), 0.0f);
            if (MathLengthSq(side) == 0.0f)
                side = AvUtil::AnyPerpendicular(normal);
            m_client.PlaceEffect(effect, AvUtil::MatrixFromUpAndSide(hit, normal, side));
            return true;
        }
        default:
            return false;
    }
}

// Asks for the effect to be stopped and empties the ref at once, even if the effect is not stopped
// immediately and lives on for a while. An empty link is fine, so callers need not check first.
void CAvCharEffect::StopLink(TEffectRef& link, bool immediate) {
    if (IEffect* effect = link.Get())
        m_client.StopEffect(effect, immediate);
    link.Set(nullptr);
}

void CAvCharEffect::ShakeIfControlled(uint32_t shake) {
    if (m_owner.IsControlled())
        m_owner.ShakeCamera(shake);
}

// z points down and the water level is height 0.
bool CAvCharEffect::IsUnderWaterLevel() const {
    return m_owner.GetPosition().z > 0.0f;
}

// ---------------------------------------------------------------------------
// Skills.

void CAvCharEffect::PlaySkillList(const Content::ISkillDef* skill, uint32_t kind, IAgent* target,
                                  CEffectLinks* keep) {
    if (!skill)
        return;
    const bool loop = AvCharListLoops(kind);
    Vec3 targetPosition;
    if (target)
        targetPosition = target->GetPosition();
    // Null when there is no target or the owner finds no effects object for it; effects meant for
    // the target's model then stay unattached.
    CAvCharEffect* targetEffects = target ? m_owner.FindCharEffect(target) : nullptr;
    // The list has no count: it ends at the first missing entry. An entry whose effect does not
    // start is skipped and does not end the list.
    for (uint32_t index = 0;; ++index) {
        const Content::ISkillEffect* entry = skill->GetEffect(kind, index);
        if (!entry)
            return;
        Placing placing;
        placing.pointKind = entry->GetOrient();
        // Start would attach to bone 0 of this character's model, but the entry names its own side
        // and bone, so attaching is left to the code below.
        placing.attach = false;
        placing.targetPosition = target ? &targetPosition : nullptr;
        placing.target = target;
        IEffect* effect = Start(entry->GetName(), loop ? AVCHAR_DURATION_LOOP : AVCHAR_DURATION_ONCE, placing);
        if (!effect)
            continue;
        if (AvCharListOnWeapon(kind)) {
            // No weapon models yet: the effect stays where it was placed.
        } else if (entry->GetObstacleAttach() == AVCHAR_SIDE_TARGET) {
            // Attaching through the target's object makes that object the host, so the effect is
            // destroyed along with the target's effects and not with this character's.
            if (targetEffects)
                targetEffects->AttachToModel(effect, entry->GetObstacleBone());
        } else {
            AttachToModel(effect, entry->GetObstacleBone());
        }
        // One-shot lists pass no keep list, as their effects end by themselves. Each ref is a
        // separate allocation, so it keeps its address while the vector grows.
        if (keep)
            keep->push_back(std::make_unique<TEffectRef>(effect));
    }
}

// Both start lists loop, so their effects go into m_fizzle and run until StopSkillEffects or
// PlayFizzle.
void CAvCharEffect::PlaySkillStart(const Content::ISkillDef* skill, IAgent* target) {
    PlaySkillList(skill, AVCHAR_LIST_START, target, &m_fizzle);
    PlaySkillList(skill, AVCHAR_LIST_START_WEAPON, target, &m_fizzle);
}

// The two loop lists are added to m_fizzle beside whatever the skill's start put there; the three
// one-shot lists are not tracked. No target is passed, so entries meant for a target's model stay
// unattached.
void CAvCharEffect::PlaySkillPhase(const Content::ISkillDef* skill) {
    PlaySkillList(skill, AVCHAR_LIST_CAST_PLAYER_LOOP, nullptr, &m_fizzle);
    PlaySkillList(skill, AVCHAR_LIST_CAST_WEAPON_LOOP, nullptr, &m_fizzle);
    PlaySkillList(skill, AVCHAR_LIST_CAST_PLAYER, nullptr, nullptr);
    PlaySkillList(skill, AVCHAR_LIST_CAST_WEAPON, nullptr, nullptr);
    PlaySkillList(skill, AVCHAR_LIST_CAST_WEAPON_OTHER, nullptr, nullptr);
}

// Cast effects are stopped without the immediate flag, streaks with it. The streak slots are a
// fixed array whose refs StopLink empties, so there is nothing to clear after the loop.
void CAvCharEffect::StopSkillEffects(bool streaksToo) {
    for (auto& link : m_fizzle)
        StopLink(*link, false);
    m_fizzle.clear();
    if (!streaksToo)
        return;
    for (TEffectRef& streak : m_streaks)
        StopLink(streak, true);
}

void CAvCharEffect::PlayFizzle() {
    StartNamed(AVCHAR_NAME_FIZZLE, AVCHAR_DURATION_ONCE, Placing{});
    // The fizzle effect itself is not in m_fizzle, so it survives this loop. In contrast to
    // StopSkillEffects, the cast effects are cut off immediately.
    for (auto& link : m_fizzle)
        StopLink(*link, true);
    m_fizzle.clear();
}

void CAvCharEffect::StartStreak(const Content::ISkillDef* skill, uint32_t index) {
    if (index >= std::size(m_streaks)) {
        ASSERTMSG(false, "streakIndex < arrsize(m_streaks)");
        return;
    }
    // The old streak ends even if the new skill has none for this index, so a streak cannot carry
    // over from one skill to the next.
    StopLink(m_streaks[index], true);
    // The streak lists must have consecutive kinds: index 2 reads list AVCHAR_LIST_STREAK_0 + 2.
    const Content::ISkillEffect* entry = skill ? skill->GetEffect(AVCHAR_LIST_STREAK_0 + index, 0) : nullptr;
    if (!entry)
        return;
    // A streak belongs on a weapon, and the character shows none yet.
    Placing placing;
    placing.attach = false;
    m_streaks[index].Set(Start(entry->GetName(), AVCHAR_DURATION_LOOP, placing));
}

void CAvCharEffect::StopStreak(uint32_t index) {
    if (index >= std::size(m_streaks)) {
        ASSERTMSG(false, "streakIndex < arrsize(m_streaks)");
        return;
    }
    StopLink(m_streaks[index], true);
}

// ---------------------------------------------------------------------------
// Hits, deaths and the other events.

bool CAvCharEffect::CheckDamageType(uint32_t damageType) {
    if (damageType < AVCHAR_DAMAGE_TYPES)
        return true;
    // Reported once per object, so repeated hits of an unknown type do not flood the log; later
    // types that fail are not logged either.
    if (!m_damageTypeReported) {
        LogMsg(LOG_SEVERITY_ERROR, "Character effects: a hit of damage type %u has no effect; none plays",
               damageType);
        m_damageTypeReported = true;
    }
    return false;
}

void CAvCharEffect::PlayHit(const Content::ISkillDef* skill, IAgent* attacker, uint32_t damageType,
                            uint32_t hitFlags) {
    // An unknown damage type stops the whole hit, including the feedback, the camera shake and the
    // skill's own effects, not just the table lookup further down.
    if (!CheckDamageType(damageType))
        return;
    const bool critical = (hitFlags & AVCHAR_HIT_FLAG_CRITICAL) != 0;
    if (m_owner.IsControlled()) {
        m_client.HitFeedback(critical ? AVCHAR_HIT_FEEDBACK_CRITICAL : AVCHAR_HIT_FEEDBACK_NORMAL,
                             AVCHAR_HIT_FEEDBACK_SECONDS);
        if (critical)
            m_owner.ShakeCamera(AvConst::CAMERA_SHAKE_CRITICAL_HIT);
    }
    // The attacker's list is played by the attacker's own object with this character as the
    // target, so positions and attachment are worked out from the attacker's side.
    if (CAvCharEffect* attackerEffects = attacker ? m_owner.FindCharEffect(attacker) : nullptr)
        attackerEffects->PlaySkillList(skill, AVCHAR_LIST_ATTACKER, m_owner.GetAgent(), nullptr);
    const uint32_t list = critical ? AVCHAR_LIST_CRITICAL : AVCHAR_LIST_HIT;
    // The skill's own list takes the place of the damage type's effect. A critical hit whose skill
    // has only a normal hit list does not use that list: it falls back to the critical effect of
    // the damage type.
    if (AvCharHasList(skill, list)) {
        PlaySkillList(skill, list, attacker, nullptr);
    } else {
        const DamageTypeEffects& row = s_damageTypeEffects[damageType];
        StartNamed(critical ? row.critical : row.hit, AVCHAR_DURATION_ONCE, Placing{});
    }
    StartNamed(AVCHAR_NAME_HIT_FLASH, AVCHAR_DURATION_ONCE, Placing{});
}

void CAvCharEffect::PlayDeath(uint32_t damageType) {
    // Unlike PlayHit, an unknown type is passed over without a log entry. A type without a death
    // effect, such as 1, reaches StartNamed with a null name and plays nothing.
    if (damageType < AVCHAR_DAMAGE_TYPES)
        StartNamed(s_damageTypeEffects[damageType].death, AVCHAR_DURATION_ONCE, Placing{});
}

// No damage type has a downed effect.
void CAvCharEffect::PlayDowned(uint32_t damageType) {}

void CAvCharEffect::PlayKnockdown() {
    ShakeIfControlled(AvConst::CAMERA_SHAKE_KNOCKDOWN);
    Placing placing;
    Vec3 position = m_owner.GetPosition();
    // In water the effect is raised to the surface: a character at z = 20 gets it at z = 0 above
    // its head. Otherwise the ground below is looked for.
    if (IsUnderWaterLevel()) {
        position.z = 0.0f;
        placing.pointKind = AVCHAR_POINT_FACING;
        placing.ownPosition = &position;
        StartNamed(AVCHAR_NAME_KNOCKDOWN_WATER, AVCHAR_DURATION_ONCE, placing);
        return;
    }
    placing.pointKind = AVCHAR_POINT_GROUND;
    StartNamed(AVCHAR_NAME_KNOCKDOWN, AVCHAR_DURATION_ONCE, placing);
}

void CAvCharEffect::PlayKnockbackShake() {
    ShakeIfControlled(AvConst::CAMERA_SHAKE_KNOCKBACK);
}

void CAvCharEffect::PlayBlock(IAgent* attacker) {
    Vec3 attackerPosition;
    if (attacker)
        attackerPosition = attacker->GetPosition();
    Placing placing;
    // Without an attacker the target position is null, and Place turns the effect to the
    // character's facing.
    placing.pointKind = AVCHAR_POINT_TOWARD_TARGET;
    placing.attach = false;
    placing.targetPosition = attacker ? &attackerPosition : nullptr;
    StartNamed(AVCHAR_NAME_BLOCK, AVCHAR_DURATION_ONCE, placing);
}

// Shared by the three landing strengths. The shake comes before the choice of effect, so it
// happens on water and on ground alike.
void CAvCharEffect::PlayLanding(uint32_t shake, uint32_t waterEffect, uint32_t groundEffect) {
    ShakeIfControlled(shake);
    if (IsUnderWaterLevel())
        return StartAtWaterLevel(waterEffect, 0.0f);
    Placing placing;
    placing.pointKind = AVCHAR_POINT_GROUND;
    StartBuiltIn(groundEffect, AVCHAR_DURATION_ONCE, placing);
}

void CAvCharEffect::PlayLandEffect() {
    PlayLanding(AvConst::CAMERA_SHAKE_LANDING, AVCHAR_EFFECT_LAND_WATER, AVCHAR_EFFECT_LAND);
}

void CAvCharEffect::PlayLandHardEffect() {
    PlayLanding(AvConst::CAMERA_SHAKE_HARD_LANDING, AVCHAR_EFFECT_LAND_HARD_WATER, AVCHAR_EFFECT_LAND_HARD);
}

// Uses the same two effects as a hard landing; only the camera shake differs.
void CAvCharEffect::PlaySplatEffect() {
    PlayLanding(AvConst::CAMERA_SHAKE_SPLAT, AVCHAR_EFFECT_LAND_HARD_WATER, AVCHAR_EFFECT_LAND_HARD);
}

void CAvCharEffect::PlayConversation(uint32_t kind) {
    if (kind < std::size(s_conversationNames))
        StartNamed(s_conversationNames[kind], AVCHAR_DURATION_ONCE, Placing{});
}

void CAvCharEffect::PlayStunMarker(uint32_t kind) {
    const char16_t* name = kind == AVCHAR_STUN_KIND_DAZE   ? AVCHAR_NAME_DAZE
                           : kind == AVCHAR_STUN_KIND_STUN ? AVCHAR_NAME_STUN
                                                           : nullptr;
    if (!name)
        return;
    // A marker still showing stays.
    if (IEffect* marker = m_stunMarker.Get(); marker && !marker->IsStopped())
        return;
    // Reached with no marker or with one already stopped but still fading. A request for the other
    // kind does not replace a marker that is running: a stun asked for while a daze shows changes
    // nothing.
    IEffect* marker = StartNamed(name, AVCHAR_DURATION_LOOP, Placing{});
    if (!marker)
        return;
    // The fading marker is cut off only once the new one exists, so a failed start leaves it to
    // end by itself.
    StopLink(m_stunMarker, true);
    m_stunMarker.Set(marker);
}

void CAvCharEffect::StopStunMarker() {
    StopLink(m_stunMarker, false);
}

void CAvCharEffect::SetCorpseSparkle(bool on) {
    if (!on)
        return StopLink(m_corpseSparkle, false);
    // Turning the sparkle on again while it runs must not start a second loop, as the ref could
    // hold only one of them.
    if (m_corpseSparkle.Get())
        return;
    const Content::IEffectDef* def = m_client.FindEffect(AVCHAR_NAME_CORPSE_SPARKLE);
    ASSERTMSG(def, "effectDef");
    m_corpseSparkle.Set(Start(def, AVCHAR_DURATION_LOOP, Placing{}));
}

void CAvCharEffect::PlayEffect(const Content::IEffectDef* def, int32_t durationMs, uint32_t pointKind) {
    Placing placing;
    placing.pointKind = pointKind;
    // An effect set at the model's edge stays where it was placed. No target position is given
    // here, so that kind is placed along the facing.
    placing.attach = pointKind != AVCHAR_POINT_TOWARD_TARGET;
    Start(def, durationMs, placing);
}

// The target's own object plays the effect, so its position, model and suppression count, not
// those of this character. Nothing plays if the target has no effects object.
void CAvCharEffect::PlayEffectsAtTarget(const Content::IEffectDef* def, IAgent* target, int32_t durationMs,
                                        uint32_t pointKind) {
    ASSERTMSG(target, "targetAgent");
    if (CAvCharEffect* targetEffects = target ? m_owner.FindCharEffect(target) : nullptr)
        targetEffects->PlayEffect(def, durationMs, pointKind);
}

// ---------------------------------------------------------------------------
// Buffs.

namespace {

// Only the first entry of the list counts, and the skill must not be null. GetName gives the
// effect definition itself, not a string, which is why callers pass it to Start.
const Content::IEffectDef* AvCharStandingBuffEffect(const Content::ISkillDef* skill) {
    const Content::ISkillEffect* entry = skill->GetEffect(AVCHAR_LIST_BUFF, 0);
    return entry ? entry->GetName() : nullptr;
}

// The buff lists are sorted by skill.
template <class T>
const Content::ISkillDef* AvCharHeldSkill(const T& held) {
    // This overload reads entries held by value, as in m_stowedBuffs; the one below reads those
    // behind a unique_ptr, as in m_buffs. Together they let one search serve both lists.
    return held.skill;
}
template <class T>
const Content::ISkillDef* AvCharHeldSkill(const std::unique_ptr<T>& held) {
    return held->skill;
}
template <class List>
auto AvCharSkillSlot(List& list, const Content::ISkillDef* skill) {
    // Gives the place where the skill is or would be inserted. The order is by pointer, and
    // std::less is used because a plain < between unrelated pointers has no guaranteed order. The
    // buffs are therefore in no meaningful sequence.
    return std::lower_bound(list.begin(), list.end(), skill, [](const auto& held, const Content::ISkillDef* key) {
        return std::less<const Content::ISkillDef*>()(AvCharHeldSkill(held), key);
    });
}
template <class List>
auto AvCharFindSkill(const List& list, const Content::ISkillDef* skill) {
    // The slot may hold the next higher skill or be the end, so it counts as found only if the
    // skill there is the same.
    const auto at = AvCharSkillSlot(list, skill);
    return at != list.end() && AvCharHeldSkill(*at) == skill ? at : list.end();
}

bool AvCharIsStowable(const Content::ISkillDef* skill) {
    const Content::ISkillBuff* buff = skill->GetBuff();
    ASSERTMSG(buff, "skillBuff");
    return buff && (buff->GetFlags() & AVCHAR_SKILL_BUFF_FLAG_STOW_EFFECTS);
}

}  // namespace

std::vector<std::unique_ptr<CAvCharEffect::BuffEntry>>::const_iterator CAvCharEffect::FindBuff(
    const Content::ISkillDef* skill) const {
    return AvCharFindSkill(m_buffs, skill);
}

std::vector<CAvCharEffect::StowedBuff>::const_iterator CAvCharEffect::FindStowed(
    const Content::ISkillDef* skill) const {
    return AvCharFindSkill(m_stowedBuffs, skill);
}

// Null can mean that the skill has no entry or that its entry's effect is gone or never started;
// FindBuff tells the two apart.
IEffect* CAvCharEffect::GetBuffEffect(const Content::ISkillDef* skill) const {
    const auto at = FindBuff(skill);
    return at == m_buffs.end() ? nullptr : (*at)->effect.Get();
}

bool CAvCharEffect::IsBuffEffectStowed(const Content::ISkillDef* skill) const {
    return FindStowed(skill) != m_stowedBuffs.end();
}

// Inserts without looking for a duplicate, so callers must check FindBuff first. The entry is
// added even when Start gives null, which keeps the skill marked as running and prevents another
// try on each added buff.
void CAvCharEffect::RunBuffEffect(const Content::ISkillDef* skill, const Content::IEffectDef* def) {
    auto entry = std::make_unique<BuffEntry>();
    entry->skill = skill;
    entry->effect.Set(Start(def, AVCHAR_DURATION_LOOP, Placing{}));
    m_buffs.insert(AvCharSkillSlot(m_buffs, skill), std::move(entry));
}

void CAvCharEffect::StowBuffEffect(const Content::ISkillDef* skill, const Content::IEffectDef* def) {
    m_stowedBuffs.insert(AvCharSkillSlot(m_stowedBuffs, skill), {skill, def});
}

void CAvCharEffect::AddBuffEffect(const Content::ISkillDef* skill) {
    if (!skill)
        return;
    const Content::ISkillEffect* onAdd = skill->GetEffect(AVCHAR_LIST_BUFF_ON_ADD, 0);
    // The owner must already count the new buff when this is called: the first one gives 1 and
    // plays the effect, a second gives 2 and does not.
    if (onAdd && m_owner.CountBuffs(skill) == 1)
        Start(onAdd->GetName(), AVCHAR_DURATION_ONCE, Placing{});
    const Content::IEffectDef* standing = AvCharStandingBuffEffect(skill);
    // A skill has one standing effect however many of its buffs are on the character, and it is in
    // at most one of the two lists.
    if (!standing || FindBuff(skill) != m_buffs.end() || FindStowed(skill) != m_stowedBuffs.end())
        return;
    // While the character is not alert, a stowable effect is only noted down;
    // StowBuffEffects(true) starts it later.
    if (AvCharIsStowable(skill) && !m_owner.IsAlert())
        return StowBuffEffect(skill, standing);
    RunBuffEffect(skill, standing);
}

// Only when the last of the skill's buffs has gone.
void CAvCharEffect::RemoveBuffEffect(const Content::ISkillDef* skill) {
    if (!skill || !AvCharStandingBuffEffect(skill) || m_owner.CountBuffs(skill) > 0)
        return;
    // A stowed effect is not running, so there is nothing to stop and its note is simply dropped.
    if (const auto stowed = FindStowed(skill); stowed != m_stowedBuffs.end()) {
        m_stowedBuffs.erase(stowed);
        return;
    }
    const auto running = FindBuff(skill);
    ASSERTMSG(running != m_buffs.end(), "buffEffect");
    if (running == m_buffs.end())
        return;
    StopLink((*running)->effect, false);
    m_buffs.erase(running);
}

void CAvCharEffect::StowBuffEffects(bool alert) {
    if (alert) {
        // RunBuffEffect changes m_buffs but not m_stowedBuffs, so this loop stays valid; the notes
        // are cleared together afterwards.
        for (const StowedBuff& stowed : m_stowedBuffs) {
            ASSERTMSG(FindBuff(stowed.skill) == m_buffs.end(), "!buffEffect");
            if (FindBuff(stowed.skill) == m_buffs.end())
                RunBuffEffect(stowed.skill, stowed.def);
        }
        m_stowedBuffs.clear();
        return;
    }
    // Goes from back to front because entries are erased on the way. With three entries the order
    // is 2, 1, 0: erasing 1 moves only the old 2, which has been dealt with, and index 0 still
    // fits.
    for (size_t at = m_buffs.size(); at-- > 0;) {
        const Content::ISkillDef* skill = m_buffs[at]->skill;
        if (!AvCharIsStowable(skill))
            continue;
        // The effect is stopped before its entry is erased, since the entry holds the ref by which
        // it is stopped.
        StopLink(m_buffs[at]->effect, false);
        if (const Content::IEffectDef* standing = AvCharStandingBuffEffect(skill)) {
            ASSERTMSG(FindStowed(skill) == m_stowedBuffs.end(), "!stowedBuffEffect");
            if (FindStowed(skill) == m_stowedBuffs.end())
                StowBuffEffect(skill, standing);
        }
        m_buffs.erase(m_buffs.begin() + ptrdiff_t(at));
    }
}

// ---------------------------------------------------------------------------
// Movement: footfalls and water.

void CAvCharEffect::PlayMovementRecordEffects(uint32_t newMode, uint32_t oldMode, uint32_t newMedium,
                                              uint32_t oldMedium) {
    // Passing between water and air in either direction gives the large splash; water to any other
    // medium gives the medium one. Going from ground into water plays nothing here.
    if (newMedium == AVCHAR_MEDIUM_WATER && oldMedium == AVCHAR_MEDIUM_AIR)
        StartAtWaterLevel(AVCHAR_EFFECT_WATER_SPLASH, 0.0f);
    else if (oldMedium == AVCHAR_MEDIUM_WATER && newMedium != AVCHAR_MEDIUM_WATER)
        StartAtWaterLevel(newMedium == AVCHAR_MEDIUM_AIR ? AVCHAR_EFFECT_WATER_SPLASH
                                                         : AVCHAR_EFFECT_WATER_SPLASH_MEDIUM,
                          0.0f);
    // Checked apart from the medium, as the mode can change between surface and underwater while
    // the medium stays water. At z = 1 the splash lies just under the surface.
    if ((AvCharIsSurfaceMode(newMode) && AvCharIsUnderwaterMode(oldMode)) ||
        (AvCharIsUnderwaterMode(newMode) && AvCharIsSurfaceMode(oldMode)))
        StartAtWaterLevel(AVCHAR_EFFECT_WATER_SPLASH_MEDIUM, AVCHAR_SWIM_SPLASH_HEIGHT);
}

void CAvCharEffect::Advance(float dt) {
    PlayFootfalls();
    UpdateWater();
}

void CAvCharEffect::PlayFootfalls() {
    // Steps need ground contact and movement. Returning here leaves the time of the last footfall
    // alone.
    if (m_owner.GetMedium() != AVCHAR_MEDIUM_GROUND || MathLengthSq(m_owner.GetScaledMovement()) == 0.0f)
        return;
    const uint32_t now = m_owner.GetTickMs();
    if (now - m_lastFootfallMs < AVCHAR_FOOTFALL_INTERVAL_MS)
        return;
    const uint64_t terrain = m_owner.GetTerrainToken();
    Vec3 position = m_owner.GetPosition();
    uint32_t effect = AVCHAR_EFFECT_FOOTFALL_DIRT;
    // Shallow water is tested first and so overrides the terrain; terrain that matches no case
    // keeps the dirt effect.
    if (m_owner.IsOnShallowWater()) {
        effect = AVCHAR_EFFECT_FOOTFALL_WATER_PROP;
    } else if (terrain == AVCHAR_TERRAIN_MUD) {
        effect = AVCHAR_EFFECT_FOOTFALL_MUD;
    } else if (terrain == AVCHAR_TERRAIN_SAND) {
        effect = AVCHAR_EFFECT_FOOTFALL_SAND;
    } else if (terrain == AVCHAR_TERRAIN_SNOW) {
        effect = AVCHAR_EFFECT_FOOTFALL_SNOW;
    } else if (terrain == AVCHARACTER_TERRAIN_DEEP_WATER) {
        effect = AVCHAR_EFFECT_FOOTFALL_WATER;
        // In deep water the feet are below the surface, so the effect is raised to the water
        // level.
        position.z = 0.0f;
    }
    Placing placing;
    placing.pointKind = AVCHAR_POINT_FACING;
    placing.ownPosition = &position;
    StartBuiltIn(effect, AVCHAR_DURATION_ONCE, placing);
    // Set whether or not the effect started, so a failed or suppressed start also waits a full
    // interval before the next try.
    m_lastFootfallMs = now;
}

void CAvCharEffect::RunWaterSlot(TEffectRef& slot, uint32_t effect) {
    // UpdateWater calls this on each Advance, so a filled slot must be left alone or loops would
    // pile up. When the ref becomes empty because its effect has gone, the next call starts a new
    // one.
    if (slot.Get())
        return;
    Vec3 position = m_owner.GetPosition();
    position.z = 0.0f;
    Placing placing;
    placing.pointKind = AVCHAR_POINT_FACING;
    placing.ownPosition = &position;
    slot.Set(StartBuiltIn(effect, AVCHAR_DURATION_LOOP, placing));
}

void CAvCharEffect::UpdateWater() {
    // Water effects run in two cases: swimming at the surface, or standing or walking on the
    // ground in shallow water. In all others both slots are stopped.
    const bool atSurface = AvCharIsSurfaceMode(m_owner.GetMovementMode());
    const bool wading =
        m_owner.GetTerrainToken() == AVCHARACTER_TERRAIN_SHALLOW_WATER && m_owner.GetMedium() == AVCHAR_MEDIUM_GROUND;
    if (!atSurface && !wading) {
        StopLink(m_waterMoving, false);
        StopLink(m_waterStanding, false);
        return;
    }
    // One slot is started and the other stopped on each call, so wake and rings do not stay on
    // together. Stopping an empty slot does nothing, which makes this fine to repeat.
    if (MathLengthSq(m_owner.GetScaledMovement()) > 0.0f) {
        RunWaterSlot(m_waterMoving, atSurface ? AVCHAR_EFFECT_WATER_WAKE : AVCHAR_EFFECT_WATER_WAKE_RUNNING);
        StopLink(m_waterStanding, false);
    } else {
        RunWaterSlot(m_waterStanding,
                     atSurface ? AVCHAR_EFFECT_WATER_RINGS : AVCHAR_EFFECT_WATER_RINGS_STANDING);
        StopLink(m_waterMoving, false);
    }
    // The running slot follows the character at the water level.
    for (TEffectRef* slot : {&m_waterMoving, &m_waterStanding}) {
        // The effects are looping and were placed when they started, so they are placed anew on
        // each call. The height is forced to 0 so that they stay on the surface whatever the depth
        // of the feet.
        if (IEffect* effect = slot->Get()) {
            Vec3 position = m_owner.GetPosition();
            position.z = 0.0f;
            Place(effect, AVCHAR_POINT_FACING, nullptr, position);
        }
    }
}

// ---------------------------------------------------------------------------
// The game's effect client.

namespace {

constexpr uint32_t AVCHAR_CONTENT_TYPE_EFFECT = 65;

Vec4 AvCharTransformRow(const Transform& transform, uint32_t row) {
    return {transform.m[row][0], transform.m[row][1], transform.m[row][2], transform.m[row][3]};
}

// The thread's effect context and content; without them nothing plays.
class CAvCharGameEffectClient final : public IAvCharEffectClient {
public:
    // The name must not be null, as it is hashed; StartNamed filters that case out. The
    // static_cast relies on the lookup being asked for the effect content type.
    const Content::IEffectDef* FindEffect(const char16_t* name) override {
        const Content::CContext* content = CnContextGet();
        return content ? static_cast<const Content::IEffectDef*>(
                             content->FindTyped(AVCHAR_CONTENT_TYPE_EFFECT, {name, CStrPtr::Hash(name)}))
                       : nullptr;
    }
    // A duration of -1 is the unlimited one.
    IEffect* CreateEffect(const AvCharEffectStart& start, bool controlled) override {
        EffectClient::IContext* context = EfCliContextGet();
        return context ? context->CreateEffect(start.def, uint32_t(start.durationMs), start.loop, controlled,
                                               start.target)
                       : nullptr;
    }
    // The effect reads its transform from the world stack's current matrix.
    void PlaceEffect(IEffect* effect, const Transform& transform) override {
        // The matrix has to be loaded before UpdateTransform, which would otherwise pick up
        // whatever was current on the world stack.
        GrTransLoadMatrix(GR_TRANSFORM_WORLD, AvCharTransformRow(transform, 0), AvCharTransformRow(transform, 1),
                          AvCharTransformRow(transform, 2));
        effect->UpdateTransform();
    }
    void StopEffect(IEffect* effect, bool immediate) override {
        if (EffectClient::IContext* context = EfCliContextGet())
            context->DestroyEffect(effect, immediate);
    }
    void DestroyHostEffects(EffectClient::IEffectHost* host) override {
        if (EffectClient::IContext* context = EfCliContextGet())
            context->DestroyHostEffects(host);
    }
    void ReattachHostEffects(EffectClient::IEffectHost* host, IModel* model) override {
        if (EffectClient::IContext* context = EfCliContextGet())
            context->NotifyHostEffects(host, model);
    }
    void HitFeedback(float strength, float seconds) override {
        if (EffectClient::IContext* context = EfCliContextGet())
            context->StartRumble(strength, seconds);
    }
};

}  // namespace

// The client is made on the first call and lives until the program ends, so CAvCharEffect can hold
// a plain reference to it. It has no state of its own and fetches the contexts on each call, so
// one object can serve all characters.
IAvCharEffectClient* CAvCharEffect::GetGameClient() {
    static CAvCharGameEffectClient s_client;
    return &s_client;
}

}  // namespace AgentView
