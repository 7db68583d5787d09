/*
 * Turns vendor messages on the game channel into calls on the client's vendor model, and the
 * model's requests into packed records. An incoming record reaches a receive handler, which wraps
 * it in CVendMsgRead, takes the fields in their table order and then asks for the instance; that
 * last step also checks the record, so nothing malformed touches the model. Outgoing calls all
 * pass through VendMsgDeliver, which picks the installed sender or the game connection. The field
 * tables serve twice, once for registration and once for reading, so a table and its handler have
 * to change together.
 */
#include "Game/Vendor/Cli/VendCliMsg.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Content/ContentContext.h"
#include "Game/Item/Cli/ItCliContext.h"
#include "Game/Net/GcConn.h"
#include "Game/Net/GcGame.h"
#include "Game/Vendor/Cli/VendCliContextInt.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgRecordReader.h"

#include <iterator>

namespace {

using VendorClient::CVendorInstance;

// Frames a field list with the id entry in front and the end marker behind. A message with one
// integer, such as close, therefore becomes three entries.
#define VEND_MSG_DEF(id, ...) \
    { MsgFieldMake(MP_MSGID, id), __VA_ARGS__, MsgFieldMake(MP_END) }
#define VEND_INT MsgFieldMake(MP_DWORD)

// The integers carry no names, so their order here has to match the value list in the matching
// send function, and their number has to match its length.
MsgFieldDef s_vendMsgBuyDef[] = VEND_MSG_DEF(VEND_MSG_SEND_BUY, VEND_INT, VEND_INT, VEND_INT, VEND_INT, VEND_INT);
MsgFieldDef s_vendMsgBuybackDef[] = VEND_MSG_DEF(VEND_MSG_SEND_BUYBACK, VEND_INT, VEND_INT, VEND_INT);
MsgFieldDef s_vendMsgSellDef[] = VEND_MSG_DEF(VEND_MSG_SEND_SELL, VEND_INT, VEND_INT, VEND_INT, VEND_INT, VEND_INT);
MsgFieldDef s_vendMsgSelectTabDef[] = VEND_MSG_DEF(VEND_MSG_SEND_SELECT_TAB, VEND_INT, VEND_INT, VEND_INT);
MsgFieldDef s_vendMsgCloseDef[] = VEND_MSG_DEF(VEND_MSG_SEND_CLOSE, VEND_INT);

MsgFieldDef s_vendMsgServiceDef[] = VEND_MSG_DEF(VEND_MSG_RECV_SERVICE, VEND_INT, VEND_INT);
// The two string capacities are the same constants that size the buffers in VendRecvTab; changing
// one side alone would let the text and its buffer disagree.
MsgFieldDef s_vendMsgTabDef[] = VEND_MSG_DEF(
    VEND_MSG_RECV_TAB, VEND_INT, VEND_INT, VEND_INT, VEND_INT, VEND_INT, MsgFieldMake(MP_BYTE),
    MsgFieldMake(MP_STRING, VendorClient::VENDOR_TAB_NAME_CHARS),
    MsgFieldMake(MP_STRING, VendorClient::VENDOR_TAB_DESCRIPTION_CHARS));
MsgFieldDef s_vendMsgOfferDef[] = VEND_MSG_DEF(VEND_MSG_RECV_OFFER, VEND_INT, VEND_INT, VEND_INT, VEND_INT);
MsgFieldDef s_vendMsgBuybackOfferDef[] = VEND_MSG_DEF(VEND_MSG_RECV_BUYBACK, VEND_INT, VEND_INT, VEND_INT, VEND_INT);
MsgFieldDef s_vendMsgItemTypeDef[] = VEND_MSG_DEF(VEND_MSG_RECV_ITEM_TYPE, VEND_INT, VEND_INT);
MsgFieldDef s_vendMsgOpenedDef[] = VEND_MSG_DEF(VEND_MSG_RECV_OPENED, VEND_INT);
MsgFieldDef s_vendMsgUnusedDef[] = VEND_MSG_DEF(VEND_MSG_RECV_UNUSED, VEND_INT, VEND_INT);
MsgFieldDef s_vendMsgContentsDef[] = VEND_MSG_DEF(VEND_MSG_RECV_CONTENTS, VEND_INT, VEND_INT, VEND_INT);
MsgFieldDef s_vendMsgVendorDef[] = VEND_MSG_DEF(VEND_MSG_RECV_VENDOR, VEND_INT);
MsgFieldDef s_vendMsgCurrentTabDef[] = VEND_MSG_DEF(VEND_MSG_RECV_CURRENT_TAB, VEND_INT, VEND_INT, VEND_INT);
MsgFieldDef s_vendMsgClosedDef[] = VEND_MSG_DEF(VEND_MSG_RECV_CLOSED, VEND_INT);
MsgFieldDef s_vendMsgResultDef[] = VEND_MSG_DEF(VEND_MSG_RECV_RESULT, VEND_INT, VEND_INT, VEND_INT);

#undef VEND_INT
#undef VEND_MSG_DEF

// Looked up on each delivery, so a change applies from the next request on.
FVendCliMsgSend s_vendMsgSender = nullptr;

// Count is deduced from the braced list at the call, so the record size follows the number of
// values. The struct is packed, so a buy with five values is 2 + 5 * 4 = 22 bytes, with no padding
// after the id.
template <unsigned Count>
void VendMsgDeliver(uint16_t msgId, const uint32_t (&fields)[Count]) {
    TVendMsgRequest<Count> record{msgId, {}};
    for (unsigned i = 0; i < Count; ++i)
        record.fields[i] = fields[i];
    // An installed sender replaces the connection entirely; the request does not go out a second
    // time below.
    if (s_vendMsgSender) {
        s_vendMsgSender(&record, sizeof(record));
        return;
    }
    // Without a game connection the request is dropped and the caller is not told.
    if (MsgConn* conn = GcGetGameConn())
        MsgConnSend(conn, &record, sizeof(record));
}

// A server message read through its definition: the reader, and the
// active instance when the first field names its vendor.
class CVendMsgRead {
public:
    // Consumes the first integer as the vendor id, so a handler's own reads begin with the second
    // field of its table.
    CVendMsgRead(const MsgFieldDef* def, const void* msg) : m_reader(def, msg), m_msgId(m_reader.MsgId()) {
        m_vendorId = m_reader.Dword();
    }

