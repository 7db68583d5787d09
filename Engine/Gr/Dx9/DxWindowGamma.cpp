// The gamma ramp of the game window's swap chain.

#include "Engine/Gr/Dx9/DxWindow.h"

#include "Engine/Gr/Dev/GrDevModes.h"

#include <cmath>
#include <cstring>

// Turns the gamma metric into a ramp for the swap chain: DxDevUpdateGammaRamp reads the ramp the
// device holds, has DxGammaBuildRamp make one that differs from it, and sends that.
void DxGammaBuildRamp(uint32_t gammaMetric, const D3DGAMMARAMP& current, D3DGAMMARAMP* ramp) {
    const double gamma = gammaMetric ? double(gammaMetric) / 65536.0 : 1.0;
    for (uint32_t i = 0; i < 256; ++i) {
        // The ends stay at 0 and 65535 for any gamma; at 2.0 entry 64 becomes floor(sqrt(64 / 255)
        // * 65535) = 32831.
        const auto value = uint16_t(std::floor(std::pow(double(i) / 255.0, 1.0 / gamma) * 65535.0));
        ramp->red[i] = value;
        ramp->green[i] = value;
        ramp->blue[i] = value;
    }
    if (memcmp(ramp, &current, sizeof(*ramp)) == 0) {
        ramp->red[255] ^= 1;
        ramp->green[255] ^= 1;
        ramp->blue[255] ^= 1;
    }
}

void DxDevUpdateGammaRamp(DxContext* context) {
    uint32_t gammaMetric = 0;
    if (!(context->desc.devCaps & GR_DEVCAP_GAMMA_RAMP) ||
        !DxWindowGetMetric(GR_METRIC_GAMMA, &gammaMetric))
        return;
    D3DGAMMARAMP current{};
    context->device->GetGammaRamp(0, &current);
    D3DGAMMARAMP ramp{};
    DxGammaBuildRamp(gammaMetric, current, &ramp);
    context->device->SetGammaRamp(0, D3DSGR_CALIBRATE, &ramp);
}
