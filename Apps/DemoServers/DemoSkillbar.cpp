/*
 * Turns the player's profession, skill bar and skill orders into messages on a CDemoMsgStream, and
 * decodes the client's use signals. Plain messages are built in a CDemoMsgWriter and handed to
 * Send, while actions and signals are filled as structs, packed by AgMsgToWire and handed to
 * SendPacked. The first failed send ends a sequence and gives false, with the earlier messages
 * already handed over. No state is kept here, so the caller passes the same order to
 * DemoSkillbarSendOrder and later to DemoSkillbarSendResult; its behaviour id ties the closing
 * signals to the action.
 */
#include "Apps/DemoServers/DemoSkillbar.h"

#include "Apps/DemoServers/DemoLog.h"
#include "Apps/DemoServers/DemoMsgWriter.h"

#include <cstring>
#include <vector>

using namespace Agent;

namespace {

// How a profession kind's resource goes on the wire after the agent.
enum class EDemoResourceForm {
    COUNTER,  // varint maximum, varint current
    METER,    // float maximum, float rate, float current
    PAIR,     // float current, float maximum
    BYTES,    // byte, byte
};

// createId is the code of the kind's create message and form picks the layout that follows. The
// table below is indexed by the profession number itself, so row 0 only fills the place before the
// first profession.
struct DemoProfessionKind {
    uint16_t createId;
    EDemoResourceForm form;
};

// By the character's profession (1 to 8).
constexpr DemoProfessionKind kDemoProfessionKinds[CHAR_PROFESSION_MONSTER] = {
    {0, EDemoResourceForm::BYTES},
    {168, EDemoResourceForm::METER},
    {190, EDemoResourceForm::COUNTER},
    {162, EDemoResourceForm::COUNTER},
    {183, EDemoResourceForm::METER},
    {187, EDemoResourceForm::METER},
    {165, EDemoResourceForm::COUNTER},
    {171, EDemoResourceForm::BYTES},
    {180, EDemoResourceForm::PAIR},
};

// Where the fields of a skill order's behaviour lie.
enum : unsigned {
    // Offsets within the order's 13 bytes: the skill id fills 2 to 5, the slot 6, the stage 7 and
    // the target 8 to 11. Bytes 1 and 12 are not written by DemoSkillbarSendOrder and keep the
    // message's initial content.
    DEMO_SKILL_ORDER_AT_SKILL = 2,
    DEMO_SKILL_ORDER_AT_SLOT = 6,
    DEMO_SKILL_ORDER_AT_STAGE = 7,
    DEMO_SKILL_ORDER_AT_TARGET = 8,
    DEMO_SKILL_USE_BYTES = 6,
    DEMO_SKILL_USE_AT_BYTES = 14,
};

// The header flag of a server command the controlled character takes.
constexpr uint8_t DEMO_SKILL_FORCED = 0x40;

std::string DemoSkillbarAgent(uint16_t agentId) {
    return "agent " + std::to_string(agentId);
}

// Reads order.skill, so the order must come from an accepted use; a default DemoSkillOrder has a
// null skill.
std::string DemoSkillbarOrderText(const DemoSkillOrder& order) {
    return "skill order " + std::to_string(order.behaviorId) + " " + order.skill->name;
}

template <class T>
bool DemoSkillbarSendAgent(CDemoMsgStream& stream, const T& msg, const std::string& result) {
    std::vector<uint8_t> wire;
    // A failed packing is not returned from here but passed on, leaving SendPacked to deal with
    // it.
    const bool packed = AgMsgToWire(msg, &wire);
    return stream.SendPacked(AgMsgRecvName(T::ID), packed, wire, "ok " + result);
}

// A signal of the order's behaviour with the code and its bytes.
bool DemoSkillbarSendSignal(CDemoMsgStream& stream, uint16_t agentId, const DemoSkillOrder& order, uint32_t tick,
                            std::initializer_list<uint8_t> bytes, const std::string& what) {
    AgMsgSignal signal;
    signal.head = AgMsgHeader{agentId, tick, DEMO_SKILL_FORCED};
    signal.behavior.id = order.behaviorId;
    // The bytes must fit behavior.data; the callers here pass one to three.
    signal.behavior.bytes = uint8_t(bytes.size());
    std::copy(bytes.begin(), bytes.end(), signal.behavior.data);
    return DemoSkillbarSendAgent(stream, signal, DemoSkillbarAgent(agentId) + " " + DemoSkillbarOrderText(order) + " " + what);
}

}  // namespace

