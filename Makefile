# Front door: every target installs what is missing, configures and builds.
.PHONY: deps configure build run test test-asan bench asan-build fuzz fuzz-run

# CI: warnings are errors, debug information is limited to line tables (a
# developer's build keeps full debug information), and the benchmarks,
# which CI builds but does not time, are compiled without the optimiser.
CMAKE_FLAGS := -DKX_WERROR=$(if $(CI),ON,OFF) -DKX_LINE_TABLES=$(if $(CI),ON,OFF) \
	-DKX_BENCH_BUILD_ONLY=$(if $(CI),ON,OFF)
# Tests run as many at once as the machine has processors; compiles as many
# as its processors and memory allow (scripts/build-jobs).
JOBS ?= $(shell nproc)
BUILD_JOBS ?= $(shell scripts/build-jobs)

deps:
	@scripts/install-deps

configure: deps
	@cmake --preset default $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build --preset default -j$(BUILD_JOBS)

run: build
	@scripts/run-client

test: build
	@ctest --preset default -j$(JOBS)

# The sanitizer build (clang) also holds the libFuzzer programs.
asan-build: deps
	@cmake --preset asan $(CMAKE_FLAGS) >/dev/null
	@cmake --build --preset asan -j$(BUILD_JOBS)

test-asan: asan-build
	@ctest --preset asan -j$(JOBS)

bench: deps
	@scripts/install-deps --bench
	@cmake --preset default $(CMAKE_FLAGS) -DKX_BENCH_BUILD_ONLY=OFF >/dev/null
	@cmake --build --preset default -j$(BUILD_JOBS) --target benches
	@scripts/bench-all build/default

# `make fuzz-run` runs each fuzz program for FUZZ_SECONDS, less when they
# would not all fit in FUZZ_BUDGET seconds (when set).
FUZZ_SECONDS ?= 20
FUZZ_BUDGET ?=
fuzz: asan-build

fuzz-run: fuzz
	@scripts/run-fuzzers build/asan $(FUZZ_SECONDS) $(FUZZ_BUDGET)
