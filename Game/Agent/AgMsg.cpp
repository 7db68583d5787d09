// The agent protocol's definitions, the walk of a record's fields, the
// packing of angles, and the registration of both tables with the game
// channel.

#include "Game/Agent/AgMsg.h"
#include "Game/Agent/AgMsgCheck.h"

#include "Core/Common/Assert.h"
#include "Game/Net/GcConn.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgProp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>

namespace Agent {
namespace {

// Field groups of the definitions.
#define AG_MSG_H MsgFieldMake(MP_WORD), MsgFieldMake(MP_VARINT), MsgFieldMake(MP_BYTE)
// The constant in the second field is declared further down; this works because the macro body is
// expanded only where a definition uses it.
#define AG_MSG_B MsgFieldMake(MP_VARINT), MsgFieldMake(MP_BUFFER_VAR_SMALL, AG_MSG_BEHAVIOR_PARAM)
// The same two fields with the plain limit as parameter, used by the received effect and jump.
// CAgMsgReader::Behavior does not look at the parameter, so both forms decode alike.
#define AG_MSG_B80 MsgFieldMake(MP_VARINT), MsgFieldMake(MP_BUFFER_VAR_SMALL, AGENT_BEHAVIOR_MAX_BYTES)
#define AG_MSG_P4 MsgFieldMake(MP_DWORD_X4)
#define AG_MSG_F3 MsgFieldMake(MP_DWORD_X3)
#define AG_MSG_D MsgFieldMake(MP_WORD), MsgFieldMake(MP_WORD)
// The id becomes the parameter of field 0, which is where AgMsgFindRow looks for it, and the
// decoder and encoder start their walk at field 1. __VA_OPT__ leaves out the extra comma when no
// fields are given.
#define AG_MSG_DEF(id, ...) {MsgFieldMake(MP_MSGID, id), __VA_ARGS__ __VA_OPT__(,) MsgFieldMake(MP_END)}

// The behaviour buffer's limit, with its first byte counted by the
// message statistics.
constexpr uint32_t AG_MSG_BEHAVIOR_PARAM = MP_BUFFER_PARAM_SUBTYPE | AGENT_BEHAVIOR_MAX_BYTES;

// Sub-records.
MsgFieldDef s_agMsgQwordDef[] = {MsgFieldMake(MP_QWORD), MsgFieldMake(MP_END)};
MsgFieldDef s_agMsgDwordDef[] = {MsgFieldMake(MP_DWORD), MsgFieldMake(MP_END)};
// Height, then radius: both are floats carried as dwords, so a swap of the two would not show up
// as a wrong kind.
MsgFieldDef s_agMsgDwordPairDef[] = {MsgFieldMake(MP_DWORD), MsgFieldMake(MP_DWORD), MsgFieldMake(MP_END)};
MsgFieldDef s_agMsgAnglesDef[] = {MsgFieldMake(MP_WORD), MsgFieldMake(MP_WORD), MsgFieldMake(MP_WORD),
                                  MsgFieldMake(MP_END)};
// Must list the same fields as the lambda in AgMsgMoveDirectionFields::Visit: a float, the
// duration, then the end position.
MsgFieldDef s_agMsgTimedDef[] = {MsgFieldMake(MP_DWORD), MsgFieldMake(MP_WORD), AG_MSG_P4, MsgFieldMake(MP_END)};

#define AG_MSG_OPT(sub) MsgFieldMake(MP_OPTIONAL, 0, sub)

// Messages from the server.
MsgFieldDef s_agRecvAbort[] = AG_MSG_DEF(AG_MSG_RECV_ABORT, AG_MSG_H);
MsgFieldDef s_agRecvAbortState[] = AG_MSG_DEF(AG_MSG_RECV_ABORT_STATE, AG_MSG_H, AG_MSG_P4, AG_MSG_F3);
MsgFieldDef s_agRecvAction[] = AG_MSG_DEF(AG_MSG_RECV_ACTION, AG_MSG_H, AG_MSG_B, MsgFieldMake(MP_WORD));
MsgFieldDef s_agRecvActionChar[] = AG_MSG_DEF(AG_MSG_RECV_ACTION_CHAR, AG_MSG_H, AG_MSG_B, AG_MSG_P4, AG_MSG_F3,
                                              AG_MSG_D, MsgFieldMake(MP_WORD));
// The order has to follow AgMsgCreateCharFields::Visit, because the walk takes fields by kind. The
// agent flags and the character flags are two neighbouring bytes, so exchanging them on one side
// only would still decode, with the values swapped.
MsgFieldDef s_agRecvCreateChar[] = AG_MSG_DEF(
    AG_MSG_RECV_CREATE_CHAR, AG_MSG_H, AG_MSG_B, MsgFieldMake(MP_BYTE), MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_BYTE), MsgFieldMake(MP_BYTE), AG_MSG_P4, AG_MSG_D,
    MsgFieldMake(MP_ARRAY_FIXED, 3, s_agMsgDwordDef), MsgFieldMake(MP_DWORD));
MsgFieldDef s_agRecvCreateDynamic[] =
    AG_MSG_DEF(AG_MSG_RECV_CREATE_DYNAMIC, AG_MSG_H, AG_MSG_B, MsgFieldMake(MP_BYTE), MsgFieldMake(MP_VARINT),
               MsgFieldMake(MP_BYTE), MsgFieldMake(MP_DWORD), AG_MSG_P4);
// Each optional group is a pointer slot in the unpacked record. A null slot leaves the group at
// the defaults that AgMsgDecode set by assigning a fresh message before the walk.
MsgFieldDef s_agRecvCreateKeyframed[] = AG_MSG_DEF(
    AG_MSG_RECV_CREATE_KEYFRAMED, AG_MSG_H, AG_MSG_B, MsgFieldMake(MP_BYTE), MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_BYTE), MsgFieldMake(MP_BYTE), AG_MSG_OPT(s_agMsgQwordDef), AG_MSG_P4,
    AG_MSG_OPT(s_agMsgAnglesDef), AG_MSG_OPT(s_agMsgQwordDef), AG_MSG_OPT(s_agMsgQwordDef),
    AG_MSG_OPT(s_agMsgDwordPairDef), MsgFieldMake(MP_STRING, AG_MSG_NAME_CHARS), AG_MSG_OPT(s_agMsgDwordDef));
