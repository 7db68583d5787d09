/*
 * Runs filters in turn over two alternating arrays, so a failing filter spoils just the array it
 * was given while good still holds the last success.
 */
#include "Services/ByteFilter/ByteFilter.h"

unsigned ByteFilterChain(const uint8_t* input, unsigned count, unsigned first, unsigned end,
                         const FByteFilter* filters, unsigned flags, TFArray<uint8_t>* output) {
    // Each filter writes the array that does not hold its input.
    TFArray<uint8_t> spare;
    TFArray<uint8_t>* target = output;
    TFArray<uint8_t>* good = nullptr;
    const uint8_t* data = input;
    unsigned bytes = count;
    unsigned index = first;
    for (; index < end && filters[index]; ++index) {
        target->SetCount(0);
        if (!filters[index](data, bytes, flags, target))
            break;
        good = target;
        data = good->Ptr();
        bytes = good->Count();
        target = good == output ? &spare : output;
    }
    // Three outcomes: no success copies the input, a result in spare is copied over, one in output
    // stays.
    if (!good)
        output->Set(input, count);
    else if (good != output)
        output->Set(good->Ptr(), good->Count());
    return index;
}
