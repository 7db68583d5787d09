/*
 * Keeps the client's mailbox: the parcels, their items and what waits for pickup, together with
 * the requests a player can make on them. Messages about a new parcel gather in one incoming
 * parcel until its last message lists it and tells the listeners; later messages look up the
 * listed parcel, change it and notify again. Parcels and the pickup list hold item ids, while the
 * item records sit in one map of the context, so ids are unique across all of them and whoever
 * drops an id must erase its record. Requests to take, pay, return or delete leave local state
 * alone, which changes when the matching server message arrives. Content, inventory and race
 * lookups go through replaceable services.
 */
#include "Game/Mail/Cli/MailCliContext.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Prop.h"
#include "Core/Common/PropSlots.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentContext.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Item/ConstItem.h"
#include "Game/Mail/Cli/MailCliContextInt.h"
#include "Game/Mail/Cli/MailCliMsg.h"

#include <algorithm>
#include <cstring>

namespace MailClient {

namespace {

enum : uint32_t {
    MAIL_TEXT_SYSTEM_SENDER    = 46602,
    MAIL_TEXT_SHOP_SENDER      = 46260,
    MAIL_TEXT_LITERAL          = 49804,  // %str1%: the literal
    MAIL_TEXT_NONE             = 49800,
    MAIL_TEXT_SYSTEM_SUBJECT   = 47897,
    MAIL_TEXT_SHOP_SUBJECT     = 48530,
    MAIL_TEXT_SYSTEM_BODY      = 46670,
    MAIL_TEXT_SHOP_BODY        = 46963,

    // The template flag that hides the second amount.
    MAIL_TEMPLATE_FLAG_HIDE_AMOUNT = 1u << 2,
    // The content type of the cash-shop account upgrades.
    MAIL_CONTENT_TYPE_ACCOUNT_UPGRADE = 11,