MsgFieldDef s_agRecvDestroy[] = AG_MSG_DEF(AG_MSG_RECV_DESTROY, AG_MSG_H);
MsgFieldDef s_agRecvEffect[] = AG_MSG_DEF(AG_MSG_RECV_EFFECT, AG_MSG_H, AG_MSG_B80);
MsgFieldDef s_agRecvWorldConceal[] = AG_MSG_DEF(AG_MSG_RECV_WORLD_CONCEAL, AG_MSG_H);
MsgFieldDef s_agRecvWorldEnterChar[] = AG_MSG_DEF(AG_MSG_RECV_WORLD_ENTER_CHAR, AG_MSG_H, MsgFieldMake(MP_BYTE),
                                                  MsgFieldMake(MP_BYTE), AG_MSG_P4, AG_MSG_D);
// The two single dwords are the float launch and the integer the client does not read; they share
// a kind, so only their order tells them apart.
MsgFieldDef s_agRecvWorldEnterDynamic[] =
    AG_MSG_DEF(AG_MSG_RECV_WORLD_ENTER_DYNAMIC, AG_MSG_H, AG_MSG_P4, AG_MSG_P4, MsgFieldMake(MP_WORD), AG_MSG_F3,
               MsgFieldMake(MP_DWORD), MsgFieldMake(MP_DWORD), MsgFieldMake(MP_BYTE));
MsgFieldDef s_agRecvWorldLeave[] = AG_MSG_DEF(AG_MSG_RECV_WORLD_LEAVE, AG_MSG_H);
MsgFieldDef s_agRecvWorldReveal[] = AG_MSG_DEF(AG_MSG_RECV_WORLD_REVEAL, AG_MSG_H);
// The agent id and the tick without the flags byte, so the shared header group does not fit here.
MsgFieldDef s_agRecvInitiativeRemove[] =
    AG_MSG_DEF(AG_MSG_RECV_INITIATIVE_REMOVE, MsgFieldMake(MP_WORD), MsgFieldMake(MP_VARINT));
MsgFieldDef s_agRecvInitiativeRestore[] =
    AG_MSG_DEF(AG_MSG_RECV_INITIATIVE_RESTORE, MsgFieldMake(MP_WORD), MsgFieldMake(MP_VARINT));
MsgFieldDef s_agRecvJump[] = AG_MSG_DEF(AG_MSG_RECV_JUMP, AG_MSG_H, AG_MSG_B80, AG_MSG_P4, AG_MSG_F3);
MsgFieldDef s_agRecvJumpCustom[] =
    AG_MSG_DEF(AG_MSG_RECV_JUMP_CUSTOM, AG_MSG_H, AG_MSG_B, AG_MSG_P4, AG_MSG_F3, MsgFieldMake(MP_WORD));
// The first three floats finish the collider's state and the next three are the movement.
MsgFieldDef s_agRecvMoveDirection[] = AG_MSG_DEF(AG_MSG_RECV_MOVE_DIRECTION, AG_MSG_H, AG_MSG_B, AG_MSG_P4,
                                                 AG_MSG_F3, AG_MSG_F3, AG_MSG_D, AG_MSG_OPT(s_agMsgTimedDef));
MsgFieldDef s_agRecvMoveOnPath[] = AG_MSG_DEF(AG_MSG_RECV_MOVE_ON_PATH, AG_MSG_H, AG_MSG_B, AG_MSG_P4, AG_MSG_F3,
                                              AG_MSG_P4, MsgFieldMake(MP_DWORD), MsgFieldMake(MP_WORD));
MsgFieldDef s_agRecvMoveOnRail[] = AG_MSG_DEF(AG_MSG_RECV_MOVE_ON_RAIL, AG_MSG_H, AG_MSG_B, AG_MSG_P4, AG_MSG_F3,
                                              AG_MSG_P4, AG_MSG_F3, MsgFieldMake(MP_VARINT), MsgFieldMake(MP_BYTE));
// The final-segment byte comes before the tick count here, while MoveOnRail has the tick count
// first.
MsgFieldDef s_agRecvMoveRailSegment[] = AG_MSG_DEF(AG_MSG_RECV_MOVE_RAIL_SEGMENT, AG_MSG_H, AG_MSG_P4, AG_MSG_F3,
                                                   MsgFieldMake(MP_BYTE), MsgFieldMake(MP_VARINT));
MsgFieldDef s_agRecvMoveRotate[] =
    AG_MSG_DEF(AG_MSG_RECV_MOVE_ROTATE, AG_MSG_H, AG_MSG_B, MsgFieldMake(MP_DWORD), AG_MSG_D);
