/*
 * Turns packed item records from the game channel into calls on items, driven by one constant
 * table. A row of s_itMsgRows ties a message id to its field list, its handler and the byte size
 * of its record struct. A handler copies the record out, converts it with Msg() into the form the
 * items read, finds or creates the item through the current context and calls the operation named
 * in its template arguments. ItCliMsgRegisterTables prepares the field lists, checks their sizes
 * against the structs and then registers lists and handlers together. Field list, record struct
 * and row of a message must therefore change together.
 */
#include "Game/Item/Cli/ItCliMsg.h"

#include "Core/Common/Assert.h"
#include "Game/Item/Cli/ItCliContext.h"
#include "Game/Net/GcGame.h"
#include "Services/Msg/MsgChannel.h"

#include <cstring>
#include <functional>
#include <iterator>

namespace ItemClient {
namespace {

// The records as the message layer unpacks them: byte-packed after the
// id, so they are copied out, never read in place. Each turns into what
// the item's operation reads.
#pragma pack(push, 1)
struct ItRecItem {
    // Takes the two bytes of the MP_MSGID field. Packed, itemId follows at offset 2, so this
    // record is 6 bytes long.
    uint16_t msgId;
    uint32_t itemId;
    ItemMsgItem Msg() const { return {itemId}; }
};
// Packed to 2 + 4 + 1 = 7 bytes; with natural alignment it would be 12 and no longer match the
// prepared field list.
struct ItRecByte {
    uint16_t msgId;
    uint32_t itemId;
    uint8_t value;
    // The inner braces fill the ItemMsgItem base, the outer ones the message's own field.
    ItemMsgByte Msg() const { return {{itemId}, value}; }
};
struct ItRecWord {
    uint16_t msgId;
    uint32_t itemId;
    uint16_t value;
    ItemMsgWord Msg() const { return {{itemId}, value}; }
};
struct ItRecDword {
    uint16_t msgId;
    uint32_t itemId;
    uint32_t value;
    ItemMsgDword Msg() const { return {{itemId}, value}; }
};
// Same seven bytes as ItRecByte, kept apart because its operation takes an ItemMsgFlags.
struct ItRecFlags {
    uint16_t msgId;
    uint32_t itemId;
    uint8_t flags;
    ItemMsgFlags Msg() const { return {itemId, flags}; }
};
struct ItRecColors {
    uint16_t msgId;
    uint32_t itemId;
    uint16_t dyes[ITEM_MSG_DYE_SLOTS];
    ItemMsgColors Msg() const {
        ItemMsgColors msg{{itemId}, {}};
        // An array member can't be initialised from another array, so the dyes start zeroed and
        // are copied. Both arrays have ITEM_MSG_DYE_SLOTS entries, hence one size fits both.
        memcpy(msg.dyes, dyes, sizeof(dyes));
        return msg;
    }
};
// Shared by the minipet and the order message, which differ in the operation their row names. The
// id sits at offset 7, after the single slot byte.
struct ItRecMiniDeckSlot {
    uint16_t msgId;
    uint32_t itemId;
    uint8_t slot;
    uint16_t id;
    ItemMsgMiniDeckSlot Msg() const { return {{itemId}, slot, id}; }
};
// Carries an agent id where the other records have an item id, and has no Msg(): ItMsgAgentTag
// reads it directly. ITEM_AGENT_TAG_BYTES must equal what an MP_BLOB16 field unpacks to.
struct ItRecAgentTag {
    uint16_t msgId;
    uint32_t agentId;
    uint8_t tag[ITEM_AGENT_TAG_BYTES];
};
// The 11 bytes that creating messages start with, in the order of IT_MSG_CREATE_HEAD. Derived
// records append their fields, fill their message's base from Head() and hide this Msg() with
// their own.
struct ItRecCreate {
    uint16_t msgId;
    uint32_t itemId;
    uint32_t itemDefId;
    uint8_t flags;
    ItemMsgCreate Head() const { return {itemId, itemDefId, flags}; }
    ItemMsgCreate Msg() const { return Head(); }
};
// The packed base ends at byte 11 and the own fields follow at once: 11 + 4 + 8 + 4 = 27 bytes.
struct ItRecCreateArmor : ItRecCreate {
    uint32_t skinDefId;
    uint16_t dyes[ITEM_MSG_DYE_SLOTS];
    uint32_t upgradeDefId;
    ItemMsgCreateArmor Msg() const {
        ItemMsgCreateArmor msg{Head(), skinDefId, {}, upgradeDefId};
        memcpy(msg.dyes, dyes, sizeof(dyes));
        return msg;
    }
};
struct ItRecCreateBack : ItRecCreate {
    uint32_t skinDefId;
    uint32_t upgradeDefId;
    ItemMsgCreateBack Msg() const { return {Head(), skinDefId, upgradeDefId}; }
};
struct ItRecCreateBag : ItRecCreate {
    uint8_t bagColor;
    ItemMsgCreateBag Msg() const { return {Head(), bagColor}; }
};
// Two neighbouring bytes can be swapped without changing the record's size, so the check in
// ItMsgPrepareDefs can't catch a wrong order; it has to follow the meaning of the field list.
struct ItRecCreateGathering : ItRecCreate {
    uint8_t animationIndex;
    uint8_t uses;
    ItemMsgCreateGathering Msg() const { return {Head(), animationIndex, uses}; }
};
struct ItRecCreateStackable : ItRecCreate {
    uint32_t quantity;
    ItemMsgCreateStackable Msg() const { return {Head(), quantity}; }
};
struct ItRecCreateTrinket : ItRecCreate {
    uint32_t upgradeDefId;
    ItemMsgCreateTrinket Msg() const { return {Head(), upgradeDefId}; }
};
struct ItRecCreateTool : ItRecCreate {
    uint8_t uses;
    ItemMsgCreateTool Msg() const { return {Head(), uses}; }
};
// Field order as in s_itDefCreateWeapon: two dwords, a byte, a dword, which makes 11 + 13 = 24
// bytes.
struct ItRecCreateWeapon : ItRecCreate {
    uint32_t skinDefId;
    uint32_t upgradeDefId;
    uint8_t animationIndex;
    uint32_t team;
    ItemMsgCreateWeapon Msg() const { return {Head(), skinDefId, upgradeDefId, animationIndex, team}; }
};
#pragma pack(pop)

// Reads sizeof(TRec) bytes, so the record must be at least that long. That holds when the row's
// handler, field list and IT_REC size all name the same layout.
template <class TRec>
TRec ItMsgLoad(const void* record) {
    TRec rec;
    memcpy(&rec, record, sizeof(rec));
    return rec;
}

// A creating message: a new item of the definition's kind, then the
// kind's creating operation with the whole message.
template <class TRec, void (IItem::*Create)(const ItemMsgCreate&)>
bool ItMsgCreate(void*, void* record) {
    // Kept in its full type: Create receives a base reference, and the item kind casts it back to
    // reach the fields beyond ItemMsgCreate. Copying it into a plain ItemMsgCreate would cut them
    // off.
    const auto msg = ItMsgLoad<TRec>(record).Msg();
    CContext* context = ItCliContextGet();
    // Without a context, or when CreateItem returns null, the message is dropped and still counts
    // as handled.
    if (CItem* item = context ? context->CreateItem(msg.itemId, msg.itemDefId) : nullptr)
        (item->*Create)(msg);
    return true;
}

// Any other message of an item: its operation, or "item" without one.
template <class TRec, auto Apply>
bool ItMsgOnItem(void*, void* record) {
    // Apply may be a member function of the item or a free function taking the item first;
    // std::invoke calls either form.
    const auto msg = ItMsgLoad<TRec>(record).Msg();
    CContext* context = ItCliContextGet();
    CItem* item = context ? context->GetItem(msg.itemId) : nullptr;
    // Also fires when there is no context, since the item is null then too.
    ASSERTMSG(item, "item");
    if (item)
        std::invoke(Apply, item, msg);
    return true;
}

void ItMsgSetFlags(CItem* item, const ItemMsgFlags& msg) {
    item->SetFlags(msg);
}

// ScheduleIn takes the bare number, not a message, so this adapter lets the timer share
// ItMsgOnItem's lookup.
void ItMsgScheduleTimer(CItem* item, const ItemMsgDword& msg) {
    item->ScheduleIn(msg.value);
}

// The reported location type; an item without a location goes. No item
// under the id is no fault here.
bool ItMsgLocation(void*, void* record) {
    const ItemMsgByte msg = ItMsgLoad<ItRecByte>(record).Msg();
    CContext* context = ItCliContextGet();
    CItem* item = context ? context->GetItem(msg.itemId) : nullptr;
    if (!item)
        return true;
    // The report comes first because the test below asks the item for its resulting location type
    // instead of comparing msg.value. The item must not be touched after Destroy.
    item->SetReportedLocationType(msg.value);
    if (item->GetLocationType() == ConstItem::LOCATION_NONE)
        item->Destroy();
    return true;
}

// Looks up by agent, not by item, and passes over an unknown agent without an assert. The tag
// pointer refers to the local copy and is valid only during the AnnounceTag call.
bool ItMsgAgentTag(void*, void* record) {
    const ItRecAgentTag rec = ItMsgLoad<ItRecAgentTag>(record);
    CContext* context = ItCliContextGet();
    if (IItemAgent* agent = context ? context->GetItemAgent(rec.agentId) : nullptr)
        agent->AnnounceTag(rec.tag);
    return true;
}

// The fields after the id, by message.
// Constant-initialised, so that a static initialiser of another file may
// register them.
#define IT_MSG_DEF(name, id, ...) \
    MsgFieldDef name[] = {MsgFieldMake(MP_MSGID, id), __VA_ARGS__, MsgFieldMake(MP_END)}
// Same field kind as IT_DWORD; the two names only tell ids from plain numbers. Either fills four
// bytes of the record.
constexpr MsgFieldDef IT_ID = MsgFieldMake(MP_VARINT);
constexpr MsgFieldDef IT_BYTE = MsgFieldMake(MP_BYTE);
constexpr MsgFieldDef IT_WORD = MsgFieldMake(MP_WORD);
constexpr MsgFieldDef IT_DWORD = MsgFieldMake(MP_VARINT);
#define IT_MSG_CREATE_HEAD IT_ID, IT_ID, IT_BYTE
#define IT_MSG_DYES IT_WORD, IT_WORD, IT_WORD, IT_WORD

// The arrays are not const: MsgDefPrepare takes them by plain pointer, and the first element's
// defSize is read after it.
IT_MSG_DEF(s_itDefAnimationIndex, ITEM_MSG_RECV_ANIMATION_INDEX, IT_ID, IT_BYTE);
IT_MSG_DEF(s_itDefBagColor, ITEM_MSG_RECV_BAG_COLOR, IT_ID, IT_WORD);
IT_MSG_DEF(s_itDefColors, ITEM_MSG_RECV_COLORS, IT_ID, IT_MSG_DYES);
IT_MSG_DEF(s_itDefFlags, ITEM_MSG_RECV_FLAGS, IT_ID, IT_BYTE);
IT_MSG_DEF(s_itDefAgentTag, ITEM_MSG_RECV_AGENT_TAG, IT_ID, MsgFieldMake(MP_BLOB16));
IT_MSG_DEF(s_itDefQuantity, ITEM_MSG_RECV_QUANTITY, IT_ID, IT_DWORD);
IT_MSG_DEF(s_itDefTimer, ITEM_MSG_RECV_TIMER, IT_ID, IT_DWORD);
IT_MSG_DEF(s_itDefCreateGeneric, ITEM_MSG_RECV_CREATE_GENERIC, IT_MSG_CREATE_HEAD);
// Unpacks to 2 for the id, 9 for the head, 4 for the skin, 8 for the dyes and 4 for the upgrade:
// the 27 bytes of ItRecCreateArmor.
IT_MSG_DEF(s_itDefCreateArmor, ITEM_MSG_RECV_CREATE_ARMOR, IT_MSG_CREATE_HEAD, IT_DWORD, IT_MSG_DYES, IT_DWORD);
IT_MSG_DEF(s_itDefCreateBack, ITEM_MSG_RECV_CREATE_BACK, IT_MSG_CREATE_HEAD, IT_DWORD, IT_DWORD);
IT_MSG_DEF(s_itDefCreateBag, ITEM_MSG_RECV_CREATE_BAG, IT_MSG_CREATE_HEAD, IT_BYTE);
IT_MSG_DEF(s_itDefCreateGathering, ITEM_MSG_RECV_CREATE_GATHERING, IT_MSG_CREATE_HEAD, IT_BYTE, IT_BYTE);
IT_MSG_DEF(s_itDefCreateMiniDeck, ITEM_MSG_RECV_CREATE_MINI_DECK, IT_MSG_CREATE_HEAD);
IT_MSG_DEF(s_itDefMiniDeckMinipet, ITEM_MSG_RECV_MINI_DECK_MINIPET, IT_ID, IT_BYTE, IT_WORD);
IT_MSG_DEF(s_itDefMiniDeckOrder, ITEM_MSG_RECV_MINI_DECK_ORDER, IT_ID, IT_BYTE, IT_WORD);
IT_MSG_DEF(s_itDefCheck, ITEM_MSG_RECV_CHECK, IT_ID);
IT_MSG_DEF(s_itDefCreateStackable, ITEM_MSG_RECV_CREATE_STACKABLE, IT_MSG_CREATE_HEAD, IT_DWORD);
IT_MSG_DEF(s_itDefCreateTrinket, ITEM_MSG_RECV_CREATE_TRINKET, IT_MSG_CREATE_HEAD, IT_DWORD);
IT_MSG_DEF(s_itDefCreateTool, ITEM_MSG_RECV_CREATE_TOOL, IT_MSG_CREATE_HEAD, IT_BYTE);
IT_MSG_DEF(s_itDefCreateWeapon, ITEM_MSG_RECV_CREATE_WEAPON, IT_MSG_CREATE_HEAD, IT_DWORD, IT_DWORD, IT_BYTE, IT_DWORD);
IT_MSG_DEF(s_itDefTeam, ITEM_MSG_RECV_TEAM, IT_ID, IT_DWORD);
IT_MSG_DEF(s_itDefSkin, ITEM_MSG_RECV_SKIN, IT_ID, IT_DWORD);
IT_MSG_DEF(s_itDefUpgrade, ITEM_MSG_RECV_UPGRADE, IT_ID, IT_DWORD);
IT_MSG_DEF(s_itDefLocation, ITEM_MSG_RECV_LOCATION, IT_ID, IT_BYTE);
IT_MSG_DEF(s_itDefUses, ITEM_MSG_RECV_USES, IT_ID, IT_BYTE);
#undef IT_MSG_DYES
#undef IT_MSG_CREATE_HEAD
#undef IT_MSG_DEF

// The msgId has to repeat the id inside def, because registration passes def while the check for
// an earlier registration looks up msgId.
struct ItMsgRow {
    uint16_t msgId;
    MsgFieldDef* def;
    Msg::FMsgDispatch dispatch;
    unsigned recordBytes;
};
template <class TRec>
constexpr unsigned IT_REC = unsigned(sizeof(TRec));

// In registration order.
const ItMsgRow s_itMsgRows[] = {
    {ITEM_MSG_RECV_ANIMATION_INDEX, s_itDefAnimationIndex, ItMsgOnItem<ItRecByte, &IItem::SetAnimationIndex>,
     IT_REC<ItRecByte>},
    {ITEM_MSG_RECV_BAG_COLOR, s_itDefBagColor, ItMsgOnItem<ItRecWord, &IItem::SetBagColor>, IT_REC<ItRecWord>},
    {ITEM_MSG_RECV_COLORS, s_itDefColors, ItMsgOnItem<ItRecColors, &IItem::SetColors>, IT_REC<ItRecColors>},
    {ITEM_MSG_RECV_FLAGS, s_itDefFlags, ItMsgOnItem<ItRecFlags, ItMsgSetFlags>, IT_REC<ItRecFlags>},
    {ITEM_MSG_RECV_AGENT_TAG, s_itDefAgentTag, ItMsgAgentTag, IT_REC<ItRecAgentTag>},
    {ITEM_MSG_RECV_QUANTITY, s_itDefQuantity, ItMsgOnItem<ItRecDword, &IItem::SetQuantity>, IT_REC<ItRecDword>},
    {ITEM_MSG_RECV_TIMER, s_itDefTimer, ItMsgOnItem<ItRecDword, ItMsgScheduleTimer>, IT_REC<ItRecDword>},
    {ITEM_MSG_RECV_CREATE_GENERIC, s_itDefCreateGeneric, ItMsgCreate<ItRecCreate, &IItem::CreateGeneric>,
     IT_REC<ItRecCreate>},
    {ITEM_MSG_RECV_CREATE_ARMOR, s_itDefCreateArmor, ItMsgCreate<ItRecCreateArmor, &IItem::CreateArmor>,
     IT_REC<ItRecCreateArmor>},
    {ITEM_MSG_RECV_CREATE_BACK, s_itDefCreateBack, ItMsgCreate<ItRecCreateBack, &IItem::CreateBack>,
     IT_REC<ItRecCreateBack>},
    {ITEM_MSG_RECV_CREATE_BAG, s_itDefCreateBag, ItMsgCreate<ItRecCreateBag, &IItem::CreateBag>,
     IT_REC<ItRecCreateBag>},
    {ITEM_MSG_RECV_CREATE_GATHERING, s_itDefCreateGathering,
     ItMsgCreate<ItRecCreateGathering, &IItem::CreateGathering>, IT_REC<ItRecCreateGathering>},
    {ITEM_MSG_RECV_CREATE_MINI_DECK, s_itDefCreateMiniDeck, ItMsgCreate<ItRecCreate, &IItem::CreateMiniDeck>,
     IT_REC<ItRecCreate>},
    {ITEM_MSG_RECV_MINI_DECK_MINIPET, s_itDefMiniDeckMinipet,
     ItMsgOnItem<ItRecMiniDeckSlot, &IItem::SetMiniDeckMinipet>, IT_REC<ItRecMiniDeckSlot>},
    {ITEM_MSG_RECV_MINI_DECK_ORDER, s_itDefMiniDeckOrder, ItMsgOnItem<ItRecMiniDeckSlot, &IItem::SetMiniDeckOrder>,
     IT_REC<ItRecMiniDeckSlot>},
    {ITEM_MSG_RECV_CHECK, s_itDefCheck, ItMsgOnItem<ItRecItem, &IItem::CheckItem>, IT_REC<ItRecItem>},
    {ITEM_MSG_RECV_CREATE_STACKABLE, s_itDefCreateStackable,
     ItMsgCreate<ItRecCreateStackable, &IItem::CreateStackable>, IT_REC<ItRecCreateStackable>},
    {ITEM_MSG_RECV_CREATE_TRINKET, s_itDefCreateTrinket, ItMsgCreate<ItRecCreateTrinket, &IItem::CreateTrinket>,
     IT_REC<ItRecCreateTrinket>},
    {ITEM_MSG_RECV_CREATE_TOOL, s_itDefCreateTool, ItMsgCreate<ItRecCreateTool, &IItem::CreateTool>,
     IT_REC<ItRecCreateTool>},
    {ITEM_MSG_RECV_CREATE_WEAPON, s_itDefCreateWeapon, ItMsgCreate<ItRecCreateWeapon, &IItem::CreateWeapon>,
     IT_REC<ItRecCreateWeapon>},
    {ITEM_MSG_RECV_TEAM, s_itDefTeam, ItMsgOnItem<ItRecDword, &IItem::SetTeam>, IT_REC<ItRecDword>},
    {ITEM_MSG_RECV_SKIN, s_itDefSkin, ItMsgOnItem<ItRecDword, &IItem::SetSkin>, IT_REC<ItRecDword>},
    {ITEM_MSG_RECV_UPGRADE, s_itDefUpgrade, ItMsgOnItem<ItRecDword, &IItem::SetUpgrade>, IT_REC<ItRecDword>},
    {ITEM_MSG_RECV_LOCATION, s_itDefLocation, ItMsgLocation, IT_REC<ItRecByte>},
    {ITEM_MSG_RECV_USES, s_itDefUses, ItMsgOnItem<ItRecByte, &IItem::SetUses>, IT_REC<ItRecByte>},
};
// The registration loop runs to ITEM_MSG_RECV_COUNT, so a shorter table would be read past its end
// and a longer one cut off.
static_assert(std::size(s_itMsgRows) == ITEM_MSG_RECV_COUNT);

// The sizes of the definitions, once, before any registration.
bool ItMsgPrepareDefs() {
    for (const ItMsgRow& row : s_itMsgRows) {
        MsgDefPrepare(row.def);
        // Catches a field added to the list but not to the struct, or the reverse, before a
        // handler copies a record of the wrong length.
        ASSERTMSG(row.def->defSize == row.recordBytes, "def->defSize == sizeof(record)");
    }
    return true;
}

}  // namespace

void ItCliMsgRegisterTables() {
    // The function-local static runs the preparation on the first call only; later calls go
    // straight to the channel check.
    static const bool s_prepared = ItMsgPrepareDefs();
    (void)s_prepared;
    uint32_t largest = 0;
    if (Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest)) {
        // The rows are registered in a single call, so finding the first one means the table is
        // there.
        const bool registered = Msg::MsgChannelFindRecv(channel, s_itMsgRows[0].msgId) != nullptr;
        // Released before the early return, so that both outcomes give the channel back. When no
        // channel could be acquired, the code goes on to register.
        Msg::MsgChannelRelease(channel);
        if (registered)
            return;
    }
    Msg::MsgRecvDef recvs[ITEM_MSG_RECV_COUNT];
    for (unsigned i = 0; i < ITEM_MSG_RECV_COUNT; ++i)
        recvs[i] = Msg::MsgRecvDef{s_itMsgRows[i].def, s_itMsgRows[i].dispatch};
    Msg::MsgChannelRegisterRecv(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, ITEM_MSG_RECV_COUNT, recvs);
}

}  // namespace ItemClient