    // The tags of a literal and of a coded parameter.
    MAIL_TEXT_TAG_LITERAL = 7,
    MAIL_TEXT_TAG_CODED   = 13,
};

// Indexed by the response code, so the order must follow the codes: response 3 gives "CodNotPaid".
const char* const s_mailResponseNames[MAIL_RESPONSES] = {
    "Success",    "ProcessingPreviousMail", "InventoryFull", "CodNotPaid", "BadRecipient",   "BadCoins",
    "BadItem",    "Unavailable",            "TimedOut",      "TooLarge",   "IsBlocked",      "RecipientIsSelf",
};

// Null stands both for missing content and for an unknown template; OnTemplateParcelDone drops the
// parcel in either case.
const Content::IMailDef* MailFindTemplateInContent(uint32_t templateId) {
    const Content::CContext* content = CnContextGet();
    return content ? content->GetMail(templateId) : nullptr;
}

// Walks the definitions of the upgrade type until one has the SKU. The content type passed to
// GetNext is what makes the static_cast valid. A result of 0 means no match or no content, which
// GetUpgradeName turns into a placeholder.
uint32_t MailUpgradeNameTextInContent(uint32_t skuId) {
    const Content::CContext* content = CnContextGet();
    uint32_t cursor = 0;
    while (const Content::IContentDef* def = content ? content->GetNext(MAIL_CONTENT_TYPE_ACCOUNT_UPGRADE, &cursor)
                                                     : nullptr) {
        const auto* upgrade = static_cast<const Content::ICashShopAccountUpgradeDef*>(def);
        if (uint32_t(upgrade->GetSkuId()) == skuId)
            return upgrade->GetTextName();
    }
    return 0;
}

const CharClient::CCharacter* MailControlledCharacter() {
    CharClient::CContext* characters = CharClientContext();
    return characters ? characters->GetControlledCharacter() : nullptr;
}

const CharClient::CInventory* MailControlledInventoryOfCharClient() {
    const CharClient::CCharacter* character = MailControlledCharacter();
    return character ? character->GetInventory() : nullptr;
}

// CHAR_RACES, one past the last valid race, stands for no character or no core stats;
// GetTemplateText tests for it.
uint32_t MailControlledRaceOfCharClient() {
    const CharClient::CCharacter* character = MailControlledCharacter();
    const CharClient::CCoreStats* coreStats = character ? character->GetCoreStats() : nullptr;
    return coreStats ? coreStats->GetRace() : CHAR_RACES;
}

// Fills just the callbacks the caller left null, so a caller can replace one lookup and keep the
// others. After this every service is set, which is why the code below calls them without a null
// test.
MailServices MailServicesOrDefaults(MailServices services) {
    if (!services.findTemplate)
        services.findTemplate = MailFindTemplateInContent;
    if (!services.upgradeNameText)
        services.upgradeNameText = MailUpgradeNameTextInContent;
    if (!services.controlledInventory)
        services.controlledInventory = MailControlledInventoryOfCharClient;
    if (!services.controlledRace)
        services.controlledRace = MailControlledRaceOfCharClient;
    return services;
}

// Text from the server is shown only when it is a valid literal.
std::u16string MailShownText(const char16_t* text) {
    // Text that fails validation is replaced as a whole by "...", not trimmed or repaired.
    return TextValidateLiteral(text) ? std::u16string(text) : std::u16string(u"...");
}

// The text cut to bound characters with its NUL.
std::u16string MailBounded(const char16_t* text, uint32_t bound) {
    // Null becomes an empty string, so callers can pass c_str() on. With a bound of 10, a text of
    // 12 characters is cut to 9, leaving room for the NUL, while one of 9 stays as it is. The
    // bound must be at least 1, because bound - 1 is unsigned.
    std::u16string out = text ? std::u16string(text) : std::u16string();
    if (out.size() + 1 > bound)
        out.resize(bound - 1);
    return out;
}

void* MailContextCreate() {
    return new CContext;
}

// Has to pair with MailContextCreate: the slot holds a void pointer, and the cast restores the
// type that was allocated with new.
void MailContextDestroy(void* value) {
    delete static_cast<CContext*>(value);
}

// The initialiser runs for its effects during static initialisation; the bool exists to give the
// lambda something to initialise.
const bool s_mailContextRegistered = [] {
    PropRegisterCreateProc(PROP_SLOT_MAIL_CLIENT, MailContextCreate);
    PropRegisterDestroyProc(PROP_SLOT_MAIL_CLIENT, MailContextDestroy);
    MailCliMsgRegisterTables();
    return true;
}();

// A context set by a test answers instead of the thread's.
IContext* s_mailTestContext = nullptr;

}  // namespace

// --- Parcel ----------------------------------------------------------------

uint32_t CParcel::GetSecondAmount() const {
    // Hides the amount from readers while m_secondAmount keeps the value the server sent. The flag
    // is bit 2, so template flags of 6 hide it and flags of 3 do not.
    if (m_template && (m_template->GetFlags() & MAIL_TEMPLATE_FLAG_HIDE_AMOUNT))
        return 0;
    return m_secondAmount;
}

// An index past the end quietly gives null. Null also comes back for a valid index whose record
// has left the context's map, as happens to a removed parcel during OnParcelRemoved.
const MailItem* CParcel::GetItem(uint32_t index) const {
    return index < m_itemIds.size() ? m_context->FindItem(m_itemIds[index]) : nullptr;
}

// Unlike GetItem, this asserts on a bad index; 0 is free as the failure value because OnParcelItem
// refuses item id 0.
uint32_t CParcel::GetItemId(uint32_t index) const {
    ASSERTMSG(index < m_itemIds.size(), "index < m_itemIds.Count()");
    return index < m_itemIds.size() ? m_itemIds[index] : 0;
}

// The ownership test comes first because the context's map also holds items of other parcels and
// of the pickup list.
const MailItem* CParcel::GetItemById(uint32_t itemId) const {
    return HoldsItem(itemId) ? m_context->FindItem(itemId) : nullptr;
}

bool CParcel::HoldsItem(uint32_t itemId) const {
    return std::find(m_itemIds.begin(), m_itemIds.end(), itemId) != m_itemIds.end();
}

// The kind of parcel is tested in order of precedence: system, shop or upgrade, template, and last
// the text a player wrote. A parcel with both the system flag and a template therefore shows the
// system texts.
const char16_t* CParcel::GetText(MailTextPart part) const {
    // Indexed by the part, so the entries must stay in the order sender, subject, body of
    // MailTextPart.
    static constexpr uint32_t s_system[] = {MAIL_TEXT_SYSTEM_SENDER, MAIL_TEXT_SYSTEM_SUBJECT, MAIL_TEXT_SYSTEM_BODY};
    if (m_flags & PARCEL_FLAG_SYSTEM)
        return TextGetCoded(s_system[part]);
    if (part == MAIL_TEXT_BODY && (m_flags & PARCEL_FLAG_SHOP))
        return TextGetCoded(MAIL_TEXT_SHOP_BODY);
    // Upgrade parcels differ from shop parcels in the body alone, which names the upgrade; the
    // next test gives both the same sender and subject.
    if (part == MAIL_TEXT_BODY && (m_flags & PARCEL_FLAG_UPGRADE))
        return GetUpgradeName();
    if (m_flags & (PARCEL_FLAG_UPGRADE | PARCEL_FLAG_SHOP))
        return TextGetCoded(part == MAIL_TEXT_SENDER ? MAIL_TEXT_SHOP_SENDER : MAIL_TEXT_SHOP_SUBJECT);
    if (m_template) {
        if (part == MAIL_TEXT_SENDER)
            return TextGetCoded(m_template->GetTextSender());
        return GetTemplateText(part == MAIL_TEXT_SUBJECT ? m_template->GetTextSubject() : m_template->GetTextMessage());
    }
    const std::u16string& text = part == MAIL_TEXT_SENDER ? m_sender : part == MAIL_TEXT_SUBJECT ? m_subject : m_body;
    // An empty part shows the placeholder text instead of an empty literal.
    if (text.empty())
        return TextGetCoded(MAIL_TEXT_NONE);
    // The player's words go in as a literal parameter of a fixed text, so they are not passed as
    // coded text themselves.
    return TextFormat(MAIL_TEXT_LITERAL, MAIL_TEXT_TAG_LITERAL, text.c_str(), 0);
}

// An upgrade the content does not know shows the text of no text.
const char16_t* CParcel::GetUpgradeName() const {
    ASSERTMSG(m_skuId, "GetSkuId()");
    const uint32_t nameText = m_context->GetServices().upgradeNameText(m_skuId);
    ASSERTMSG(nameText, "Could not find cashshop account upgrade");
    return TextGetCoded(nameText ? nameText : MAIL_TEXT_NONE);
}

// Without a controlled character the text goes out with its parameter unset.
const char16_t* CParcel::GetTemplateText(uint32_t textId) const {
    // The race name is supplied as a coded parameter of the template text. CHAR_RACES from the
    // service means the race is unknown; that is asserted and must not reach ConstRaceGetName.
    const uint32_t race = m_context->GetServices().controlledRace();
    ASSERTMSG(race < CHAR_RACES, "race < CHAR_RACES");
    const char16_t* raceName = race < CHAR_RACES ? ConstRaceGetName(race) : nullptr;
    if (!raceName)
        return TextGetCoded(textId);
    return TextFormat(textId, MAIL_TEXT_TAG_CODED, raceName, 0);
}

// The returned id is the one sent with the request, so a caller can compare it with the request id
// that OnResponse hands to listeners.
uint32_t CParcel::SendRequest(uint16_t msgId) {
    const uint32_t requestId = m_context->TakeRequestId();
    MailCliMsgSendParcelRequest(msgId, m_parcelId, requestId);
    return requestId;
}

// The message goes out on every call, but the flag and the notification happen once. The flag is
// set before the broadcast so that listeners see the new state, without waiting for the server.
void CParcel::MarkRead() {
    MailCliMsgSendMarkRead(m_parcelId);
    if (IsRead())
        return;
    m_flags |= PARCEL_FLAG_READ;
    m_context->Broadcast([this](IContextNotify* notify) { notify->OnParcelRead(this); });
}

uint32_t CParcel::Delete() {
    return SendRequest(MAIL_MSG_SEND_DELETE);
}

uint32_t CParcel::Request96() {
    return SendRequest(MAIL_MSG_SEND_REQUEST_96);
}

// The coins stay on the parcel until OnCoinsTaken clears them, so a refused request needs nothing
// undone here.
uint32_t CParcel::TakeCoins() {
    return SendRequest(MAIL_MSG_SEND_TAKE_COINS);
}

uint32_t CParcel::TakeSecondAmount() {
    return SendRequest(MAIL_MSG_SEND_TAKE_AMOUNT);
}

// The message carries the item id rather than the index, since indices shift when an earlier item
// is removed. A bad index returns 0 before a request id is used up.
uint32_t CParcel::TakeItem(uint32_t index) {
    ASSERTMSG(index < m_itemIds.size(), "!(itemIndex >= m_itemIds.Count())");
    if (index >= m_itemIds.size())
        return 0;
    const uint32_t requestId = m_context->TakeRequestId();
    MailCliMsgSendTakeItem(m_parcelId, requestId, m_itemIds[index]);
    return requestId;
}

// A parcel that is not cash on delivery sends nothing and returns 0.
uint32_t CParcel::PayCod() {
    ASSERTMSG(IsCod(), "IsCod()");
    return IsCod() ? SendRequest(MAIL_MSG_SEND_PAY_COD) : 0;
}

// PARCEL_FLAG_NO_RETURN can come with the server's flags or be set locally by
// MarkNoReturnWhenEmpty once the parcel has been emptied.
uint32_t CParcel::ReturnToSender() {
    const bool returnable = !(m_flags & PARCEL_FLAG_NO_RETURN);
    ASSERTMSG(returnable, "!m_flags.TestBits(PARCEL_FLAG_NO_RETURN)");
    return returnable ? SendRequest(MAIL_MSG_SEND_RETURN) : 0;
}

void CParcel::SetAmounts(uint32_t coins, uint32_t secondAmount, uint32_t flags, uint32_t value) {
    m_coins = coins;
    m_secondAmount = secondAmount;
    // Replaces the whole flag word, so this belongs to assembly; calling it later would lose bits
    // set locally, such as the read flag.
    m_flags = flags;
    m_value = value;
}

// With coinsCount true, remaining coins keep the parcel returnable: no items and 50 coins leaves
// the flag alone, no items and 0 coins sets it. With false, the items alone decide. The flag is
// added here and not taken away again.
void CParcel::MarkNoReturnWhenEmpty(bool coinsCount) {
    if (m_itemIds.empty() && (!coinsCount || !GetCoins()))
        m_flags |= PARCEL_FLAG_NO_RETURN;
}

void CParcel::ClearCoins() {
    m_coins = 0;
    MarkNoReturnWhenEmpty(false);
}

void CParcel::ClearSecondAmount() {
    m_secondAmount = 0;
    MarkNoReturnWhenEmpty(false);
}

// The id must be held by the parcel, because erasing the end iterator that a failed find returns
// is undefined. OnItemTaken checks HoldsItem first for this reason.
void CParcel::RemoveItemId(uint32_t itemId) {
    m_itemIds.erase(std::find(m_itemIds.begin(), m_itemIds.end(), itemId));
    MarkNoReturnWhenEmpty(true);
}

// --- Context ---------------------------------------------------------------

CContext::CContext(const MailServices& services) : m_services(MailServicesOrDefaults(services)) {}

// Frees the contents without telling listeners; Shutdown is the path that notifies.
CContext::~CContext() {
    Empty();
}

IParcel* CContext::GetParcel(uint32_t index) {
    ASSERTMSG(index < m_parcels.size(), "index < m_count");
    return index < m_parcels.size() ? m_parcels[index].get() : nullptr;
}

CParcel* CContext::FindListed(uint32_t parcelId) const {
    const int32_t index = IndexOfParcel(parcelId);
    return index < 0 ? nullptr : m_parcels[size_t(index)].get();
}

// Returns -1 for id 0 and for an unlisted id. The parcel still being assembled is not searched.
int32_t CContext::IndexOfParcel(uint32_t parcelId) const {
    if (!parcelId)
        return -1;
    for (size_t index = 0; index < m_parcels.size(); ++index) {
        if (m_parcels[index]->GetParcelId() == parcelId)
            return int32_t(index);
    }
    return -1;
}

// The location type is checked before the inventory is asked for, so just the three bag locations
// get that far. The final pointer comparison rejects an item that lies in a bag of some other
// inventory.
bool CContext::IsInControlledBags(const ItemClient::IItem* item) const {
    const CharClient::CInventory* inventory = m_services.controlledInventory();
    const uint32_t location = item->GetLocationType();
    if (!inventory || (location != ConstItem::LOCATION_INVENTORY && location != ConstItem::LOCATION_INVENTORY_ACCOUNT &&
                       location != ConstItem::LOCATION_INVENTORY_OVERFLOW))
        return false;
    ItemClient::ItemInventoryLocation where{};
    item->GetAnyInventoryLocation(&where);
    return where.inventory == inventory;
}

// The first failing test names the refusal, so the order matters: an untradable item outside the
// bags is reported as not mailable. The null test must stay first, as the later ones use the item.
MailSendRefusal CContext::CheckMailItem(const ItemClient::IItem* item) const {
    if (!item)
        return MAIL_SEND_NO_ITEM;
    if (!m_services.controlledInventory())
        return MAIL_SEND_NO_CHARACTER;
    if (!item->IsTradable())
        return MAIL_SEND_ITEM_NOT_MAILABLE;
    if (!IsInControlledBags(item))
        return MAIL_SEND_ITEM_NOT_IN_BAGS;
    if (item->GetQuantity() > MAIL_SEND_ITEM_COUNT_MAX)
        return MAIL_SEND_ITEM_TOO_MANY;
    return MAIL_SEND_OK;
}

// What may be sold is what may be traded, unless its definition forbids a sale.
bool CContext::CanSellItem(const ItemClient::IItem* item) const {
    if (!item || !IsInControlledBags(item) || !item->IsTradable())
        return false;
    const Content::IItemDef* def = item->GetDef();
    return def && !(def->GetFlags() & ConstItem::ITEM_FLAG_NO_SELL);
}

// Null for an index past the end, without an assertion. The index is not a lasting handle, because
// OnPickupGone reorders the list.
const MailItem* CContext::GetPickupItem(uint32_t index) const {
    return index < m_tradingPostItemIds.size() ? FindItem(m_tradingPostItemIds[index]) : nullptr;
}

uint32_t CContext::GetPickupItemId(uint32_t index) const {
    return index < m_tradingPostItemIds.size() ? m_tradingPostItemIds[index] : 0;
}

void CContext::RequestPickup() {
    MailCliMsgSendTakePickup();
}

// Listeners are told before anything is freed, so they can still read the parcels in OnMailReset.
// The closing assertion expects all of them to have unregistered by then.
void CContext::Shutdown() {
    m_notify.Walk([](IContextNotify* notify) { notify->OnMailReset(); });
    Empty();
    ASSERTMSG(m_notify.IsEmpty(), "m_notify.IsEmpty()");
}

// Pointers from GetParcel, FindItem and GetPickupItem dangle after this, as the containers own
// what they point to.
void CContext::Empty() {
    m_incomingParcel.reset();
    m_parcels.clear();
    m_items.clear();
    m_tradingPostItemIds.clear();
}

uint32_t CContext::DeleteParcel(uint32_t parcelId) {
    CParcel* parcel = FindListed(parcelId);
    ASSERTMSG(parcel, "parcel");
    return parcel ? parcel->Delete() : 0;
}

// Skips 0 on overflow: after 4294967295 is handed out the counter wraps to 0 and is put to 1. The
// request methods return 0 for nothing sent, so it must not be a real id.
uint32_t CContext::TakeRequestId() {
    const uint32_t requestId = m_nextRequestId++;
    if (!m_nextRequestId)
        m_nextRequestId = 1;
    return requestId;
}

// Checks everything before sending anything, so a refused parcel leaves no partial request and
// uses no id. Empty item slots are skipped, which lets a parcel without items through as long as
// there is a controlled character.
uint32_t CContext::SendMail(const MailSendRecord& record, MailSendRefusal* refusal) {
    MailMsgItemEntry entries[MAIL_ITEM_SLOTS];
    uint8_t entryCount = 0;
    MailSendRefusal refused = m_services.controlledInventory() ? MAIL_SEND_OK : MAIL_SEND_NO_CHARACTER;
    for (const ItemClient::IItem* item : record.items) {
        // After the first refusal the remaining items are skipped, so that refusal is the one
        // reported.
        if (!item || refused != MAIL_SEND_OK)
            continue;
        refused = CheckMailItem(item);
        // The quantity is stored in one byte, so MAIL_SEND_ITEM_COUNT_MAX must not exceed 255. An
        // entry is also written for an item just refused, but the return below keeps it from being
        // sent.
        entries[entryCount++] = {item->GetId(), uint8_t(item->GetQuantity())};
    }
    if (refusal)
        *refusal = refused;
    if (refused != MAIL_SEND_OK) {
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: mail client: the new parcel is refused (%u); nothing is sent",
               unsigned(refused));
        return 0;
    }
    const uint32_t requestId = TakeRequestId();
    const std::u16string body = MailBounded(record.body, MAIL_SEND_BODY_CHARS);
    const std::u16string name = MailBounded(record.recipientName, MAIL_SEND_RECIPIENT_CHARS);
    const std::u16string subject = MailBounded(record.subject, MAIL_SEND_SUBJECT_CHARS);
    uint8_t recipientId[sizeof(Guid)];
    memcpy(recipientId, &record.recipientId, sizeof(recipientId));
    // Amount and cash-on-delivery mark share one dword, so the amount is cut to its mask before
    // the flag is added.
    const uint32_t coins = (record.coins & MAIL_COINS_MASK) | (record.cashOnDelivery ? uint32_t(MAIL_COINS_COD) : 0u);
    // The request is split over three messages, and the id travels in the items message alone.
    // That one goes out even with entryCount 0.
    MailCliMsgSendItems(requestId, entries, entryCount);
    MailCliMsgSendBody(body.c_str());
    MailCliMsgSendAddress(recipientId, name.c_str(), subject.c_str(), coins);
    return requestId;
}

