#pragma once
// The canvas's links of the program: the world-map model context and the
// character requests on the game connection.

#include "Game/Ui/Services/WorldMapCanvas/WorldMapCanvas.h"

namespace Ui::WorldMapCanvas {

IWorldMapCanvasModel* WorldMapCanvasContextModel();
IWorldMapCanvasSender* WorldMapCanvasMessageSender();

}  // namespace Ui::WorldMapCanvas
