#pragma once
// The mail client's classes: the parcels, the items by id and the parcel
// being assembled, with the server's messages as operations of the context.

#include "Core/Collections/NotifyList.h"
#include "Game/Mail/Cli/MailCliContext.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace CharClient {
class CInventory;
}  // namespace CharClient

namespace MailClient {

class CContext;

// What the context looks up outside itself; each defaults to the thread's
// own contexts.
struct MailServices {
    // The mail template of the id, null when the content has none.
    const Content::IMailDef* (*findTemplate)(uint32_t templateId) = nullptr;
    // The name text of the cash-shop account upgrade of the SKU id; 0 when
    // the content has none.
    uint32_t (*upgradeNameText)(uint32_t skuId) = nullptr;
    // The controlled character's inventory, null without one.
    const CharClient::CInventory* (*controlledInventory)() = nullptr;
    // The controlled character's race; CHAR_RACES or above without one.
    uint32_t (*controlledRace)() = nullptr;
};

// The three parts of a parcel's text that coded texts stand for.
enum MailTextPart : uint32_t { MAIL_TEXT_SENDER, MAIL_TEXT_SUBJECT, MAIL_TEXT_BODY };

class CParcel final : public IParcel {
public:
    CParcel(CContext* context, uint32_t parcelId) : m_context(context), m_parcelId(parcelId) {}

    uint32_t GetCoins() const override { return m_coins & MAIL_COINS_MASK; }
    uint32_t GetSecondAmount() const override;
    const MailItem* GetItem(uint32_t index) const override;
    uint32_t GetItemId(uint32_t index) const override;
    const MailItem* GetItemById(uint32_t itemId) const override;
    uint32_t GetItemCount() const override { return uint32_t(m_itemIds.size()); }
    const char16_t* GetBodyRaw() const override { return m_body.c_str(); }
    const char16_t* GetBody() const override { return GetText(MAIL_TEXT_BODY); }
    uint32_t GetId() const override { return m_parcelId; }
    const Content::IMailDef* GetTemplate() const override { return m_template; }
    const char16_t* GetSenderRaw() const override { return m_sender.c_str(); }
    const char16_t* GetSender() const override { return GetText(MAIL_TEXT_SENDER); }
    const char16_t* GetSubjectRaw() const override { return m_subject.c_str(); }
    const char16_t* GetSubject() const override { return GetText(MAIL_TEXT_SUBJECT); }
    bool IsCod() const override { return (m_coins & MAIL_COINS_COD) != 0; }
    void GetFlags(uint32_t* out) const override { *out = m_flags; }
    uint32_t GetValue() const override { return m_value; }
    uint32_t GetSkuId() const override { return m_skuId; }
    bool IsRead() const override { return (m_flags & PARCEL_FLAG_READ) != 0; }
    void MarkRead() override;
    uint32_t Delete() override;
    uint32_t Request96() override;
    uint32_t TakeCoins() override;
    uint32_t TakeSecondAmount() override;
    uint32_t TakeItem(uint32_t index) override;
    uint32_t PayCod() override;
    uint32_t ReturnToSender() override;

    // Assembly.
    uint32_t GetParcelId() const { return m_parcelId; }
    bool HoldsItem(uint32_t itemId) const;
    void AddItemId(uint32_t itemId) { m_itemIds.push_back(itemId); }
    void SetBody(std::u16string body) { m_body = std::move(body); }
    void SetSkuId(uint32_t skuId) { m_skuId = skuId; }
    void SetSender(std::u16string sender) { m_sender = std::move(sender); }
    void SetSubject(std::u16string subject) { m_subject = std::move(subject); }
    void SetTemplate(const Content::IMailDef* mailTemplate) { m_template = mailTemplate; }
    void SetAmounts(uint32_t coins, uint32_t secondAmount, uint32_t flags, uint32_t value);
    const std::vector<uint32_t>& GetItemIds() const { return m_itemIds; }

    // The server's changes.
    void ClearCoins();
    void ClearSecondAmount();
    void RemoveItemId(uint32_t itemId);

private:
    const char16_t* GetText(MailTextPart part) const;
    const char16_t* GetUpgradeName() const;
    // The template's text formatted with the controlled character's race.
    const char16_t* GetTemplateText(uint32_t textId) const;
    // Sets PARCEL_FLAG_NO_RETURN once nothing is left to send back.
    void MarkNoReturnWhenEmpty(bool coinsCount);
    uint32_t SendRequest(uint16_t msgId);