MsgFieldDef s_agRecvMoveRotateToFace[] = AG_MSG_DEF(AG_MSG_RECV_MOVE_ROTATE_TO_FACE, AG_MSG_H, AG_MSG_B,
                                                    MsgFieldMake(MP_WORD), MsgFieldMake(MP_WORD),
                                                    MsgFieldMake(MP_WORD));
MsgFieldDef s_agRecvMoveSegment[] = AG_MSG_DEF(AG_MSG_RECV_MOVE_SEGMENT, AG_MSG_H, AG_MSG_P4, AG_MSG_P4);
MsgFieldDef s_agRecvMoveTeleport[] =
    AG_MSG_DEF(AG_MSG_RECV_MOVE_TELEPORT, AG_MSG_H, AG_MSG_B, AG_MSG_P4, AG_MSG_D, MsgFieldMake(MP_BYTE));
MsgFieldDef s_agRecvMoveToPoint[] =
    AG_MSG_DEF(AG_MSG_RECV_MOVE_TO_POINT, AG_MSG_H, AG_MSG_B, AG_MSG_P4, AG_MSG_F3, AG_MSG_P4, AG_MSG_F3,
               MsgFieldMake(MP_VARINT), MsgFieldMake(MP_DWORD), MsgFieldMake(MP_WORD));
MsgFieldDef s_agRecvMoveToPointTimed[] =
    AG_MSG_DEF(AG_MSG_RECV_MOVE_TO_POINT_TIMED, AG_MSG_H, AG_MSG_B, AG_MSG_P4, MsgFieldMake(MP_WORD));
MsgFieldDef s_agRecvMoveToPointRotTimed[] =
    AG_MSG_DEF(AG_MSG_RECV_MOVE_TO_POINT_ROT_TIMED, AG_MSG_H, AG_MSG_B, AG_MSG_P4, AG_MSG_F3, AG_MSG_P4,
               AG_MSG_F3, MsgFieldMake(MP_VARINT));
MsgFieldDef s_agRecvObjectSection[] =
    AG_MSG_DEF(AG_MSG_RECV_OBJECT_SECTION, MsgFieldMake(MP_WORD), MsgFieldMake(MP_QWORD));
MsgFieldDef s_agRecvParam[] = AG_MSG_DEF(AG_MSG_RECV_PARAM, AG_MSG_H, MsgFieldMake(MP_BYTE), MsgFieldMake(MP_DWORD));
MsgFieldDef s_agRecvServerDelay[] = AG_MSG_DEF(AG_MSG_RECV_SERVER_DELAY, MsgFieldMake(MP_WORD));
MsgFieldDef s_agRecvSetFacing[] = AG_MSG_DEF(AG_MSG_RECV_SET_FACING, AG_MSG_H, AG_MSG_B, AG_MSG_D);
MsgFieldDef s_agRecvSetRotation[] = AG_MSG_DEF(AG_MSG_RECV_SET_ROTATION, AG_MSG_H, AG_MSG_B, MsgFieldMake(MP_WORD),
                                               MsgFieldMake(MP_WORD), MsgFieldMake(MP_WORD));
MsgFieldDef s_agRecvSetSequence[] = AG_MSG_DEF(AG_MSG_RECV_SET_SEQUENCE, AG_MSG_H, AG_MSG_B, MsgFieldMake(MP_QWORD));
MsgFieldDef s_agRecvControlledAgent[] = AG_MSG_DEF(AG_MSG_RECV_CONTROLLED_AGENT, MsgFieldMake(MP_WORD));
MsgFieldDef s_agRecvSignal[] = AG_MSG_DEF(AG_MSG_RECV_SIGNAL, AG_MSG_H, AG_MSG_B);
MsgFieldDef s_agRecvSyncPos[] = AG_MSG_DEF(AG_MSG_RECV_SYNC_POS, AG_MSG_H, AG_MSG_P4);
MsgFieldDef s_agRecvUpdateFlagsChar[] =
    AG_MSG_DEF(AG_MSG_RECV_UPDATE_FLAGS_CHAR, AG_MSG_H, MsgFieldMake(MP_BYTE), MsgFieldMake(MP_BYTE));

// Messages to the server.
MsgFieldDef s_agSendAbort[] = AG_MSG_DEF(AG_MSG_SEND_ABORT, AG_MSG_H);
MsgFieldDef s_agSendAbortState[] = AG_MSG_DEF(AG_MSG_SEND_ABORT_STATE, AG_MSG_H, AG_MSG_P4, AG_MSG_F3);
MsgFieldDef s_agSendAction[] = AG_MSG_DEF(AG_MSG_SEND_ACTION, AG_MSG_H, AG_MSG_B, MsgFieldMake(MP_WORD));
MsgFieldDef s_agSendActionChar[] = AG_MSG_DEF(AG_MSG_SEND_ACTION_CHAR, AG_MSG_H, AG_MSG_B, AG_MSG_P4, AG_MSG_F3,
                                              AG_MSG_D, MsgFieldMake(MP_WORD));
// The same fields as the received jump, but with the behaviour parameter that carries the subtype
// bit.
MsgFieldDef s_agSendJump[] = AG_MSG_DEF(AG_MSG_SEND_JUMP, AG_MSG_H, AG_MSG_B, AG_MSG_P4, AG_MSG_F3);
MsgFieldDef s_agSendMoveDirection[] = AG_MSG_DEF(AG_MSG_SEND_MOVE_DIRECTION, AG_MSG_H, AG_MSG_B, AG_MSG_P4,
                                                 AG_MSG_F3, AG_MSG_F3, AG_MSG_D, AG_MSG_OPT(s_agMsgTimedDef));
