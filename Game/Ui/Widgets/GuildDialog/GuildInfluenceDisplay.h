#pragma once
// The influence display: an amount of guild influence as a number, in the
// text style its creator gives (a pointer to a uint32_t style as create
// parameter; null for the default style). Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

enum : uint32_t {
    GUILD_INFLUENCE_DISPLAY_CHILD_AMOUNT = 0,
};

namespace Ui::GuildDialog {

class IGuildInfluenceDisplay {
public:
    virtual void SetInfluence(int64_t amount) = 0;
    virtual int64_t GetInfluence() const = 0;

protected:
    ~IGuildInfluenceDisplay() = default;
};

}  // namespace Ui::GuildDialog

void GuildInfluenceDisplayProc(const FrameMsgHdr* hdr, void* param, void* out);