// The output is cleared first, so every refusal leaves 0 in it. An item that cannot be sold is
// refused quietly, while a bad count or price is also asserted.
bool CContext::SellItem(const ItemClient::IItem* item, uint32_t count, uint32_t unitPrice, uint32_t* requestId) {
    *requestId = 0;
    if (!CanSellItem(item))
        return false;
    ASSERTMSG(count > 0, "count > 0");
    ASSERTMSG(unitPrice > 0, "unitPrice > 0");
    ASSERTMSG(count <= MAX_WORD, "count <= MAX_WORD");
    // The count is sent as a word; without the upper limit a count of 65536 would be cast to 0.
    if (!count || !unitPrice || count > MAX_WORD)
        return false;
    *requestId = TakeRequestId();
    MailCliMsgSendSellItem(*requestId, item->GetId(), uint16_t(count), unitPrice);
    return true;
}

// Adding a listener twice keeps one entry, so it is notified once and one removal is enough.
void CContext::AddNotify(IContextNotify* notify) {
    if (!m_notify.Contains(notify))
        m_notify.Add(notify);
}

void CContext::RemoveNotify(IContextNotify* notify) {
    m_notify.Remove(notify);
}

// The pointer refers into the map and is good until that item's record is erased.
const MailItem* CContext::FindItem(uint32_t itemId) const {
    const auto found = m_items.find(itemId);
    return found == m_items.end() ? nullptr : &found->second;
}

