#include "Game/Ui/Services/Dye/DyeManager.h"

// Stand-in until the dye service lands: no manager, so never dye mode.
Ui::IDyeManager* UiDyeManager() {
    return nullptr;
}
