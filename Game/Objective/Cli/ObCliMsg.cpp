/*
 * Turns the server's objective messages into new objects, changes and removals in the calling
 * thread's objective context. Each message has a field definition and a handler, and a table at
 * the end pairs the two and registers them on the game channel. A handler reads its fields through
 * CObjMsgRead in the order of the definition, and the context is touched only after Done has
 * accepted the whole record. Updates also pass a rule table that says which failures are reported.
 * The handlers return true even when they drop a message.
 */
#include "Game/Objective/Cli/ObCliMsg.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Net/GcConn.h"
#include "Game/Objective/Cli/ObCliCaptureLocation.h"
#include "Game/Objective/Cli/ObCliContextInt.h"
#include "Game/Objective/Cli/ObCliCounter.h"
#include "Game/Objective/Cli/ObCliEventStatus.h"
#include "Game/Objective/Cli/ObCliRepairGadgets.h"
#include "Game/Objective/Cli/ObCliWvwHold.h"
#include "Game/Objective/Cli/ObCliWvwUpgrade.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgRecordReader.h"

#include <bit>
#include <iterator>

namespace {

using namespace ObjectiveClient;

enum : uint32_t {
    // A text field: at most 7 units and the terminator.
    OBJ_MSG_TEXT_UNITS = OBJECTIVE_NAME_UNITS,
    // The most text fields of one message.
    OBJ_MSG_TEXTS = 2,
};

// Puts the message id and the unique id in front and the end mark behind, so the lists below name
// only the fields between them. Each field macro brings its own trailing comma; that is why the
// lists are written with spaces, and why an empty list, as for the removal, still expands
// correctly.
#define OBJ_MSG_DEF(id, ...) \
    { MsgFieldMake(MP_MSGID, id), MsgFieldMake(MP_VARINT), __VA_ARGS__ MsgFieldMake(MP_END) }
// Serves every variable-length number and not ids alone: flags, counts, values and durations use
// it too.
#define OBJ_ID MsgFieldMake(MP_VARINT),
// The definition knows only a raw 32-bit word; that it is a float is settled by the handler, which
// reads it with Float.
#define OBJ_F32 MsgFieldMake(MP_DWORD),
#define OBJ_BYTE MsgFieldMake(MP_BYTE),
#define OBJ_TEXT MsgFieldMake(MP_STRING, OBJ_MSG_TEXT_UNITS),

// Creations.
MsgFieldDef s_objBreakMoraleCreateDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_BREAK_MORALE_CREATE, OBJ_TEXT OBJ_TEXT OBJ_ID);
// The order of the fields is a contract with the handler, here ObjRecvCaptureCreate, which must
// read two numbers, the float and then the text. Whoever changes one of the two has to change the
// other.
MsgFieldDef s_objCaptureCreateDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_CAPTURE_CREATE, OBJ_ID OBJ_ID OBJ_F32 OBJ_TEXT);
MsgFieldDef s_objCollectCreateDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_COLLECT_CREATE, OBJ_ID OBJ_ID OBJ_TEXT);
// After the name come the flags, the target, the start and valueB. All four have the same field
// type, so a mix-up in the handler would not show as a mismatch of the record.
MsgFieldDef s_objCounterCreateDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_COUNTER_CREATE, OBJ_TEXT OBJ_ID OBJ_ID OBJ_ID OBJ_ID);
MsgFieldDef s_objCounterScalingCreateDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_COUNTER_SCALING_CREATE, OBJ_TEXT OBJ_ID OBJ_ID);
MsgFieldDef s_objKillCountCreateDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_KILL_COUNT_CREATE, OBJ_TEXT OBJ_TEXT OBJ_ID);
MsgFieldDef s_objCullCreateDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_CULL_CREATE, OBJ_TEXT OBJ_ID OBJ_ID);
MsgFieldDef s_objGadgetsCreateDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_GADGETS_CREATE, OBJ_ID OBJ_ID OBJ_TEXT OBJ_TEXT);
MsgFieldDef s_objEscortCreateDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_ESCORT_CREATE, OBJ_TEXT OBJ_TEXT OBJ_ID OBJ_ID OBJ_ID);
MsgFieldDef s_objInteractCreateDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_INTERACT_CREATE, OBJ_ID OBJ_TEXT);
MsgFieldDef s_objIntimidateCreateDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_INTIMIDATE_CREATE, OBJ_TEXT OBJ_TEXT OBJ_ID OBJ_ID OBJ_ID);
MsgFieldDef s_objIntimidateScaledCreateDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_INTIMIDATE_SCALED_CREATE, OBJ_TEXT OBJ_TEXT OBJ_ID);
MsgFieldDef s_objRepairCreateDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_REPAIR_CREATE, OBJ_ID);
MsgFieldDef s_objTimerCreateDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_TIMER_CREATE, OBJ_ID OBJ_ID OBJ_TEXT);
MsgFieldDef s_objTripwireCreateDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_TRIPWIRE_CREATE, OBJ_TEXT OBJ_TEXT OBJ_ID OBJ_ID);
MsgFieldDef s_objWvwHoldCreateDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_WVW_HOLD_CREATE, OBJ_ID OBJ_ID OBJ_ID);
// The last two fields are single bytes, so the handler must take them with Byte and not with
// Varint.
MsgFieldDef s_objWvwUpgradeCreateDef[] =
    OBJ_MSG_DEF(OBJ_MSG_RECV_WVW_UPGRADE_CREATE, OBJ_ID OBJ_ID OBJ_ID OBJ_ID OBJ_BYTE OBJ_BYTE);
