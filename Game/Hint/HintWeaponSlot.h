#pragma once
// The weapon-slot lesson: when the hero panel shows the weapon sets and
// the second terrestrial set is empty, it shows half a second later (asked
// again every five seconds until it does); done once that set holds a
// weapon when the sets are shown.

#include "Game/Hint/HintKind.h"

namespace HintClient {

class CHintWeaponSlot final : public CHintKind {
public:
    explicit CHintWeaponSlot(CContext* context);
    ~CHintWeaponSlot() override;

    // It only finds its definition: the hero panel drives it.
    void Start() override;
    void OnWeaponSetsShown() override;

protected:
    void OnHintTimer(uint32_t id) override;
};

}  // namespace HintClient