MsgFieldDef s_agSendMoveRotate[] =
    AG_MSG_DEF(AG_MSG_SEND_MOVE_ROTATE, AG_MSG_H, AG_MSG_B, MsgFieldMake(MP_DWORD), AG_MSG_D);
MsgFieldDef s_agSendMoveTeleport[] =
    AG_MSG_DEF(AG_MSG_SEND_MOVE_TELEPORT, AG_MSG_H, AG_MSG_B, AG_MSG_P4, AG_MSG_D, MsgFieldMake(MP_BYTE));
MsgFieldDef s_agSendParam[] = AG_MSG_DEF(AG_MSG_SEND_PARAM, AG_MSG_H, MsgFieldMake(MP_BYTE), MsgFieldMake(MP_DWORD));
MsgFieldDef s_agSendCommandDelay[] = AG_MSG_DEF(AG_MSG_SEND_COMMAND_DELAY, MsgFieldMake(MP_WORD));
// Has no shared header: it opens with two ticks and names no agent.
MsgFieldDef s_agSendReportPosition[] =
    AG_MSG_DEF(AG_MSG_SEND_REPORT_POSITION, MsgFieldMake(MP_VARINT), MsgFieldMake(MP_VARINT), AG_MSG_P4,
               MsgFieldMake(MP_BYTE), MsgFieldMake(MP_BYTE));
MsgFieldDef s_agSendSetFacing[] = AG_MSG_DEF(AG_MSG_SEND_SET_FACING, AG_MSG_H, AG_MSG_B, AG_MSG_D);
MsgFieldDef s_agSendSignal[] = AG_MSG_DEF(AG_MSG_SEND_SIGNAL, AG_MSG_H, AG_MSG_B);
MsgFieldDef s_agSendSyncPos[] = AG_MSG_DEF(AG_MSG_SEND_SYNC_POS, AG_MSG_H, AG_MSG_P4);

#undef AG_MSG_H
#undef AG_MSG_B
#undef AG_MSG_B80
#undef AG_MSG_P4
#undef AG_MSG_F3
#undef AG_MSG_D
#undef AG_MSG_DEF
#undef AG_MSG_OPT

// A sent message needs no handler, so a row holds just the definition and the log name.
struct AgMsgSendRow {
    // Not const, because MsgDefPrepare and the channel's registration take the definition as
    // mutable.
    MsgFieldDef* def;
    const char* name;
};
// Lookups go by id and not by position, so 142 may stand between 13 and 14.
const AgMsgSendRow s_agMsgSendRows[] = {
    {s_agSendAbort, "Abort(3)"},
    {s_agSendAbortState, "AbortState(4)"},
    {s_agSendAction, "Action(5)"},
    {s_agSendActionChar, "ActionChar(6)"},
    {s_agSendJump, "Jump(7)"},
    {s_agSendMoveDirection, "MoveDirection(8)"},
    {s_agSendMoveRotate, "MoveRotate(10)"},
    {s_agSendMoveTeleport, "MoveTeleport(11)"},
    {s_agSendParam, "Param(13)"},
    {s_agSendCommandDelay, "CommandDelay(142)"},
    {s_agSendReportPosition, "ReportPosition(14)"},
    {s_agSendSetFacing, "SetFacing(15)"},
    {s_agSendSignal, "Signal(16)"},
    {s_agSendSyncPos, "SyncPos(17)"},
};
// AgMsgRegisterTables sizes its array and runs its loop by this count, so a new row has to come
// with a new count.
static_assert(std::size(s_agMsgSendRows) == AG_MSG_SEND_COUNT);

// The thread's receiver.
thread_local IMsgReceiver* s_agMsgReceiver = nullptr;

// A received message: decoded, checked against the receiver's scene, then
// handed on; without a receiver it is dropped. Every handler answers success, so that a message the client
// drops never ends the connection.
template <class T>
bool AgMsgHandle(void*, void* record) {
    // The lookup also prepares the definition. Its defSize serves as the record's length below,
    // since the dispatch passes no length.
    const MsgFieldDef* def = AgMsgDefOf<T>();
    T msg;
    // Decoding comes before the look at the receiver, so a mismatched record is reported even on a
    // thread that has none.
    if (!def || !AgMsgDecode(record, def->defSize, &msg)) {
        AgMsgCheckReport(T::ID, "the record does not match its definition");
        return true;
    }
    // The scene check needs the receiver's box, so without a receiver the message ends here,
    // decoded but not checked against a scene.
    IMsgReceiver* receiver = s_agMsgReceiver;
    if (!receiver)
        return true;
    Aabb box{};
    receiver->GetBounds(&box);
    // A message that fails the check is discarded here, and the receiver sees nothing of it.
    if (AgMsgCheck(msg, box))
        receiver->OnAgentMsg(AgMsgRecv(msg));
    return true;
}