MsgFieldDef s_objEventStatusCreateDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_EVENT_STATUS_CREATE, OBJ_BYTE OBJ_TEXT);
MsgFieldDef s_objOrbResetCreateDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_ORB_RESET_CREATE, OBJ_ID OBJ_TEXT);

// Updates and the removal.
MsgFieldDef s_objBreakMoraleValueDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_BREAK_MORALE_VALUE, OBJ_BYTE);
MsgFieldDef s_objCaptureProgressDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_CAPTURE_PROGRESS, OBJ_F32 OBJ_ID OBJ_ID);
MsgFieldDef s_objCollectStateDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_COLLECT_STATE, OBJ_ID OBJ_ID OBJ_F32 OBJ_ID);
MsgFieldDef s_objCounterCountDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_COUNTER_COUNT, OBJ_ID);
MsgFieldDef s_objCounterPercentDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_COUNTER_PERCENT, OBJ_F32);
MsgFieldDef s_objKillCountCountDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_KILL_COUNT_COUNT, OBJ_ID OBJ_ID);
MsgFieldDef s_objKillCountAgentDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_KILL_COUNT_AGENT, OBJ_ID OBJ_F32);
MsgFieldDef s_objCullStateDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_CULL_STATE, OBJ_ID OBJ_ID);
MsgFieldDef s_objGadgetsDefendDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_GADGETS_DEFEND, OBJ_ID OBJ_ID);
MsgFieldDef s_objGadgetsGadgetDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_GADGETS_GADGET, OBJ_ID OBJ_F32);
MsgFieldDef s_objEscortValueDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_ESCORT_VALUE, OBJ_ID);
MsgFieldDef s_objEscortAgentDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_ESCORT_AGENT, OBJ_ID OBJ_F32);
MsgFieldDef s_objInteractValueDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_INTERACT_VALUE, OBJ_ID);
MsgFieldDef s_objIntimidateValueDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_INTIMIDATE_VALUE, OBJ_ID);
MsgFieldDef s_objIntimidateAgentDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_INTIMIDATE_AGENT, OBJ_ID OBJ_F32);
MsgFieldDef s_objIntimidateScaledFractionDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_INTIMIDATE_SCALED_FRACTION, OBJ_F32);
MsgFieldDef s_objStateDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_STATE, OBJ_BYTE);
// The text stands between the gadget's id and its value, and the handler keeps to that order.
MsgFieldDef s_objRepairAddDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_REPAIR_ADD, OBJ_ID OBJ_TEXT OBJ_F32);
MsgFieldDef s_objRepairRemoveDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_REPAIR_REMOVE, OBJ_ID);
MsgFieldDef s_objRepairValueDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_REPAIR_VALUE, OBJ_ID OBJ_F32);
MsgFieldDef s_objTimerSetDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_TIMER_SET, OBJ_ID OBJ_BYTE);
MsgFieldDef s_objTripwireValueDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_TRIPWIRE_VALUE, OBJ_ID);
// Carries nothing but the unique id, which the macro adds.
MsgFieldDef s_objRemoveDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_REMOVE);
MsgFieldDef s_objWvwHoldSetDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_WVW_HOLD_SET, OBJ_ID OBJ_ID);
MsgFieldDef s_objWvwUpgradeSetDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_WVW_UPGRADE_SET, OBJ_ID OBJ_ID OBJ_BYTE);
MsgFieldDef s_objEventStatusStateDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_EVENT_STATUS_STATE, OBJ_ID OBJ_BYTE);
MsgFieldDef s_objEventStatusFinalizeDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_EVENT_STATUS_FINALIZE);
MsgFieldDef s_objOrbResetValueDef[] = OBJ_MSG_DEF(OBJ_MSG_RECV_ORB_RESET_VALUE, OBJ_ID);

#undef OBJ_TEXT
#undef OBJ_BYTE
#undef OBJ_F32
#undef OBJ_ID
#undef OBJ_MSG_DEF

// How an update finds its objective: whether a unique id of 0 is reported,
// the report for a pair without an objective, and the report for an
// objective of another kind (null: dropped untold).
struct ObjMsgUpdateRule {
    uint16_t msgId;
    // Adds an assertion on the id 0 and nothing more; with or without it the code goes on to look
    // the id up.
    bool checksId;
    const char* objectiveText;
    const char* kindText;
};

