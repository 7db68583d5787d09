/*
 * Plays the mail server for one player and, if given, one scripted correspondent. DemoMailDecode
 * turns a client record into a request, and CDemoMail::Receive routes it. Sending takes three
 * messages in order, items (100), body (101) and address (102), gathered in m_draft. An accepted
 * send moves items and coins out of the inventory and queues an answer in m_pending. The caller
 * sleeps for GetWaitMilliseconds, then calls TakeDue, which delivers due answers into m_mailbox,
 * where the read, take, pay, return and delete requests find them. Time comes in as a parameter;
 * nothing here reads a clock.
 */
#include "Apps/DemoServers/DemoMail.h"

#include "Apps/DemoServers/DemoLog.h"
#include "Apps/DemoServers/DemoMsgStream.h"
#include "Apps/DemoServers/DemoScripted.h"

#include <algorithm>
#include <cstring>

namespace {

// The requests the server reads, by the client's own definitions
// (MailCliMsgDef): their names in the log.
struct DemoMailRequestName {
    uint16_t msgId;
    const char* name;
};
// This table is also the list of accepted ids: DemoMailClientDef, and through it DemoMailDecode,
// turns away an id that has no row here. A new request needs a row, and its own case in
// DemoMailDecode unless its record is a parcel id and a request id.
constexpr DemoMailRequestName kDemoMailRequests[] = {
    {DEMO_MAIL_REQUEST_DELETE, "MailDelete(92)"},
    {DEMO_MAIL_REQUEST_READ, "MailRead(93)"},
    {DEMO_MAIL_REQUEST_PAY_COD, "MailPayCod(94)"},
    {DEMO_MAIL_REQUEST_RETURN, "MailReturn(95)"},
    {DEMO_MAIL_REQUEST_96, "MailRequest(96)"},
    {DEMO_MAIL_REQUEST_TAKE_COINS, "MailTakeCoins(97)"},
    {DEMO_MAIL_REQUEST_TAKE_ITEM, "MailTakeItem(98)"},
    {DEMO_MAIL_REQUEST_SELL, "MailSell(99)"},
    {DEMO_MAIL_REQUEST_SEND_ITEMS, "MailSendItems(100)"},
    {DEMO_MAIL_REQUEST_SEND_BODY, "MailSendBody(101)"},
    {DEMO_MAIL_REQUEST_SEND, "MailSend(102)"},
    {DEMO_MAIL_REQUEST_PICKUP, "MailPickup(122)"},
    {DEMO_MAIL_REQUEST_TAKE_AMOUNT, "MailTakeAmount(178)"},
};

// Null for an id without a row. The pointer leads into the constant table, so it stays valid.
const DemoMailRequestName* DemoMailFindRequest(uint16_t msgId) {
    for (const DemoMailRequestName& request : kDemoMailRequests) {
        if (request.msgId == msgId)
            return &request;
    }
    return nullptr;
}

// Copies the bytes instead of casting the pointer, because a byte pointer promises no alignment
// for T. The record must hold at least sizeof(T) bytes, and T must be trivially copyable.
template <class T>
T DemoMailRecord(const uint8_t* record) {
    T value;
    std::memcpy(&value, record, sizeof(value));
    return value;
}

// Client text as one field of a log line.
std::string DemoMailLogText(const std::u16string& text) {
    return DemoLogField(DemoScriptedUtf8(text));
}

// ASCII letters compared without their case.
bool DemoMailSameName(const std::u16string& a, const std::u16string& b) {
    // Only A to Z are folded, by adding 32, so u'Q' (81) becomes u'q' (113). Accented letters must
    // match exactly.
    const auto lower = [](char16_t unit) { return unit >= u'A' && unit <= u'Z' ? char16_t(unit + 32) : unit; };
    // The sizes are compared first because std::equal is given no end for b and would otherwise
    // read past a shorter one.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
}

// Whether the name is the person's character or portal name (scoped or not).
bool DemoMailNames(const DemoMailPerson& person, const std::u16string& name) {
    const std::u16string portal = DemoScriptedWide(person.portalName);
    // An empty name matches nobody, even a person whose portal name is empty. For the portal name
    // "ash", both "ASH" and "KX2:ash" match, since the prefix is compared without case too.
    return !name.empty() && (DemoMailSameName(name, person.character) || DemoMailSameName(name, portal) ||
                             DemoMailSameName(name, u"kx2:" + portal));
}

// A text the server writes: control characters become spaces, and it
// fits its room with the end.
std::u16string DemoMailFit(std::u16string text, uint32_t chars) {
    std::replace_if(text.begin(), text.end(), [](char16_t unit) { return unit < u' '; }, u' ');
    // The room includes the terminator: with chars 8, at most 7 units are kept. chars must be at
    // least 1, because 0 - 1 wraps around and nothing would be cut.
    return text.substr(0, chars - 1);
}

std::string DemoMailParcelText(uint32_t parcelId) {
    return "parcel " + std::to_string(parcelId);
}

// An item without a definition is logged as "?", so a null def is allowed here, as it is in
// Deliver.
std::string DemoMailItemText(const DemoMailItem& item) {
    return "item " + std::to_string(item.itemId) + " " + (item.def ? item.def->name : "?") + " x" +
           std::to_string(item.count);
}

// The client gets the request id back with the response code in one byte. The reason in why goes
// only into the log line, never into the message.
DemoMsgOut DemoMailResult(uint32_t requestId, uint32_t response, const std::string& why) {
    return {"MailResult(352)",
            CDemoMsgWriter(DEMO_MAIL_MSG_RESULT).Varint(requestId).Byte(uint8_t(response)).Varint(0),
            "ok request " + std::to_string(requestId) + " response " + std::to_string(response) + " " +
                DemoMailResponseName(response) + (why.empty() ? std::string() : ", " + why)};
}

// For messages whose single field is the parcel id, such as MailGone and MailCoinsTaken; what
// happened is told only in the log.
DemoMsgOut DemoMailParcelMsg(uint16_t msgId, const char* name, uint32_t parcelId, const std::string& what) {
    return {name, CDemoMsgWriter(msgId).Varint(parcelId), "ok " + DemoMailParcelText(parcelId) + " " + what};
}

// Takes the list by value so that its messages can be moved rather than copied.
void DemoMailAppend(DemoMsgOuts* out, DemoMsgOuts more) {
    for (DemoMsgOut& message : more)
        out->push_back(std::move(message));
}

}  // namespace