bool CContext::IsPickupItem(uint32_t itemId) const {
    return std::find(m_tradingPostItemIds.begin(), m_tradingPostItemIds.end(), itemId) !=
           m_tradingPostItemIds.end();
}

// --- Assembly --------------------------------------------------------------

void CContext::DropIncoming(const char* why) {
    LogMsg(LOG_SEVERITY_DEBUG, "Warning: mail client: parcel %u dropped unlisted: %s",
           unsigned(m_incomingParcel->GetParcelId()), why);
    // The items were entered in the shared map as they arrived. Left behind, their ids would count
    // as taken and OnParcelItem would refuse them if the parcel were sent again.
    for (uint32_t itemId : m_incomingParcel->GetItemIds())
        m_items.erase(itemId);
    m_incomingParcel.reset();
}

// Every assembly message comes through here, and the first one for an id creates the parcel. Just
// one is assembled at a time: an item for parcel 7 followed by a body for parcel 8 drops 7 with
// its items and starts 8. Null means the message is to be ignored.
CParcel* CContext::Incoming(uint32_t parcelId, const char* what) {
    if (!parcelId || FindListed(parcelId)) {
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: mail client: %s for parcel %u ignored: %s", what, unsigned(parcelId),
               parcelId ? "it is listed already" : "no parcel has id 0");
        return nullptr;
    }
    if (m_incomingParcel && m_incomingParcel->GetParcelId() != parcelId)
        DropIncoming("another parcel's message came before its last one");
    if (!m_incomingParcel)
        m_incomingParcel = std::make_unique<CParcel>(this, parcelId);
    return m_incomingParcel.get();
}

