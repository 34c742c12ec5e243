# The two commands of the README:
#   make play   installs what is missing, builds the game and its libraries and plays it (headless
#               without a display); ARGS="..." go to the executable, FRAMES=N stops it after N frames
#   make test   installs what is missing, builds everything (tests and benchmarks too) and runs
#               every test
# `make test-asan` runs the test suite built with AddressSanitizer and UndefinedBehaviorSanitizer.

JOBS ?= $(shell nproc)
# ccache keys on paths relative to the checkout, so another clone of the project hits the same cache.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true

.PHONY: play test test-asan deps configure build bench bench-floors format clean fuzz

deps:
	@bash scripts/install-deps.sh

configure: deps
	cmake --preset release

build: configure
	cmake --build --preset release -j $(JOBS)

# Playing needs the executable and the libraries it links, not the tests and benchmarks.
play: configure
	cmake --build --preset release -j $(JOBS) --target tarnwick
	@FRAMES="$(FRAMES)" bash scripts/play.sh $(ARGS)

test: build
	ctest --preset release

test-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

# The fuzz drivers of the test suites, with many more inputs, in the sanitizer build.
FUZZ_INPUTS ?= 100000
fuzz: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS) --target fuzz_assets fuzz_store
	build/asan/tests/fuzz_assets $(FUZZ_INPUTS) 1
	build/asan/tests/fuzz_store $$(( $(FUZZ_INPUTS) / 10 )) 1

bench: build
	@for b in build/release/bench/*_bench; do echo "== $$b"; $$b; done

# The twin benchmarks beside the bare-library floors, as ratios (see scripts/bench-floors.sh).
bench-floors: build
	@bash scripts/bench-floors.sh $(ARGS)

format:
	@find engine framework game app tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