const char* DemoMailResponseName(uint32_t response) {
    // The bound is tested before the client's name lookup, so a code outside the known responses
    // never reaches it.
    return response < DEMO_MAIL_RESPONSES ? MailClient::MailResponseGetName(response) : "Unknown";
}

// Null for an id outside the table, even if the client's definitions know that id.
MsgFieldDef* DemoMailClientDef(uint16_t msgId) {
    return DemoMailFindRequest(msgId) ? MailCliMsgDef(msgId) : nullptr;
}

std::string DemoMailClientName(uint16_t msgId) {
    const DemoMailRequestName* request = DemoMailFindRequest(msgId);
    // An id without a row is still logged by number: 50 gives "Message50".
    return request ? request->name : "Message" + std::to_string(msgId);
}

void DemoMailPrepareTables() {
    for (const DemoMailRequestName& request : kDemoMailRequests) {
        if (MsgFieldDef* def = MailCliMsgDef(request.msgId))
            MsgDefPrepare(def);
    }
}

// The record must be the unpacked struct that belongs to msgId. On false the request is left
// untouched; on true it has been reset first, so fields the message does not carry hold their
// defaults and nothing lingers from an earlier decode.
bool DemoMailDecode(uint16_t msgId, const uint8_t* record, DemoMailRequest* request) {
    if (!DemoMailClientDef(msgId))
        return false;
    *request = DemoMailRequest{};
    request->msgId = msgId;
    switch (msgId) {
        case DEMO_MAIL_REQUEST_READ:
        case DEMO_MAIL_REQUEST_PICKUP:  // its one value in the parcel's place
            request->parcelId = DemoMailRecord<MailMsgOne>(record).value;
            break;
        case DEMO_MAIL_REQUEST_TAKE_ITEM: {
            const auto take = DemoMailRecord<MailMsgTakeItem>(record);
            request->parcelId = take.parcelId;
            request->requestId = take.requestId;
            request->itemId = take.itemId;
            break;
        }
        case DEMO_MAIL_REQUEST_SELL: {
            const auto sell = DemoMailRecord<MailMsgSellItem>(record);
            request->requestId = sell.requestId;
            request->itemId = sell.itemId;
            request->coins = sell.unitPrice;
            break;
        }
        case DEMO_MAIL_REQUEST_SEND_ITEMS: {
            const auto items = DemoMailRecord<MailMsgItems>(record);
            request->requestId = items.requestId;
            // The unpacker holds the count to the array's room.
            const auto* entries = reinterpret_cast<const uint8_t*>(items.entries);
            for (uint32_t i = 0; i < std::min<uint32_t>(items.entryCount, DEMO_MAIL_ITEMS); ++i) {
                // Entries are reached by byte offset and copied out, like the record itself: entry
                // 2 starts at 2 * sizeof(MailMsgItemEntry).
                const auto entry = DemoMailRecord<MailMsgItemEntry>(entries + i * sizeof(MailMsgItemEntry));
                request->items.emplace_back(entry.itemId, entry.count);
            }
            break;
        }
        case DEMO_MAIL_REQUEST_SEND_BODY:
            request->body = DemoMsgText(DemoMailRecord<MailMsgBody>(record).body, DEMO_MAIL_SEND_BODY_CHARS);
            break;
        case DEMO_MAIL_REQUEST_SEND: {
            const auto send = DemoMailRecord<MailMsgAddress>(record);
            // An all-zero recipient id means that the client addressed the parcel by name alone;
            // IsScripted and IsSelf depend on that.
            std::memcpy(&request->recipientId, send.recipientId, sizeof(request->recipientId));
            request->recipient = DemoMsgText(send.recipientName, DEMO_MAIL_SEND_NAME_CHARS);
            request->subject = DemoMsgText(send.subject, DEMO_MAIL_SEND_SUBJECT_CHARS);
            request->coins = send.coins;
            break;
        }
        // Delete, return, pay on delivery, take coins, take amount and 96 share this record. An id
        // newly added to the table lands here too until it gets a case of its own.
        default: {
            const auto parcel = DemoMailRecord<MailMsgParcelRequest>(record);
            request->parcelId = parcel.parcelId;
            request->requestId = parcel.requestId;
            break;
        }
    }
    return true;
}