// The move leaves m_incomingParcel null, ready for the next parcel. Because the list holds owning
// pointers, the CParcel address given to listeners stays the same when the vector grows.
void CContext::ListIncoming() {
    m_parcels.push_back(std::move(m_incomingParcel));
    CParcel* parcel = m_parcels.back().get();
    m_notify.Walk([parcel](IContextNotify* notify) { notify->OnParcelAdded(parcel); });
}

void CContext::OnParcelItem(uint32_t parcelId, uint32_t itemId, const MailItem& item) {
    CParcel* parcel = Incoming(parcelId, "an item");
    if (!parcel)
        return;
    // The map is shared, so an id held by another parcel or by the pickup list is refused as well.
    // The ignored item does not stop the parcel, which can still be completed without it.
    if (!itemId || m_items.count(itemId) || parcel->GetItemCount() >= MAIL_ITEM_SLOTS) {
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: mail client: item %u of parcel %u ignored: %s", unsigned(itemId),
               unsigned(parcelId), parcel->GetItemCount() >= MAIL_ITEM_SLOTS ? "the parcel is full" : "its id is taken");
        return;
    }
    m_items.emplace(itemId, item);
    parcel->AddItemId(itemId);
}

void CContext::OnParcelBody(uint32_t parcelId, const char16_t* body) {
    if (CParcel* parcel = Incoming(parcelId, "a body"))
        parcel->SetBody(MailShownText(body));
}

