// A benchmark program whose peer is not installed: it names the peer and
// fails, so that a benchmark run cannot pass without the comparison
// (scripts/install-deps --bench installs the peers).

#include <cerrno>
#include <cstdio>

int main() {
    fprintf(stderr, "%s: cannot compare: its peer %s is not installed (scripts/install-deps --bench)\n",
            program_invocation_short_name, KX_BENCH_PEER);
    return 1;
}