// The handler finds its definition through T::ID and not through this row. A row that paired a
// definition with another message's handler would therefore decode the record by the wrong layout.
struct AgMsgRecvRow {
    MsgFieldDef* def;
    Msg::FMsgDispatch dispatch;
    const char* name;
};
// Follows the order of the AgMsgRecv variant, which is why 563 stands between 24 and 25.
const AgMsgRecvRow s_agMsgRecvRows[] = {
    {s_agRecvAbort, AgMsgHandle<AgMsgAbort>, "Abort(8)"},
    {s_agRecvAbortState, AgMsgHandle<AgMsgAbortState>, "AbortState(9)"},
    {s_agRecvAction, AgMsgHandle<AgMsgAction>, "Action(10)"},
    {s_agRecvActionChar, AgMsgHandle<AgMsgActionChar>, "ActionChar(11)"},
    {s_agRecvCreateChar, AgMsgHandle<AgMsgCreateChar>, "CreateChar(12)"},
    {s_agRecvCreateDynamic, AgMsgHandle<AgMsgCreateDynamic>, "CreateDynamic(13)"},
    {s_agRecvCreateKeyframed, AgMsgHandle<AgMsgCreateKeyframed>, "CreateKeyframed(14)"},
    {s_agRecvDestroy, AgMsgHandle<AgMsgDestroy>, "Destroy(15)"},
    {s_agRecvEffect, AgMsgHandle<AgMsgEffect>, "Effect(16)"},
    {s_agRecvWorldConceal, AgMsgHandle<AgMsgWorldConceal>, "WorldConceal(17)"},
    {s_agRecvWorldEnterChar, AgMsgHandle<AgMsgWorldEnterChar>, "WorldEnterChar(18)"},
    {s_agRecvWorldEnterDynamic, AgMsgHandle<AgMsgWorldEnterDynamic>, "WorldEnterDynamic(19)"},
    {s_agRecvWorldLeave, AgMsgHandle<AgMsgWorldLeave>, "WorldLeave(20)"},
    {s_agRecvWorldReveal, AgMsgHandle<AgMsgWorldReveal>, "WorldReveal(21)"},
    {s_agRecvInitiativeRemove, AgMsgHandle<AgMsgInitiativeRemove>, "InitiativeRemove(22)"},
    {s_agRecvInitiativeRestore, AgMsgHandle<AgMsgInitiativeRestore>, "InitiativeRestore(23)"},
    {s_agRecvJump, AgMsgHandle<AgMsgJump>, "Jump(24)"},
    {s_agRecvJumpCustom, AgMsgHandle<AgMsgJumpCustom>, "JumpCustom(563)"},
    {s_agRecvMoveDirection, AgMsgHandle<AgMsgMoveDirection>, "MoveDirection(25)"},
    {s_agRecvMoveOnPath, AgMsgHandle<AgMsgMoveOnPath>, "MoveOnPath(27)"},
    {s_agRecvMoveOnRail, AgMsgHandle<AgMsgMoveOnRail>, "MoveOnRail(593)"},
    {s_agRecvMoveRailSegment, AgMsgHandle<AgMsgMoveRailSegment>, "MoveRailSegment(594)"},
    {s_agRecvMoveRotate, AgMsgHandle<AgMsgMoveRotate>, "MoveRotate(28)"},
    {s_agRecvMoveRotateToFace, AgMsgHandle<AgMsgMoveRotateToFace>, "MoveRotateToFace(524)"},
    {s_agRecvMoveSegment, AgMsgHandle<AgMsgMoveSegment>, "MoveSegment(29)"},
    {s_agRecvMoveTeleport, AgMsgHandle<AgMsgMoveTeleport>, "MoveTeleport(30)"},
    {s_agRecvMoveToPoint, AgMsgHandle<AgMsgMoveToPoint>, "MoveToPoint(31)"},
    {s_agRecvMoveToPointTimed, AgMsgHandle<AgMsgMoveToPointTimed>, "MoveToPointTimed(32)"},
    {s_agRecvMoveToPointRotTimed, AgMsgHandle<AgMsgMoveToPointRotTimed>, "MoveToPointRotTimed(33)"},
    {s_agRecvObjectSection, AgMsgHandle<AgMsgObjectSection>, "ObjectSection(584)"},
    {s_agRecvParam, AgMsgHandle<AgMsgParam>, "Param(34)"},
    {s_agRecvServerDelay, AgMsgHandle<AgMsgServerDelay>, "ServerDelay(519)"},
    {s_agRecvSetFacing, AgMsgHandle<AgMsgSetFacing>, "SetFacing(35)"},
    {s_agRecvSetRotation, AgMsgHandle<AgMsgSetRotation>, "SetRotation(36)"},
    {s_agRecvSetSequence, AgMsgHandle<AgMsgSetSequence>, "SetSequence(37)"},
    {s_agRecvControlledAgent, AgMsgHandle<AgMsgControlledAgent>, "ControlledAgent(38)"},
    {s_agRecvSignal, AgMsgHandle<AgMsgSignal>, "Signal(39)"},
    {s_agRecvSyncPos, AgMsgHandle<AgMsgSyncPos>, "SyncPos(40)"},
    {s_agRecvUpdateFlagsChar, AgMsgHandle<AgMsgUpdateFlagsChar>, "UpdateFlagsChar(41)"},
};
// The variant in the header is held to the same count, so a new received message needs a row, a
// variant entry and a higher count together.
static_assert(std::size(s_agMsgRecvRows) == AG_MSG_RECV_COUNT);

// Serves both tables, since each row type has a def whose field 0 holds the id. The scan is
// linear, over 39 received or 14 sent rows.
template <class Row, size_t N>
const Row* AgMsgFindRow(const Row (&rows)[N], uint16_t msgId) {
    for (const Row& row : rows) {
        if (row.def[0].param == msgId) {
            // Done before the definition is handed out, because callers go on to read defSize from
            // it.
            MsgDefPrepare(row.def);
            return &row;
        }
    }
    return nullptr;
}