// One row for each message that goes through Objective. An update without a row here is dropped
// before its objective is looked for, so a new update message needs a row as well as a definition
// and a handler. The creations and the removal have none because they never call Objective.
const ObjMsgUpdateRule s_objMsgUpdateRules[] = {
    {OBJ_MSG_RECV_BREAK_MORALE_VALUE, true, "objective", "objectiveBreakMorale"},
    {OBJ_MSG_RECV_CAPTURE_PROGRESS, true, "objective", "objectiveCapture"},
    {OBJ_MSG_RECV_COLLECT_STATE, true, "objective", "objectiveCollectItems"},
    {OBJ_MSG_RECV_COUNTER_COUNT, true, "objective", "objectiveCounter"},
    {OBJ_MSG_RECV_COUNTER_PERCENT, true, "objective", "objectiveCounter"},
    {OBJ_MSG_RECV_KILL_COUNT_COUNT, true, "objective", "objectiveKillCount"},
    {OBJ_MSG_RECV_KILL_COUNT_AGENT, true, "objective", "objectiveKillCount"},
    {OBJ_MSG_RECV_CULL_STATE, true, "objective", "objectiveCull"},
    {OBJ_MSG_RECV_GADGETS_DEFEND, true, "objective", "objectiveDefendGadget"},
    {OBJ_MSG_RECV_GADGETS_GADGET, true, "objective", "objectiveDefendGadget"},
    {OBJ_MSG_RECV_ESCORT_VALUE, true, "objective", "objectiveEscort"},
    {OBJ_MSG_RECV_ESCORT_AGENT, true, "objective", "objectiveEscort"},
    {OBJ_MSG_RECV_INTERACT_VALUE, true, "objective", "objectiveInteractWithGadget"},
    {OBJ_MSG_RECV_INTIMIDATE_VALUE, false, "objective", "objectiveIntimidate"},
    {OBJ_MSG_RECV_INTIMIDATE_AGENT, false, "objective", "objectiveIntimidate"},
    {OBJ_MSG_RECV_INTIMIDATE_SCALED_FRACTION, true, "objective", "objectiveIntimidateScaled"},
    {OBJ_MSG_RECV_STATE, false, "objective", nullptr},
    {OBJ_MSG_RECV_REPAIR_ADD, false, "objective", nullptr},
    {OBJ_MSG_RECV_REPAIR_REMOVE, false, "objectiveData->objective", nullptr},
    {OBJ_MSG_RECV_REPAIR_VALUE, false, "objectiveData->objective", nullptr},
    {OBJ_MSG_RECV_TIMER_SET, false, "objective", nullptr},
    {OBJ_MSG_RECV_TRIPWIRE_VALUE, false, "objective", "tripwire"},
    {OBJ_MSG_RECV_WVW_HOLD_SET, true, "objective", "objectiveWvwHold"},
    {OBJ_MSG_RECV_WVW_UPGRADE_SET, true, "objective", "objectiveWvwUpgrade"},
    {OBJ_MSG_RECV_EVENT_STATUS_STATE, true, "objective", "objectiveEventStatus"},
    {OBJ_MSG_RECV_EVENT_STATUS_FINALIZE, true, "objective", "objectiveEventStatus"},
    {OBJ_MSG_RECV_ORB_RESET_VALUE, true, "objective", "objectiveWvwOrbResetTimer"},
};

const ObjMsgUpdateRule* ObjMsgFindUpdateRule(uint16_t msgId) {
    for (const ObjMsgUpdateRule& rule : s_objMsgUpdateRules) {
        if (rule.msgId == msgId)
            return &rule;
    }
    return nullptr;
}

// A server message read through its definition: the unique id first, then
// the fields in order; texts land in buffers of the reader.
class CObjMsgRead {
public:
    // The reader is declared before m_msgId and is therefore built before it is asked for the
    // message id. The unique id is taken at once, as it leads every definition, so a handler
    // starts with the fields of its own message.
    CObjMsgRead(const MsgFieldDef* def, const void* msg) : m_reader(def, msg), m_msgId(m_reader.MsgId()) {
        m_uniqueId = m_reader.Varint();
    }

    uint32_t UniqueId() const { return m_uniqueId; }
    // Each read moves the reader on by one field, so the calls must follow the definition in both
    // order and type.
    uint32_t Varint() { return m_reader.Varint(); }
    uint8_t Byte() { return m_reader.Byte(); }
    // The word holds the bits of the float and not a number to convert: 0x3F000000 becomes 0.5,
    // where a cast would give 1056964608.
    float Float() { return std::bit_cast<float>(m_reader.Dword()); }
    // Each text field of a message has a buffer of its own.
    const char16_t* Text() {
        // The pointer leads into this reader, which lives on the handler's stack; whatever
        // outlasts the handler needs a copy of the text.
        char16_t* text = m_texts[m_textCount];
        // The index stops at the last buffer: the first call fills buffer 0, the second buffer 1,
        // and a third would fill buffer 1 again instead of writing past the array. No definition
        // above has more than two texts.
        if (m_textCount + 1 < OBJ_MSG_TEXTS)
            ++m_textCount;
        m_reader.Text(text, OBJ_MSG_TEXT_UNITS);
        return text;
    }
    // Whether the record held exactly its fields (an Error line otherwise).
    bool Done() {
        // Meaningful only after the last field has been read, which is why the handlers read
        // everything before they call Create, Update or Objective.
        if (m_reader.Done())
            return true;
        LogMsg(LOG_SEVERITY_ERROR, "Objective message %u dropped: the record does not match its fields",
               unsigned(m_msgId));
        return false;
    }

    // A creation: the new objective joins the table when the record was
    // read whole; make is called only then.
    template <class F>
    void Create(F make) {
        // The context owns the new object from here on. A rejected record allocates nothing, so
        // there is nothing to free on that path.
        if (Done())
            ObCliContextOwn()->AddObjective(make(m_uniqueId));
    }

    // The objective an update names, or null after its report: the record
    // read whole, the id not 0 (where checked), in the table, with an
    // objective.
    CObjective* Objective() {
        const ObjMsgUpdateRule* rule = ObjMsgFindUpdateRule(m_msgId);
        // The rule is tested first, so a message id without a row is dropped before Done can write
        // its Error line.
        if (!rule || !Done())
            return nullptr;
        const uint32_t objectiveUniqueId = m_uniqueId;
        if (rule->checksId)
            ASSERTMSG(objectiveUniqueId, "objectiveUniqueId");
        // Asks for the pair and not for the objective, to tell two failures apart: an unknown id
        // is reported as objectiveData, a pair without an object with the text of the rule.
        CContext::CEntry* objectiveData = ObCliContextOwn()->FindEntry(objectiveUniqueId);
        ASSERTMSG(objectiveData, "objectiveData");
        if (!objectiveData)
            return nullptr;
        // An empty pair is reported and then handed on as null, which callers treat like any other
        // dropped update.
        ASSERTMSG(objectiveData->objective, rule->objectiveText);
        return objectiveData->objective;
    }
    // The same converted to the update's kind; another kind is reported
    // with the kind's text (where it has one) and gives null.
    template <class TKind>
    TKind* Update(TKind* (CObjective::*convert)()) {
        CObjective* objective = Objective();
        // The conversion is one of the As... members of CObjective; a null from it means that the
        // id belongs to an objective of another kind.
        TKind* kind = objective ? (objective->*convert)() : nullptr;
        // When objective is null, Objective has already dealt with the failure, so only the wrong
        // kind is left to report.
        if (objective && !kind) {
            // The rule cannot be missing here, because Objective gives an object only after it has
            // found one for this message id.
            const char* kindText = ObjMsgFindUpdateRule(m_msgId)->kindText;
            if (kindText)
                ASSERT_ALWAYS(kindText);
        }
        return kind;
    }

private:
    // Must stay the first member, since the constructor fills m_msgId from it.
    CMsgRecordReader m_reader;
    uint16_t m_msgId;
    uint32_t m_uniqueId = 0;
    char16_t m_texts[OBJ_MSG_TEXTS][OBJ_MSG_TEXT_UNITS] = {};
    uint32_t m_textCount = 0;
};