    uint32_t VendorId() const { return m_vendorId; }
    uint32_t Dword() { return m_reader.Dword(); }
    uint8_t Byte() { return m_reader.Byte(); }
    void Text(char16_t* out, uint32_t chars) { m_reader.Text(out, chars); }
    // Whether the record held exactly its fields (an Error line otherwise).
    bool Done() {
        if (m_reader.Done())
            return true;
        LogMsg(LOG_SEVERITY_ERROR, "Vendor message %u dropped: the record does not match its fields",
               unsigned(m_msgId));
        return false;
    }
    // Call this only after every field has been read, because Done judges the record as a whole. A
    // null result means either a mismatched record, already logged, or a vendor that is not the
    // active one; handlers treat both the same way.
    CVendorInstance* Instance() {
        return Done() ? VendorClient::VendCliContextOwn()->FindActive(m_vendorId) : nullptr;
    }

private:
    // Has to stay declared ahead of m_msgId, since members are initialised in declaration order
    // and the id is taken from the reader.
    CMsgRecordReader m_reader;
    uint16_t m_msgId;
    uint32_t m_vendorId = 0;
};

// Gives null when there is no content context, so callers need only one test before using the
// definition.
const Content::IItemDef* VendItemDef(uint32_t itemDefId) {
    const Content::IContext* content = CnContextGet();
    return content ? content->GetItem(itemDefId) : nullptr;
}

bool VendRecvService(void*, void* msg) {
    CVendMsgRead read(s_vendMsgServiceDef, msg);
    const uint32_t serviceType = read.Dword();
    if (CVendorInstance* instance = read.Instance())
        instance->AddService(serviceType);
    return true;
}

bool VendRecvTab(void*, void* msg) {
    CVendMsgRead read(s_vendMsgTabDef, msg);
    const uint32_t serviceType = read.Dword();
    // The value is discarded but the read must stay: without it costType would receive this
    // integer and every later field would be taken from the wrong place.
    read.Dword();
    const uint32_t costType = read.Dword();
    const uint32_t costItemDefId = read.Dword();
    const uint8_t value = read.Byte();
    char16_t name[VendorClient::VENDOR_TAB_NAME_CHARS];
    char16_t description[VendorClient::VENDOR_TAB_DESCRIPTION_CHARS];
    read.Text(name, VendorClient::VENDOR_TAB_NAME_CHARS);
    read.Text(description, VendorClient::VENDOR_TAB_DESCRIPTION_CHARS);
    // The values read above, the text buffers included, are used only once this call has accepted
    // the record.
    CVendorInstance* instance = read.Instance();
    // A tab attaches to a service the instance already has, so the service message must come
    // first; a tab for an unknown service is ignored.
    VendorClient::IVendorServiceInfo* service = instance ? instance->GetServiceInfo(serviceType) : nullptr;
    if (!service)
        return true;
    // Only an item cost needs a definition. If that definition cannot be found, no tab is added;
    // for the other cost types costItemDefId is ignored.
    if (costType != VendorClient::VENDOR_COST_TYPE_ITEM)
        service->AddTab(costType, value, name, description);
    else if (const Content::IItemDef* def = VendItemDef(costItemDefId))
        service->AddTabWithItemCost(def, value, name, description);
    return true;
}

bool VendRecvOffer(void*, void* msg) {
    CVendMsgRead read(s_vendMsgOfferDef, msg);
    const uint32_t itemDefId = read.Dword();
    const uint32_t count = read.Dword();
    const uint32_t price = read.Dword();
    CVendorInstance* instance = read.Instance();
    const Content::IItemDef* def = instance ? VendItemDef(itemDefId) : nullptr;
    // The record holds count before price while AddEntry takes price before count. A record with
    // count 1 and price 50 becomes AddEntry(def, 50, 1).
    if (def)
        instance->AddEntry(def, price, count);
    return true;
}

bool VendRecvBuybackOffer(void*, void* msg) {
    CVendMsgRead read(s_vendMsgBuybackOfferDef, msg);
    const uint32_t itemId = read.Dword();
    const uint32_t price = read.Dword();
    const uint32_t costType = read.Dword();
    CVendorInstance* instance = read.Instance();
    // The offer names an existing item by id rather than by definition, so the item has to be
    // known to the item context already; otherwise the offer is skipped.
    ItemClient::CContext* items = instance ? ItCliContextGet() : nullptr;
    if (ItemClient::CItem* item = items ? items->GetItem(itemId) : nullptr)
        instance->AddBuybackEntry(item, price, costType);
    return true;
}

bool VendRecvItemType(void*, void* msg) {
    CVendMsgRead read(s_vendMsgItemTypeDef, msg);
    const uint32_t itemType = read.Dword();
    if (CVendorInstance* instance = read.Instance())
        instance->AddAcceptedItemType(itemType);
    return true;
}

bool VendRecvOpened(void*, void* msg) {
    CVendMsgRead read(s_vendMsgOpenedDef, msg);
    // The instance serves only as a check that the message is for the active vendor; the
    // announcement itself is made by the context.
    if (read.Instance())
        VendorClient::VendCliContextOwn()->BroadcastVendorOpened();
    return true;
}

bool VendRecvUnused(void*, void* msg) {
    CVendMsgRead read(s_vendMsgUnusedDef, msg);
    read.Dword();
    // Called only for its check, so that a mismatched record is still logged although its values
    // go unused.
    read.Done();
    return true;
}

bool VendRecvContents(void*, void* msg) {
    CVendMsgRead read(s_vendMsgContentsDef, msg);
    const uint32_t serviceType = read.Dword();
    const uint32_t tabIndex = read.Dword();
    CVendorInstance* instance = read.Instance();
    if (!instance)
        return true;
    // The message carries no offers, only the tab it speaks of. Both checks compare that tab with
    // the instance's own and correct nothing; listeners are told about the instance's current tab
    // either way.
    ASSERTMSG(instance->GetCurrentServiceType() == serviceType,
              "vendorInstance->GetCurrentServiceType() == (Content::EVendorServiceType)message.serviceType");
    ASSERTMSG(instance->GetCurrentTabIndex() == tabIndex, "vendorInstance->GetCurrentTabIndex() == message.tabIndex");
    instance->BroadcastContentsChanged();
    return true;
}

// A vendor already open is closed first (its listeners told, the server
// told once).
bool VendRecvVendor(void*, void* msg) {
    // Uses Done rather than Instance because the vendor named here is normally not active yet, and
    // a lookup among active vendors would reject the very message that opens it.
    CVendMsgRead read(s_vendMsgVendorDef, msg);
    if (!read.Done())
        return true;
    VendorClient::CContext* context = VendorClient::VendCliContextOwn();
    if (const VendorClient::IVendorInstance* active = context->GetActiveVendor())
        LogMsg(LOG_SEVERITY_ERROR, "Vendor client: vendor %u opens while vendor %u is open; the open one is closed",
               read.VendorId(), active->GetVendorId());
    context->CreateVendorInstance(read.VendorId());
    return true;
}

bool VendRecvCurrentTab(void*, void* msg) {
    CVendMsgRead read(s_vendMsgCurrentTabDef, msg);
    const uint32_t serviceType = read.Dword();
    const uint32_t tabIndex = read.Dword();
    if (CVendorInstance* instance = read.Instance())
        instance->SetCurrentTab(serviceType, tabIndex);
    return true;
}

bool VendRecvClosed(void*, void* msg) {
    CVendMsgRead read(s_vendMsgClosedDef, msg);
    // The id has to match the active vendor, so a late close for an earlier vendor leaves the
    // present one open.
    if (read.Instance())
        VendorClient::VendCliContextOwn()->CloseVendor();
    return true;
}

bool VendRecvResult(void*, void* msg) {
    CVendMsgRead read(s_vendMsgResultDef, msg);
    const uint32_t transactionId = read.Dword();
    const uint32_t result = read.Dword();
    // The transaction id is passed on so the instance can pair the answer with the request that
    // carried the same id.
    if (CVendorInstance* instance = read.Instance())
        instance->OnTransactionResult(transactionId, result);
    return true;
}

}  // namespace