// Its constructor registers the tables during static initialisation. The object stands below both
// tables because objects in one source file are initialised from top to bottom.
struct AgMsgTablesSetup {
    AgMsgTablesSetup() { AgMsgRegisterTables(); }
} s_agMsgTablesSetup;

constexpr double AG_MSG_PI = std::numbers::pi;

}  // namespace

// Angles and directions.

uint16_t AgMsgPackAngle(float radians) {
    // Catches NaN as well as both infinities. AgMsgUnpackAngle turns the result back into
    // +infinity, so a NaN does not survive the round trip as NaN.
    if (!std::isfinite(radians))
        return AG_MSG_ANGLE_NONE;
    // Pi as a float is a little above pi; it packs as pi, not as -pi.
    const double limit = double(std::numbers::pi_v<float>);
    // Worked in double, so that the division and rounding below add no float error of their own.
    double wrapped = radians;
    // The remainder lies within [-pi, pi]: 3 pi / 2 becomes -pi / 2. Angles already in range skip
    // this step and keep their sign at the ends.
    if (wrapped > limit || wrapped < -limit)
        wrapped = std::remainder(wrapped, 2.0 * AG_MSG_PI);
    // One step is about 0.000096 radians. An angle of 1.0 gives 10429.74, rounds to 10430 and
    // unpacks as about 1.000025.
    const long steps = std::lround(wrapped / AG_MSG_PI * AG_MSG_ANGLE_STEPS);
    // Holds the value to 32766 at most, so a real angle cannot come out as 32767, the pattern of
    // AG_MSG_ANGLE_NONE.
    const long clamped = steps > AG_MSG_ANGLE_STEPS ? AG_MSG_ANGLE_STEPS
                         : steps < -AG_MSG_ANGLE_STEPS ? -AG_MSG_ANGLE_STEPS
                                                       : steps;
    // Negative steps are kept in two's complement: -16383, for -pi / 2, is stored as 0xC001.
    return uint16_t(int16_t(clamped));
}

float AgMsgUnpackAngle(uint16_t packed) {
    // Tested on the raw pattern first; otherwise 0x7FFF would unpack as an angle just above pi.
    if (packed == AG_MSG_ANGLE_NONE)
        return INFINITY;
    // The cast to int16_t brings the sign back: 0xC001 becomes -16383 and unpacks to -pi / 2.
    return float(double(int16_t(packed)) * AG_MSG_PI / AG_MSG_ANGLE_STEPS);
}

AgMsgDir AgMsgPackDir(const Vec3& direction) {
    // Squaring in double keeps very large and very small float components from overflowing or
    // vanishing, as they could in float.
    const double length = std::sqrt(double(direction.x) * direction.x + double(direction.y) * direction.y +
                                    double(direction.z) * direction.z);
    // Written as a negated comparison so that a NaN length is refused too.
    if (!(length > 0.0) || !std::isfinite(length))
        return AgMsgDir{};
    // Rounding may push the quotient slightly past 1, where asin would return NaN and the pitch
    // would pack as no angle.
    const double z = std::clamp(direction.z / length, -1.0, 1.0);
    AgMsgDir packed;
    packed.pitch = AgMsgPackAngle(float(std::asin(z)));
    // The direction (0, 1, 0) packs as pitch 0 and yaw 16383. Straight up, (0, 0, 1), gives pitch
    // 16383 and yaw 0, since atan2(0, 0) is 0.
    packed.yaw = AgMsgPackAngle(float(std::atan2(double(direction.y), double(direction.x))));
    return packed;
}

Vec3 AgMsgUnpackDir(const AgMsgDir& packed) {
    // Has to come before the trigonometry: the infinity that stands for no angle would turn into
    // NaN there.
    if (packed.pitch == AG_MSG_ANGLE_NONE || packed.yaw == AG_MSG_ANGLE_NONE)
        return Vec3{0.0f, 0.0f, 0.0f};
    const double pitch = AgMsgUnpackAngle(packed.pitch);
    const double yaw = AgMsgUnpackAngle(packed.yaw);
    const double x = std::cos(pitch) * std::cos(yaw);
    const double y = std::cos(pitch) * std::sin(yaw);
    const double z = std::sin(pitch);
    // The length is already 1 apart from rounding; dividing by it takes out that small error.
    const double length = std::sqrt(x * x + y * y + z * z);
    return Vec3{float(x / length), float(y / length), float(z / length)};
}

// The receiver.

void AgMsgSetReceiver(IMsgReceiver* receiver) {
    // Stores the bare pointer without owning it. The receiver must outlive its time here, so clear
    // it with null on the same thread before destroying it.
    s_agMsgReceiver = receiver;
}

IMsgReceiver* AgMsgGetReceiver() {
    return s_agMsgReceiver;
}

// The walk of a record.

CAgMsgReader::CAgMsgReader(const MsgFieldDef* fields, const uint8_t* record, unsigned bytes)
    : TAgMsgFixedFields(fields, record, bytes) {}

