#pragma once
// The dye service as the dye widgets reach it: the process's dye manager
// (UiDyeManager), or one that a test lends them. Client context thread
// only.

#include "Game/Content/ContentFields.h"

#include <cstdint>

namespace Content {
class IColorDef;
}

namespace Ui {
class IDyeManager;
class IDyeFavorites;
class IDyeLayout;
}  // namespace Ui

namespace Ui::Dye {

// Never null while the UI runs.
IDyeManager* WidgetService();
// The service's favourites and layout; null without a service.
IDyeFavorites* WidgetFavorites();
IDyeLayout* WidgetLayout();
// The race and sex whose armour parts count: the previewed composite's,
// else the controlled character's.
uint64_t WidgetRaceSex();
// Until it is given back (null), the widgets use this service.
void WidgetServiceLend(IDyeManager* service);

// The frame's cursor: the art file (an archive file id) with its hot spot
// (0, 32); nothing while no archive serves the art files.
void DyeSetCursorArt(uint32_t frameId, uint32_t fileId);

// A colour as the content quads take it: ARGB.
uint32_t DyeArgb(Content::ContentColorRgba color);

}  // namespace Ui::Dye
