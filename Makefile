# Everything a fresh Debian 12 machine needs: `make run` plays, `make test` tests.
BUILD_DIR ?= build
# Two jobs more than processors: a compile or a test waiting on the disk or on
# the game leaves its processor to another, and on a busy machine each of our
# jobs is one more claim on a share of the processors.
JOBS ?= $(shell expr $$(nproc) + 2)

.PHONY: all build run test test-kill media bench screenshots deps clean game-binaries install deb

all: build

deps:
	@tools/setup-deps build

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Only the game itself: playing needs none of the tests built.
run: deps $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS) --target pelmak
	./$(BUILD_DIR)/pelmak

# Tests as many as build jobs: much of an end-to-end test is the game's own
# rests and waiting on it. The limit only catches a hang (tests wait on events,
# not on a clock), so it is far above any test's time on a busy machine.
TEST_JOBS ?= $(JOBS)
test:
	@tools/setup-deps test
	@$(MAKE) --no-print-directory build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(TEST_JOBS) --timeout 1500

# The win's saves ended at each of their file calls, alone (part of `make test` too).
test-kill:
	@tools/setup-deps test
	@$(MAKE) --no-print-directory build
	cd $(BUILD_DIR) && ctest --output-on-failure -R e2e_test_kill_during_win

media: build
	@tools/setup-deps media
	tools/make-media

bench: build
	@tools/setup-deps test
	cmake --build $(BUILD_DIR) -j $(JOBS) --target bench_game bench_first_flip
	tools/run-bench

screenshots: build
	@tools/setup-deps test
	PELMAK_BUILD=$(abspath $(BUILD_DIR)) /usr/bin/python3 tools/screenshots.py

# The game and its level toolkit, laid out as Debian lays out games.
PREFIX ?= /usr/local
DESTDIR ?=
game-binaries: deps $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS) --target pelmak pelmak-levels

install: game-binaries
	packaging/install.sh "$(DESTDIR)" "$(PREFIX)" $(BUILD_DIR)

# The Debian package, built by dpkg-buildpackage from a copy of the sources.
deb:
	@tools/setup-deps package
	packaging/make-deb $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)