void CAgMsgReader::Behavior(AgMsgBehavior& behavior) {
    Varint(behavior.id);
    // In the unpacked record this one field is a length byte followed by a pointer to the data, so
    // it takes two reads.
    const MsgFieldDef* field = Take(MP_BUFFER_VAR_SMALL);
    // Starts at zero so that the tests below have a defined value even if the copy reads nothing.
    uint8_t bytes = 0;
    Copy(&bytes, 1);
    const uint8_t* data = Pointer();
    // The length is held to the size of behavior.data, into which it is copied below. A null
    // pointer is accepted only together with length zero.
    if (!field || bytes > AGENT_BEHAVIOR_MAX_BYTES || (bytes && !data)) {
        m_bad = true;
        return;
    }
    behavior.bytes = bytes;
    if (bytes)
        memcpy(behavior.data, data, bytes);
}

void CAgMsgReader::Floats3(float (&values)[3]) {
    const MsgFieldDef* field = Take(MP_ARRAY_FIXED);
    const uint8_t* data = Pointer();
    // The count must be exactly 3, because the copy below takes twelve bytes whatever the
    // definition says.
    if (!field || field->param != 3 || !data) {
        m_bad = true;
        return;
    }
    // Copied as bytes, so the source need not be aligned for floats.
    memcpy(values, data, sizeof(values));
}

void CAgMsgReader::Name(char16_t (&name)[AG_MSG_NAME_CHARS]) {
    const MsgFieldDef* field = Take(MP_STRING);
    const uint8_t* text = Pointer();
    // A null text is not an error; the loop below then does not run and the name comes out empty.
    if (!field || field->param > AG_MSG_NAME_CHARS) {
        m_bad = true;
        return;
    }
    // The text points into the received bytes, unaligned perhaps; the
    // layer found its terminator within the field's characters.
    unsigned chars = 0;
    // Copies at most 259 characters, which leaves index 259 for the terminator.
    for (; text && chars + 1 < AG_MSG_NAME_CHARS; ++chars) {
        char16_t c;
        memcpy(&c, text + chars * sizeof(c), sizeof(c));
        if (!c)
            break;
        name[chars] = c;
    }
    name[chars] = 0;
}

// Tells two cases apart for Optional: a null result means the definition does not fit, while a
// null sub with a valid field means the group is absent.
const MsgFieldDef* CAgMsgReader::TakeOptional(const uint8_t** sub) {
    const MsgFieldDef* field = Take(MP_OPTIONAL);
    *sub = Pointer();
    // Optional builds a nested reader from refTypeDef, so a field without one cannot be walked.
    if (field && !field->refTypeDef) {
        m_bad = true;
        return nullptr;
    }
    return field;
}

CAgMsgWriter::CAgMsgWriter(const MsgFieldDef* fields, CAgMsgRecord* record, std::vector<uint8_t>* out)
    : TAgMsgFixedFields(fields), m_record(record), m_out(out) {}

// Appends the value's bytes as they lie in memory, with no padding between fields. A varint takes
// its full four bytes here; the compact form arises only when the layer packs the record.
void CAgMsgWriter::Put(const void* value, unsigned bytes) {
    const auto* at = static_cast<const uint8_t*>(value);
    m_out->insert(m_out->end(), at, at + bytes);
}

// When the definition has no such field at this point, nothing is appended.
void CAgMsgWriter::Field(uint32_t kind, const void* value, unsigned bytes) {
    if (Take(kind))
        Put(value, bytes);
}

// Writes the address itself into the record. The record is therefore good only while the parts it
// points to live, unchanged in size.
void CAgMsgWriter::Pointer(const void* value) {
    Put(&value, sizeof(value));
}

// A deque keeps references to earlier parts valid when it grows at the end. Optional relies on
// this, since it holds its part while the nested fields may add more.
std::vector<uint8_t>& CAgMsgWriter::NewPart() {
    return m_record->m_parts.emplace_back();
}

void CAgMsgWriter::Behavior(AgMsgBehavior& behavior) {
    Varint(behavior.id);
    const MsgFieldDef* field = Take(MP_BUFFER_VAR_SMALL);
    // Checked before the copy, which would otherwise read past the end of behavior.data.
    if (!field || behavior.bytes > AGENT_BEHAVIOR_MAX_BYTES) {
        m_bad = true;
        return;
    }
    std::vector<uint8_t>& data = NewPart();
    // The part gets its final content before its address is taken below; a later growth could move
    // the bytes.
    data.assign(behavior.data, behavior.data + behavior.bytes);
    // The length, then the pointer: the order in which CAgMsgReader::Behavior reads them.
    Put(&behavior.bytes, 1);
    Pointer(data.data());
}

void CAgMsgWriter::Floats3(float (&values)[3]) {
    const MsgFieldDef* field = Take(MP_ARRAY_FIXED);
    // Any other count is refused, as the reader does, because exactly twelve bytes are stored.
    if (!field || field->param != 3)
        return;
    std::vector<uint8_t>& data = NewPart();
    const auto* at = reinterpret_cast<const uint8_t*>(values);
    data.assign(at, at + sizeof(values));
    Pointer(data.data());
}

void CAgMsgWriter::Name(char16_t (&name)[AG_MSG_NAME_CHARS]) {
    if (!Take(MP_STRING))
        return;
    // The text with its terminator, cut to the field's characters.
    std::vector<uint8_t>& data = NewPart();
    unsigned chars = 0;
    // Stops at the terminator or after 259 characters, so a name that fills the array without one
    // is cut by its last character.
    while (chars + 1 < AG_MSG_NAME_CHARS && name[chars])
        ++chars;
    const char16_t end = 0;
    const auto* at = reinterpret_cast<const uint8_t*>(name);
    data.assign(at, at + chars * sizeof(char16_t));
    // The terminator is appended separately, so it is there for a cut name too. The name "ab"
    // gives six bytes.
    data.insert(data.end(), reinterpret_cast<const uint8_t*>(&end), reinterpret_cast<const uint8_t*>(&end + 1));
    Pointer(data.data());
}

