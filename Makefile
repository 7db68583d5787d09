# Front door: every target installs what is missing, configures and builds.
.PHONY: deps configure build run test test-asan bench asan-build fuzz fuzz-run

CMAKE_FLAGS := -DKX_WERROR=$(if $(CI),ON,OFF)

deps:
	@scripts/install-deps

configure: deps
	@cmake --preset default $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build --preset default

run: build
	@scripts/run-client

test: build
	@ctest --preset default

asan-build: deps
	@cmake --preset asan $(CMAKE_FLAGS) >/dev/null
	@cmake --build --preset asan

test-asan: asan-build
	@ctest --preset asan

bench: configure
	@cmake --build --preset default --target benches
	@for b in build/default/Bench/*Bench; do echo "== $$b"; $$b || exit 1; done

# libFuzzer programs (clang); `make fuzz-run` runs each for FUZZ_SECONDS.
FUZZ_SECONDS ?= 20
fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz --target fuzzers

fuzz-run: fuzz
	@scripts/run-fuzzers build/fuzz $(FUZZ_SECONDS)
