#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPage.h"

namespace Ui::Equipment {

namespace {

// The widgets this client has of those the page composes: the slot
// columns, weapon sets, paper doll, attribute list and dye widgets join
// the table as their modules come.
constexpr EqpPageParts s_eqpPageGameParts = {};

const EqpPageParts* s_eqpPageParts = &s_eqpPageGameParts;

}  // namespace

const EqpPageParts& EqpPageGetParts() {
    return *s_eqpPageParts;
}

void EqpPageSetParts(const EqpPageParts* parts) {
    s_eqpPageParts = parts ? parts : &s_eqpPageGameParts;
}

}  // namespace Ui::Equipment
