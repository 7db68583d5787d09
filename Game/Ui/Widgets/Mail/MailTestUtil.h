/*
 * Replaces the mail client in widget tests, so that a test can drive the window and read back what
 * it asked for. Requests on a parcel and sent mails end in Write, which logs a line and hands out
 * the next id; taking, paying or deleting changes nothing by itself, so the test brings about the
 * result with Respond, Remove or the parcel's fields. Events go the other way, through Tell to the
 * registered listeners. The fixture holds the context and sets up the device, the material cache
 * and the bag.
 */
#pragma once
// The mail window's tests: a mailbox of the test's own that lists the
// parcels the test adds (arrival order, the newest last), tells its
// listeners what the test says and writes every request down as a line
// ("send Brannoc/Hi/Hello 0 [5]", "read 7", "take item 7 0"); its
// requests answer ids 1, 2, ... A parcel holds what the test sets. The
// fixture is the item widgets' world with a bag of twenty slots.

#include "Engine/Text/Text.h"
#include "Game/Mail/Cli/MailCliContext.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Common/ItemWidgetsTestUtil.h"
#include "Game/Ui/Widgets/Inventory/InvDropTestUtil.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CMailTestContext;

// "%str1%".
inline constexpr uint32_t MAIL_TEST_TEXT_LITERAL = 46378;

// The fields are public so that a test can set what the getters answer. The box has to outlive the
// parcel, which holds a reference to it; the box owns the parcels that Add makes.
class CMailTestParcel final : public MailClient::IParcel {
public:
    CMailTestParcel(CMailTestContext& box, uint32_t id) : m_box(box), m_id(id) {}

    uint32_t GetCoins() const override { return coins; }
    uint32_t GetSecondAmount() const override { return second; }
    // The pointer goes into the items vector, so it holds only until the test changes that vector.
    // An index past the end gives null.
    const MailClient::MailItem* GetItem(uint32_t index) const override {
        return index < items.size() ? &items[index].second : nullptr;
    }
    uint32_t GetItemId(uint32_t index) const override { return index < items.size() ? items[index].first : 0; }
    const MailClient::MailItem* GetItemById(uint32_t itemId) const override {
        for (const auto& [id, item] : items) {
            if (id == itemId)
                return &item;
        }
        return nullptr;
    }
    uint32_t GetItemCount() const override { return uint32_t(items.size()); }
    const char16_t* GetBodyRaw() const override { return body.c_str(); }
    const char16_t* GetBody() const override { return Coded(body); }
    uint32_t GetId() const override { return m_id; }
    const Content::IMailDef* GetTemplate() const override { return nullptr; }
    const char16_t* GetSenderRaw() const override { return sender.c_str(); }
    const char16_t* GetSender() const override { return Coded(sender); }
    const char16_t* GetSubjectRaw() const override { return subject.c_str(); }
    const char16_t* GetSubject() const override { return Coded(subject); }
    bool IsCod() const override { return cod; }
    void GetFlags(uint32_t* out) const override { *out = flags; }
    uint32_t GetValue() const override { return 0; }
    uint32_t GetSkuId() const override { return 0; }
    bool IsRead() const override { return (flags & MailClient::PARCEL_FLAG_READ) != 0; }
    void MarkRead() override;
    // Logs only: the parcel stays listed until the test calls Remove.
    uint32_t Delete() override { return Request("delete"); }
    uint32_t Request96() override { return Request("request96"); }
    uint32_t TakeCoins() override { return Request("take coins"); }
    uint32_t TakeSecondAmount() override { return Request("take amount"); }
    // The item stays in the parcel. An index past the end logs nothing and answers 0, the value
    // for a request not made.
    uint32_t TakeItem(uint32_t index) override {
        return index < items.size() ? Request("take item", std::to_string(index)) : 0;
    }
    uint32_t PayCod() override { return cod ? Request("pay") : 0; }
    uint32_t ReturnToSender() override {
        return flags & MailClient::PARCEL_FLAG_NO_RETURN ? 0 : Request("return");
    }

    uint32_t coins = 0;
    uint32_t second = 0;
    bool cod = false;
    uint32_t flags = 0;
    std::u16string sender = u"Brannoc";
    std::u16string subject = u"Subject";
    std::u16string body = u"Body";
    std::vector<std::pair<uint32_t, MailClient::MailItem>> items;

private:
    // The text as the literal parameter of the plain text, as the mail
    // context codes the texts it shows.
    static const char16_t* Coded(const std::u16string& text) {
        return TextFormat(MAIL_TEST_TEXT_LITERAL, 7, text.c_str(), 0);
    }
    uint32_t Request(const char* what, const std::string& more = {});

    CMailTestContext& m_box;
    uint32_t m_id;
};