// --- Creations -------------------------------------------------------------

bool ObjRecvBreakMoraleCreate(void*, void* msg) {
    CObjMsgRead read(s_objBreakMoraleCreateDef, msg);
    // Each field goes into a local in a statement of its own. Reading inside the constructor's
    // argument list would leave the order open, as C++ does not fix the order in which arguments
    // are evaluated.
    const char16_t* text = read.Text();
    const char16_t* subText = read.Text();
    const uint32_t flags = read.Varint();
    // The lambda may capture by reference because Create calls it, if at all, before it returns
    // and does not keep it.
    read.Create([&](uint32_t id) { return new CObjectiveBreakMorale(id, text, subText, flags); });
    return true;
}

bool ObjRecvCaptureCreate(void*, void* msg) {
    CObjMsgRead read(s_objCaptureCreateDef, msg);
    const uint32_t teamId = read.Varint();
    const uint32_t flags = read.Varint();
    const float progress = read.Float();
    const char16_t* text = read.Text();
    read.Create([&](uint32_t id) { return new CObjectiveCaptureLocation(id, teamId, flags, progress, text); });
    return true;
}

bool ObjRecvCollectCreate(void*, void* msg) {
    CObjMsgRead read(s_objCollectCreateDef, msg);
    const uint32_t itemId = read.Varint();
    const uint32_t speciesId = read.Varint();
    const char16_t* name = read.Text();
    read.Create([&](uint32_t id) { return new CObjectiveCollectItems(id, itemId, speciesId, name); });
    return true;
}

bool ObjRecvCounterCreate(void*, void* msg) {
    CObjMsgRead read(s_objCounterCreateDef, msg);
    const char16_t* name = read.Text();
    const uint32_t flags = read.Varint();
    // The target comes before the start, both on the wire and in the constructor. Both are plain
    // numbers, so swapping these two lines would turn a count from 0 to 10 into one from 10 to 0
    // with no complaint from the reader.
    const uint32_t target = read.Varint();
    const uint32_t start = read.Varint();
    const uint32_t valueB = read.Varint();
    read.Create([&](uint32_t id) { return new CObjectiveCounter(id, name, flags, target, start, valueB); });
    return true;
}

bool ObjRecvCounterScalingCreate(void*, void* msg) {
    CObjMsgRead read(s_objCounterScalingCreateDef, msg);
    const char16_t* name = read.Text();
    const uint32_t flags = read.Varint();
    const uint32_t valueB = read.Varint();
    // Picks the constructor without start and target, which asserts that the flags say scaling.
    // The message and the scaling bit have to agree, and the same holds the other way round for
    // the counted creation above.
    read.Create([&](uint32_t id) { return new CObjectiveCounter(id, name, flags, valueB); });
    return true;
}

bool ObjRecvKillCountCreate(void*, void* msg) {
    CObjMsgRead read(s_objKillCountCreateDef, msg);
    const char16_t* text = read.Text();
    const char16_t* subText = read.Text();
    const uint32_t flags = read.Varint();
    // The agent is not part of the creation; until ObjRecvKillCountAgent brings one, the objective
    // has agent id 0.
    read.Create([&](uint32_t id) { return new CObjectiveCountKillsEnemy(id, text, subText, flags); });
    return true;
}

bool ObjRecvCullCreate(void*, void* msg) {
    CObjMsgRead read(s_objCullCreateDef, msg);
    const char16_t* text = read.Text();
    const uint32_t flags = read.Varint();
    // Only a first total: each ObjRecvCullState sends it again along with the number done.
    const uint32_t total = read.Varint();
    read.Create([&](uint32_t id) { return new CObjectiveCull(id, text, flags, total); });
    return true;
}

bool ObjRecvGadgetsCreate(void*, void* msg) {
    CObjMsgRead read(s_objGadgetsCreateDef, msg);
    const uint32_t type = read.Varint();
    const uint32_t valueA = read.Varint();
    const char16_t* name = read.Text();
    const char16_t* subName = read.Text();
    read.Create([&](uint32_t id) { return new CObjectiveDefendGadgets(id, type, valueA, name, subName); });
    return true;
}

bool ObjRecvEscortCreate(void*, void* msg) {
    CObjMsgRead read(s_objEscortCreateDef, msg);
    const char16_t* text = read.Text();
    const char16_t* subText = read.Text();
    const uint32_t flags = read.Varint();
    // The base and the step are set at creation and no update changes them. The client computes
    // the target from them: with a base of 4 and a step of 2, scale 0 gives 1 * 2 + 4 = 6.
    const uint32_t base = read.Varint();
    const uint32_t perScale = read.Varint();
    read.Create([&](uint32_t id) { return new CObjectiveEscort(id, text, subText, flags, base, perScale); });
    return true;
}