void CContext::OnParcelSku(uint32_t parcelId, uint32_t skuId) {
    if (CParcel* parcel = Incoming(parcelId, "a SKU id"))
        parcel->SetSkuId(skuId);
}

void CContext::OnPlayerParcelDone(uint32_t parcelId, uint32_t coins, uint32_t flags, uint32_t value,
                                  const char16_t* sender, const char16_t* subject) {
    CParcel* parcel = Incoming(parcelId, "the last message");
    if (!parcel)
        return;
    parcel->SetSender(sender);
    parcel->SetSubject(MailShownText(subject));
    // A parcel from a player has no second amount, hence the 0.
    parcel->SetAmounts(coins, 0, flags, value);
    ListIncoming();
}

void CContext::OnTemplateParcelDone(uint32_t parcelId, uint32_t templateId, uint32_t coins, uint32_t secondAmount,
                                    uint32_t flags, uint32_t value) {
    CParcel* parcel = Incoming(parcelId, "the last message");
    if (!parcel)
        return;
    // The lookup follows Incoming so that an unknown template can discard the parcel together with
    // the items already received. Listeners hear nothing of it, as it was not listed.
    const Content::IMailDef* mailTemplate = m_services.findTemplate(templateId);
    if (!mailTemplate) {
        DropIncoming("it names no mail template");
        return;
    }
    parcel->SetAmounts(coins, secondAmount, flags, value);
    parcel->SetTemplate(mailTemplate);
    ListIncoming();
}