// Composes the scripted person's letter but gives it no ids; Deliver numbers the parcel and its
// items when the answer falls due. A subject "Hello" comes back as "Re: Hello", and an empty one
// gets a subject of its own.
DemoMailParcel DemoMailAnswer(const DemoMailPerson& scripted, const std::u16string& player,
                              const std::u16string& subject) {
    DemoMailParcel answer;
    answer.sender = DemoMailFit(scripted.character, DEMO_MAIL_SENDER_CHARS);
    answer.subject =
        DemoMailFit(subject.empty() ? std::u16string(u"A letter from the valley") : u"Re: " + subject,
                    DEMO_MAIL_SUBJECT_CHARS);
    answer.body = DemoMailFit(u"Well met, " + player +
                                  u"! Your letter found me by the river. Take these potions for the road. - " +
                                  scripted.character,
                              DEMO_MAIL_BODY_CHARS);
    // Without a definition for the gift the letter goes out with no items. The 0 is a placeholder
    // id that Deliver replaces.
    if (const DemoItemDef* gift = DemoItemFindId(DEMO_MAIL_GIFT_ITEM))
        answer.items.push_back(DemoMailItem{0, gift, DEMO_MAIL_GIFT_COUNT});
    return answer;
}

// Without a scripted person IsScripted is always false, so no send can succeed.
CDemoMail::CDemoMail(DemoMailPerson player, std::optional<DemoMailPerson> scripted)
    : m_player(std::move(player)), m_scripted(std::move(scripted)) {}

// The reply holds the request's name, its log text and the messages to send back. inventory may be
// null while no character is in the game; Send and OnParcel answer that case themselves. Only Send
// uses now, to time the answer.
DemoReply CDemoMail::Receive(const DemoMailRequest& request, CDemoInventory* inventory, uint16_t agentId,
                             std::chrono::steady_clock::time_point now) {
    const std::string name = DemoMailClientName(request.msgId);
    switch (request.msgId) {
        case DEMO_MAIL_REQUEST_SEND_ITEMS:
            return BeginDraft(request);
        case DEMO_MAIL_REQUEST_SEND_BODY:
            return TakeBody(request);
        case DEMO_MAIL_REQUEST_SEND:
            return Send(request, inventory, agentId, now);
        case DEMO_MAIL_REQUEST_SELL:
            // The log says "ok" because the request was understood; the refusal is in the response
            // code.
            return {name,
                    "ok request " + std::to_string(request.requestId) + " item " + std::to_string(request.itemId),
                    {DemoMailResult(request.requestId, DEMO_MAIL_UNAVAILABLE, "the demo has no trading post")}};
        case DEMO_MAIL_REQUEST_PICKUP:
            // A pickup carries no request id, so it is answered with a coins message and not with
            // a MailResult.
            return {name,
                    "ok",
                    {{"PickupCoins(618)", CDemoMsgWriter(DEMO_MAIL_MSG_PICKUP_COINS).Varint(0),
                      "ok coins 0, the trading-post pickup is empty"}}};
        default:
            return OnParcel(request, inventory, agentId);
    }
}

