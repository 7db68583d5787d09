// The character protocol's tables on the game channel: one receive table
// per message family and the request table, each registered by its own
// function; the families of this module register from a static
// initialiser. Every handler decodes, checks and hands its message to the
// calling thread's receiver, and answers success, so that a message the
// client drops never ends the stream.

#include "Game/Char/Cli/ChCliMsgTables.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Char/Cli/ChCliMsgAccount.h"
#include "Game/Char/Cli/ChCliMsgCheck.h"
#include "Game/Char/Cli/ChCliMsgCollection.h"
#include "Game/Char/Cli/ChCliMsgInventory.h"
#include "Game/Char/Cli/ChCliMsgQuest.h"
#include "Game/Char/Cli/ChCliMsgSend.h"
#include "Game/Char/Cli/ChCliMsgTask.h"
#include "Game/Char/Cli/ChCliMsgWorld.h"
#include "Game/Net/GcConn.h"
#include "Game/Net/GcGame.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgConn.h"

#include <iterator>
#include <vector>

namespace CharClient {
namespace {

// Connects the game channel to the client's character messages in both directions. For an incoming
// message the channel calls the ChMsgHandle instance stored in its row, which decodes the record
// and passes it through ChMsgDeliver to the receiver callback of its family. An outgoing request
// ends in ChCliMsgSendRecord, which puts the encoded record on the connection or drops it.
// Registration walks the row tables during static initialisation and again whenever it is called,
// and a registry of the same rows supplies the names for log lines.
template <class T>
void ChMsgDeliver(IMsgReceiver* receiver, const T& msg) {
    // FAMILY is a constant of the message type, so only the matching branch is compiled. That
    // matters because a family's variant need not be constructible from a message of another
    // family. The last branch takes every family not named above it, so a new family needs its own
    // branch here or its messages are turned into ChMsgCharacter.
    if constexpr (T::FAMILY == EMsgFamily::BUILD_UP)
        receiver->OnBuildUpMsg(ChMsgBuildUp(msg));
    else if constexpr (T::FAMILY == EMsgFamily::STATS)
        receiver->OnStatsMsg(ChMsgStats(msg));
    else if constexpr (T::FAMILY == EMsgFamily::PLAYER)
        receiver->OnPlayerMsg(ChMsgPlayerFamily(msg));
    else if constexpr (T::FAMILY == EMsgFamily::TRAIT)
        receiver->OnTraitMsg(ChMsgTrait(msg));
    else if constexpr (T::FAMILY == EMsgFamily::SKILL)
        receiver->OnSkillMsg(ChMsgSkill(msg));
    else if constexpr (T::FAMILY == EMsgFamily::SKILLBAR)
        receiver->OnSkillbarMsg(ChMsgSkillbar(msg));
    else if constexpr (T::FAMILY == EMsgFamily::INVENTORY)
        receiver->OnInventoryMsg(ChMsgInventoryFamily(msg));
    else if constexpr (T::FAMILY == EMsgFamily::QUEST)
        receiver->OnQuestMsg(ChMsgQuestFamily(msg));
    else if constexpr (T::FAMILY == EMsgFamily::TASK)
        receiver->OnTaskMsg(ChMsgTaskFamily(msg));
    else if constexpr (T::FAMILY == EMsgFamily::COLLECTION)
        receiver->OnCollectionMsg(ChMsgCollectionFamily(msg));
    else if constexpr (T::FAMILY == EMsgFamily::ACCOUNT)
        receiver->OnAccountMsg(ChMsgAccountFamily(msg));
    else if constexpr (T::FAMILY == EMsgFamily::WORLD)
        receiver->OnWorldMsg(ChMsgWorldFamily(msg));
    else
        receiver->OnCharacterMsg(ChMsgCharacter(msg));
}

// One instance exists per message type, which gives the channel a plain function pointer for each
// row. The type is fixed when the row is built, so the untyped record is decoded without looking
// at its id first.
template <class T>
bool ChMsgHandle(void*, void* record) {
    T msg;
    // The size comes from the same definition that the row registers, so the decoder and the
    // channel work from one layout. After a failed decode msg is not used; the failure is only
    // reported under the message's id.
    if (!ChCliMsgDecode(record, ChCliMsgDef<T>()->defSize, &msg)) {
        ChCliMsgCheckReport(T::ID, "the record does not match its definition");
        return true;
    }
    // The receiver is looked up for each message, so a change of receiver takes effect with the
    // next one. Without a receiver the check is skipped as well, and the decoded message is
    // dropped without a report from here.
    IMsgReceiver* receiver = ChCliMsgGetReceiver();
    if (receiver && ChCliMsgCheck(msg))
        ChMsgDeliver(receiver, msg);
    return true;
}

// Takes the definition and the handler from the same type, so the two cannot disagree within a
// row. The name is free text: nothing here compares the number inside it with T::ID, so keep the
// two in step by hand.
template <class T>
MsgRecvRow ChMsgRecv(const char* name) {
    return MsgRecvRow{ChCliMsgDef<T>(), ChMsgHandle<T>, name};
}
// Has no handler, because a request only goes out; the channel needs just its definition.
template <class T>
MsgSendRow ChMsgSend(const char* name) {
    return MsgSendRow{ChCliMsgDef<T>(), name};
}

// The first row of a table has a second job: ChCliMsgRegisterFamily looks up its id to learn
// whether the whole family is on the channel already. The registry keeps pointers to these tables,
// so they need static storage.
const MsgRecvRow s_chMsgBuildUpRows[] = {
    ChMsgRecv<ChMsgAttitude>("Attitude(47)"),
    ChMsgRecv<ChMsgFlag1>("Flag1(48)"),
    ChMsgRecv<ChMsgFinalize>("Finalize(49)"),
    ChMsgRecv<ChMsgFlag5>("Flag5(52)"),
    ChMsgRecv<ChMsgFlag6>("Flag6(53)"),
    ChMsgRecv<ChMsgFlag7>("Flag7(80)"),
    ChMsgRecv<ChMsgFlag11>("Flag11(136)"),
    ChMsgRecv<ChMsgMonsterName>("MonsterName(139)"),
    ChMsgRecv<ChMsgMonsterFlags>("MonsterFlags(140)"),
    ChMsgRecv<ChMsgFlag13>("Flag13(141)"),
    ChMsgRecv<ChMsgFlag15>("Flag15(142)"),
    ChMsgRecv<ChMsgPlayerClone>("PlayerClone(144)"),
    ChMsgRecv<ChMsgFlag16>("Flag16(145)"),
    ChMsgRecv<ChMsgFlag0>("Flag0(176)"),
    ChMsgRecv<ChMsgFlag14>("Flag14(509)"),
};
// Stops the build when a message is added to the variant without a row, or the other way round. It
// compares counts and not types, so a row that is swapped for another has to be checked by eye.
static_assert(std::size(s_chMsgBuildUpRows) == std::variant_size_v<ChMsgBuildUp>);

const MsgRecvRow s_chMsgStatsRows[] = {
    ChMsgRecv<ChMsgCoreStats>("CoreStats(54)"),
    ChMsgRecv<ChMsgCoreStatsShort>("CoreStatsShort(55)"),
    ChMsgRecv<ChMsgCoreStatsDestroy>("CoreStatsDestroy(56)"),
    ChMsgRecv<ChMsgAppearanceSet>("Appearance(57)"),
    ChMsgRecv<ChMsgEarnedAttribute>("EarnedAttribute(59)"),
    ChMsgRecv<ChMsgLevel>("Level(60)"),
    ChMsgRecv<ChMsgAttribute>("Attribute(61)"),
    ChMsgRecv<ChMsgExperience>("Experience(62)"),
    ChMsgRecv<ChMsgKarma>("Karma(63)"),
    ChMsgRecv<ChMsgPersonality>("Personality(64)"),
    ChMsgRecv<ChMsgProfession>("Profession(65)"),
    ChMsgRecv<ChMsgEndurance>("Endurance(75)"),
    ChMsgRecv<ChMsgEnduranceDestroy>("EnduranceDestroy(76)"),
    ChMsgRecv<ChMsgEndurancePoints>("EndurancePoints(77)"),
    ChMsgRecv<ChMsgEnduranceMax>("EnduranceMax(79)"),
    ChMsgRecv<ChMsgHealthChange>("HealthChange(81)"),
    ChMsgRecv<ChMsgHealth>("Health(82)"),
    ChMsgRecv<ChMsgHealthCurrent>("HealthCurrent(83)"),
    ChMsgRecv<ChMsgHealthDestroy>("HealthDestroy(84)"),
    ChMsgRecv<ChMsgHealthMax>("HealthMax(85)"),
    ChMsgRecv<ChMsgHealthThird>("HealthThird(86)"),
    ChMsgRecv<ChMsgEffectiveLevel>("EffectiveLevel(515)"),
};
static_assert(std::size(s_chMsgStatsRows) == std::variant_size_v<ChMsgStats>);

// Rows need not be in id order: UnlockedDyes(73) comes last, after PlayerFlags(616). Name lookup
// walks the rows one by one, and registration passes them on as they stand.
const MsgRecvRow s_chMsgPlayerRows[] = {
    ChMsgRecv<ChMsgPlayerFlag5>("PlayerFlag5(124)"),
    ChMsgRecv<ChMsgPlayerTitle>("PlayerTitle(125)"),
    ChMsgRecv<ChMsgMapPings>("MapPings(131)"),
    ChMsgRecv<ChMsgMapStroke>("MapStroke(132)"),
    ChMsgRecv<ChMsgMapPing>("MapPing(133)"),
    ChMsgRecv<ChMsgServerFloat>("ServerFloat(134)"),
    ChMsgRecv<ChMsgPlayerValue>("PlayerValue(148)"),
    ChMsgRecv<ChMsgPlayerCreate>("PlayerCreate(150)"),
    ChMsgRecv<ChMsgPlayerDestroy>("PlayerDestroy(151)"),
    ChMsgRecv<ChMsgWorldEntered>("WorldEntered(152)"),
    ChMsgRecv<ChMsgPlayerOwned>("PlayerOwned(153)"),
    ChMsgRecv<ChMsgPlayerControl>("PlayerControl(154)"),
    ChMsgRecv<ChMsgPlayerAge>("PlayerAge(155)"),
    ChMsgRecv<ChMsgPlayerKey>("PlayerKey(156)"),
    ChMsgRecv<ChMsgFocusAgent>("FocusAgent(158)"),
    ChMsgRecv<ChMsgSessionOpen>("SessionOpen(177)"),
    ChMsgRecv<ChMsgSessionClose>("SessionClose(178)"),
    ChMsgRecv<ChMsgDialogRequest>("DialogRequest(251)"),
    ChMsgRecv<ChMsgPlayerPair>("PlayerPair(504)"),
    ChMsgRecv<ChMsgPlayerByteValue>("PlayerByte(513)"),
    ChMsgRecv<ChMsgCharacterPrefs>("CharacterPrefs(525)"),
    ChMsgRecv<ChMsgPlayerText>("PlayerText(527)"),
    ChMsgRecv<ChMsgPurchaseResult>("PurchaseResult(528)"),
    ChMsgRecv<ChMsgPlayerFlag0>("PlayerFlag0(556)"),
    ChMsgRecv<ChMsgPlayerFlags>("PlayerFlags(616)"),
    ChMsgRecv<ChMsgUnlockedDyes>("UnlockedDyes(73)"),
};
static_assert(std::size(s_chMsgPlayerRows) == std::variant_size_v<ChMsgPlayerFamily>);

// These messages form ChMsgCharacter, the variant that the last branch of ChMsgDeliver builds.
// Creating and destroying an inventory or a skill bar belongs here, for example
// InventoryCreate(94) and SkillbarCreate(215), while the inventory and skill bar tables hold the
// messages about their contents and state.
const MsgRecvRow s_chMsgCharacterRows[] = {
    ChMsgRecv<ChMsgServerByte71>("ServerByte71(71)"),
    ChMsgRecv<ChMsgInventoryCreate>("InventoryCreate(94)"),
    ChMsgRecv<ChMsgInventoryReady>("InventoryReady(95)"),
    ChMsgRecv<ChMsgInventoryDestroy>("InventoryDestroy(96)"),
    ChMsgRecv<ChMsgKennelCreate>("KennelCreate(118)"),
    ChMsgRecv<ChMsgKennelReady>("KennelReady(119)"),
    ChMsgRecv<ChMsgKennelDestroy>("KennelDestroy(121)"),
    ChMsgRecv<ChMsgKennelChanged>("KennelChanged(128)"),
    ChMsgRecv<ChMsgServerByte137>("ServerByte137(137)"),
    ChMsgRecv<ChMsgHighlight>("Highlight(138)"),
    ChMsgRecv<ChMsgTitle>("Title(143)"),
    ChMsgRecv<ChMsgCodedName>("CodedName(146)"),
    ChMsgRecv<ChMsgNameOverride>("NameOverride(147)"),
    ChMsgRecv<ChMsgEngineer>("Engineer(162)"),
    ChMsgRecv<ChMsgEngineerDestroy>("EngineerDestroy(163)"),
    ChMsgRecv<ChMsgElemental>("Elemental(165)"),
    ChMsgRecv<ChMsgElementalDestroy>("ElementalDestroy(166)"),
    ChMsgRecv<ChMsgVizudovo>("Vizudovo(168)"),
    ChMsgRecv<ChMsgVizudovoDestroy>("VizudovoDestroy(169)"),
    ChMsgRecv<ChMsgVemmaro>("Vemmaro(171)"),
    ChMsgRecv<ChMsgVemmaroDestroy>("VemmaroDestroy(172)"),
    ChMsgRecv<ChMsgNecro>("Necro(180)"),
    ChMsgRecv<ChMsgNecroDestroy>("NecroDestroy(181)"),
    ChMsgRecv<ChMsgRanger>("Ranger(183)"),
    ChMsgRecv<ChMsgRangerDestroy>("RangerDestroy(184)"),
    ChMsgRecv<ChMsgProfessionValue>("ProfessionValue(186)"),
    ChMsgRecv<ChMsgThief>("Thief(187)"),
    ChMsgRecv<ChMsgThiefDestroy>("ThiefDestroy(188)"),
    ChMsgRecv<ChMsgWarrior>("Warrior(190)"),
    ChMsgRecv<ChMsgWarriorDestroy>("WarriorDestroy(191)"),
    ChMsgRecv<ChMsgItemEvent>("ItemEvent(204)"),
    ChMsgRecv<ChMsgLinkedAgent>("LinkedAgent(207)"),
    ChMsgRecv<ChMsgSkillDef>("SkillDef(208)"),
    ChMsgRecv<ChMsgRealValue>("RealValue(209)"),
    ChMsgRecv<ChMsgSkillbarCreate>("SkillbarCreate(215)"),
    ChMsgRecv<ChMsgSkillbarReady>("SkillbarReady(216)"),
    ChMsgRecv<ChMsgSkillbarDestroy>("SkillbarDestroy(217)"),
    ChMsgRecv<ChMsgColor>("Color(235)"),
    ChMsgRecv<ChMsgLongValueB>("LongValueB(248)"),
    ChMsgRecv<ChMsgSlowDestroy>("SlowDestroy(392)"),
    ChMsgRecv<ChMsgLongValueA>("LongValueA(518)"),
    ChMsgRecv<ChMsgIndifferent>("Indifferent(521)"),
    ChMsgRecv<ChMsgRenownSubRegion>("RenownSubRegion(585)"),
    ChMsgRecv<ChMsgSkillChallenge>("SkillChallenge(598)"),
    ChMsgRecv<ChMsgChatterValue>("ChatterValue(246)"),
    ChMsgRecv<ChMsgTransformation>("Transformation(247)"),
    ChMsgRecv<ChMsgSpecies>("Species(547)"),
    ChMsgRecv<ChMsgLongValueEvent>("LongValueEvent(602)"),
    ChMsgRecv<ChMsgEngineerUpdate>("EngineerUpdate(164)"),
    ChMsgRecv<ChMsgElementalUpdate>("ElementalUpdate(167)"),
    ChMsgRecv<ChMsgVizudovoUpdate>("VizudovoUpdate(170)"),
    ChMsgRecv<ChMsgVemmaroUpdate>("VemmaroUpdate(173)"),
    ChMsgRecv<ChMsgNecroUpdate>("NecroUpdate(182)"),
    ChMsgRecv<ChMsgRangerUpdate>("RangerUpdate(185)"),
    ChMsgRecv<ChMsgThiefUpdate>("ThiefUpdate(189)"),
    ChMsgRecv<ChMsgWarriorUpdate>("WarriorUpdate(192)"),
    ChMsgRecv<ChMsgStolenPalette>("StolenPalette(401)"),
};
static_assert(std::size(s_chMsgCharacterRows) == std::variant_size_v<ChMsgCharacter>);

const MsgRecvRow s_chMsgSkillRows[] = {
    ChMsgRecv<ChMsgSkillAddUnlocked>("SkillAddUnlocked(210)"),
    ChMsgRecv<ChMsgSkillStandardPalette>("SkillStandardPalette(211)"),
    ChMsgRecv<ChMsgSkillUnlock>("SkillUnlock(212)"),
    ChMsgRecv<ChMsgSkillChallengeDone>("SkillChallengeDone(227)"),
    ChMsgRecv<ChMsgSkillProgress>("SkillProgress(522)"),
    ChMsgRecv<ChMsgSkillPoints>("SkillPoints(535)"),
    ChMsgRecv<ChMsgSkillLock>("SkillLock(555)"),
};
static_assert(std::size(s_chMsgSkillRows) == std::variant_size_v<ChMsgSkill>);

const MsgRecvRow s_chMsgSkillbarRows[] = {
    ChMsgRecv<ChMsgSkillbarQueueClear>("SkillbarQueueClear(213)"),
    ChMsgRecv<ChMsgSkillbarRechargeEnd>("SkillbarRechargeEnd(214)"),
    ChMsgRecv<ChMsgSkillbarPendingClear>("SkillbarPendingClear(218)"),
    ChMsgRecv<ChMsgSkillbarSelect>("SkillbarSelect(219)"),
    ChMsgRecv<ChMsgSkillbarQueue>("SkillbarQueue(220)"),
    ChMsgRecv<ChMsgSkillbarRateScale>("SkillbarRateScale(221)"),
    ChMsgRecv<ChMsgSkillbarMessagePair>("SkillbarMessagePair(222)"),
    ChMsgRecv<ChMsgSkillbarRecharge>("SkillbarRecharge(223)"),
    ChMsgRecv<ChMsgSkillbarTimedLock>("SkillbarTimedLock(224)"),
    ChMsgRecv<ChMsgSkillbarSelectClear>("SkillbarSelectClear(526)"),
    ChMsgRecv<ChMsgSkillbarTarget>("SkillbarTarget(550)"),
};
static_assert(std::size(s_chMsgSkillbarRows) == std::variant_size_v<ChMsgSkillbar>);
const MsgRecvRow s_chMsgInventoryRows[] = {
    ChMsgRecv<ChMsgInventoryAdd>("InventoryAdd(91)"),
    ChMsgRecv<ChMsgInventoryItemSignal>("InventoryItemSignal(92)"),
    ChMsgRecv<ChMsgInventoryOverflowAdd>("InventoryOverflowAdd(93)"),
    ChMsgRecv<ChMsgInventoryBagRemove>("InventoryBagRemove(97)"),
    ChMsgRecv<ChMsgInventoryEquip>("InventoryEquip(98)"),
    ChMsgRecv<ChMsgInventoryMove>("InventoryMove(99)"),
    ChMsgRecv<ChMsgInventoryRemove>("InventoryRemove(100)"),
    ChMsgRecv<ChMsgInventoryAccountSize>("InventoryAccountSize(101)"),
    ChMsgRecv<ChMsgInventoryOutfit>("InventoryOutfit(102)"),
    ChMsgRecv<ChMsgInventoryGatherSlot>("InventoryGatherSlot(103)"),
    ChMsgRecv<ChMsgInventoryWeaponSet>("InventoryWeaponSet(104)"),
    ChMsgRecv<ChMsgInventoryBagSet>("InventoryBagSet(105)"),
    ChMsgRecv<ChMsgInventoryBagSlots>("InventoryBagSlots(106)"),
    ChMsgRecv<ChMsgInventoryCoins>("InventoryCoins(107)"),
    ChMsgRecv<ChMsgInventorySelectSet>("InventorySelectSet(108)"),
    ChMsgRecv<ChMsgInventorySize>("InventorySize(109)"),
    ChMsgRecv<ChMsgInventorySupply>("InventorySupply(110)"),
    ChMsgRecv<ChMsgInventoryBagSwap>("InventoryBagSwap(111)"),
    ChMsgRecv<ChMsgInventorySwap>("InventorySwap(112)"),
    ChMsgRecv<ChMsgInventoryUnequip>("InventoryUnequip(113)"),
    ChMsgRecv<ChMsgInventoryBagToSlot>("InventoryBagToSlot(114)"),
    ChMsgRecv<ChMsgInventoryItemDef>("InventoryItemDef(115)"),
    ChMsgRecv<ChMsgInventoryQuery>("InventoryQuery(123)"),
    ChMsgRecv<ChMsgInventoryReceived>("InventoryReceived(127)"),
    ChMsgRecv<ChMsgInventoryHiddenSlots>("InventoryHiddenSlots(581)"),
};
static_assert(std::size(s_chMsgInventoryRows) == std::variant_size_v<ChMsgInventoryVariant>);
// Requests have a number space of their own, so an id alone does not identify a message. 54 is
// InventoryQueryAnswer here, but CoreStats among the received messages. That is why names are
// looked up by two separate functions.
const MsgSendRow s_chMsgInventorySendRows[] = {
    ChMsgSend<ChMsgSendInventoryDye>("InventoryDye(29)"),
    ChMsgSend<ChMsgSendInventoryDestroy>("InventoryDestroy(30)"),
    ChMsgSend<ChMsgSendInventoryMove>("InventoryMove(31)"),
    ChMsgSend<ChMsgSendInventorySwapBags>("InventorySwapBags(32)"),
    ChMsgSend<ChMsgSendInventoryOption>("InventoryOption(33)"),
    ChMsgSend<ChMsgSendInventoryEquipBag>("InventoryEquipBag(34)"),
    ChMsgSend<ChMsgSendInventorySoulbind>("InventorySoulbind(35)"),
    ChMsgSend<ChMsgSendInventoryTransmute>("InventoryTransmute(36)"),
    ChMsgSend<ChMsgSendInventoryUnequipBag>("InventoryUnequipBag(37)"),
    ChMsgSend<ChMsgSendInventoryUpgrade>("InventoryUpgrade(38)"),
    ChMsgSend<ChMsgSendInventoryUse>("InventoryUse(39)"),
    ChMsgSend<ChMsgSendInventorySalvage>("InventorySalvage(40)"),
    ChMsgSend<ChMsgSendInventoryQueryAnswer>("InventoryQueryAnswer(54)"),
    ChMsgSend<ChMsgSendInventoryItemValue>("InventoryItemValue(55)"),
    ChMsgSend<ChMsgSendInventoryUnequipToSlot>("InventoryUnequipToSlot(56)"),
    ChMsgSend<ChMsgSendInventoryHideSlot>("InventoryHideSlot(167)"),
};
// Ties the table to the variant that ChCliInventorySendRequest accepts, so a new kind of inventory
// request needs a row before the build passes.
static_assert(std::size(s_chMsgInventorySendRows) == std::variant_size_v<ChMsgInventoryRequest>);

// Several of these messages carry the same fields: QuestAnnounce, QuestCompletedClear, QuestReset
// and QuestReported all hold just ChMsgPlayer. They are still different types, because the id is a
// template argument, and so each gets its own handler and its own place in the variant.
const MsgRecvRow s_chMsgQuestRows[] = {
    ChMsgRecv<ChMsgQuestStepSuppressed>("QuestStepSuppressed(122)"),
    ChMsgRecv<ChMsgQuestSetActive>("QuestSetActive(196)"),
    ChMsgRecv<ChMsgQuestAnnounce>("QuestAnnounce(197)"),
    ChMsgRecv<ChMsgQuestRemove>("QuestRemove(198)"),
    ChMsgRecv<ChMsgQuestGoal>("QuestGoal(199)"),
    ChMsgRecv<ChMsgQuestCompletedClear>("QuestCompletedClear(200)"),
    ChMsgRecv<ChMsgQuestStepComplete>("QuestStepComplete(201)"),
    ChMsgRecv<ChMsgQuestStepState>("QuestStepState(202)"),
    ChMsgRecv<ChMsgQuestStepReveal>("QuestStepReveal(203)"),
    ChMsgRecv<ChMsgQuestStepObjective>("QuestStepObjective(508)"),
    ChMsgRecv<ChMsgQuestReset>("QuestReset(523)"),
    ChMsgRecv<ChMsgQuestGuestCompletion>("QuestGuestCompletion(532)"),
    ChMsgRecv<ChMsgQuestCompletedAdd>("QuestCompletedAdd(579)"),
    ChMsgRecv<ChMsgQuestReported>("QuestReported(580)"),
    ChMsgRecv<ChMsgQuestDestinations>("QuestDestinations(623)"),
};
// The size is taken from ChMsgQuestVariant and not from ChMsgQuestFamily. The latter is a struct
// derived from the variant, and std::variant_size is defined for std::variant itself, not for
// classes derived from it.
static_assert(std::size(s_chMsgQuestRows) == std::variant_size_v<ChMsgQuestVariant>);
// The same name can stand in both directions under different ids: QuestGuestCompletion is 150 as a
// request and 532 as a received message, while a received 150 is PlayerCreate.
const MsgSendRow s_chMsgQuestSendRows[] = {
    ChMsgSend<ChMsgSendQuestChooseReward>("QuestChooseReward(60)"),
    ChMsgSend<ChMsgSendQuestGuestCompletion>("QuestGuestCompletion(150)"),
};
static_assert(std::size(s_chMsgQuestSendRows) == std::variant_size_v<ChMsgQuestRequest>);
// TaskState(228) stands first although smaller ids follow, so 228 is the id that tells whether
// this family is registered.
const MsgRecvRow s_chMsgTaskRows[] = {
    ChMsgRecv<ChMsgTaskState>("TaskState(228)"),
    ChMsgRecv<ChMsgTaskProgress>("TaskProgress(226)"),
    ChMsgRecv<ChMsgTaskRegionAdd>("TaskRegionAdd(229)"),
    ChMsgRecv<ChMsgTaskRegionsClear>("TaskRegionsClear(230)"),
    ChMsgRecv<ChMsgTaskKnown>("TaskKnown(542)"),
    ChMsgRecv<ChMsgTaskSubRegionComplete>("TaskSubRegionComplete(231)"),
    ChMsgRecv<ChMsgTaskSubRegionFlagSet>("TaskSubRegionFlagSet(232)"),
    ChMsgRecv<ChMsgTaskSubRegionFlagClear>("TaskSubRegionFlagClear(233)"),
    ChMsgRecv<ChMsgTaskSubRegionAdd>("TaskSubRegionAdd(234)"),
    ChMsgRecv<ChMsgProgressBit>("ProgressBit(193)"),
    ChMsgRecv<ChMsgProgressBitMask>("ProgressBitMask(194)"),
    ChMsgRecv<ChMsgProgressCounter>("ProgressCounter(195)"),
    ChMsgRecv<ChMsgDungeonRewards>("DungeonRewards(205)"),
    ChMsgRecv<ChMsgRewardBytes>("RewardBytes(206)"),
    ChMsgRecv<ChMsgSurveyOffer>("SurveyOffer(225)"),
};
static_assert(std::size(s_chMsgTaskRows) == std::variant_size_v<ChMsgTaskVariant>);
const MsgSendRow s_chMsgTaskSendRows[] = {
    ChMsgSend<ChMsgSendRewardChoice>("RewardChoice(58)"),
    ChMsgSend<ChMsgSendSurveyResult>("SurveyResult(66)"),
    ChMsgSend<ChMsgSendSurveyAnswer>("SurveyAnswer(67)"),
};
static_assert(std::size(s_chMsgTaskSendRows) == std::variant_size_v<ChMsgTaskRequest>);
const MsgRecvRow s_chMsgCollectionRows[] = {
    ChMsgRecv<ChMsgCollectionAdd>("CollectionAdd(51)"),
    ChMsgRecv<ChMsgCollectibleCount>("CollectibleCount(50)"),
};
static_assert(std::size(s_chMsgCollectionRows) == std::variant_size_v<ChMsgCollectionVariant>);
const MsgSendRow s_chMsgCollectionSendRows[] = {
    ChMsgSend<ChMsgSendCollectionDeposit>("CollectionDeposit(20)"),
    ChMsgSend<ChMsgSendCollectionWithdraw>("CollectionWithdraw(21)"),
    ChMsgSend<ChMsgSendCollectionFromDeck>("CollectionFromDeck(162)"),
    ChMsgSend<ChMsgSendCollectionToDeck>("CollectionToDeck(163)"),
};
static_assert(std::size(s_chMsgCollectionSendRows) == std::variant_size_v<ChMsgCollectionRequest>);
const MsgRecvRow s_chMsgAccountRows[] = {
    ChMsgRecv<ChMsgAccountBankTabs>("AccountBankTabs(42)"),
    ChMsgRecv<ChMsgAccountWallet>("AccountWallet(43)"),
    ChMsgRecv<ChMsgAccountValue>("AccountValue(44)"),
    ChMsgRecv<ChMsgAccountCurrencies>("AccountCurrencies(609)"),
    ChMsgRecv<ChMsgAccountMegaphone>("AccountMegaphone(135)"),
    ChMsgRecv<ChMsgHintDone>("HintDone(87)"),
    ChMsgRecv<ChMsgHintRecord>("HintRecord(88)"),
    ChMsgRecv<ChMsgHintRecordClear>("HintRecordClear(89)"),
    ChMsgRecv<ChMsgAccountFlagB>("AccountFlagB(238)"),
    ChMsgRecv<ChMsgAccountFlagsB>("AccountFlagsB(564)"),
    ChMsgRecv<ChMsgPlayerBitClear>("PlayerBitClear(72)"),
    ChMsgRecv<ChMsgPlayerBitSet>("PlayerBitSet(74)"),
    ChMsgRecv<ChMsgBiography>("Biography(129)"),
    ChMsgRecv<ChMsgAchievementDone>("AchievementDone(45)"),
    ChMsgRecv<ChMsgAchievementPoints>("AchievementPoints(566)"),
    ChMsgRecv<ChMsgAchievementEvent>("AchievementEvent(46)"),
};
static_assert(std::size(s_chMsgAccountRows) == std::variant_size_v<ChMsgAccountVariant>);
const MsgRecvRow s_chMsgWorldRows[] = {
    ChMsgRecv<ChMsgShowHint>("ShowHint(90)"),
    ChMsgRecv<ChMsgWorldMapShowAgent>("WorldMapShowAgent(130)"),
    ChMsgRecv<ChMsgCinematicPreload>("CinematicPreload(159)"),
    ChMsgRecv<ChMsgPreloadComposite>("PreloadComposite(161)"),
    ChMsgRecv<ChMsgCameraDefClear>("CameraDefClear(529)"),
    ChMsgRecv<ChMsgCameraDef>("CameraDef(530)"),
    ChMsgRecv<ChMsgPreloadSpecies>("PreloadSpecies(160)"),
};
static_assert(std::size(s_chMsgWorldRows) == std::variant_size_v<ChMsgWorldVariant>);

// Holds the requests that have no table of their own, among them those of the skill bar and the
// account. Trait, inventory, quest, task and collection requests are listed separately and
// registered by separate calls.
const MsgSendRow s_chMsgSendRows[] = {
    ChMsgSend<ChMsgSendRequest25>("Request25(25)"),
    ChMsgSend<ChMsgSendTitle>("Title(45)"),
    ChMsgSend<ChMsgSendMapPings>("MapPings(48)"),
    ChMsgSend<ChMsgSendMapStroke>("MapStroke(49)"),
    ChMsgSend<ChMsgSendMiniSlot>("MiniSlot(50)"),
    ChMsgSend<ChMsgSendMiniAdd>("MiniAdd(51)"),
    ChMsgSend<ChMsgSendMiniSwap>("MiniSwap(52)"),
    ChMsgSend<ChMsgSendMiniMove>("MiniMove(53)"),
    ChMsgSend<ChMsgSendPlayerValue>("PlayerValue(57)"),
    ChMsgSend<ChMsgSendLocation>("Location(59)"),
    ChMsgSend<ChMsgSendPointOfInterest>("PointOfInterest(61)"),
    ChMsgSend<ChMsgSendRespawn>("Respawn(62)"),
    ChMsgSend<ChMsgSendClientReady>("ClientReady(69)"),
    ChMsgSend<ChMsgSendWaypointClear>("WaypointClear(143)"),
    ChMsgSend<ChMsgSendWaypointSet>("WaypointSet(144)"),
    ChMsgSend<ChMsgSendCurrencySpend>("CurrencySpend(146)"),
    ChMsgSend<ChMsgSendCharacterPrefs>("CharacterPrefs(147)"),
    ChMsgSend<ChMsgSendSkillbarSlotSkill>("SkillbarSlotSkill(63)"),
    ChMsgSend<ChMsgSendPurchaseSkill>("PurchaseSkill(155)"),
    ChMsgSend<ChMsgSendSkillbarSelect>("SkillbarSelect(64)"),
    ChMsgSend<ChMsgSendSkillbarTarget>("SkillbarTarget(65)"),
    ChMsgSend<ChMsgSendSkillbarTargetRequest>("SkillbarTargetRequest(156)"),
    ChMsgSend<ChMsgSendAccountDeposit>("AccountDeposit(18)"),
    ChMsgSend<ChMsgSendAccountWithdraw>("AccountWithdraw(19)"),
    ChMsgSend<ChMsgSendAccountOption>("AccountOption(27)"),
    ChMsgSend<ChMsgSendBankExpand>("BankExpand(28)"),
};
static_assert(std::size(s_chMsgSendRows) == std::variant_size_v<ChMsgRequest>);

const MsgRecvRow s_chMsgTraitRows[] = {
    ChMsgRecv<ChMsgTraitActivate>("TraitActivate(239)"),
    ChMsgRecv<ChMsgTraitState>("TraitState(240)"),
    ChMsgRecv<ChMsgTraitDeactivate>("TraitDeactivate(241)"),
    ChMsgRecv<ChMsgTraitEquip>("TraitEquip(243)"),
    ChMsgRecv<ChMsgTraitMajors>("TraitMajors(244)"),
    ChMsgRecv<ChMsgTraitUnequip>("TraitUnequip(245)"),
};
static_assert(std::size(s_chMsgTraitRows) == std::variant_size_v<ChMsgTrait>);

// No count check follows this table, so a new trait request without a row here still compiles. Add
// the row together with the message type.
const MsgSendRow s_chMsgTraitSendRows[] = {
    ChMsgSend<ChMsgSendTraitRefund>("TraitRefund(44)"),
    ChMsgSend<ChMsgSendTraitMajor>("TraitMajor(70)"),
    ChMsgSend<ChMsgSendTraitLinePoints>("TraitLinePoints(154)"),
};

// Each entry stores the row count because a pointer to the rows no longer knows the array's size.
// A new family needs an entry here, a row table, and a branch in ChMsgDeliver. The order of the
// entries is the order of registration and of the name search.
const MsgFamilyTable s_chMsgFamilies[] = {
    {"build-up", s_chMsgBuildUpRows, unsigned(std::size(s_chMsgBuildUpRows))},
    {"stats", s_chMsgStatsRows, unsigned(std::size(s_chMsgStatsRows))},
    {"player", s_chMsgPlayerRows, unsigned(std::size(s_chMsgPlayerRows))},
    {"character", s_chMsgCharacterRows, unsigned(std::size(s_chMsgCharacterRows))},
    {"trait", s_chMsgTraitRows, unsigned(std::size(s_chMsgTraitRows))},
    {"skill", s_chMsgSkillRows, unsigned(std::size(s_chMsgSkillRows))},
    {"skill bar", s_chMsgSkillbarRows, unsigned(std::size(s_chMsgSkillbarRows))},
    {"inventory", s_chMsgInventoryRows, unsigned(std::size(s_chMsgInventoryRows))},
    {"quest", s_chMsgQuestRows, unsigned(std::size(s_chMsgQuestRows))},
    {"task", s_chMsgTaskRows, unsigned(std::size(s_chMsgTaskRows))},
    {"collection", s_chMsgCollectionRows, unsigned(std::size(s_chMsgCollectionRows))},
    {"account", s_chMsgAccountRows, unsigned(std::size(s_chMsgAccountRows))},
    {"world", s_chMsgWorldRows, unsigned(std::size(s_chMsgWorldRows))},
};

// What the module registered, for the log names.
struct ChMsgRegistry {
    // Pointers to the registered tables, not copies. A table passed to ChCliMsgRegisterFamily must
    // therefore live as long as names may be looked up.
    std::vector<const MsgFamilyTable*> families;
    // Single rows instead of tables, since ChCliMsgRegisterRequests receives a bare pointer and
    // count with no table object to point at.
    std::vector<const MsgSendRow*> sends;
};
// The registry is built on first use. Registration can run from static initialisers, whose order
// across source files is not fixed, so a plain global might be used before its constructor has
// run.
ChMsgRegistry& ChMsgGetRegistry() {
    static ChMsgRegistry s_registry;
    return s_registry;
}

// Whether the channel holds a receive entry of that id.
bool ChMsgRecvRegistered(uint16_t msgId) {
    uint32_t largest = 0;
    // A successful acquire has to be matched by the release below.
    Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest);
    // Without a channel nothing can be registered yet, so the caller goes on to register its rows.
    if (!channel)
        return false;
    // Reduced to a bool before the release, so no pointer into the channel is used afterwards.
    const bool registered = Msg::MsgChannelFindRecv(channel, msgId) != nullptr;
    Msg::MsgChannelRelease(channel);
    return registered;
}

// Adds an item once, comparing addresses and not contents. Registering the same table repeatedly,
// as a test fixture does in each SetUp, leaves the list at its length; an equal table at another
// address would be added as a second entry.
template <class TItem>
void ChMsgRemember(std::vector<const TItem*>& list, const TItem* item) {
    for (const TItem* known : list) {
        if (known == item)
            return;
    }
    list.push_back(item);
}

// Its constructor registers all tables before main begins using them. It must stay below the row
// tables and s_chMsgFamilies: objects in one source file are initialised in order of definition,
// so from higher up it could read rows that are not filled in yet.
struct ChMsgTablesSetup {
    ChMsgTablesSetup() { ChCliMsgRegisterTables(); }
} s_chMsgTablesSetup;

}  // namespace

