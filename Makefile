# The two commands of the README:
#   make play   installs what is missing, builds the game and plays it (headless without a display)
#   make test   installs what is missing, builds everything and runs every test
# `make test-asan` runs the test suite built with AddressSanitizer and UndefinedBehaviorSanitizer.

JOBS ?= $(shell nproc)
# ccache keys on paths relative to the checkout, so another clone of the project hits the same cache.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true
FRAMES ?= 600

.PHONY: play test test-asan deps build bench format clean fuzz

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

play: build
	@bash scripts/play.sh $(ARGS)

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

format:
	@find engine framework game app tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