// Only records what the client listed. The items are not checked until Send, since the bags may
// change before the address arrives.
DemoReply CDemoMail::BeginDraft(const DemoMailRequest& request) {
    const std::string name = DemoMailClientName(request.msgId);
    std::string result = "ok request " + std::to_string(request.requestId) + " items " +
                         std::to_string(request.items.size());
    for (const auto& [itemId, count] : request.items)
        result += " " + std::to_string(itemId) + "x" + std::to_string(count);
    DemoMsgOuts answers;
    // A parcel begun anew drops the one still being written.
    if (m_draft) {
        // The abandoned request gets a result of its own: if request 8 begins while 7 is
        // unfinished, 7 is answered with DEMO_MAIL_PROCESSING_PREVIOUS. This must come before
        // m_draft is overwritten, as the old request id is read from it.
        answers.push_back(DemoMailResult(m_draft->requestId, DEMO_MAIL_PROCESSING_PREVIOUS,
                                         "dropped for request " + std::to_string(request.requestId)));
        result += "; the unfinished request " + std::to_string(m_draft->requestId) + " is dropped";
    }
    m_draft = Draft{request.requestId, request.items, std::u16string(), false};
    return {name, result, std::move(answers)};
}

// The body message has no request id, so it goes to whichever draft is open, and a second body
// replaces the first. Nothing is sent back; the client hears the outcome after the address
// message.
DemoReply CDemoMail::TakeBody(const DemoMailRequest& request) {
    const std::string name = DemoMailClientName(request.msgId);
    const std::string fields = "body of " + std::to_string(request.body.size()) + " characters";
    if (!m_draft)
        return {name, "refused: " + fields + ": no parcel begun (100); nothing sent", {}};
    m_draft->body = request.body;
    // Kept apart from the text so that an empty body still counts as received.
    m_draft->hasBody = true;
    return {name, "ok request " + std::to_string(m_draft->requestId) + " " + fields, {}};
}

// The id outranks the name: with a nonzero id that is not the scripted person's, the name is not
// looked at. The name decides only when the id is zero.
bool CDemoMail::IsScripted(const DemoMailRequest& request) const {
    return m_scripted && (DemoGuidEqual(request.recipientId, m_scripted->userId) ||
                          (DemoGuidIsZero(request.recipientId) && DemoMailNames(*m_scripted, request.recipient)));
}

// Here the name counts whatever the id is. The zero test keeps a parcel addressed by name from
// matching a player whose own id is zero.
bool CDemoMail::IsSelf(const DemoMailRequest& request) const {
    return (!DemoGuidIsZero(request.recipientId) && DemoGuidEqual(request.recipientId, m_player.userId)) ||
           DemoMailNames(m_player, request.recipient);
}

// Tests run in a fixed order, and the first failure sets both the response and why; on success why
// is untouched. Nothing is changed here. Send builds on a success: m_scripted is set, and every
// listed item is in a bag slot, in sufficient number and listed once.
uint32_t CDemoMail::Check(const DemoMailRequest& request, const Draft& draft, const CDemoInventory& inventory,
                          std::string* why) const {
    if (!draft.hasBody) {
        *why = "no body (101) came";
        return DEMO_MAIL_UNAVAILABLE;
    }
    // Comes before the recipient test, which would otherwise answer the player's own name with a
    // bad recipient.
    if (IsSelf(request)) {
        *why = "a parcel to oneself";
        return DEMO_MAIL_RECIPIENT_IS_SELF;
    }
    if (!IsScripted(request)) {
        *why = "no one of that name takes mail here";
        return DEMO_MAIL_BAD_RECIPIENT;
    }
    for (size_t i = 0; i < draft.items.size(); ++i) {
        const uint32_t itemId = draft.items[i].first;
        const uint32_t count = draft.items[i].second;
        const DemoInventoryItem* item = inventory.Find(itemId);
        // Each entry is compared with the whole stack, so duplicates must be refused. With 5 in
        // the stack, two entries of 3 would each pass, yet together ask for 6.
        const bool twice = std::any_of(draft.items.begin(), draft.items.begin() + i,
                                       [&](const auto& earlier) { return earlier.first == itemId; });
        // Only items in bag slots can be mailed; one in another place is refused like one that is
        // missing, as is a count of 0.
        if (!item || item->place != EDemoInventoryPlace::SLOT || !count || count > item->count || twice) {
            *why = "item " + std::to_string(itemId) + " x" + std::to_string(count) + " is not in the bags";
            return DEMO_MAIL_BAD_ITEM;
        }
    }
    const uint32_t coins = request.coins & DEMO_MAIL_COINS_MASK;
    // The coins field holds the amount and the on-delivery flag together. With the flag set the
    // amount is asked of the receiver, so the sender's purse does not matter.
    if (!(request.coins & DEMO_MAIL_COD) && coins > inventory.GetCoins()) {
        *why = std::to_string(coins) + " coins, more than the purse holds";
        return DEMO_MAIL_BAD_COINS;
    }
    // Answers on their way count as taken places, because Deliver discards a parcel that finds the
    // mailbox full. One place free and one answer pending means no further send.
    if (m_mailbox.size() + m_pending.size() >= DEMO_MAIL_MAILBOX_MAX || m_pending.size() >= DEMO_MAIL_PENDING_MAX) {
        *why = "the mailboxes are full";
        return DEMO_MAIL_UNAVAILABLE;
    }
    return DEMO_MAIL_SUCCESS;
}

