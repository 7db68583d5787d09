// The player.

#include "Game/Char/Cli/ChCliPlayer.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Text/Text.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Agent/AgWorld.h"
#include "Game/Char/Cli/ChCliBuildTemplate.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliMsgSend.h"
#include "Game/Char/ConstChar.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentContext.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Marker/Cli/MkrCliContext.h"
#include "Game/Mission/MsnState.h"
#include "Game/Portal/Cli/PlCliGroup.h"

#include <algorithm>
#include <bit>

namespace CharClient {

namespace {

// Coded texts of the player's labels and lines.
constexpr uint32_t PLAYER_TEXT_NAME = 49787;
// Shown in place of a name that is empty or fails the text check.
constexpr uint32_t PLAYER_TEXT_NO_NAME = 179817;
constexpr uint32_t PLAYER_TEXT_CALLED_TARGET = 48634;
// The party's chat channel and the display type of a plain line.
constexpr uint32_t PLAYER_CHAT_CHANNEL_PARTY = 10;
constexpr uint32_t PLAYER_CHAT_LINE_PLAIN = 17;
// A waypoint of type n is a point marker of type PLAYER_MARKER_TYPE_FIRST + n.
constexpr uint32_t PLAYER_MARKER_TYPE_FIRST = 5;

// The requests as character messages on the game connection.
class CPlayerProtocolRequests final : public IPlayerRequests {
public:
    bool SendSelectTitle(uint32_t titleId) override {
        ChMsgSendTitle msg;
        msg.value = titleId;
        return ChCliMsgSend(msg);
    }
    bool SendCallTarget(uint32_t agentId) override {
        ChMsgSendPlayerValue msg;
        msg.value = agentId;
        return ChCliMsgSend(msg);
    }
    bool SendPointRequest(uint32_t id, const Vec3& point, uint32_t pointValue, float value) override {
        ChMsgSendLocation msg;
        msg.value = id;
        // The coordinates travel as the raw bits of their floats, not as rounded numbers: x = 1.0
        // is sent as 0x3F800000. The fourth word is a plain integer, so it needs no cast.
        msg.location = {std::bit_cast<uint32_t>(point.x), std::bit_cast<uint32_t>(point.y),
                        std::bit_cast<uint32_t>(point.z), pointValue};
        msg.factor = value;
        return ChCliMsgSend(msg);
    }
    bool SendClearWaypoint(uint8_t type) override {
        ChMsgSendWaypointClear msg;
        msg.value = type;
        return ChCliMsgSend(msg);
    }
    bool SendSetWaypoint(const Vec2& position, uint8_t type) override {
        ChMsgSendWaypointSet msg;
        msg.position = {position.x, position.y};
        msg.type = type;
        return ChCliMsgSend(msg);
    }
    bool SendCurrencyAction(uint32_t targetId, uint8_t currency, uint32_t amount) override {
        ChMsgSendCurrencySpend msg;
        msg.definitionId = targetId;
        msg.currency = currency;
        msg.amount = amount;
        return ChCliMsgSend(msg);
    }
    bool SendTravel(uint32_t pointOfInterestId) override {
        ChMsgSendPointOfInterest msg;
        msg.value = pointOfInterestId;
        return ChCliMsgSend(msg);
    }
};

CPlayerProtocolRequests s_playerProtocolRequests;
// Never null: it starts at the protocol requests, and ChCliPlayerSetRequests puts them back when
// given null. That is why the player's methods call through it without a check.
IPlayerRequests* s_playerRequests = &s_playerProtocolRequests;
// Null stands for the marker client's own markers. ChCliPlayerPointMarkers settles this on each
// call, so go through it instead of reading this pointer.
IPointMarkers* s_playerMarkers = nullptr;

// Null counts as an empty name. The limit is in char16_t units: a name of exactly
// PLAYER_NAME_MAX_CHARS passes whole, and one unit more loses its last.
std::u16string PlayerBoundedName(uint32_t playerId, const char16_t* name) {
    std::u16string bounded = name ? name : u"";
    if (bounded.size() > PLAYER_NAME_MAX_CHARS) {
        LogMsg(LOG_SEVERITY_ERROR, "Player %u: a name of %u characters is cut to %u", playerId,
               uint32_t(bounded.size()), uint32_t(PLAYER_NAME_MAX_CHARS));
        bounded.resize(PLAYER_NAME_MAX_CHARS);
    }
    return bounded;
}

// Only logs. The caller still has to decide whether to return or to carry on.
void PlayerReport(uint32_t playerId, const char* text) {
    LogMsg(LOG_SEVERITY_ERROR, "Player %u: %s", playerId, text);
}

// Finalized or not; null without a context or a character of the agent.
CCharacter* PlayerCharacterOfAgent(uint32_t agentId) {
    CContext* context = CharClientContext();
    return context ? context->GetCharacterAny(agentId) : nullptr;
}

// Never null: an unknown agent gives an empty text, so CallTarget can test the first character
// straight away.
const char16_t* PlayerCharacterCodedName(uint32_t agentId) {
    const CCharacter* character = PlayerCharacterOfAgent(agentId);
    return character ? character->GetCodedName().c_str() : u"";
}

bool PlayerCharacterIsFemale(const CCharacter* character) {
    const CCoreStats* coreStats = character->GetCoreStats();
    // A character without core stats counts as not female.
    return coreStats && coreStats->GetSex() == CHAR_SEX_FEMALE;
}

// The character's profession; false when it has no core stats yet.
bool PlayerCharacterProfession(const CCharacter* character, uint32_t* profession) {
    const CCoreStats* coreStats = character->GetCoreStats();
    *profession = coreStats ? coreStats->GetProfession() : 0;
    return coreStats != nullptr;
}

const Content::IItemDef* PlayerCharacterEquippedDef(const CCharacter* character, uint32_t equipSlot) {
    const CInventory* inventory = character->GetInventory();
    return inventory ? inventory->GetEquippedItemDef(equipSlot) : nullptr;
}

// The weapon byte of an equipped item: BUILD_TEMPLATE_NO_WEAPON for none;
// false (reported) for an item that is not a weapon.
bool PlayerWeaponType(uint32_t playerId, const Content::IItemDef* itemDef, uint32_t* weaponType) {
    *weaponType = BUILD_TEMPLATE_NO_WEAPON;
    if (!itemDef)
        return true;
    const Content::IItemWeapon* weapon = itemDef->GetItemWeapon();
    if (!weapon) {
        PlayerReport(playerId, "itemDefWeapon");
        return false;
    }
    *weaponType = weapon->GetType();
    return true;
}

// The cap keeps line indexes below PLAYER_TRAIT_LINES even if the definition has more lines. A
// null definition gives 0, so the loop in GatherBuildTemplate does not run and never touches it.
uint32_t PlayerTraitLineCount(const Content::IProfessionDef* professionDef) {
    return professionDef ? std::min<uint32_t>(professionDef->GetTraitLineCount(), PLAYER_TRAIT_LINES) : 0;
}

}  // namespace

CPlayer::CPlayer(uint32_t playerId, const char16_t* name, const uint8_t* guid)
    : m_name(PlayerBoundedName(playerId, name)), m_playerId(playerId) {
    // Stays all zero when guid is null; otherwise guid must point at PLAYER_GUID_BYTES readable
    // bytes.
    m_playerGuid = {};
    if (guid)
        std::copy(guid, guid + PLAYER_GUID_BYTES, m_playerGuid.bytes);
}

CPlayer::~CPlayer() {
    ASSERTMSG(m_notifyList.IsEmpty(), "!m_notifyList.Head().IsValid()");
    // Takes off the listeners that are still registered. None of them is called here; telling them
    // is the job of NotifyDestroyed.
    m_notifyList.ForEach([this](IPlayerNotify* notify) { m_notifyList.RemoveTag(notify); });
}

// Links the player once: a second call is refused, even for the same agent, until ForgetCharacter
// has cleared the link. The character may still be unfinalized, and GetOwnedCharacter then gives
// null for the time being.
bool CPlayer::SetOwnedCharacter(uint32_t agentId) {
    if (m_charOwned) {
        PlayerReport(m_playerId, "!m_charOwned");
        return false;
    }
    m_charOwned = PlayerCharacterOfAgent(agentId);
    if (!m_charOwned) {
        PlayerReport(m_playerId, "m_charOwned");
        return false;
    }
    // A character finalized before it was linked gets its core stats registered here. For one
    // finalized later, that waits for a call to OnCharacterFinalized.
    if (m_charOwned->IsFinalized())
        OnCharacterFinalized(m_charOwned);
    return true;
}

bool CPlayer::SetControlledCharacter(uint32_t agentId) {
    if (m_charControlled) {
        PlayerReport(m_playerId, "!m_charControlled");
        return false;
    }
    m_charControlled = PlayerCharacterOfAgent(agentId);
    if (!m_charControlled) {
        PlayerReport(m_playerId, "m_charControlled");
        return false;
    }
    // The context takes only a finalized character; the player keeps its
    // link to one that is not finalized yet.
    CContext* context = CharClientContext();
    // The context needs no null check: PlayerCharacterOfAgent finds a character only through a
    // context, so having one here proves the other.
    if (m_charControlled->IsFinalized())
        context->SetControlledCharacter(m_charControlled);
    context->SetControlledPlayer(this);
    SetFlag(PLAYER_FLAG_CONTROLLED_CHARACTER, true);
    // The sex is set first, so that the language refresh runs with it already in place.
    TextSetFemale(PlayerCharacterIsFemale(m_charControlled));
    FrameRefreshLanguage();
    m_questMgr.RefreshFloorChangers();
    return true;
}

// The links are plain pointers, so this must run before the character is freed. They are tested
// one by one because the same character can be both owned and controlled.
void CPlayer::ForgetCharacter(CCharacter* character) {
    if (m_charControlled == character)
        m_charControlled = nullptr;
    if (m_charOwned == character)
        m_charOwned = nullptr;
}

void CPlayer::SetName(const char16_t* name) {
    m_name = PlayerBoundedName(m_playerId, name);
}

// This is where a title takes effect: the title requests only send, and m_title stays as it is
// until the answer arrives here. A repeated title is dropped, so listeners hear of real changes
// only.
void CPlayer::ReceiveTitle(uint32_t titleId) {
    if (titleId == m_title)
        return;
    m_title = titleId;
    m_notifyList.Notify2Value(&IPlayerNotify::OnTitleChanged, static_cast<IPlayer*>(this), titleId);
}

// Listeners are told on every call, changed or not, and get the raw value: 3 sets the flag and is
// passed on as 3.
void CPlayer::ReceivePlayerFlag20(uint8_t value) {
    SetFlag(PLAYER_FLAG_20, value != 0);
    m_notifyList.Notify2Value(&IPlayerNotify::OnPlayerFlag20Changed, static_cast<IPlayer*>(this), uint32_t(value));
}

void CPlayer::ReceiveLfg(uint8_t category, uint32_t flags) {
    m_lfgCategory = category;
    // Only bit 0 counts, so flags of 6 switch the search off and 7 switches it on. The category is
    // stored in both cases.
    SetFlag(PLAYER_FLAG_LOOKING_FOR_GROUP, (flags & 1) != 0);
    m_notifyList.NotifyAll(&IPlayerNotify::OnLfgChanged, static_cast<IPlayer*>(this), uint32_t(category),
                           uint32_t(flags & 1));
}

void CPlayer::ReceiveCalledTarget(uint32_t callerId, uint32_t agentId) {
    const IAgent* previous = GetCalledTarget();
    // Has to be read before the target is replaced below. With 12 as the target, receiving 12
    // again tells nobody, and receiving 0 clears the target and tells listeners 0. The test uses
    // the id received, not the agent found for it.
    const uint32_t previousId = previous ? previous->GetAgentId() : 0;
    m_calledTarget.Set(agentId ? AgentGetById(agentId) : nullptr);
    if (previousId != agentId)
        m_notifyList.NotifyAll(&IPlayerNotify::OnCalledTargetChanged, static_cast<IPlayer*>(this), callerId,
                               agentId);
}

void CPlayer::ReceiveServiceSessionAdded(uint32_t agentId, uint8_t value) {
    // The session is started before listeners are told, so one that looks at the manager during
    // the call finds it there.
    m_serviceSessionMgr.StartServiceSession(value, agentId);
    m_notifyList.NotifyAll(&IPlayerNotify::OnServiceSessionAdded, uint32_t(value), AgentGetById(agentId));
}

void CPlayer::ReceiveServiceSessionRemoved(uint8_t value) {
    m_serviceSessionMgr.EndServiceSession(value);
    m_notifyList.Notify1Value(&IPlayerNotify::OnServiceSessionRemoved, uint32_t(value));
}

// The bits of the message do not match the numbers in the flag names: bit 1 goes to PLAYER_FLAG_8
// and bit 2 to PLAYER_FLAG_2. A value of 3 sets both and 0 clears both.
void CPlayer::ReceivePlayerFlags(uint8_t flags) {
    SetFlag(PLAYER_FLAG_8, (flags & 1) != 0);
    SetFlag(PLAYER_FLAG_2, (flags & 2) != 0);
}

void CPlayer::ReceiveBankTabCount(uint8_t count) {
    // Must come first, because the slot count handed to the inventory below is read back from the
    // account manager.
    m_accountMgr.SetBankTabCount(count);
    // The owned character's inventory takes the new bank slots before the
    // listeners hear of them.
    CInventory* inventory = m_charOwned ? m_charOwned->GetInventory() : nullptr;
    // A missing owned character is reported, a missing inventory is passed over quietly, and the
    // listeners are told in either case.
    if (!m_charOwned)
        PlayerReport(m_playerId, "m_charOwned");
    else if (inventory)
        inventory->GrowAccountSlots(m_accountMgr.GetBankSlotCount());
    m_notifyList.Notify1Value(&IPlayerNotify::OnAccountStorageChanged, static_cast<IPlayer*>(this));
}

void CPlayer::ReceiveWalletCoins(uint32_t coins) {
    m_accountMgr.SetWalletCoins(coins);
    m_notifyList.Notify1Value(&IPlayerNotify::OnAccountWalletChanged, static_cast<IPlayer*>(this));
}

void CPlayer::ReceiveAccountValue(uint32_t value) {
    m_accountMgr.SetAccountValue(value);
    m_notifyList.Notify1Value(&IPlayerNotify::OnAccountValueChanged, static_cast<IPlayer*>(this));
}

void CPlayer::ReceiveCurrencies(uint64_t glory, uint64_t currency2) {
    m_accountMgr.SetCurrencies(glory, currency2);
    m_notifyList.Notify1Value(&IPlayerNotify::OnAccountValuesChanged, static_cast<IPlayer*>(this));
}

void CPlayer::ReceiveUnlockedDyes(const uint32_t* words, uint32_t count) {
    // The character is null until the controlled one is finalized, so the dye manager can be given
    // the words without a character.
    m_dyeMgr.SetUnlockedDyes(words, count, GetControlledCharacter());
}

void CPlayer::NotifyQuestMgrReported() {
    m_notifyList.Notify1Value(&IPlayerNotify::OnQuestMgrReported, static_cast<IPlayer*>(this));
}

// The destructor does not notify, so this has to be called while the player is still whole if
// listeners are to learn of its end.
void CPlayer::NotifyDestroyed() {
    m_notifyList.Notify1Value(&IPlayerNotify::OnPlayerDestroyed, static_cast<IPlayer*>(this));
}

void CPlayer::OnCharacterFinalized(CCharacter* character) {
    // The null test matters: without an owned character, a null argument would otherwise count as
    // a match.
    if (character && character == m_charOwned)
        m_traitMgr.RegisterCoreStats();
}

// Null can also mean that a character is linked but not finalized yet. Code in this class that
// needs the link itself reads m_charControlled.
CCharacter* CPlayer::GetControlledCharacter() {
    return m_charControlled && m_charControlled->IsFinalized() ? m_charControlled : nullptr;
}

CCharacter* CPlayer::GetOwnedCharacter() {
    return m_charOwned && m_charOwned->IsFinalized() ? m_charOwned : nullptr;
}

const char16_t* CPlayer::GetDisplayName() {
    if (m_name.empty())
        return TextGetCoded(PLAYER_TEXT_NO_NAME);
    // The name goes into the format as a literal, so it is checked first; one that fails is
    // reported and shown like a missing name.
    if (!TextValidateLiteral(m_name.c_str())) {
        PlayerReport(m_playerId, "TextValidateLiteral(m_name.Ptr())");
        return TextGetCoded(PLAYER_TEXT_NO_NAME);
    }
    return TextFormat(PLAYER_TEXT_NAME, TEXT_PARAM_LITERAL1, m_name.c_str(), TEXT_PARAM_END);
}

GuildClient::IGuild* CPlayer::GetGuild() {
    GuildClient::IContext* guilds = GldCliContextGet();
    // A zero guid means no guild, and the guild context is then not asked at all.
    return guilds && !m_guildGuid.IsZero() ? guilds->GetCharacterGuild(this) : nullptr;
}

bool CPlayer::IsLookingForGroup() {
    // Both parts are needed: ReceiveLfg stores any category byte, and one at or above the limit
    // counts as not looking even with the flag set.
    return HasFlag(PLAYER_FLAG_LOOKING_FOR_GROUP) && m_lfgCategory < PLAYER_LFG_CATEGORY_LIMIT;
}

// Callers must wait until the quest manager is initialized. SetControlledCharacter uses m_questMgr
// directly and so is not held to this.
const CQuestMgr* CPlayer::GetQuestMgr() const {
    ASSERTMSG(m_questMgr.IsInitialized(), "IsQuestMgrReported()");
    return &m_questMgr;
}

CQuestMgr* CPlayer::GetQuestMgr() {
    ASSERTMSG(m_questMgr.IsInitialized(), "IsQuestMgrReported()");
    return &m_questMgr;
}

// Calling no agent, or the target that is already called, does nothing. Otherwise the caller sees
// the chat line and the new target at once, and the request goes out last, without waiting for an
// answer.
void CPlayer::CallTarget(uint32_t agentId) {
    const IAgent* called = GetCalledTarget();
    if (!agentId || (called && called->GetAgentId() == agentId))
        return;
    PortalClient::IUser* user = PlCliContextGet()->FindUserByPlayer(this);
    uint32_t groupIndex = 0;
    PortalClient::IGroup* group = user ? user->FindGroupMembership(&groupIndex) : nullptr;
    // A group of one is only the player, so there is nobody to call the target for: no line, no
    // change and no request.
    if (!group || group->CountMembers() <= 1)
        return;
    const char16_t* name = PlayerCharacterCodedName(agentId);
    // An agent without a name still gets a line: the same coded text is then used without its
    // parameter.
    const char16_t* line = *name ? TextFormat(PLAYER_TEXT_CALLED_TARGET, TEXT_PARAM_SEGMENT1, name, TEXT_PARAM_END)
                                 : TextGetCoded(PLAYER_TEXT_CALLED_TARGET);
    CtCliContextGet()->AddLine(PLAYER_CHAT_CHANNEL_PARTY, PLAYER_CHAT_LINE_PLAIN, line, nullptr, nullptr);
    // Applied before sending, so once the target is set a second call for it ends at the first
    // test, and receiving the same id back raises no second event.
    ReceiveCalledTarget(m_playerId, agentId);
    s_playerRequests->SendCallTarget(agentId);
}

void CPlayer::ClearWaypoints() {
    // Starts at 1, so a waypoint of type 0 keeps its marker. Only markers are removed here; no
    // request is sent, unlike in ClearWaypoint.
    for (uint32_t type = 1; type < PLAYER_WAYPOINT_TYPES; ++type)
        RemoveWaypointMarker(type);
}

void CPlayer::ClearWaypoint(uint32_t type) {
    ASSERTMSG(type < PLAYER_WAYPOINT_TYPES, "type < PLAYER_WAYPOINT_TYPES");
    // Repeats the asserted condition because RemoveWaypointMarker indexes the marker array without
    // a check of its own.
    if (type >= PLAYER_WAYPOINT_TYPES)
        return;
    RemoveWaypointMarker(type);
    // Sent even when there was no marker of this type.
    s_playerRequests->SendClearWaypoint(uint8_t(type));
}

void CPlayer::AddNotify(IPlayerNotify* notify) {
    ASSERTMSG(!m_notifyList.Contains(notify), "!iterator.IsValid()");
    m_notifyList.AddUnique(notify);
}

void CPlayer::RemoveNotify(IPlayerNotify* notify) {
    ASSERTMSG(m_notifyList.Contains(notify), "iterator.IsValid()");
    m_notifyList.RemoveTag(notify);
}

void CPlayer::RequestClearTitle() {
    // A title of 0 stands for none, so a player without one has nothing to clear. This path skips
    // the unlock test that RequestSelectTitle makes.
    if (m_title)
        s_playerRequests->SendSelectTitle(0);
}

void CPlayer::RequestSelectTitle(uint32_t titleId) {
    // The current title and a locked one are dropped without a report, and below so is a title
    // that the content does not hold. Only a title that passes all three tests is sent.
    if (titleId == m_title || !m_accountMgr.IsTitleUnlocked(titleId))
        return;
    const Content::CContext* content = CnContextGet();
    if (content && content->GetTitle(titleId))
        s_playerRequests->SendSelectTitle(titleId);
}

void CPlayer::SetGuildGuid(const PlayerGuid& guid) {
    if (guid == m_guildGuid)
        return;
    // Copied before the change so that listeners can compare old and new. They get a pointer to
    // this local, so one that wants to keep the old guid must copy it during the call.
    const PlayerGuid old = m_guildGuid;
    m_guildGuid = guid;
    m_notifyList.Notify2Value(&IPlayerNotify::OnGuildChanged, static_cast<IPlayer*>(this), &old);
}

void CPlayer::SetWaypoint(const Vec2& position, uint32_t type) {
    if (type >= PLAYER_WAYPOINT_TYPES) {
        ASSERT_SWITCH_DEFAULT(type);
        return;
    }
    // The array holds one marker per type. The old one must go first, because storing the new
    // handle over it would leave a marker that nothing can remove.
    RemoveWaypointMarker(type);
    s_playerRequests->SendSetWaypoint(position, uint8_t(type));
    // Waypoints are flat positions, so the height is 0. Type 2 becomes marker type 5 + 2 = 7.
    m_waypointMarkers[type] =
        ChCliPlayerPointMarkers()->AddPointMarker(Vec3{position.x, position.y, 0.0f}, PLAYER_MARKER_TYPE_FIRST + type);
}

void CPlayer::SendPointRequest(uint32_t id, const Vec3& point, uint32_t pointValue, float value) {
    s_playerRequests->SendPointRequest(id, point, pointValue, value);
}

void CPlayer::TravelToPointOfInterest(uint32_t pointOfInterestId) {
    ASSERTMSG(pointOfInterestId, "pointOfInterestId");
    if (!pointOfInterestId)
        return;
    LogMsg(LOG_SEVERITY_DEBUG, "Travel to point of interest %u requested.", pointOfInterestId);
    s_playerRequests->SendTravel(pointOfInterestId);
}

void CPlayer::RequestCurrencyAction(uint32_t targetId, uint8_t currency, uint32_t amount) {
    s_playerRequests->SendCurrencyAction(targetId, currency, amount);
}

void CPlayer::WriteBuildTemplate(TFArray<uint8_t>* bytes) {
    BuildTemplate buildTemplate{};
    // Nothing is written unless the whole template could be gathered, so on failure the caller's
    // array stays as it was.
    if (bytes && GatherBuildTemplate(&buildTemplate))
        ChCliBuildTemplateWrite(buildTemplate, bytes);
}

// A false return can leave the template half filled, so its contents count only after true. It
// works on the linked owned character, finalized or not, as long as that has core stats.
bool CPlayer::GatherBuildTemplate(BuildTemplate* buildTemplate) {
    if (!m_charOwned || !PlayerCharacterProfession(m_charOwned, &buildTemplate->profession)) {
        PlayerReport(m_playerId, "m_charOwned");
        return false;
    }
    for (uint32_t slot = 0; slot < PLAYER_BUILD_SKILL_SLOTS; ++slot) {
        const Content::ISkillDef* skillDef = m_skillMgr.GetSlotSkill(slot);
        // An empty slot is stored as 0, and so is an empty major trait slot further down.
        buildTemplate->skillIds[slot] = skillDef ? skillDef->GetDataId() : 0;
    }
    for (uint32_t index = 0; index < BUILD_TEMPLATE_WEAPON_SLOTS; ++index) {
        const Content::IItemDef* itemDef =
            PlayerCharacterEquippedDef(m_charOwned, BUILD_TEMPLATE_WEAPON_SLOT_FIRST + index);
        // An empty weapon slot is fine, but an item that is not a weapon gives up the whole
        // template.
        if (!PlayerWeaponType(m_playerId, itemDef, &buildTemplate->weaponTypes[index]))
            return false;
    }
    const Content::IProfessionDef* professionDef = ConstCharProfessionGetDef(buildTemplate->profession);
    buildTemplate->lineCount = PlayerTraitLineCount(professionDef);
    for (uint32_t line = 0; line < buildTemplate->lineCount; ++line) {
        if (!professionDef->GetTraitLine(line)) {
            PlayerReport(m_playerId, "profTraitLine");
            return false;
        }
        // The template is ordered by the profession's line index, while the trait manager is keyed
        // by line type. ApplyBuildTemplate maps back through the same table, so both must keep to
        // this pairing.
        const uint32_t lineType = professionDef->GetTraitLine(line)->GetLineType();
        buildTemplate->lines[line].points = m_traitMgr.GetLinePoints(lineType);
        for (uint32_t slot = 0; slot < PLAYER_TRAIT_MAJOR_SLOTS; ++slot) {
            const Content::ITraitDef* traitDef = m_traitMgr.GetMajorTrait(lineType, slot);
            buildTemplate->lines[line].traitIds[slot] = traitDef ? traitDef->GetDataId() : 0;
        }
    }
    return true;
}

void CPlayer::ApplyBuildTemplate(const uint8_t* bytes, uint32_t byteCount) {
    ASSERTMSG(bytes, "bytes");
    ASSERTMSG(byteCount, "byteCount");
    uint32_t profession = 0;
    // Templates are applied only in the PvP lobby. The profession is fetched in this same test
    // because the reader below needs its trait line count.
    if (!bytes || !byteCount || !MsnIsPvpLobby() || !m_charOwned ||
        !PlayerCharacterProfession(m_charOwned, &profession))
        return;
    const Content::IProfessionDef* professionDef = ConstCharProfessionGetDef(profession);
    BuildTemplate buildTemplate{};
    const BuildTemplateFields fields =
        ChCliBuildTemplateRead(bytes, byteCount, PlayerTraitLineCount(professionDef), &buildTemplate);
    // A template for another profession is refused before anything has been changed.
    if (!fields.profession || buildTemplate.profession != profession)
        return;
    const Content::CContext* content = CnContextGet();
    for (uint32_t slot = 0; slot < fields.skillCount; ++slot) {
        // An id that the content does not know leaves the slot's present skill alone; it does not
        // empty the slot.
        if (const Content::ISkillDef* skillDef = content ? content->GetSkill(buildTemplate.skillIds[slot]) : nullptr)
            m_skillMgr.SetSlotSkill(slot, skillDef);
    }
    // A template that ends before its last weapon keeps the skills applied above, but leaves
    // weapons and traits untouched. Getting past this point is what allows the refund below.
    if (fields.weaponCount < BUILD_TEMPLATE_WEAPON_SLOTS)
        return;
    if (CInventory* inventory = m_charOwned->GetInventory())
        ChCliBuildTemplateEquipWeapons(buildTemplate, inventory);
    // The server keeps the traits: the template's choices go to it as the
    // trait manager's requests.
    m_traitMgr.RefundTraits();
    // Must follow the refund, which would otherwise undo the choices made here. Within a line, the
    // points are set before the major traits.
    for (uint32_t line = 0; line < fields.lineCount; ++line) {
        const Content::IProfessionTraitLine* professionLine = professionDef->GetTraitLine(line);
        // Stops the whole loop, and the lines already handled stay applied.
        if (!professionLine) {
            PlayerReport(m_playerId, "profTraitLine");
            return;
        }
        const uint32_t lineType = professionLine->GetLineType();
        m_traitMgr.SetLinePoints(lineType, buildTemplate.lines[line].points);
        for (uint32_t slot = 0; slot < fields.majorCounts[line]; ++slot) {
            const uint32_t traitId = buildTemplate.lines[line].traitIds[slot];
            if (const Content::ITraitDef* traitDef = content ? content->GetTrait(traitId) : nullptr)
                m_traitMgr.SelectMajorTrait(lineType, slot, traitDef);
        }
    }
}

void CPlayer::SetFlag(uint32_t flag, bool on) {
    // The other bits are kept: with m_flags at 5, switching 4 off leaves 1, and switching 2 on
    // gives 7.
    m_flags = on ? m_flags | flag : m_flags & ~flag;
}

void CPlayer::RemoveWaypointMarker(uint32_t type) {
    // A handle of 0 means no marker. Setting it back to 0 after the removal makes a second call
    // harmless. The caller must already have checked the type.
    if (!m_waypointMarkers[type])
        return;
    ChCliPlayerPointMarkers()->RemovePointMarker(m_waypointMarkers[type]);
    m_waypointMarkers[type] = 0;
}

}  // namespace CharClient

// The object is borrowed, not owned: it must live until another one, or null, is set.
void ChCliPlayerSetRequests(CharClient::IPlayerRequests* requests) {
    CharClient::s_playerRequests = requests ? requests : &CharClient::s_playerProtocolRequests;
}

CharClient::IPointMarkers* ChCliPlayerPointMarkers() {
    return CharClient::s_playerMarkers ? CharClient::s_playerMarkers : MkrCliPointMarkers();
}

// Handles in a player's marker array belong to the markers object that made them, and removal goes
// to whichever is current. Switch only while no waypoint markers are held.
void ChCliPlayerSetPointMarkers(CharClient::IPointMarkers* markers) {
    CharClient::s_playerMarkers = markers;
}
