#pragma once
// One attribute row of the attribute panel: the attribute's icon and name,
// its unadjusted value (base plus earned) and, when they differ or the
// character is scaled to another level, its adjusted value in green.
// Hovering it opens the attribute tool tip. Client context thread only.

#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpAttributeInt.h"

#include <cstdint>

namespace Ui::Equipment {

enum : uint32_t {
    ATTRIBUTE_ROW_CHILD_NAME = 0,
    ATTRIBUTE_ROW_CHILD_UNADJUSTED = 1,
    ATTRIBUTE_ROW_CHILD_ADJUSTED = 2,
    ATTRIBUTE_ROW_CHILD_ICON = 3,
    ATTRIBUTE_ROW_CHILD_TOOL_TIP = 4,
};

// The art of attributes 1..4; another attribute is asserted and has none.
uint32_t EqpAttributeIcon(uint32_t attribute);

class CAttributeModifyFrame final : public TAttributeSources<CAttributeModifyFrame> {
public:
    CAttributeModifyFrame();
    ~CAttributeModifyFrame();
    void OnCreate(const AttributeRowData* data);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    void OnReportedAttributeChanged(CharClient::CCharacter* character, uint32_t attribute, uint32_t) override;
    void OnEarnedAttributeChanged(CharClient::CCharacter* character, uint32_t attribute, uint32_t) override;
    void OnEffectiveAttributeChanged(CharClient::CCharacter* character, uint32_t attribute, uint32_t) override;
    void OnLevelChanged(CharClient::CCharacter* character, uint32_t) override;
    void OnEffectiveLevelChanged(CharClient::CCharacter* character, uint32_t) override;
    void OnItemEquipped(CharClient::CCharacter* character, uint32_t) override;
    void OnItemUnequipped(CharClient::CCharacter* character, ItemClient::CItem*, uint32_t) override;

    void Refresh();

private:
    void RefreshAttribute(const CharClient::CCharacter* character, uint32_t attribute);

    uint32_t m_attribute = 0;
};

}  // namespace Ui::Equipment

// Create record: AttributeRowData.
void EqpAttributeModifyProc(const FrameMsgHdr* hdr, void* param, void* out);