// Finds out whether the work is done by asking the channel for the handler of one message. One is
// enough, as all twelve are registered in a single call.
void VendCliMsgRegisterTables() {
    uint32_t largest = 0;
    if (Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest)) {
        const bool registered = Msg::MsgChannelFindRecv(channel, VEND_MSG_RECV_VENDOR) != nullptr;
        // Released before the result is acted on, so both the early return and the path to
        // registration give the channel back.
        Msg::MsgChannelRelease(channel);
        if (registered)
            return;
    }
    MsgFieldDef* const send[] = {s_vendMsgBuyDef, s_vendMsgBuybackDef, s_vendMsgSellDef, s_vendMsgSelectTabDef,
                                 s_vendMsgCloseDef};
    // Each table is paired with the handler that reads through that same table. A new server
    // message needs a table, a handler and a row here.
    const Msg::MsgRecvDef recv[] = {
        {s_vendMsgServiceDef, VendRecvService},   {s_vendMsgTabDef, VendRecvTab},
        {s_vendMsgOfferDef, VendRecvOffer},       {s_vendMsgBuybackOfferDef, VendRecvBuybackOffer},
        {s_vendMsgItemTypeDef, VendRecvItemType}, {s_vendMsgOpenedDef, VendRecvOpened},
        {s_vendMsgUnusedDef, VendRecvUnused},     {s_vendMsgContentsDef, VendRecvContents},
        {s_vendMsgVendorDef, VendRecvVendor},     {s_vendMsgCurrentTabDef, VendRecvCurrentTab},
        {s_vendMsgClosedDef, VendRecvClosed},     {s_vendMsgResultDef, VendRecvResult},
    };
    Msg::MsgChannelRegister(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, unsigned(std::size(send)), send,
                            unsigned(std::size(recv)), recv);
}

