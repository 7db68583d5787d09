#pragma once
// The crest: a small image with the emblem of one guild, given by its
// 16-byte id, drawn from the emblem context's texture of that guild; the
// default crest when the guild is unknown or has no emblem. It follows the
// guild's emblem changes until the guild goes away or another id is set.
// Its natural size is always GUILD_CREST_SIZE square. Client context
// thread only.

#include "Core/Common/Guid.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

enum : uint32_t {
    // The default crest: a 256 square image, the part from
    // (GUILD_CREST_DEFAULT_SUB_MIN, same) to (GUILD_CREST_DEFAULT_SUB_MAX,
    // same) fills the frame.
    GUILD_CREST_ART_DEFAULT = 156352,
    GUILD_CREST_DEFAULT_SUB_MIN = 28,
    GUILD_CREST_DEFAULT_SUB_MAX = 228,
    GUILD_CREST_IMAGE_SIZE = 256,
};

inline constexpr float GUILD_CREST_SIZE = 64;

namespace Ui::GuildDialog {

class IGuildCrest {
public:
    // All zero: no guild, the default crest.
    virtual void SetGuildId(const Guid& guildId) = 0;
    // Whether an emblem texture is shown (else the default crest).
    virtual bool HasEmblem() const = 0;

protected:
    ~IGuildCrest() = default;
};

}  // namespace Ui::GuildDialog

void GuildCrestProc(const FrameMsgHdr* hdr, void* param, void* out);