// --- Listed parcels ----------------------------------------------------------

CParcel* CContext::Listed(uint32_t parcelId, const char* what) const {
    // A message for a parcel still being assembled counts as not listed and is ignored with a log
    // line.
    CParcel* parcel = FindListed(parcelId);
    if (!parcel)
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: mail client: %s for parcel %u ignored: it is not listed", what,
               unsigned(parcelId));
    return parcel;
}

void CContext::OnParcelGone(uint32_t parcelId) {
    const int32_t index = IndexOfParcel(parcelId);
    if (index < 0)
        return;
    // Moving the parcel out keeps it alive until the listeners have run, although it has already
    // left the list. They receive its former position: with parcels 5, 8 and 9, removing 8 reports
    // index 1 while the list is 5 and 9.
    std::unique_ptr<CParcel> parcel = std::move(m_parcels[size_t(index)]);
    m_parcels.erase(m_parcels.begin() + index);
    for (uint32_t itemId : parcel->GetItemIds())
        m_items.erase(itemId);
    CParcel* gone = parcel.get();
    m_notify.Walk([gone, index](IContextNotify* notify) { notify->OnParcelRemoved(gone, uint32_t(index)); });
}

void CContext::OnCoinsTaken(uint32_t parcelId) {
    if (CParcel* parcel = Listed(parcelId, "coins taken")) {
        // The state changes before the walk, so listeners reading the parcel see 0 coins.
        parcel->ClearCoins();
        m_notify.Walk([parcel](IContextNotify* notify) { notify->OnParcelChanged(parcel); });
    }
}

void CContext::OnSecondAmountTaken(uint32_t parcelId) {
    if (CParcel* parcel = Listed(parcelId, "amount taken")) {
        parcel->ClearSecondAmount();
        m_notify.Walk([parcel](IContextNotify* notify) { notify->OnParcelChanged(parcel); });
    }
}

void CContext::OnItemTaken(uint32_t parcelId, uint32_t itemId) {
    CParcel* parcel = Listed(parcelId, "item taken");
    if (!parcel)
        return;
    if (!parcel->HoldsItem(itemId)) {
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: mail client: item %u taken from parcel %u ignored: it does not hold it",
               unsigned(itemId), unsigned(parcelId));
        return;
    }
    // Id and record go together, before the notification; listeners get the bare item id because
    // the record no longer exists.
    parcel->RemoveItemId(itemId);
    m_items.erase(itemId);
    m_notify.Walk([parcel, itemId](IContextNotify* notify) { notify->OnParcelItemRemoved(parcel, itemId); });
}

