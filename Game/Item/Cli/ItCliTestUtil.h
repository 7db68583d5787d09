#pragma once
// Test support of the item client: listeners that write each event they
// receive as one line, and an item definition with every field zero.

#include "Apps/DemoServers/DemoMsgWriter.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Item/Cli/ItCliContext.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Item/Cli/ItCliMsg.h"
#include "Game/Net/GcConn.h"
#include "Tests/MsgTestDispatch.h"

#include <string>
#include <vector>

class CItCliTestItemNotify final : public ItemClient::IItemNotify {
public:
    std::vector<std::string> Take() {
        std::vector<std::string> events;
        events.swap(m_events);
        return events;
    }
    // Removes itself when told the item goes.
    void SetLeaveOnDestroy(bool leave) { m_leaveOnDestroy = leave; }

    void OnItemStateChanged(ItemClient::IItem* item) override { Log("State", item); }
    void OnItemBindStateChanged(ItemClient::IItem* item, uint32_t oldState, uint32_t newState) override {
        Log("Bind " + std::to_string(oldState) + " " + std::to_string(newState), item);
    }
    void OnItemMiniDeckChanged(ItemClient::IItem* item) override { Log("MiniDeck", item); }
    void OnItemFlagsChanged(ItemClient::IItem* item) override { Log("Flags", item); }
    void OnItemLocationChanged(ItemClient::IItem* item, void* oldObject, uint32_t oldType, uint32_t oldSlot) override {
        Log("Location " + std::string(oldObject ? "object" : "none") + " " + std::to_string(oldType) + " " +
                std::to_string(oldSlot),
            item);
    }
    void OnItemDestroyed(ItemClient::IItem* item) override {
        Log("Destroyed", item);
        if (m_leaveOnDestroy)
            item->RemoveNotify(this);
    }

private:
    void Log(const std::string& event, ItemClient::IItem* item) {
        m_events.push_back(event + " #" + std::to_string(item->GetId()));
    }

    std::vector<std::string> m_events;
    bool m_leaveOnDestroy = true;
};

class CItCliTestContextNotify final : public ItemClient::IContextNotify {
public:
    std::vector<std::string> Take() {
        std::vector<std::string> events;
        events.swap(m_events);
        return events;
    }
    void OnItemAgentCreated(ItemClient::IItem* item) override { Log("AgentCreated", item); }
    void OnItemRemoved(ItemClient::IItem* item) override { Log("Removed", item); }

private:
    void Log(const std::string& event, ItemClient::IItem* item) {
        m_events.push_back(event + " #" + std::to_string(item->GetId()));
    }

    std::vector<std::string> m_events;
};

inline Content::CItemDef ItCliTestItemDef(uint32_t type) {
    Content::CItemDef def{};
    def.m_Type = type;
    return def;
}

// An item of the loaded content's definition, made as the server makes
// one: its generic create message through the message layer. Null when
// the item context refuses it.
inline ItemClient::CItem* ItCliTestCreateItem(uint32_t itemId, uint32_t itemDefId) {
    ItemClient::ItCliMsgRegisterTables();
    const std::vector<uint8_t> wire =
        CDemoMsgWriter(ITEM_MSG_RECV_CREATE_GENERIC).Varint(itemId).Varint(itemDefId).Byte(0).Bytes();
    MsgTestDispatchWire(GC_PROTOCOL_GAME, wire.data(), wire.size());
    return ItCliContextGet() ? ItCliContextGet()->GetItem(itemId) : nullptr;
}