bool ObjRecvInteractCreate(void*, void* msg) {
    CObjMsgRead read(s_objInteractCreateDef, msg);
    const uint32_t valueB = read.Varint();
    const char16_t* name = read.Text();
    // The creation brings valueB, while the other number, valueA, comes with ObjRecvInteractValue.
    read.Create([&](uint32_t id) { return new CObjectiveInteractWithGadget(id, valueB, name); });
    return true;
}

bool ObjRecvIntimidateCreate(void*, void* msg) {
    CObjMsgRead read(s_objIntimidateCreateDef, msg);
    const char16_t* text = read.Text();
    const char16_t* subText = read.Text();
    const uint32_t flags = read.Varint();
    const uint32_t base = read.Varint();
    const uint32_t perScale = read.Varint();
    // The record has the same layout as the escort's, but the constructor differs: here the sub
    // text is the required one and the text may be missing.
    read.Create([&](uint32_t id) { return new CObjectiveIntimidate(id, text, subText, flags, base, perScale); });
    return true;
}

bool ObjRecvIntimidateScaledCreate(void*, void* msg) {
    CObjMsgRead read(s_objIntimidateScaledCreateDef, msg);
    const char16_t* text = read.Text();
    const char16_t* subText = read.Text();
    const uint32_t flags = read.Varint();
    // No fraction is sent with the creation, so the objective stands at 0 until
    // ObjRecvIntimidateScaledFraction arrives.
    read.Create([&](uint32_t id) { return new CObjectiveIntimidateScaled(id, text, subText, flags); });
    return true;
}

bool ObjRecvRepairCreate(void*, void* msg) {
    CObjMsgRead read(s_objRepairCreateDef, msg);
    const uint32_t flags = read.Varint();
    // Starts out with its flags alone; the gadgets follow one by one through ObjRecvRepairAdd.
    read.Create([&](uint32_t id) { return new CObjectiveRepairGadgets(id, flags); });
    return true;
}

bool ObjRecvTimerCreate(void*, void* msg) {
    CObjMsgRead read(s_objTimerCreateDef, msg);
    const uint32_t flags = read.Varint();
    const uint32_t value = read.Varint();
    const char16_t* text = read.Text();
    // The creation says nothing about a pause; that comes with ObjRecvTimerSet.
    read.Create([&](uint32_t id) { return new CObjectiveTimer(id, flags, value, text); });
    return true;
}

bool ObjRecvTripwireCreate(void*, void* msg) {
    CObjMsgRead read(s_objTripwireCreateDef, msg);
    const char16_t* name = read.Text();
    const char16_t* subName = read.Text();
    const uint32_t flags = read.Varint();
    const uint32_t valueB = read.Varint();
    // Name and sub name, flags and valueB are given once here; the later update carries a single
    // different value.
    read.Create([&](uint32_t id) { return new CObjectiveTripwire(id, name, subName, flags, valueB); });
    return true;
}

bool ObjRecvWvwHoldCreate(void*, void* msg) {
    CObjMsgRead read(s_objWvwHoldCreateDef, msg);
    // A second id beside the objective's own: the unique id has already been taken by the reader
    // and reaches the constructor as id.
    const uint32_t wvwObjectiveId = read.Varint();
    const uint32_t valueA = read.Varint();
    const uint32_t valueB = read.Varint();
    read.Create([&](uint32_t id) { return new CObjectiveWvwHold(id, wvwObjectiveId, valueA, valueB); });
    return true;
}

bool ObjRecvWvwUpgradeCreate(void*, void* msg) {
    CObjMsgRead read(s_objWvwUpgradeCreateDef, msg);
    const uint32_t wvwObjectiveId = read.Varint();
    const uint32_t lineId = read.Varint();
    const uint32_t valueA = read.Varint();
    const uint32_t duration = read.Varint();
    // The bytes are widened to 32 bits for the constructor. On the wire valueB comes before the
    // flags, and as both are bytes the reader could not notice a swap.
    const uint32_t valueB = read.Byte();
    const uint32_t flags = read.Byte();
    read.Create([&](uint32_t id) {
        return new CObjectiveWvwUpgrade(id, wvwObjectiveId, lineId, valueA, duration, valueB, flags);
    });
    return true;
}

bool ObjRecvEventStatusCreate(void*, void* msg) {
    CObjMsgRead read(s_objEventStatusCreateDef, msg);
    const uint32_t flags = read.Byte();
    const char16_t* name = read.Text();
    // The object begins without entries. The server's state messages then add them, and the
    // finalize message ends that phase, so the three kinds of message depend on their order.
    read.Create([&](uint32_t id) { return new CObjectiveEventStatus(id, flags, name); });
    return true;
}

bool ObjRecvOrbResetCreate(void*, void* msg) {
    CObjMsgRead read(s_objOrbResetCreateDef, msg);
    // The starting value; ObjRecvOrbResetValue replaces it later without touching the text.
    const uint32_t value = read.Varint();
    const char16_t* text = read.Text();
    read.Create([&](uint32_t id) { return new CObjectiveWvwOrbResetTimer(id, value, text); });
    return true;
}

// --- Updates ---------------------------------------------------------------

bool ObjRecvBreakMoraleValue(void*, void* msg) {
    CObjMsgRead read(s_objBreakMoraleValueDef, msg);
    const uint32_t value = read.Byte();
    // Comes after the last read because Update asks Done. The same shape returns in the updates
    // below: a null result means the message was dropped, and there is nothing left to do.
    if (CObjectiveBreakMorale* objective = read.Update(&CObjective::AsBreakMorale))
        objective->SetValue(value);
    return true;
}