// Finishes the three-step send. Everything is checked before anything moves, so a refusal leaves
// bags and purse as they were. On success the reply lists the inventory changes first and the mail
// result last.
DemoReply CDemoMail::Send(const DemoMailRequest& request, CDemoInventory* inventory, uint16_t agentId,
                          std::chrono::steady_clock::time_point now) {
    const std::string name = DemoMailClientName(request.msgId);
    const std::string fields = "to " + DemoMailLogText(request.recipient) + " subject=" +
                               DemoMailLogText(request.subject) + " coins " +
                               std::to_string(request.coins & DEMO_MAIL_COINS_MASK) +
                               (request.coins & DEMO_MAIL_COD ? " on delivery" : "");
    if (!m_draft)
        return {name, "refused: " + fields + ": no parcel begun (100); nothing sent", {}};
    const Draft draft = *m_draft;
    // The draft is used up whatever the outcome; after a refusal the client must begin again with
    // its items (100).
    m_draft.reset();
    DemoReply reply{name, "ok request " + std::to_string(draft.requestId) + " " + fields, {}};
    std::string why;
    // Check needs an inventory to look into, so the null case is settled before the call.
    const uint32_t response = inventory ? Check(request, draft, *inventory, &why) : DEMO_MAIL_UNAVAILABLE;
    if (!inventory)
        why = "no character in the game yet";
    if (response != DEMO_MAIL_SUCCESS) {
        reply.answers.push_back(DemoMailResult(draft.requestId, response, why));
        return reply;
    }
    DemoMailParcel parcel;
    parcel.sender = m_player.character;
    parcel.subject = request.subject;
    parcel.body = draft.body;
    parcel.coins = request.coins;
    DemoInventoryAnswers moved;
    for (const auto& [itemId, count] : draft.items) {
        // Find cannot return null here: Check found each item and allowed no duplicates, so no
        // earlier round has released this one. The definition is read before Release, while the
        // item is surely still in the bags.
        const DemoItemDef* def = inventory->Find(itemId)->def;
        uint32_t releasedId = 0;
        uint32_t releasedCount = 0;
        const DemoInventoryResult released = inventory->Release(itemId, count, &releasedId, &releasedCount);
        moved.insert(moved.end(), released.answers.begin(), released.answers.end());
        // The parcel records the id and count that Release reports, not those the client asked
        // for.
        parcel.items.push_back(DemoMailItem{releasedId, def, releasedCount});
    }
    // Coins asked on delivery stay out of the sender's purse. The amount is widened before it is
    // negated, so 250 becomes -250 instead of a large unsigned number.
    if (!(request.coins & DEMO_MAIL_COD) && (request.coins & DEMO_MAIL_COINS_MASK))
        moved.push_back(inventory->ChangeCoins(-int64_t(request.coins & DEMO_MAIL_COINS_MASK)));
    reply.answers = DemoInventoryAnswerMsgs(agentId, moved);
    reply.answers.push_back(DemoMailResult(
        draft.requestId, DEMO_MAIL_SUCCESS,
        "delivered to " + DemoMailLogText(m_scripted->character) + "'s mailbox, his answer in " +
            std::to_string(DEMO_MAIL_ANSWER_DELAY_MS) + " ms"));
    // The delay is the same for every answer and the steady clock never runs back, so m_pending
    // stays ordered by due time. GetWaitMilliseconds and TakeDue look only at its front and depend
    // on this.
    m_pending.push_back({now + std::chrono::milliseconds(DEMO_MAIL_ANSWER_DELAY_MS),
                         DemoMailAnswer(*m_scripted, m_player.character, request.subject)});
    // A full scripted mailbox gives up its oldest parcel to make room, whereas the player's
    // mailbox takes no more.
    if (m_scriptedMailbox.size() >= DEMO_MAIL_MAILBOX_MAX)
        m_scriptedMailbox.erase(m_scriptedMailbox.begin());
    m_scriptedMailbox.push_back(std::move(parcel));
    return reply;
}