// Records the family for the log names first, then puts it on the channel if it is not there.
// Names are therefore known even when the channel already held the messages.
void ChCliMsgRegisterFamily(const MsgFamilyTable& family) {
    ChMsgRemember(ChMsgGetRegistry().families, &family);
    // The first row stands for the whole family, which works because a family is registered in one
    // call. For the quest family the id tested is 122; if it is found, none of the rows is
    // registered again. The count is tested first, so an empty family never has rows[0] read.
    if (!family.count || ChMsgRecvRegistered(uint16_t(family.rows[0].def->param)))
        return;
    // The channel gets the definition and handler of each row. The name is not part of its entry
    // and is found through the registry instead.
    std::vector<Msg::MsgRecvDef> recvs;
    for (unsigned i = 0; i < family.count; ++i)
        recvs.push_back(Msg::MsgRecvDef{family.rows[i].def, family.rows[i].dispatch});
    Msg::MsgChannelRegisterRecv(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, unsigned(recvs.size()), recvs.data());
}

// Follows the same two steps as ChCliMsgRegisterFamily, but remembers each row by itself and asks
// the channel for a send entry instead of a receive entry.
void ChCliMsgRegisterRequests(const MsgSendRow* rows, unsigned count) {
    for (unsigned i = 0; i < count; ++i)
        ChMsgRemember(ChMsgGetRegistry().sends, &rows[i]);
    uint32_t largest = 0;
    Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest);
    // The order of the tests matters: without a channel there is nothing to search, and with a
    // count of 0 there is no rows[0] to read. In both cases registered is false, and the empty
    // table is turned away by the second half of the test below.
    const bool registered =
        channel && count && Msg::MsgChannelFindSend(channel, uint16_t(rows[0].def->param)) != nullptr;
    // Released before the early return, so both ways out give the channel back.
    if (channel)
        Msg::MsgChannelRelease(channel);
    if (registered || !count)
        return;
    // The send side takes an array of definition pointers, so the definitions are gathered from
    // the rows.
    std::vector<MsgFieldDef*> sends;
    for (unsigned i = 0; i < count; ++i)
        sends.push_back(rows[i].def);
    Msg::MsgChannelRegisterSend(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, count, sends.data());
}