bool ObjRecvCaptureProgress(void*, void* msg) {
    CObjMsgRead read(s_objCaptureProgressDef, msg);
    const float progress = read.Float();
    const uint32_t teamAId = read.Varint();
    const uint32_t teamBId = read.Varint();
    // SetProgress takes the two teams first and the progress last, while the record has the
    // progress in front.
    if (CObjectiveCaptureLocation* objective = read.Update(&CObjective::AsCaptureLocation))
        objective->SetProgress(teamAId, teamBId, progress);
    return true;
}

bool ObjRecvCollectState(void*, void* msg) {
    CObjMsgRead read(s_objCollectStateDef, msg);
    const uint32_t valueA = read.Varint();
    const uint32_t valueB = read.Varint();
    const float fraction = read.Float();
    const uint32_t msLeft = read.Varint();
    if (CObjectiveCollectItems* objective = read.Update(&CObjective::AsCollectItems))
        objective->SetCollectState(valueA, valueB, fraction, msLeft);
    return true;
}

bool ObjRecvCounterCount(void*, void* msg) {
    CObjMsgRead read(s_objCounterCountDef, msg);
    const uint32_t count = read.Varint();
    // The count is absolute and not a step, so a lost or repeated message does not add up to an
    // error. SetCount checks it against start and target.
    if (CObjectiveCounter* objective = read.Update(&CObjective::AsCounter))
        objective->SetCount(count);
    return true;
}

bool ObjRecvCounterPercent(void*, void* msg) {
    CObjMsgRead read(s_objCounterPercentDef, msg);
    const float fraction = read.Float();
    // AsCounter accepts both modes. A fraction sent to a counted counter would be stored and
    // notified, but GetPercent would go on using the count.
    if (CObjectiveCounter* objective = read.Update(&CObjective::AsCounter))
        objective->SetPercent(fraction);
    return true;
}

bool ObjRecvKillCountCount(void*, void* msg) {
    CObjMsgRead read(s_objKillCountCountDef, msg);
    const uint32_t count = read.Varint();
    const uint32_t valueB = read.Varint();
    // Replaces both numbers at once and notifies a single time.
    if (CObjectiveCountKillsEnemy* objective = read.Update(&CObjective::AsCountKillsEnemy))
        objective->SetCount(count, valueB);
    return true;
}

bool ObjRecvKillCountAgent(void*, void* msg) {
    CObjMsgRead read(s_objKillCountAgentDef, msg);
    const uint32_t agentId = read.Varint();
    const float fallback = read.Float();
    // Silent, unlike the count: listeners hear nothing, and the new agent shows when the health is
    // next read. An agent id of 0 means that there is no agent.
    if (CObjectiveCountKillsEnemy* objective = read.Update(&CObjective::AsCountKillsEnemy))
        objective->SetAgent(agentId, fallback);
    return true;
}

bool ObjRecvCullState(void*, void* msg) {
    CObjMsgRead read(s_objCullStateDef, msg);
    const uint32_t done = read.Varint();
    const uint32_t total = read.Varint();
    // The total travels with each update, so the fraction may fall even though the number done has
    // grown: 5 of 10 is 0.5, 6 of 20 is 0.3.
    if (CObjectiveCull* objective = read.Update(&CObjective::AsCull))
        objective->SetCull(done, total);
    return true;
}

bool ObjRecvGadgetsDefend(void*, void* msg) {
    CObjMsgRead read(s_objGadgetsDefendDef, msg);
    const uint32_t valueB = read.Varint();
    const uint32_t valueC = read.Varint();
    // Two messages feed this kind. This one carries two numbers for the objective as a whole, and
    // the next one names a single gadget by its agent id.
    if (CObjectiveDefendGadgets* objective = read.Update(&CObjective::AsDefendGadgets))
        objective->SetDefend(valueB, valueC);
    return true;
}

bool ObjRecvGadgetsGadget(void*, void* msg) {
    CObjMsgRead read(s_objGadgetsGadgetDef, msg);
    const uint32_t agentId = read.Varint();
    const float fallback = read.Float();
    if (CObjectiveDefendGadgets* objective = read.Update(&CObjective::AsDefendGadgets))
        objective->SetGadget(agentId, fallback);
    return true;
}

bool ObjRecvEscortValue(void*, void* msg) {
    CObjMsgRead read(s_objEscortValueDef, msg);
    const uint32_t value = read.Varint();
    // Only the value is sent. The target it is measured against comes from GetScaledTarget on the
    // client.
    if (CObjectiveEscort* objective = read.Update(&CObjective::AsEscort))
        objective->SetValue(value);
    return true;
}

bool ObjRecvEscortAgent(void*, void* msg) {
    CObjMsgRead read(s_objEscortAgentDef, msg);
    const uint32_t agentId = read.Varint();
    const float fallback = read.Float();
    // Goes to the agent shared by the scaled kinds, which stores it without a notification.
    if (CObjectiveEscort* objective = read.Update(&CObjective::AsEscort))
        objective->SetAgent(agentId, fallback);
    return true;
}

bool ObjRecvInteractValue(void*, void* msg) {
    CObjMsgRead read(s_objInteractValueDef, msg);
    const uint32_t valueA = read.Varint();
    if (CObjectiveInteractWithGadget* objective = read.Update(&CObjective::AsInteractWithGadget))
        objective->SetInteract(valueA);
    return true;
}

