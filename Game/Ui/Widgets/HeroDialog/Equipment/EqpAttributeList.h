#pragma once
// The attribute panel at the top of the equipment page's right-hand
// column: the controlled character's name, profession and level (with its
// effective level when that differs), the profession and personality
// icons, a heading, one row per main attribute (Power, Precision,
// Toughness, Vitality) and one row per attribute's effect (damage figure,
// critical chance, defence, maximum health). Adjusted figures that differ
// from the unadjusted ones show beside them in green. The panel follows the
// character's core stats and inventory for as long as it lives. Client
// context thread only.

#include <cstdint>

struct FrameMsgHdr;

namespace Ui::Equipment {

enum : uint32_t {
    ATTRIBUTE_LIST_CHILD_NAME = 0,
    ATTRIBUTE_LIST_CHILD_PROFESSION = 1,
    ATTRIBUTE_LIST_CHILD_EFFECTIVE_LEVEL = 2,
    ATTRIBUTE_LIST_CHILD_PROFESSION_ICON = 3,
    ATTRIBUTE_LIST_CHILD_PERSONALITY = 4,
    ATTRIBUTE_LIST_CHILD_HEADING = 5,
    ATTRIBUTE_LIST_CHILD_ROWS = 6,
    // Effect rows of attributes 1..4 are children 7..10.
    ATTRIBUTE_LIST_CHILD_FIRST_EFFECT = 7,
    ATTRIBUTE_LIST_ROWS = 4,
};

}  // namespace Ui::Equipment

// The panel of the controlled character (none when there is none: the
// panel then shows no rows and stays empty). Style and child code are the
// caller's; the panel takes no create record.
uint32_t EqpAttributeListCreate(uint32_t parent, uint32_t style, uint32_t childCode);
void EqpAttributeListProc(const FrameMsgHdr* hdr, void* param, void* out);
