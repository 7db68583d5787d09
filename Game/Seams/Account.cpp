/*
 * Answers as if no account existed; a buffer of zero characters is left untouched.
 */
#include "Game/Seams/Account.h"

#include "Core/Common/Assert.h"

uint32_t GcGetAccountFeature(uint32_t) {
    return 0;
}

void GcGetIdentityText(char16_t* buffer, uint32_t characters) {
    ASSERTMSG(buffer, "buffer");
    if (buffer && characters)
        buffer[0] = 0;
}