bool DemoSkillbarReadUse(const AgMsgBehavior& signal, DemoSkillUseRequest* request) {
    // The size is compared before the code byte is read, so an empty signal is refused without
    // looking at its data. For {54, 2, 0, 0, 0, 5} the target is 2 and the slot 5.
    if (signal.bytes == DEMO_SKILL_USE_BYTES && signal.data[0] == DEMO_SKILL_SIGNAL_USE) {
        uint32_t target = 0;
        // Copied because the target starts at the odd offset 1; the bytes are taken in the host's
        // order, which matches the wire on a little-endian machine.
        memcpy(&target, signal.data + 1, sizeof(target));
        *request = DemoSkillUseRequest{signal.data[5], target, false};
        return true;
    }
    // The point in bytes 1 to 12 is not kept, only the fact that there was one. The slot is passed
    // on unchecked in both forms; CDemoSkillUse::GetSlotSkill does the range check.
    if (signal.bytes == DEMO_SKILL_USE_AT_BYTES && signal.data[0] == DEMO_SKILL_SIGNAL_USE_AT) {
        *request = DemoSkillUseRequest{signal.data[13], 0, true};
        return true;
    }
    // The request is left untouched when the signal is no use.
    return false;
}

bool DemoSkillbarSendProfession(CDemoMsgStream& stream, uint16_t agentId, uint8_t profession) {
    // Having nothing to send counts as success, so DemoSkillbarSendBar goes on to the bar. The
    // check also keeps the table index below in range.
    if (profession < CHAR_PROFESSION_VIZUDOVO || profession > CHAR_PROFESSION_NECROMANCER)
        return true;
    const DemoProfessionKind& kind = kDemoProfessionKinds[profession];
    CDemoMsgWriter create(kind.createId);
    create.Varint(agentId);
    const float full = float(DEMO_PROFESSION_METER_MAX);
    const float none = 0.0f;
    std::string resource;
    switch (kind.form) {
        case EDemoResourceForm::COUNTER:
            // The maximum goes first, then the current value: 30, 0.
            create.Varint(DEMO_PROFESSION_COUNTER_MAX).Varint(0);
            resource = "0 of " + std::to_string(DEMO_PROFESSION_COUNTER_MAX);
            break;
        case EDemoResourceForm::METER:
            // Maximum 100, rate 0, current 100; the rate sits between the two equal values.
            create.Raw(&full, 4).Raw(&none, 4).Raw(&full, 4);
            resource = std::to_string(DEMO_PROFESSION_METER_MAX) + " of " + std::to_string(DEMO_PROFESSION_METER_MAX) +
                       " rate 0";
            break;
        case EDemoResourceForm::PAIR:
            create.Raw(&full, 4).Raw(&full, 4);
            resource = std::to_string(DEMO_PROFESSION_METER_MAX) + " of " + std::to_string(DEMO_PROFESSION_METER_MAX);
            break;
        case EDemoResourceForm::BYTES:
            create.Byte(0).Byte(0);
            resource = "0 0";
            break;
    }
    const std::string name = "ProfessionCreate(" + std::to_string(kind.createId) + ")";
    return stream.Send(name.c_str(), create,
                       "ok " + DemoSkillbarAgent(agentId) + " profession " + std::to_string(profession) + " resource " +
                           resource);
}

bool DemoSkillbarSendBar(CDemoMsgStream& stream, uint16_t agentId, const DemoCharacter& character) {
    const std::string agent = DemoSkillbarAgent(agentId);
    if (!DemoSkillbarSendProfession(stream, agentId, character.fields.m_profession))
        return false;
    // The player's skills and palettes first: the bar, made on a character
    // finalized already, chooses its slots' skills as it comes.
    for (uint32_t slot = 0; slot < character.skills.size(); ++slot) {
        const DemoSkillDef* skill = DemoSkillFindId(character.skills[slot]);
        // Empty slots hold id 0, for which the lookup gives null, as it does for an id outside the
        // demo's skills.
        if (!skill)
            continue;
        const std::string named = "skill " + std::to_string(skill->dataId) + " " + skill->name;
        if (!stream.Send("SkillUnlock(210)", CDemoMsgWriter(DEMO_SKILL_MSG_UNLOCK).Varint(skill->dataId), "ok " + named))
            return false;
        // Slots past the elite get no palette message. Mending Roar in slot 0 is unlocked and
        // sends palette 21 with slot 0, while Ironbite Swing in slot 5 is only unlocked.
        if (slot <= CHAR_SKILLBAR_SLOT_ELITE &&
            !stream.Send("SkillStandardPalette(211)",
                         CDemoMsgWriter(DEMO_SKILL_MSG_STANDARD_PALETTE).Varint(skill->paletteId).Byte(uint8_t(slot)),
                         "ok palette " + std::to_string(skill->paletteId) + " slot " + std::to_string(slot) + " " +
                             named))
            return false;
    }
    return stream.Send("SkillbarCreate(215)", CDemoMsgWriter(DEMO_SKILLBAR_MSG_CREATE).Varint(agentId), "ok " + agent) &&
           stream.Send("SkillbarReady(216)", CDemoMsgWriter(DEMO_SKILLBAR_MSG_READY).Varint(agentId), "ok " + agent);
}

