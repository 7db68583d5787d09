/*
 * Lets a caller drop a device reference without testing for null.
 */
#include "Engine/GrSeam/GrSeam.h"

void HandleRelease(IGrDevice* device) {
    if (device)
        device->Release();
}