void CContext::OnItemCount(uint32_t parcelId, uint32_t itemId, uint32_t count) {
    CParcel* parcel = Listed(parcelId, "an item count");
    if (!parcel)
        return;
    // Ownership is tested before the map is searched, so a count for an item that belongs to
    // another parcel ends up as not found.
    const auto found = parcel->HoldsItem(itemId) ? m_items.find(itemId) : m_items.end();
    if (found == m_items.end()) {
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: mail client: count of item %u of parcel %u ignored: it does not hold it",
               unsigned(itemId), unsigned(parcelId));
        return;
    }
    // The count is the new total, not a difference, and a count of 0 does not remove the item.
    found->second.count = count;
    m_notify.Walk([&](IContextNotify* notify) { notify->OnParcelItemCountChanged(parcel, itemId, count); });
}

// Passed on as it came: the request id is not checked against those handed out, and the mailbox
// does not change.
void CContext::OnResponse(uint32_t requestId, uint32_t response, uint32_t value) {
    m_notify.Walk([&](IContextNotify* notify) { notify->OnMailResponse(requestId, response, value); });
}

// --- Pickup ----------------------------------------------------------------

void CContext::OnPickupItem(uint32_t itemId, const MailItem& item) {
    if (!itemId || m_items.count(itemId)) {
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: mail client: pickup item %u ignored: its id is taken", unsigned(itemId));
        return;
    }
    // Map and list are filled together; OnPickupCount relies on every listed id having a record.
    m_items.emplace(itemId, item);
    m_tradingPostItemIds.push_back(itemId);
    m_notify.Walk([](IContextNotify* notify) { notify->OnPickupChanged(); });
}

void CContext::OnPickupCoins(uint32_t coins) {
    m_pickupCoins = coins;
    m_notify.Walk([](IContextNotify* notify) { notify->OnPickupChanged(); });
}

void CContext::OnPickupGone(uint32_t itemId) {
    const auto found = std::find(m_tradingPostItemIds.begin(), m_tradingPostItemIds.end(), itemId);
    if (found == m_tradingPostItemIds.end()) {
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: mail client: pickup item %u gone ignored: it is not waiting",
               unsigned(itemId));
        return;
    }
    *found = m_tradingPostItemIds.back();
    // The last id has just been copied over the removed one, so shortening the list completes the
    // removal without shifting. Removing 3 from 3, 5, 9 gives 9, 5, so the order is not kept.
    m_tradingPostItemIds.pop_back();
    m_items.erase(itemId);
    m_notify.Walk([](IContextNotify* notify) { notify->OnPickupChanged(); });
}

void CContext::OnPickupCount(uint32_t itemId, uint32_t count) {
    if (!IsPickupItem(itemId)) {
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: mail client: count of pickup item %u ignored: it is not waiting",
               unsigned(itemId));
        return;
    }
    // The subscript would insert an empty record for an unknown id; the IsPickupItem test above
    // rules that out.
    m_items[itemId].count = count;
    m_notify.Walk([](IContextNotify* notify) { notify->OnPickupChanged(); });
}

const char* MailResponseGetName(uint32_t response) {
    ASSERTMSG(response < MAIL_RESPONSES, "response < MAIL_RESPONSES");
    return response < MAIL_RESPONSES ? s_mailResponseNames[response] : "Unknown";
}

// Creates the context on first use when the slot is still empty and hands ownership to the slot,
// whose destroy procedure frees it. A context set for tests is not considered here.
CContext* MailCliContextOwn() {
    PropContext* props = GetContextSafe();
    if (!props->slots[PROP_SLOT_MAIL_CLIENT])
        PropSetSlot(PROP_SLOT_MAIL_CLIENT, MailContextCreate());
    return static_cast<CContext*>(props->slots[PROP_SLOT_MAIL_CLIENT]);
}

}  // namespace MailClient

MailClient::IContext* MailCliContextGet() {
    if (MailClient::s_mailTestContext)
        return MailClient::s_mailTestContext;
    return MailClient::MailCliContextOwn();
}

// The pointer is stored without taking ownership, so the caller must keep the context alive until
// it sets another one or null, which brings back the thread's own.
void MailCliContextSet(MailClient::IContext* context) {
    MailClient::s_mailTestContext = context;
}
