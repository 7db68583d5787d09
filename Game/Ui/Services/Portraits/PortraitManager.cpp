#include "Game/Ui/Services/Portraits/PortraitManager.h"

namespace {

// Gives no portrait until the renderer side is in.
class CPortraitManagerFirst final : public Ui::IPortraitManager {
public:
    void Advance(float) override {}
    void Clear() override {}
    Ui::Portraits::PortraitCacheData* GetCharacterPortrait(CharClient::CCharacter*, uint32_t, uint32_t, uint32_t,
                                                           uint32_t) override {
        return nullptr;
    }
    Ui::Portraits::PortraitCacheData* GetGadgetPortrait(GadgetClient::IGadget*, uint32_t, uint32_t, uint32_t,
                                                        uint32_t) override {
        return nullptr;
    }
    Ui::PortraitTexture GetPortraitTexture(const Ui::Portraits::PortraitCacheData*) override { return {}; }
    void Startup() override {}
    void ReleasePortrait(Ui::Portraits::PortraitCacheData** portrait) override {
        if (portrait)
            *portrait = nullptr;
    }
    void Shutdown() override {}
};

CPortraitManagerFirst s_portraitManager;

}  // namespace

Ui::IPortraitManager* UiPortraitManager() {
    return &s_portraitManager;
}
