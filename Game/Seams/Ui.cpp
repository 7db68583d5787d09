/*
 * Hands out one shared static manager, built on the first call.
 */
#include "Game/Seams/Ui.h"

Ui::IManager* UiManagerGet() {
    static CSeamUiManager s_uiManager;
    return &s_uiManager;
}
