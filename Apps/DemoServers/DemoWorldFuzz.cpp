// Reads arbitrary text as a world description; what it accepts must write
// back to a description that reads as the same world.
#include "Apps/DemoServers/DemoWorld.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    DemoWorld world;
    std::string error;
    if (!DemoWorldParse(std::string(reinterpret_cast<const char*>(data), size), &world, &error)) {
        if (error.compare(0, 5, "line ") != 0)
            abort();
        return 0;
    }
    const std::string text = DemoWorldFormat(world);
    DemoWorld again;
    if (!DemoWorldParse(text, &again, &error) || DemoWorldFormat(again) != text)
        abort();
    return 0;
}
