#pragma once
// The finishing-blow lesson of competitive matches. It belongs with the
// competitive-play client, which does not report matches yet: until it
// does, the kind only finds its definition (so the journal lists it) and
// stays idle.

#include "Game/Hint/HintKind.h"

namespace HintClient {

class CHintPvpFinisher final : public CHintKind {
public:
    explicit CHintPvpFinisher(CContext* context) : CHintKind(context, u"Kx2.Common.Hint.Pvp Finisher") {}
};

}  // namespace HintClient
