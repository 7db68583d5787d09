#pragma once
// The necromancer's downed life-force bar: the downed bar (DwnHealth.h)
// filled with the profession's resource. The profession has no resource
// meter yet: the bar is then half full, as the bar of a profession without
// a meter always is. Parents create it with DownedNecroLifeForceBarProc,
// style DOWNED_STYLE, no layer and a DownedCreateRecord naming the
// character; without its character or profession it draws nothing.
// Client context thread only.

#include "Engine/Frame/FrameMsg.h"

namespace Ui::Downed {

// The fill of a profession without a resource meter.
inline constexpr float DOWNED_LIFE_FORCE_NO_METER = 0.5f;

}  // namespace Ui::Downed

void DownedNecroLifeForceBarProc(const FrameMsgHdr* hdr, void* param, void* out);