    CContext* m_context;
    uint32_t m_parcelId;
    std::u16string m_sender;
    std::u16string m_subject;
    std::u16string m_body;
    std::vector<uint32_t> m_itemIds;
    uint32_t m_coins = 0;
    uint32_t m_secondAmount = 0;
    uint32_t m_flags = 0;
    uint32_t m_value = 0;
    uint32_t m_skuId = 0;
    const Content::IMailDef* m_template = nullptr;
};

class CContext final : public IContext {
public:
    // Services not given are the thread's own.
    explicit CContext(const MailServices& services = {});
    ~CContext() override;
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    IParcel* GetParcel(uint32_t index) override;
    IParcel* FindParcel(uint32_t parcelId) override { return FindListed(parcelId); }
    uint32_t GetParcelCount() const override { return uint32_t(m_parcels.size()); }
    int32_t IndexOfParcel(uint32_t parcelId) const override;
    bool CanSellItem(const ItemClient::IItem* item) const override;
    const MailItem* GetPickupItem(uint32_t index) const override;
    uint32_t GetPickupItemId(uint32_t index) const override;
    uint32_t GetPickupCoins() const override { return m_pickupCoins; }
    uint32_t GetPickupItemCount() const override { return uint32_t(m_tradingPostItemIds.size()); }
    void RequestPickup() override;
    void Shutdown() override;
    uint32_t DeleteParcel(uint32_t parcelId) override;
    uint32_t SendMail(const MailSendRecord& record, MailSendRefusal* refusal = nullptr) override;
    bool SellItem(const ItemClient::IItem* item, uint32_t count, uint32_t unitPrice,
                  uint32_t* requestId) override;
    void AddNotify(IContextNotify* notify) override;
    void RemoveNotify(IContextNotify* notify) override;

    MailSendRefusal CheckMailItem(const ItemClient::IItem* item) const override;

    // The server's messages.
    void OnParcelItem(uint32_t parcelId, uint32_t itemId, const MailItem& item);
    void OnParcelBody(uint32_t parcelId, const char16_t* body);
    void OnParcelSku(uint32_t parcelId, uint32_t skuId);
    void OnPlayerParcelDone(uint32_t parcelId, uint32_t coins, uint32_t flags, uint32_t value,
                            const char16_t* sender, const char16_t* subject);
    void OnTemplateParcelDone(uint32_t parcelId, uint32_t templateId, uint32_t coins, uint32_t secondAmount,
                              uint32_t flags, uint32_t value);
    void OnParcelGone(uint32_t parcelId);
    void OnCoinsTaken(uint32_t parcelId);
    void OnSecondAmountTaken(uint32_t parcelId);
    void OnItemTaken(uint32_t parcelId, uint32_t itemId);
    void OnItemCount(uint32_t parcelId, uint32_t itemId, uint32_t count);
    void OnResponse(uint32_t requestId, uint32_t response, uint32_t value);
    void OnPickupItem(uint32_t itemId, const MailItem& item);
    void OnPickupCoins(uint32_t coins);
    void OnPickupGone(uint32_t itemId);
    void OnPickupCount(uint32_t itemId, uint32_t count);

    // The parcels' part.
    CParcel* FindListed(uint32_t parcelId) const;
    const CParcel* GetIncomingParcel() const { return m_incomingParcel.get(); }
    const MailItem* FindItem(uint32_t itemId) const;
    uint32_t GetItemTotal() const { return uint32_t(m_items.size()); }
    uint32_t TakeRequestId();
    const MailServices& GetServices() const { return m_services; }
    template <class F>
    void Broadcast(F call) {
        m_notify.Walk(call);
    }

private:
    // The incoming parcel for the id: a stale one of another id is dropped
    // first; null for id 0 and for a parcel already listed.
    CParcel* Incoming(uint32_t parcelId, const char* what);
    void DropIncoming(const char* why);
    // Lists the incoming parcel and tells the listeners.
    void ListIncoming();
    // The listed parcel of the id, or null with a Warning line naming the
    // message.
    CParcel* Listed(uint32_t parcelId, const char* what) const;
    bool IsPickupItem(uint32_t itemId) const;
    bool IsInControlledBags(const ItemClient::IItem* item) const;
    void Empty();

    TNotifyList<IContextNotify> m_notify;
    std::vector<std::unique_ptr<CParcel>> m_parcels;
    std::unordered_map<uint32_t, MailItem> m_items;
    std::unique_ptr<CParcel> m_incomingParcel;
    uint32_t m_pickupCoins = 0;
    uint32_t m_nextRequestId = 1;
    std::vector<uint32_t> m_tradingPostItemIds;
    MailServices m_services;
};

// The calling thread's context itself (made on first use).
CContext* MailCliContextOwn();

}  // namespace MailClient
