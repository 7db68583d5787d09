#pragma once
// The modules the view context drives, resolved once when it is created.

#include <cstdint>

class IGrDdiDriver;
class IUiManager;

namespace Agent {
class IAgents;
class IWorldView;
}  // namespace Agent
namespace Audio {
class IContext;
}
namespace Cinema {
class IContext;
}
namespace CharClient {
class IServices;
}
namespace Content {
class IServices;
}
namespace FontMgr {
class IContext;
}
namespace Frame {
class ISystem;
}
namespace Gameplay {
class IContexts;
}
namespace Gr {
class IRenderer;
}
namespace Map {
class IService;
}
namespace Mission {
class IClients;
}
namespace Model {
class IService;
}
namespace Movement {
class IMovementContext;
}
namespace Social {
class IClients;
}
namespace View {

// A modal message box (UTF-16 texts); returns when dismissed.
using FViewMessageBox = void (*)(const char16_t* title, const char16_t* text,
                                 const char16_t* button, unsigned urlId);

struct CNeighbours {
    // The millisecond clock.
    uint32_t (*clock)();
    // The renderer's driver layer, installed when the device is created.
    IGrDdiDriver* grDriver;
    FViewMessageBox messageBox;
    Gr::IRenderer* renderer;
    Frame::ISystem* frame;
    Model::IService* model;
    Map::IService* map;
    Audio::IContext* audio;
    Cinema::IContext* cinema;
    Agent::IWorldView* worldView;
    Agent::IAgents* agents;
    Content::IServices* content;
    CharClient::IServices* charClient;
    Gameplay::IContexts* gameplay;
    Mission::IClients* mission;
    // The movement context of the controlled character.
    Movement::IMovementContext* movement;
    Social::IClients* social;
    IUiManager* ui;
    // The font manager, which the view gives the content set's font file.
    FontMgr::IContext* fonts;
};

// The process's modules.
CNeighbours ViewNeighboursGet();

}  // namespace View