bool ObjRecvIntimidateValue(void*, void* msg) {
    CObjMsgRead read(s_objIntimidateValueDef, msg);
    const uint32_t value = read.Varint();
    // The rules for both intimidate updates leave out the check for id 0, so such an id is
    // reported just as any other that is not in the table.
    if (CObjectiveIntimidate* objective = read.Update(&CObjective::AsIntimidate))
        objective->SetValue(value);
    return true;
}

bool ObjRecvIntimidateAgent(void*, void* msg) {
    CObjMsgRead read(s_objIntimidateAgentDef, msg);
    const uint32_t agentId = read.Varint();
    const float fallback = read.Float();
    if (CObjectiveIntimidate* objective = read.Update(&CObjective::AsIntimidate))
        objective->SetAgent(agentId, fallback);
    return true;
}

bool ObjRecvIntimidateScaledFraction(void*, void* msg) {
    CObjMsgRead read(s_objIntimidateScaledFractionDef, msg);
    const float fraction = read.Float();
    // Stored and notified as it comes, with no conversion by the scale on this side.
    if (CObjectiveIntimidateScaled* objective = read.Update(&CObjective::AsIntimidateScaled))
        objective->SetFraction(fraction);
    return true;
}

bool ObjRecvState(void*, void* msg) {
    CObjMsgRead read(s_objStateDef, msg);
    const uint32_t state = read.Byte();
    // Any kind can take a state, so the plain Objective is enough: no conversion is made, and the
    // rule needs no text for a wrong kind.
    if (CObjective* objective = read.Objective())
        objective->SetState(state);
    return true;
}

bool ObjRecvRepairAdd(void*, void* msg) {
    CObjMsgRead read(s_objRepairAddDef, msg);
    const uint32_t gadgetId = read.Varint();
    const char16_t* text = read.Text();
    const float value = read.Float();
    // The rules of the three repair updates have no text for a wrong kind, so an objective of
    // another kind drops the message without a report.
    if (CObjectiveRepairGadgets* objective = read.Update(&CObjective::AsRepairGadgets))
        objective->AddRepairGadget(gadgetId, text, value);
    return true;
}

bool ObjRecvRepairRemove(void*, void* msg) {
    CObjMsgRead read(s_objRepairRemoveDef, msg);
    const uint32_t gadgetId = read.Varint();
    // Takes one gadget out of the objective; the objective itself stays in the table until
    // ObjRecvRemove.
    if (CObjectiveRepairGadgets* objective = read.Update(&CObjective::AsRepairGadgets))
        objective->RemoveRepairGadget(gadgetId);
    return true;
}

bool ObjRecvRepairValue(void*, void* msg) {
    CObjMsgRead read(s_objRepairValueDef, msg);
    const uint32_t gadgetId = read.Varint();
    const float value = read.Float();
    // The gadget is chosen by its id within the objective, so two ids take part: the unique id
    // finds the objective and gadgetId the gadget in it.
    if (CObjectiveRepairGadgets* objective = read.Update(&CObjective::AsRepairGadgets))
        objective->SetRepairGadgetValue(gadgetId, value);
    return true;
}

bool ObjRecvTimerSet(void*, void* msg) {
    CObjMsgRead read(s_objTimerSetDef, msg);
    const uint32_t duration = read.Varint();
    // Any byte other than 0 counts as paused.
    const bool paused = read.Byte() != 0;
    if (CObjectiveTimer* objective = read.Update(&CObjective::AsTimer))
        objective->SetTimer(duration, paused);
    return true;
}

bool ObjRecvTripwireValue(void*, void* msg) {
    CObjMsgRead read(s_objTripwireValueDef, msg);
    const uint32_t value = read.Varint();
    // An unknown id, an empty pair and another kind are all reported for this message; only the
    // separate check for id 0 is left out.
    if (CObjectiveTripwire* objective = read.Update(&CObjective::AsTripwire))
        objective->SetValue(value);
    return true;
}

bool ObjRecvRemove(void*, void* msg) {
    CObjMsgRead read(s_objRemoveDef, msg);
    // The one handler that asks Done itself: it needs the id and no objective. RemoveObjective
    // reports an unknown id, tells the listeners and deletes the pair.
    if (read.Done())
        ObCliContextOwn()->RemoveObjective(read.UniqueId());
    return true;
}

bool ObjRecvWvwHoldSet(void*, void* msg) {
    CObjMsgRead read(s_objWvwHoldSetDef, msg);
    const uint32_t valueA = read.Varint();
    const uint32_t valueB = read.Varint();
    // Changes the two values only; the WvW objective id given at creation has no update.
    if (CObjectiveWvwHold* objective = read.Update(&CObjective::AsWvwHold))
        objective->SetHold(valueA, valueB);
    return true;
}

bool ObjRecvWvwUpgradeSet(void*, void* msg) {
    CObjMsgRead read(s_objWvwUpgradeSetDef, msg);
    const uint32_t valueA = read.Varint();
    const uint32_t duration = read.Varint();
    const uint32_t valueB = read.Byte();
    // SetUpgrade wants valueB first, although it is the last field of the record, so the arguments
    // must not be put into reading order.
    if (CObjectiveWvwUpgrade* objective = read.Update(&CObjective::AsWvwUpgrade))
        objective->SetUpgrade(valueB, valueA, duration);
    return true;
}

bool ObjRecvEventStatusState(void*, void* msg) {
    CObjMsgRead read(s_objEventStatusStateDef, msg);
    const uint32_t eventId = read.Varint();
    const uint32_t state = read.Byte();
    // The same message does two jobs. Before the finalize message it adds an entry for the event,
    // and afterwards it changes the entry that is there.
    if (CObjectiveEventStatus* objective = read.Update(&CObjective::AsEventStatus))
        objective->SetEventState(eventId, state);
    return true;
}