// Null if the id is unknown. The pointer leads into m_mailbox and must not be used after a parcel
// is added or removed.
DemoMailParcel* CDemoMail::Find(uint32_t parcelId) {
    const auto found = std::find_if(m_mailbox.begin(), m_mailbox.end(),
                                    [&](const DemoMailParcel& parcel) { return parcel.parcelId == parcelId; });
    return found == m_mailbox.end() ? nullptr : &*found;
}

// The parcel must be in the mailbox, since the search result is used without a test; OnParcel
// makes sure with Find. Items and coins still inside leave the mailbox with the parcel.
void CDemoMail::Remove(uint32_t parcelId, bool returned, DemoMsgOuts* out) {
    const auto found = std::find_if(m_mailbox.begin(), m_mailbox.end(),
                                    [&](const DemoMailParcel& parcel) { return parcel.parcelId == parcelId; });
    const bool toScripted = returned && m_scripted && found->sender == m_scripted->character;
    if (toScripted && m_scriptedMailbox.size() < DEMO_MAIL_MAILBOX_MAX)
        m_scriptedMailbox.push_back(*found);
    m_mailbox.erase(found);
    out->push_back(DemoMailParcelMsg(DEMO_MAIL_MSG_GONE, "MailGone(349)", parcelId,
                                     returned ? (toScripted ? "returned to its sender's mailbox" : "returned")
                                              : "deleted"));
}

// Handles the requests that name a parcel already in the mailbox. Apart from a read, each ends in
// exactly one MailResult, placed after the messages its handler added.
DemoReply CDemoMail::OnParcel(const DemoMailRequest& request, CDemoInventory* inventory, uint16_t agentId) {
    const std::string name = DemoMailClientName(request.msgId);
    const std::string fields = DemoMailParcelText(request.parcelId) +
                               (request.msgId == DEMO_MAIL_REQUEST_TAKE_ITEM
                                    ? " item " + std::to_string(request.itemId)
                                    : std::string());
    DemoMailParcel* parcel = Find(request.parcelId);
    // A read carries no request id, so it gets no MailResult, and it needs no inventory, so it is
    // settled before that test.
    if (request.msgId == DEMO_MAIL_REQUEST_READ) {
        if (!parcel)
            return {name, "refused: " + fields + ": not in the mailbox; nothing sent", {}};
        parcel->read = true;
        return {name, "ok " + fields + " read", {}};
    }
    DemoReply reply{name, "ok request " + std::to_string(request.requestId) + " " + fields, {}};
    std::string why;
    uint32_t response = DEMO_MAIL_SUCCESS;
    if (!parcel || !inventory) {
        response = DEMO_MAIL_UNAVAILABLE;
        why = parcel ? "no character in the game yet" : "no such parcel in the mailbox";
    } else {
        switch (request.msgId) {
            case DEMO_MAIL_REQUEST_DELETE:
                // Remove erases the parcel that the pointer leads to, so the code after the switch
                // uses only the request's own fields.
                Remove(request.parcelId, false, &reply.answers);
                break;
            case DEMO_MAIL_REQUEST_RETURN:
                // Any nonzero coins value counts as content, including one asked on delivery.
                if (parcel->items.empty() && !parcel->coins) {
                    response = DEMO_MAIL_UNAVAILABLE;
                    why = "nothing left to return";
                } else {
                    Remove(request.parcelId, true, &reply.answers);
                }
                break;
            case DEMO_MAIL_REQUEST_PAY_COD:
                response = PayCod(parcel, inventory, agentId, &reply.answers, &why);
                break;
            case DEMO_MAIL_REQUEST_TAKE_COINS:
                response = TakeCoins(parcel, inventory, agentId, &reply.answers, &why);
                break;
            case DEMO_MAIL_REQUEST_TAKE_ITEM:
                response = TakeItem(parcel, request.itemId, inventory, agentId, &reply.answers, &why);
                break;
            case DEMO_MAIL_REQUEST_TAKE_AMOUNT:
                response = DEMO_MAIL_UNAVAILABLE;
                why = "a player's parcel has no second amount";
                break;
            default:
                // Request 96 comes here and is answered with success, as response still has its
                // first value.
                why = "nothing more to do";
                break;
        }
    }
    reply.answers.push_back(DemoMailResult(request.requestId, response, why));
    return reply;
}