// May be called repeatedly: a family or request table whose first id is on the channel is left
// alone, and the registry does not grow. The static initialiser calls it once, and the test
// fixture calls it again before it sends messages.
void ChCliMsgRegisterTables() {
    for (const MsgFamilyTable& family : s_chMsgFamilies)
        ChCliMsgRegisterFamily(family);
    // Each request table is tested by its own first row, here Request25(25) and in the next call
    // TraitRefund(44). One table being registered therefore says nothing about the others.
    ChCliMsgRegisterRequests(s_chMsgSendRows, unsigned(std::size(s_chMsgSendRows)));
    ChCliMsgRegisterRequests(s_chMsgTraitSendRows, unsigned(std::size(s_chMsgTraitSendRows)));
    ChCliMsgRegisterRequests(s_chMsgInventorySendRows, unsigned(std::size(s_chMsgInventorySendRows)));
    ChCliMsgRegisterRequests(s_chMsgQuestSendRows, unsigned(std::size(s_chMsgQuestSendRows)));
    ChCliMsgRegisterRequests(s_chMsgTaskSendRows, unsigned(std::size(s_chMsgTaskSendRows)));
    ChCliMsgRegisterRequests(s_chMsgCollectionSendRows, unsigned(std::size(s_chMsgCollectionSendRows)));
}

