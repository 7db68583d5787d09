// Statistics of the message layer, registered with the library's once per
// process.

#include "Services/StsLib/StsInetInt.h"
#include "Services/StsLib/StsMain.h"

#include <mutex>

namespace {

// The prefix and the name are joined as adjacent literals, so the name must be a literal too.
#define STS_INET_PERF(name, flags) {0, flags, u"30d.1m." name, {0}, nullptr}

// Indexed by EStsInetPerf, so the order here must be that of the enum. Each current counter is
// followed by its peak, if it has one, and its total, which StsInetPerfUp finds by adding 1 and 2.
StsPerfCounter s_stsInetPerf[STS_INET_PERF_COUNT] = {
    STS_INET_PERF("socket inet framing errors", STS_PERF_UNSIGNED),
    STS_INET_PERF("socket inet incompletes (current)", STS_PERF_UNSIGNED),
    STS_INET_PERF("socket inet incompletes (total)", STS_PERF_UNSIGNED),
    STS_INET_PERF("socket inet msgs fragmented", STS_PERF_UNSIGNED),
    STS_INET_PERF("socket inet msgs processed", STS_PERF_UNSIGNED),
    STS_INET_PERF("socket inet process time ms", STS_PERF_UNSIGNED | STS_PERF_MS),
    STS_INET_PERF("transactions (current)", STS_PERF_UNSIGNED),
    STS_INET_PERF("transactions (peak)", STS_PERF_UNSIGNED),
    STS_INET_PERF("transactions (total)", STS_PERF_UNSIGNED),
    STS_INET_PERF("trans timeouts", STS_PERF_UNSIGNED),
    STS_INET_PERF("reply waiters (current)", STS_PERF_UNSIGNED),
    STS_INET_PERF("reply waiters (peak)", STS_PERF_UNSIGNED),
    STS_INET_PERF("reply waiters (total)", STS_PERF_UNSIGNED),
    STS_INET_PERF("unsent msgs (current)", STS_PERF_UNSIGNED),
    STS_INET_PERF("unsent msgs (peak)", STS_PERF_UNSIGNED),
    STS_INET_PERF("unsent msgs (total)", STS_PERF_UNSIGNED),
};

#undef STS_INET_PERF

std::once_flag s_stsInetPerfOnce;

// The triples whose current counter has a peak and a total after it; the
// incompletes have a total only.
bool StsInetPerfHasPeak(EStsInetPerf current) {
    return current != STS_INET_PERF_INCOMPLETES_CURRENT;
}

}  // namespace

void StsInetPerfRegister() {
    // Each manager created calls this, maybe on several threads at once. The flag lets one call
    // register the table and makes the others wait until that is done.
    std::call_once(s_stsInetPerfOnce, [] { StsPerfRegister(STS_INET_PERF_COUNT, s_stsInetPerf); });
}

void StsInetPerfUp(EStsInetPerf current) {
    // Without a peak the total is one place after the current counter, not two. For the
    // incompletes, an offset of 2 would count in "socket inet msgs fragmented" instead.
    if (StsInetPerfHasPeak(current)) {
        StsPerfIncrement(s_stsInetPerf, current, current + 1);
        StsPerfAdd(s_stsInetPerf[current + 2], 1);
    } else {
        StsPerfAdd(s_stsInetPerf[current], 1);
        StsPerfAdd(s_stsInetPerf[current + 1], 1);
    }
}

// Takes back the current count alone, as peak and total do not go down. It must be paired with an
// earlier StsInetPerfUp on the same counter.
void StsInetPerfDown(EStsInetPerf current) {
    StsPerfAdd(s_stsInetPerf[current], -1);
}

void StsInetPerfAdd(EStsInetPerf counter, intptr_t delta) {
    StsPerfAdd(s_stsInetPerf[counter], delta);
}

uintptr_t StsInetPerfGet(EStsInetPerf counter) {
    return s_stsInetPerf[counter].value.load();
}
