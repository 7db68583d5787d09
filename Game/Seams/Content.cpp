/*
 * Hands out one function-local static service, built on the first call.
 */
#include "Game/Seams/Content.h"

Content::IServices* ContentServicesGet() {
    static CSeamContent s_content;
    return &s_content;
}
