#pragma once
// What the attribute panel, its rows and the personality icon share: text
// and image children made in one call, and the binding to the character's
// core stats and inventory that refreshes its owner. Client context thread
// only.

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliInventory.h"

#include <cstdint>

namespace Ui::Equipment {

enum : uint32_t {
    ATTRIBUTE_CHILD_STYLE = 0x30,
    ATTRIBUTE_WHITE = 0xFFFFFFFF,
    ATTRIBUTE_GREEN = 0xFF00A000,
    // The rows and the icon open their tool tips on entering.
    ATTRIBUTE_MOUSE_OVER = 16,
};

// A text child showing the coded text in the text style and colour (0: the
// style's) on the layer; 0 when it could not be made.
uint32_t EqpAttributeCreateText(uint32_t parent, uint32_t style, uint32_t childCode, const char16_t* codedText,
                                int32_t textStyle, uint32_t color, int32_t layer);
// A simple image child showing the art (size x size artwork) or, with a
// content rectangle (x0, y0, x1, y1), that part of it; 0 when it could not
// be made. Art 0 shows nothing.
uint32_t EqpAttributeCreateImage(uint32_t parent, uint32_t style, uint32_t childCode, uint32_t art, float size,
                                 const float* contentRect = nullptr);
// Margin parameters that give a frame this width and height.
FrameMarginsParams EqpAttributeSizeParams(float width, float height);
// Destroys the child of the code when there is one.
void EqpAttributeDestroyChild(uint32_t parent, uint32_t childCode);

// The attribute's figure as text 49780 (or, for the critical chance, text
// 48610) with the value under tag 1.
const char16_t* EqpAttributeValueText(uint32_t textId, uint32_t value);

enum : uint32_t {
    ATTRIBUTE_TEXT_VALUE = 49780,
    ATTRIBUTE_TEXT_PERCENT = 48610,
};

// The frame C's core stats and inventory: subscribed at Bind, left at
// Unbind or when either reports that it goes away. C::Refresh runs after
// every change the derived class passes on; events from another
// character's stats or inventory are asserted and ignored.
template <class C>
class TAttributeSources : public TCtlInstance<C>,
                          public CharClient::ICoreStatsNotify,
                          public CharClient::IInventoryNotify {
public:
    void OnCoreStatsDestroyed(CharClient::CCharacter* character) override {
        if (IsOwnStats(character))
            FollowStats(nullptr);
    }
    void OnInventoryDestroyed(CharClient::CCharacter* character) override {
        if (IsOwnInventory(character))
            FollowInventory(nullptr);
    }

protected:
    TAttributeSources(const char* listenerName) : m_listenerName(listenerName) {}
    ~TAttributeSources() = default;

    void Bind(CharClient::CCoreStats* coreStats) {
        FollowStats(coreStats);
        CharClient::CCharacter* character = coreStats ? coreStats->GetCharacter() : nullptr;
        FollowInventory(character ? character->GetInventory() : nullptr);
    }
    void Unbind() {
        FollowStats(nullptr);
        FollowInventory(nullptr);
    }

    bool IsOwnStats(const CharClient::CCharacter* character) const {
        const bool own = character && m_coreStats && character->GetCoreStats() == m_coreStats;
        ASSERTMSG(own, "character->GetCoreStats() == m_coreStats");
        return own;
    }
    bool IsOwnInventory(const CharClient::CCharacter* character) const {
        const bool own = character && m_inventory && character->GetInventory() == m_inventory;
        ASSERTMSG(own, "character->GetInventory() == m_inventory");
        return own;
    }
    void RefreshForStats(const CharClient::CCharacter* character) {
        if (IsOwnStats(character))
            static_cast<C*>(this)->Refresh();
    }
    void RefreshForInventory(const CharClient::CCharacter* character) {
        if (IsOwnInventory(character))
            static_cast<C*>(this)->Refresh();
    }

    CharClient::CCoreStats* m_coreStats = nullptr;
    CharClient::CInventory* m_inventory = nullptr;

private:
    void FollowStats(CharClient::CCoreStats* wanted) {
        if (m_coreStats == wanted)
            return;
        if (m_coreStats)
            m_coreStats->RemoveNotify(this);
        m_coreStats = wanted;
        if (wanted)
            wanted->AddNotify(this);
    }
    void FollowInventory(CharClient::CInventory* wanted) {
        if (m_inventory == wanted)
            return;
        if (m_inventory)
            m_inventory->RemoveNotify(this, m_listenerName);
        m_inventory = wanted;
        if (wanted)
            wanted->AddNotify(this, m_listenerName);
    }

    const char* m_listenerName;
};

}  // namespace Ui::Equipment

namespace Ui::Equipment {

// The create record of an attribute row and an effect row: attribute 1..4
// of the core stats.
struct AttributeRowData {
    uint32_t attribute = 0;
    CharClient::CCoreStats* coreStats = nullptr;
};

// Whether the adjusted figure shows beside the unadjusted one: unless the
// effective level is the level and the two figures agree.
bool EqpAttributeShowsAdjusted(const CharClient::ICoreStats& coreStats, uint32_t adjusted, uint32_t unadjusted);

}  // namespace Ui::Equipment
