/*
 * Collects the pointers to the running modules into one CNeighbours, through which the view
 * reaches them, so that a test can hand it fakes instead. The message box alone needs an adapter,
 * because the view speaks UTF-16 and the platform box takes UTF-8.
 */
#include "Game/View/ViewNeighbours.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Audio/Audio.h"
#include "Engine/Cinema/CinContextOverride.h"
#include "Engine/Dialog/MessageBox.h"
#include "Engine/Font/FontMgr.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Gr/GrRender.h"
#include "Engine/Map/Map.h"
#include "Engine/Model/Model.h"
#include "Game/Agent/Agent.h"
#include "Game/Char/Cli/ChCliServices.h"
#include "Game/Content/Content.h"
#include "Game/Gameplay/Gameplay.h"
#include "Game/Mission/Mission.h"
#include "Game/Movement/MvContext.h"
#include "Game/Social/Social.h"
#include "Game/Ui/Ui.h"

namespace {

// A UTF-16 unit takes at most 3 bytes in UTF-8, so 341 units and the terminator fit in any case.
enum : unsigned { VIEW_BOX_BYTES = 1024 };

// Blocks until the box is dismissed, as FViewMessageBox promises; the buffers on the stack live as
// long.
void ViewShowMessageBox(const char16_t* title, const char16_t* text, const char16_t* button,
                        unsigned urlId) {
    char titleUtf8[VIEW_BOX_BYTES];
    char textUtf8[VIEW_BOX_BYTES];
    char buttonUtf8[VIEW_BOX_BYTES];
    StrUnicodeToUtf8(titleUtf8, title, VIEW_BOX_BYTES);
    StrUnicodeToUtf8(textUtf8, text, VIEW_BOX_BYTES);
    StrUnicodeToUtf8(buttonUtf8, button, VIEW_BOX_BYTES);
    ShowErrorMessageBox(titleUtf8, textUtf8, buttonUtf8, urlId);
}

}  // namespace

namespace View {

// The struct starts uninitialized, so a field added to CNeighbours must be set here too. The
// pointers are those of this moment: a module replaced later is not seen through the copy.
CNeighbours ViewNeighboursGet() {
    CNeighbours modules;
    modules.clock = TimeGetMs;
    modules.grDriver = DxDevDriver();
    modules.messageBox = ViewShowMessageBox;
    modules.renderer = GrRendererGet();
    modules.frame = FrameSystemGet();
    modules.model = ModelServiceGet();
    modules.map = MapServiceGet();
    modules.audio = AudioContext();
    modules.cinema = CinemaContextInUse();
    modules.worldView = WorldViewGet();
    modules.agents = AgentsGet();
    modules.content = ContentServicesGet();
    modules.charClient = CharClientServicesGet();
    modules.gameplay = GameplayContextsGet();
    modules.mission = MissionClientsGet();
    modules.movement = MovementContextGet();
    modules.social = SocialClientsGet();
    modules.ui = UiContextGet();
    modules.fonts = FontMgrGetContext();
    return modules;
}

}  // namespace View