// Searches the families in the order they were registered and answers with the first row whose
// definition carries the id. The result points at the row's own text, so the caller must not free
// it. An id that no row has gives "Unknown" and never null, so the result can go straight into a
// log format.
const char* ChCliMsgRecvName(uint16_t msgId) {
    for (const MsgFamilyTable* family : ChMsgGetRegistry().families) {
        for (unsigned i = 0; i < family->count; ++i) {
            if (family->rows[i].def->param == msgId)
                return family->rows[i].name;
        }
    }
    return "Unknown";
}

// Searches the request rows only, because the same number can mean a different received message:
// 60 is QuestChooseReward here and Level in ChCliMsgRecvName.
const char* ChCliMsgSendName(uint16_t msgId) {
    for (const MsgSendRow* row : ChMsgGetRegistry().sends) {
        if (row->def->param == msgId)
            return row->name;
    }
    return "Unknown";
}

// The sender.

MsgConn* ChCliMsgGameConn() {
    // Asked for on each send and not kept, so a request goes to the connection that is current at
    // that moment. A null result is dealt with in ChCliMsgSendRecord.
    return GcGetGameConn();
}

// The last step of ChCliMsgSendOn, reached only after the request has passed its check and has
// been encoded.
bool ChCliMsgSendRecord(MsgConn* conn, const CChMsgRecord& record) {
    uint16_t msgId = 0;
    // A record starts with its 16-bit message id. It is copied out instead of read through a cast
    // pointer, which would depend on the alignment of the data. The id is needed only to name the
    // request in the log line.
    memcpy(&msgId, record.Data(), sizeof(msgId));
    // Null is tested first, so the mode is never asked of a missing connection. A dropped request
    // is not kept for later: the caller learns of it from the false result and has to send again
    // itself.
    if (!conn || MsgConnGetMode(conn) != MSGCONN_MODE_ENCRYPTED) {
        LogMsg(LOG_SEVERITY_ERROR, "Character request %s dropped: the game connection is not in its encrypted mode",
               ChCliMsgSendName(msgId));
        return false;
    }
    // True means that the record was handed to the connection, not that the server has received
    // it.
    MsgConnSend(conn, record.Data(), record.Bytes());
    return true;
}

bool ChCliMsgSendClientReady() {
    // Uses the common path, so this request too is dropped with false while the connection is not
    // encrypted.
    return ChCliMsgSend(ChMsgSendClientReady{});
}

bool ChCliMsgSendCharacterPrefs(const uint8_t* data, uint32_t bytes) {
    ASSERTMSG(data || !bytes, "data");
    ASSERTMSG(bytes <= CH_MSG_PREF_DATA_MAX_BYTES, "bytes <= PREF_DATA_MAX_BYTES");
    // Repeats both asserted conditions so that bad arguments return false before anything is
    // copied. Null with 4 bytes is refused, null with 0 bytes is accepted and sends an empty blob,
    // and a size of exactly CH_MSG_PREF_DATA_MAX_BYTES still passes.
    if ((!data && bytes) || bytes > CH_MSG_PREF_DATA_MAX_BYTES)
        return false;
    ChMsgSendCharacterPrefs msg;
    // Copies the bytes into the message, so the caller's buffer is no longer needed after the
    // call. With null and 0 bytes the range is empty, since adding 0 to a null pointer is allowed
    // in C++.
    msg.data.assign(data, data + bytes);
    return ChCliMsgSend(msg);
}

}  // namespace CharClient