class CMailTestContext final : public MailClient::IContext {
public:
    // The context is in place for the whole life of the object and set to null at its end, not
    // back to an earlier one, so two of these must not overlap.
    CMailTestContext() { MailCliContextSet(this); }
    ~CMailTestContext() override { MailCliContextSet(nullptr); }

    MailClient::IParcel* GetParcel(uint32_t index) override {
        return index < m_parcels.size() ? m_parcels[index].get() : nullptr;
    }
    MailClient::IParcel* FindParcel(uint32_t parcelId) override {
        const int32_t index = IndexOfParcel(parcelId);
        return index >= 0 ? m_parcels[uint32_t(index)].get() : nullptr;
    }
    uint32_t GetParcelCount() const override { return uint32_t(m_parcels.size()); }
    int32_t IndexOfParcel(uint32_t parcelId) const override {
        // Id 0 is never found, as the loop does not start for it.
        for (size_t i = 0; parcelId && i < m_parcels.size(); ++i) {
            if (m_parcels[i]->GetId() == parcelId)
                return int32_t(i);
        }
        return -1;
    }
    bool CanSellItem(const ItemClient::IItem*) const override { return false; }
    // Tradable items in the bags may go.
    MailClient::MailSendRefusal CheckMailItem(const ItemClient::IItem* item) const override {
        if (!item)
            return MailClient::MAIL_SEND_NO_ITEM;
        // The order decides the answer: an item that is neither tradable nor in the bags is
        // refused as not mailable.
        if (!item->IsTradable())
            return MailClient::MAIL_SEND_ITEM_NOT_MAILABLE;
        if (item->GetLocationType() != ConstItem::LOCATION_INVENTORY)
            return MailClient::MAIL_SEND_ITEM_NOT_IN_BAGS;
        return MailClient::MAIL_SEND_OK;
    }
    const MailClient::MailItem* GetPickupItem(uint32_t) const override { return nullptr; }
    uint32_t GetPickupItemId(uint32_t) const override { return 0; }
    uint32_t GetPickupCoins() const override { return 0; }
    uint32_t GetPickupItemCount() const override { return 0; }
    void RequestPickup() override {}
    void Shutdown() override {
        Tell([](MailClient::IContextNotify* notify) { notify->OnMailReset(); });
    }
    uint32_t DeleteParcel(uint32_t parcelId) override {
        MailClient::IParcel* parcel = FindParcel(parcelId);
        return parcel ? parcel->Delete() : 0;
    }
    uint32_t SendMail(const MailClient::MailSendRecord& record, MailClient::MailSendRefusal* refusal) override {
        // A refused send logs no line and uses up no id.
        if (refuseSend) {
            if (refusal)
                *refusal = MailClient::MAIL_SEND_ITEM_NOT_MAILABLE;
            return 0;
        }
        std::string line = "send " + Narrow(record.recipientName) + "/" + Narrow(record.subject) + "/" +
                           Narrow(record.body) + " " + std::to_string(record.coins) + " [";
        // Each entry ends in a comma and a null one is a dash: item 5 followed by a null entry
        // gives [5,-,].
        for (const ItemClient::IItem* item : record.items)
            line += item ? std::to_string(item->GetId()) + "," : std::string("-,");
        line += "]";
        if (record.recipientId.data1)
            line += " id " + std::to_string(record.recipientId.data1);
        return Write(line);
    }
    bool SellItem(const ItemClient::IItem*, uint32_t, uint32_t, uint32_t* requestId) override {
        *requestId = 0;
        return false;
    }
    // A listener is held once however often it is added, so one RemoveNotify is enough.
    void AddNotify(MailClient::IContextNotify* notify) override {
        if (std::find(m_notify.begin(), m_notify.end(), notify) == m_notify.end())
            m_notify.push_back(notify);
    }
    void RemoveNotify(MailClient::IContextNotify* notify) override { std::erase(m_notify, notify); }