// Payment is all or nothing: for a price of 40, a purse of 250 drops to 210, while a purse of 30
// is refused and the parcel stays unpaid.
uint32_t CDemoMail::PayCod(DemoMailParcel* parcel, CDemoInventory* inventory, uint16_t agentId, DemoMsgOuts* out,
                           std::string* why) {
    const uint32_t price = parcel->coins & DEMO_MAIL_COINS_MASK;
    if (!(parcel->coins & DEMO_MAIL_COD)) {
        *why = "nothing to pay on delivery";
        return DEMO_MAIL_UNAVAILABLE;
    }
    if (price > inventory->GetCoins()) {
        *why = std::to_string(price) + " coins, more than the purse holds";
        return DEMO_MAIL_BAD_COINS;
    }
    // Clears the amount and the on-delivery flag together. TakeItem then lets the items go, and
    // TakeCoins finds no coins to hand out.
    parcel->coins = 0;
    DemoMailAppend(out, DemoInventoryAnswerMsgs(agentId, {inventory->ChangeCoins(-int64_t(price))}));
    out->push_back(DemoMailParcelMsg(DEMO_MAIL_MSG_COINS_TAKEN, "MailCoinsTaken(350)", parcel->parcelId,
                                     std::to_string(price) + " coins paid on delivery"));
    return DEMO_MAIL_SUCCESS;
}

// Hands over the whole amount or none. Coins asked on delivery are a price, not a content, so they
// are refused before the amount is looked at.
uint32_t CDemoMail::TakeCoins(DemoMailParcel* parcel, CDemoInventory* inventory, uint16_t agentId, DemoMsgOuts* out,
                              std::string* why) {
    const uint32_t coins = parcel->coins & DEMO_MAIL_COINS_MASK;
    if (parcel->coins & DEMO_MAIL_COD) {
        *why = "the coins are asked on delivery";
        return DEMO_MAIL_COD_NOT_PAID;
    }
    // Added in 64 bits so that the sum cannot wrap below the limit: 4,000,000,000 plus 500,000,000
    // would come to 205,032,704 in 32 bits.
    if (!coins || uint64_t(coins) + inventory->GetCoins() > DEMO_INVENTORY_COINS_MAX) {
        *why = coins ? "the purse cannot hold them" : "no coins in the parcel";
        return DEMO_MAIL_BAD_COINS;
    }
    parcel->coins = 0;
    DemoMailAppend(out, DemoInventoryAnswerMsgs(agentId, {inventory->ChangeCoins(coins)}));
    out->push_back(DemoMailParcelMsg(DEMO_MAIL_MSG_COINS_TAKEN, "MailCoinsTaken(350)", parcel->parcelId,
                                     std::to_string(coins) + " coins taken"));
    return DEMO_MAIL_SUCCESS;
}

// Takes one whole entry, with no part counts. The parcel changes only after the inventory has
// accepted the item, so with full bags it stays and can be taken later. A parcel emptied this way
// remains in the mailbox until it is deleted.
uint32_t CDemoMail::TakeItem(DemoMailParcel* parcel, uint32_t itemId, CDemoInventory* inventory, uint16_t agentId,
                             DemoMsgOuts* out, std::string* why) {
    const auto item = std::find_if(parcel->items.begin(), parcel->items.end(),
                                   [&](const DemoMailItem& entry) { return entry.itemId == itemId; });
    if (item == parcel->items.end()) {
        *why = "no such item in the parcel";
        return DEMO_MAIL_BAD_ITEM;
    }
    if (parcel->coins & DEMO_MAIL_COD) {
        *why = "pay on delivery first";
        return DEMO_MAIL_COD_NOT_PAID;
    }
    // The inventory gets the definition and the count; the mail item's id is not passed on and
    // serves only the messages about the parcel.
    const DemoInventoryResult received = inventory->Receive(item->def, item->count, 0);
    if (!received.accepted) {
        *why = received.reason;
        return DEMO_MAIL_INVENTORY_FULL;
    }
    DemoMailAppend(out, DemoInventoryAnswerMsgs(agentId, received.answers));
    out->push_back({"MailItemTaken(351)",
                    CDemoMsgWriter(DEMO_MAIL_MSG_ITEM_TAKEN).Varint(parcel->parcelId).Varint(itemId),
                    "ok " + DemoMailParcelText(parcel->parcelId) + " " + DemoMailItemText(*item) + " taken"});
    // Must come last, as the message above still reads the item.
    parcel->items.erase(item);
    return DEMO_MAIL_SUCCESS;
}