bool DemoSkillbarSendOrder(CDemoMsgStream& stream, uint16_t agentId, const DemoSkillOrder& order, uint32_t tick) {
    AgMsgAction action;
    action.head = AgMsgHeader{agentId, tick, DEMO_SKILL_FORCED};
    action.behavior.id = order.behaviorId;
    action.behavior.bytes = DEMO_SKILL_ORDER_BYTES;
    uint8_t* data = action.behavior.data;
    data[0] = DEMO_SKILL_ORDER_KIND;
    memcpy(data + DEMO_SKILL_ORDER_AT_SKILL, &order.skill->dataId, sizeof(uint32_t));
    data[DEMO_SKILL_ORDER_AT_SLOT] = uint8_t(order.slot);
    // The order starts in stage 0; DemoSkillbarSendResult later moves it to the skill's last
    // stage.
    data[DEMO_SKILL_ORDER_AT_STAGE] = 0;
    memcpy(data + DEMO_SKILL_ORDER_AT_TARGET, &order.targetId, sizeof(uint32_t));
    // The cast loses nothing for skills of the demo table, whose activation times
    // DemoSkillsTimesFit holds to 16 bits at compile time.
    action.durationMs = uint16_t(order.skill->activationMs);
    const std::string agent = DemoSkillbarAgent(agentId);
    // The recharge is sent twice because it has only just begun: Ironbite Swing goes out as 5000
    // of 5000 ms. It follows the action, and is not sent if the action fails.
    const std::string recharge = std::to_string(order.skill->rechargeMs);
    return DemoSkillbarSendAgent(stream, action,
                                 agent + " " + DemoSkillbarOrderText(order) + " slot " + std::to_string(order.slot) +
                                     " target " + std::to_string(order.targetId) + " stage 0 for " +
                                     std::to_string(order.skill->activationMs) + " ms") &&
           stream.Send("SkillRecharge(223)",
                       CDemoMsgWriter(DEMO_SKILLBAR_MSG_RECHARGE)
                           .Varint(agentId)
                           .Varint(order.skill->dataId)
                           .Varint(order.skill->rechargeMs)
                           .Varint(order.skill->rechargeMs),
                       "ok " + agent + " skill " + std::to_string(order.skill->dataId) + " " + order.skill->name +
                           " recharges " + recharge + " of " + recharge + " ms");
}

// All three signals carry the order's behaviour id and the same tick, in the order stage, result
// byte, result. Avalanche Cry, whose last stage is 3, gives {57, 3, 1}, {54, 0} and {55}. Codes 54
// and 55 are also the client's use codes, so their meaning depends on the direction.
bool DemoSkillbarSendResult(CDemoMsgStream& stream, uint16_t agentId, const DemoSkillOrder& order, uint32_t tick) {
    return DemoSkillbarSendSignal(stream, agentId, order, tick,
                                  {DEMO_SKILL_SIGNAL_STAGE, uint8_t(order.skill->lastStage), DEMO_SKILL_STAGE_FLUSH},
                                  "stage " + std::to_string(order.skill->lastStage)) &&
           DemoSkillbarSendSignal(stream, agentId, order, tick, {DEMO_SKILL_SIGNAL_RESULT_BYTE, DEMO_SKILL_RESULT_DONE},
                                  "result byte " + std::to_string(DEMO_SKILL_RESULT_DONE)) &&
           DemoSkillbarSendSignal(stream, agentId, order, tick, {DEMO_SKILL_SIGNAL_RESULT}, "result");
}

std::string DemoSkillbarRefusal(EDemoSkillUse refusal) {
    switch (refusal) {
        case EDemoSkillUse::STARTED:
            return "started";
        case EDemoSkillUse::NO_SKILL:
            return "no skill in the slot";
        case EDemoSkillUse::RECHARGING:
            return "recharging";
        case EDemoSkillUse::BUSY:
            return "a skill order runs";
        case EDemoSkillUse::NOT_THE_PLAYERS:
            return "not the player's agent";
    }
    // Reached only for a value that is none of the enumerators.
    return "";
}