    // A parcel listed last (the newest), told to the listeners.
    CMailTestParcel* Add(uint32_t parcelId) {
        // Listeners are told before the caller gets the parcel, so they see its default fields;
        // what the test sets afterwards they have to read later. The pointer stays good as the
        // list grows, as each parcel has its own allocation.
        m_parcels.push_back(std::make_unique<CMailTestParcel>(*this, parcelId));
        CMailTestParcel* parcel = m_parcels.back().get();
        Tell([parcel](MailClient::IContextNotify* notify) { notify->OnParcelAdded(parcel); });
        return parcel;
    }
    // The parcel leaves the list, then the listeners hear of it.
    void Remove(uint32_t parcelId) {
        const int32_t index = IndexOfParcel(parcelId);
        if (index < 0)
            return;
        // Moved out first, so a listener that looks finds the parcel gone, yet it lives to the end
        // of this call. With parcels 3, 7 and 9, removing 7 leaves 3 and 9 and tells index 1, its
        // old place.
        std::unique_ptr<CMailTestParcel> parcel = std::move(m_parcels[uint32_t(index)]);
        m_parcels.erase(m_parcels.begin() + index);
        Tell([&](MailClient::IContextNotify* notify) { notify->OnParcelRemoved(parcel.get(), uint32_t(index)); });
    }
    // requestId is an id that Write gave out; LastRequest has the latest.
    void Respond(uint32_t requestId, uint32_t response) {
        Tell([=](MailClient::IContextNotify* notify) { notify->OnMailResponse(requestId, response, 0); });
    }
    // Tells every listener still listening when its turn comes.
    template <class F>
    void Tell(F event) {
        // A copy, as a listener may add or remove others while it is told. One added meanwhile
        // hears only later events.
        const std::vector<MailClient::IContextNotify*> listeners = m_notify;
        for (MailClient::IContextNotify* notify : listeners) {
            if (std::find(m_notify.begin(), m_notify.end(), notify) != m_notify.end())
                event(notify);
        }
    }
    // Ids start at 1, so 0 is free to mean no request, and they run on after Take has emptied the
    // log.
    uint32_t Write(const std::string& line) {
        m_requests.push_back(line);
        return ++m_lastRequest;
    }
    std::vector<std::string> Take() { return std::exchange(m_requests, {}); }
    size_t Listeners() const { return m_notify.size(); }
    uint32_t LastRequest() const { return m_lastRequest; }

    bool refuseSend = false;

private:
    static std::string Narrow(const char16_t* text) {
        std::string narrow;
        // Cuts each char16_t to one char, so the log is readable for ASCII text only; null gives
        // an empty string.
        for (const char16_t* c = text; c && *c; ++c)
            narrow += char(*c);
        return narrow;
    }

    std::vector<std::unique_ptr<CMailTestParcel>> m_parcels;
    std::vector<MailClient::IContextNotify*> m_notify;
    std::vector<std::string> m_requests;
    uint32_t m_lastRequest = 0;
};

// Logs a line on each call, but tells the listeners only when the flag was not set yet. The line
// takes an id as well, so in a fresh box a Delete after it gets 2.
inline void CMailTestParcel::MarkRead() {
    m_box.Write("read " + std::to_string(m_id));
    if (IsRead())
        return;
    // Set before the event, so IsRead already answers true to a listener.
    flags |= MailClient::PARCEL_FLAG_READ;
    m_box.Tell([this](MailClient::IContextNotify* notify) { notify->OnParcelRead(this); });
}

inline uint32_t CMailTestParcel::Request(const char* what, const std::string& more) {
    // For parcel 7, "take item" with more "0" gives "take item 7 0"; an empty more leaves no
    // trailing space.
    return m_box.Write(std::string(what) + " " + std::to_string(m_id) + (more.empty() ? "" : " " + more));
}

// The content: a sword (definition 1, tradable) and a key (2, not
// tradable: it may not be mailed). The edit lines take their looks when
// they are made: the fixture runs on the recording device with the UI
// material cache started.
class CMailTestBase : public CItemWidgetsTestBase {
protected:
    static constexpr uint32_t SWORD = 1;
    static constexpr uint32_t KEY = 2;

    const char* TestContent() const override {
        return "<ItemDef Name='Sword' DataId='1' Type='Weapon' Rarity='Basic'>"
               "<Weapon Type='Sword' DamageType='Physical'/></ItemDef>"
               "<ItemDef Name='Key' DataId='2' Type='Key' Rarity='Basic' Flags='NoTrade'/>";
    }
    void SetUp() override {
        if (!m_device.Open())
            GTEST_SKIP() << "no recording device";
        CItemWidgetsTestBase::SetUp();
        UiMaterialCache()->Startup();
        ASSERT_TRUE(m_inventory->SetBag(0, &m_bag));
        ASSERT_TRUE(m_inventory->SetInventorySlotCount(m_inventory->GetInventorySlotCount()));
    }
    void TearDown() override {
        // The base class goes first and the device last, so the cache shuts down while the device
        // is still open.
        CItemWidgetsTestBase::TearDown();
        UiMaterialCache()->Shutdown();
        m_device.Close();
    }
    // A new item of the definition in the next free bag slot.
    ItemClient::CItem* Carry(uint32_t defId) {
        ItemClient::CItem* item = Item(MakeItem(defId));
        // A null item uses up no slot. The counter only goes up here, so a slot that becomes free
        // is not filled again. A failed add is reported, and the item is still returned.
        EXPECT_TRUE(item && m_inventory->AddInventoryItem(item, m_nextSlot++, 0));
        return item;
    }

    CCtlDialogTestDevice m_device;
    // Made with the fixture, so the context is in place before SetUp runs.
    CMailTestContext m_mail;
    // Declared before m_bag, which points into it.
    const InvSlotTestDefs m_bagDefs;
    ChCliTest::CChCliTestItem m_bag{500, &m_bagDefs.bag20};
    uint32_t m_nextSlot = 0;
};
