/*
 * Hands out one shared CSeamRenderer, built on the first call.
 */
#include "Game/Seams/GrRender.h"

Gr::IRenderer* GrRendererGet() {
    static CSeamRenderer s_renderer;
    return &s_renderer;
}