bool ObjRecvEventStatusFinalize(void*, void* msg) {
    CObjMsgRead read(s_objEventStatusFinalizeDef, msg);
    // There are no fields to read, yet Update still has Done confirm that the record ends after
    // the unique id. A second finalize for the same objective asserts.
    if (CObjectiveEventStatus* objective = read.Update(&CObjective::AsEventStatus))
        objective->Finalize();
    return true;
}

bool ObjRecvOrbResetValue(void*, void* msg) {
    CObjMsgRead read(s_objOrbResetValueDef, msg);
    const uint32_t value = read.Varint();
    // Every failure is reported for this update: the id 0, an unknown id, an empty pair and an
    // objective of another kind.
    if (CObjectiveWvwOrbResetTimer* objective = read.Update(&CObjective::AsWvwOrbResetTimer))
        objective->SetValue(value);
    return true;
}

// Stands below the definitions on purpose: within one translation unit such variables are
// initialized in the order in which they are defined, so the field arrays are ready when the
// registration runs.
const bool s_objMsgRegistered = [] {
    ObCliMsgRegisterTables();
    return true;
}();

}  // namespace

void ObCliMsgRegisterTables() {
    uint32_t largest = 0;
    if (Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest)) {
        // The removal stands for the whole set. All messages go in through the single call below,
        // so finding this one means that the others are there too, and a repeated call changes
        // nothing.
        const bool registered = Msg::MsgChannelFindRecv(channel, OBJ_MSG_RECV_REMOVE) != nullptr;
        // Released before the early return, so that both ways out give the channel back.
        Msg::MsgChannelRelease(channel);
        if (registered)
            return;
    }
    // Each row ties a definition to the handler that reads through the same definition. A row must
    // not mix two messages, as the handler always uses its own definition and not the one named
    // here.
    const Msg::MsgRecvDef recv[] = {
        {s_objBreakMoraleCreateDef, ObjRecvBreakMoraleCreate},
        {s_objBreakMoraleValueDef, ObjRecvBreakMoraleValue},
        {s_objCaptureCreateDef, ObjRecvCaptureCreate},
        {s_objCaptureProgressDef, ObjRecvCaptureProgress},
        {s_objCollectStateDef, ObjRecvCollectState},
        {s_objCollectCreateDef, ObjRecvCollectCreate},
        {s_objCounterCountDef, ObjRecvCounterCount},
        {s_objCounterCreateDef, ObjRecvCounterCreate},
        {s_objCounterPercentDef, ObjRecvCounterPercent},
        {s_objCounterScalingCreateDef, ObjRecvCounterScalingCreate},
        {s_objKillCountCountDef, ObjRecvKillCountCount},
        {s_objKillCountAgentDef, ObjRecvKillCountAgent},
        {s_objKillCountCreateDef, ObjRecvKillCountCreate},
        {s_objCullStateDef, ObjRecvCullState},
        {s_objCullCreateDef, ObjRecvCullCreate},
        {s_objGadgetsDefendDef, ObjRecvGadgetsDefend},
        {s_objGadgetsGadgetDef, ObjRecvGadgetsGadget},
        {s_objGadgetsCreateDef, ObjRecvGadgetsCreate},
        {s_objEscortValueDef, ObjRecvEscortValue},
        {s_objEscortAgentDef, ObjRecvEscortAgent},
        {s_objEscortCreateDef, ObjRecvEscortCreate},
        {s_objInteractValueDef, ObjRecvInteractValue},
        {s_objInteractCreateDef, ObjRecvInteractCreate},
        {s_objIntimidateValueDef, ObjRecvIntimidateValue},
        {s_objIntimidateAgentDef, ObjRecvIntimidateAgent},
        {s_objIntimidateCreateDef, ObjRecvIntimidateCreate},
        {s_objIntimidateScaledFractionDef, ObjRecvIntimidateScaledFraction},
        {s_objIntimidateScaledCreateDef, ObjRecvIntimidateScaledCreate},
        {s_objStateDef, ObjRecvState},
        {s_objRepairAddDef, ObjRecvRepairAdd},
        {s_objRepairRemoveDef, ObjRecvRepairRemove},
        {s_objRepairValueDef, ObjRecvRepairValue},
        {s_objRepairCreateDef, ObjRecvRepairCreate},
        {s_objTimerSetDef, ObjRecvTimerSet},
        {s_objTimerCreateDef, ObjRecvTimerCreate},
        {s_objTripwireValueDef, ObjRecvTripwireValue},
        {s_objTripwireCreateDef, ObjRecvTripwireCreate},
        {s_objRemoveDef, ObjRecvRemove},
        {s_objWvwHoldSetDef, ObjRecvWvwHoldSet},
        {s_objWvwHoldCreateDef, ObjRecvWvwHoldCreate},
        {s_objWvwUpgradeSetDef, ObjRecvWvwUpgradeSet},
        {s_objWvwUpgradeCreateDef, ObjRecvWvwUpgradeCreate},
        {s_objEventStatusStateDef, ObjRecvEventStatusState},
        {s_objEventStatusCreateDef, ObjRecvEventStatusCreate},
        {s_objEventStatusFinalizeDef, ObjRecvEventStatusFinalize},
        {s_objOrbResetValueDef, ObjRecvOrbResetValue},
        {s_objOrbResetCreateDef, ObjRecvOrbResetCreate},
    };
    // Stops the build when a row is lost or added without thought: 19 creations, 27 updates and
    // the removal make 47.
    static_assert(std::size(recv) == 47);
    Msg::MsgChannelRegisterRecv(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, unsigned(std::size(recv)), recv);
}
