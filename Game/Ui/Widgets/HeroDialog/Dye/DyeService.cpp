/*
 * Gives the dye widgets one way to the dye service and its parts, with the lent service taking
 * precedence over the process's own, plus two small helpers for cursors and colours.
 */
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeService.h"

#include "Engine/Frame/FrameMouse.h"
#include "Game/Char/Composite.h"
#include "Game/Char/CompositeData.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Dye/DyeManager.h"
#include "Services/File3/File.h"

namespace Ui::Dye {

namespace {

// Borrowed, not owned: the lender must take it back before the service dies.
IDyeManager* s_lentDyeService = nullptr;

}  // namespace

IDyeManager* WidgetService() {
    return s_lentDyeService ? s_lentDyeService : UiDyeManager();
}

IDyeFavorites* WidgetFavorites() {
    IDyeManager* service = WidgetService();
    return service ? service->GetFavorites() : nullptr;
}

IDyeLayout* WidgetLayout() {
    IDyeManager* service = WidgetService();
    return service ? service->GetLayout() : nullptr;
}

uint64_t WidgetRaceSex() {
    const IDyeManager* service = WidgetService();
    const IComposite* composite = service ? service->GetComposite() : nullptr;
    return composite ? composite->GetRaceToken() : CompositeGetPlayerRace();
}

void WidgetServiceLend(IDyeManager* service) {
    s_lentDyeService = service;
}

void DyeSetCursorArt(uint32_t frameId, uint32_t fileId) {
    if (FileIdPathsHaveArchive())
        FrameSetCursorArt(frameId, CUiArtName(fileId).Get(), {0, 32});
}

// Alpha goes to the top byte and blue to the lowest: alpha 255, red 16, green 32, blue 48 give
// 0xFF102030.
uint32_t DyeArgb(Content::ContentColorRgba color) {
    return uint32_t(color.alpha) << 24 | uint32_t(color.red) << 16 | uint32_t(color.green) << 8 | color.blue;
}

}  // namespace Ui::Dye
