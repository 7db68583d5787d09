#pragma once
// The catapult lesson of competitive matches. It watches the
// competitive-play client, which does not report matches yet: until it
// does, the kind only finds its definition (so the journal lists it) and
// stays idle.

#include "Game/Hint/HintKind.h"

namespace HintClient {

class CHintPvpCatapult final : public CHintKind {
public:
    explicit CHintPvpCatapult(CContext* context) : CHintKind(context, u"Kx2.Common.Hint.Pvp Catapult") {}
};

}  // namespace HintClient