// Tables and records.

MsgFieldDef* AgMsgRecvDef(uint16_t msgId) {
    // The definition comes back prepared, as AgMsgFindRow does that on the way.
    const AgMsgRecvRow* row = AgMsgFindRow(s_agMsgRecvRows, msgId);
    return row ? row->def : nullptr;
}

MsgFieldDef* AgMsgSendDef(uint16_t msgId) {
    const AgMsgSendRow* row = AgMsgFindRow(s_agMsgSendRows, msgId);
    return row ? row->def : nullptr;
}

const char* AgMsgRecvName(uint16_t msgId) {
    const AgMsgRecvRow* row = AgMsgFindRow(s_agMsgRecvRows, msgId);
    // An id outside the table gives a text and not null, so the result can be printed without a
    // test.
    return row ? row->name : "Unknown";
}

const char* AgMsgSendName(uint16_t msgId) {
    const AgMsgSendRow* row = AgMsgFindRow(s_agMsgSendRows, msgId);
    return row ? row->name : "Unknown";
}

std::vector<uint8_t>* CAgMsgRecord::Begin(uint16_t msgId) {
    // The pointers in the old bytes refer to these parts, so both are reset together and a record
    // can be used again for another message.
    m_parts.clear();
    // Cuts away old fields as well as making room for the id. An abort then grows to 2 + 2 + 4 + 1
    // = 9 bytes: id, agent id, tick and flags.
    m_bytes.resize(sizeof(msgId));
    memcpy(m_bytes.data(), &msgId, sizeof(msgId));
    return &m_bytes;
}

bool AgMsgPackWire(const MsgFieldDef* def, const CAgMsgRecord& record, std::vector<uint8_t>* wire) {
    // The definition must have been prepared, as those from AgMsgDefOf are, for defSize to be
    // compared. A record left incomplete by a failed encode has a different size and stops here.
    if (!def || record.Bytes() != def->defSize)
        return false;
    CMsgPackBuffer buffer;
    unsigned bytes = 0;
    const uint8_t* packed = buffer.Pack(const_cast<MsgFieldDef*>(def), record.Data(), record.Bytes(), &bytes);
    if (!packed)
        return false;
    // Copied out while the pack buffer still exists; it goes away when this function returns.
    wire->assign(packed, packed + bytes);
    return true;
}

bool AgMsgSendRecord(const CAgMsgRecord& record) {
    // The connection belongs to the calling thread, so a send from a thread without one fails
    // here.
    MsgConn* conn = MsgPropGetConn();
    if (!conn)
        return false;
    MsgConnSend(conn, record.Data(), record.Bytes());
    // True says that the record was handed to a connection, not that it arrived.
    return true;
}

AgMsgSendCommandDelay AgMsgMakeCommandDelay(uint32_t delayMs) {
    AgMsgSendCommandDelay report;
    // Limited before the cast, which would wrap: 70000 ms is reported as 65534, where the bare
    // cast would give 4464.
    report.delayMs = uint16_t(delayMs < AG_MSG_DELAY_MAX ? delayMs : uint32_t(AG_MSG_DELAY_MAX));
    return report;
}

AgMsgSendReportPosition AgMsgMakeReportPosition(uint32_t tick, uint32_t reportTick, const Vec4& position,
                                                uint32_t motionFlags, uint32_t state) {
    // Both values are checked at full width, before the casts below keep only their low bytes;
    // 0x102 would go out as 0x02.
    ASSERTMSG(state <= 0xFF, "m_state <= MAX_BYTE");
    ASSERTMSG(motionFlags <= 0xFF, "m_colliderMotionFlags <= MAX_BYTE");
    AgMsgSendReportPosition report;
    report.tick = tick;
    report.reportTick = reportTick;
    report.position = position;
    report.motionFlags = uint8_t(motionFlags);
    report.state = uint8_t(state);
    return report;
}

void AgMsgRegisterTables() {
    uint32_t largest = 0;
    // With no channel there is nothing to look up, and control goes straight on to the
    // registration.
    if (Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest)) {
        // One id stands for the whole table, because the rows are registered together in the
        // single call below.
        const bool registered = Msg::MsgChannelFindRecv(channel, AG_MSG_RECV_MOVE_ON_RAIL) != nullptr;
        // Released before the branch, so that both ways out give the channel back.
        Msg::MsgChannelRelease(channel);
        if (registered)
            return;
    }
    // The channel takes plain arrays of definitions, so they are gathered here from the rows; the
    // log names stay behind.
    MsgFieldDef* sends[AG_MSG_SEND_COUNT];
    for (unsigned i = 0; i < AG_MSG_SEND_COUNT; ++i)
        sends[i] = s_agMsgSendRows[i].def;
    Msg::MsgRecvDef recvs[AG_MSG_RECV_COUNT];
    // Pairs each definition with its handler, which is what the channel calls when that message
    // arrives.
    for (unsigned i = 0; i < AG_MSG_RECV_COUNT; ++i)
        recvs[i] = Msg::MsgRecvDef{s_agMsgRecvRows[i].def, s_agMsgRecvRows[i].dispatch};
    Msg::MsgChannelRegister(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, AG_MSG_SEND_COUNT, sends, AG_MSG_RECV_COUNT,
                            recvs);
}

}  // namespace Agent