// Puts a parcel into the player's mailbox and returns the messages that show it: one per item,
// then the body, then the parcel's header, so two items make four messages. With a full mailbox
// the parcel is dropped, no id is used up and the list is empty.
DemoMsgOuts CDemoMail::Deliver(DemoMailParcel parcel) {
    if (m_mailbox.size() >= DEMO_MAIL_MAILBOX_MAX)
        return {};
    parcel.parcelId = m_nextParcelId++;
    parcel.read = false;
    if (parcel.items.size() > DEMO_MAIL_ITEMS)
        parcel.items.resize(DEMO_MAIL_ITEMS);
    // Fitting again does no harm to texts that DemoMailAnswer has already fitted, and it holds any
    // other parcel to the same limits.
    parcel.sender = DemoMailFit(parcel.sender, DEMO_MAIL_SENDER_CHARS);
    parcel.subject = DemoMailFit(parcel.subject, DEMO_MAIL_SUBJECT_CHARS);
    parcel.body = DemoMailFit(parcel.body, DEMO_MAIL_BODY_CHARS);
    const std::string id = DemoMailParcelText(parcel.parcelId);
    DemoMsgOuts out;
    for (DemoMailItem& item : parcel.items) {
        // Overwrites whatever id the entry had. The counter runs on across parcels, so two
        // delivered items do not share an id and TakeItem can search by it.
        item.itemId = m_nextItemId++;
        out.push_back({"MailItem(345)",
                       CDemoMsgWriter(DEMO_MAIL_MSG_ITEM)
                           .Varint(parcel.parcelId)
                           .Varint(item.itemId)
                           .Varint(item.def ? item.def->dataId : 0)
                           .Varint(0)
                           .Word(uint16_t(item.count)),
                       "ok " + id + " " + DemoMailItemText(item)});
    }
    out.push_back({"MailBody(346)", CDemoMsgWriter(DEMO_MAIL_MSG_BODY).Varint(parcel.parcelId).String(parcel.body),
                   "ok " + id + " body of " + std::to_string(parcel.body.size()) + " characters"});
    // The coins go out as stored, with the on-delivery flag still in them; only the log line
    // separates the two.
    out.push_back({"MailParcel(348)",
                   CDemoMsgWriter(DEMO_MAIL_MSG_PARCEL)
                       .Varint(parcel.parcelId)
                       .Varint(parcel.coins)
                       .Varint(0)
                       .Varint(0)
                       .String(parcel.sender)
                       .String(parcel.subject),
                   "ok " + id + " from " + DemoMailLogText(parcel.sender) + " subject=" +
                       DemoMailLogText(parcel.subject) + " coins " +
                       std::to_string(parcel.coins & DEMO_MAIL_COINS_MASK) +
                       (parcel.coins & DEMO_MAIL_COD ? " on delivery" : "")});
    // The parcel is moved away only here, after the messages and log lines have read it.
    m_mailbox.push_back(std::move(parcel));
    return out;
}

// -1 means that nothing is pending and there is no deadline; 0 means an answer is due now. The
// cast drops fractions, so 1.6 ms left gives 1, and a caller may wake a little early, get nothing
// from TakeDue and ask again.
int CDemoMail::GetWaitMilliseconds(std::chrono::steady_clock::time_point now) const {
    if (m_pending.empty())
        return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_pending.front().at - now).count();
    return left > 0 ? int(left) : 0;
}

// Delivers every answer whose time has come, oldest first; one due exactly at now is included. An
// entry leaves the queue even if Deliver drops its parcel, so the loop always ends.
DemoMsgOuts CDemoMail::TakeDue(std::chrono::steady_clock::time_point now) {
    DemoMsgOuts due;
    while (!m_pending.empty() && m_pending.front().at <= now) {
        DemoMailAppend(&due, Deliver(std::move(m_pending.front().parcel)));
        m_pending.pop_front();
    }
    return due;
}