void VendCliMsgSetSender(FVendCliMsgSend sender) {
    s_vendMsgSender = sender;
}

// All values are plain 32-bit integers, so swapping two of them in the list still compiles; keep
// the order of s_vendMsgBuyDef.
void VendCliMsgSendBuy(uint32_t vendorId, uint32_t transactionId, uint32_t itemDefId, uint32_t count,
                       uint32_t price) {
    VendMsgDeliver(VEND_MSG_SEND_BUY, {vendorId, transactionId, itemDefId, count, price});
}

void VendCliMsgSendBuyback(uint32_t vendorId, uint32_t transactionId, uint32_t itemId) {
    VendMsgDeliver(VEND_MSG_SEND_BUYBACK, {vendorId, transactionId, itemId});
}

void VendCliMsgSendSell(uint32_t vendorId, uint32_t transactionId, uint32_t itemId, uint32_t quantity,
                        uint32_t total) {
    VendMsgDeliver(VEND_MSG_SEND_SELL, {vendorId, transactionId, itemId, quantity, total});
}

void VendCliMsgSendSelectTab(uint32_t vendorId, uint32_t serviceType, uint32_t tabIndex) {
    VendMsgDeliver(VEND_MSG_SEND_SELECT_TAB, {vendorId, serviceType, tabIndex});
}

void VendCliMsgSendClose(uint32_t vendorId) {
    VendMsgDeliver(VEND_MSG_SEND_CLOSE, {vendorId});
}
