#include "Game/Ui/Widgets/HeroDialog/Traits/ChtrPage.h"
#include "Game/Ui/Widgets/HeroDialog/Traits/ChtrRules.h"
#include "Game/Ui/Widgets/HeroDialog/Traits/ChtrTraitLine.h"
#include "Game/Ui/Widgets/HeroDialog/Traits/ChtrTraitSlotMajor.h"
#include "Game/Ui/Widgets/HeroDialog/Traits/ChtrTraitSlotMinor.h"
#include "Game/Ui/Widgets/TraitSelect/TraitSelect.h"

void CharacterTraitsPageProc(const FrameMsgHdr* hdr, void* param, void* out) {
    FrameDefProc(hdr, param, out);
}
