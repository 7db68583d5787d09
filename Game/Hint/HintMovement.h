#pragma once
// The movement lesson: shown after two minutes in which the player did not
// move the character; done once the character moves.

#include "Game/Hint/HintKind.h"
#include "Game/Movement/MvContext.h"

namespace HintClient {

class CHintMovement final : public CHintKind, public Movement::IMovementNotify {
public:
    explicit CHintMovement(CContext* context);
    ~CHintMovement() override;

    // Movement::IMovementNotify
    void OnIdleChanged(bool idle) override;

protected:
    void Watch() override;
    void Unwatch() override { m_movement.Clear(); }
    void OnHintTimer(uint32_t id) override;

private:
    THintWatch<Movement::IMovementContext, Movement::IMovementNotify> m_movement{this};
};

}  // namespace HintClient
