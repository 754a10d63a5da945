# QUINTRIX: `make run` builds and starts the game, `make test` builds and runs every test.
# Both first install what a fresh Debian machine is missing. `make install PREFIX=... [DESTDIR=...]`
# installs the game and `make uninstall` takes that back, `make deb` builds
# build/quintrix_<version>_<arch>.deb and checks it, `make docs` writes the port options' part of
# the README and the manual page from the game's table.

# What building and playing needs; the tests and the web page need more (below).
PACKAGES := g++ cmake make pkg-config libsdl2-dev libx11-dev libgtest-dev libgmock-dev libbenchmark-dev \
            zlib1g-dev console-setup-linux libfluidsynth-dev libadplug-dev timgm6mb-soundfont abcmidi
WEB_PACKAGES := emscripten nodejs dpkg-dev
TEST_PACKAGES := xvfb xauth xdotool desktop-file-utils appstream chromium firefox-esr $(WEB_PACKAGES)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# make fuzz: how long each fuzz target runs, and how many run at once.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 4
# Names of fuzz/ targets to run (e.g. FUZZ_TARGETS="song script"); empty: every one.
FUZZ_TARGETS ?=
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
PREFIX ?= /usr/local

.PHONY: all run test deps build build-test release-werror docs bench uninstall fuzz format clean install deb web web-page serve

all: build

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -qq && $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	fi
	@# Some Node.js builds bring their own npm, which Debian's npm package conflicts with.
	@case " $(PACKAGES) " in *" nodejs "*) command -v npm >/dev/null 2>&1 || \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends npm;; esac

# The page's synthesizer and the browser tests' driver, at the versions the lock file pins.
node_modules/.package-lock.json: package.json package-lock.json
	npm ci --ignore-scripts --no-audit --no-fund

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUINTRIX_TESTS=OFF -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build build -j $(JOBS)

# DESTDIR, when given, stages the install (cmake --install reads it from the environment).
install: build
	cmake --install build --prefix $(PREFIX)

# Takes back the last install from build/, as CMake's manifest lists it (a staged install: with
# the same DESTDIR, which the manifest leaves out).
uninstall:
	sh tools/uninstall.sh $(CURDIR)/build/install_manifest.txt

# Debian keeps games in /usr/games; the game finds its data from there just as from bin/. The
# package is built with Debian's hardening flags.
deb: PACKAGES += dpkg-dev lintian
deb: deps
	export DEB_BUILD_MAINT_OPTIONS=hardening=+all; \
	cmake -S . -B build/deb -DCMAKE_BUILD_TYPE=Release -DQUINTRIX_TESTS=OFF -DQUINTRIX_BENCH=OFF \
	  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games \
	  -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
	  -DCMAKE_C_FLAGS="$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)"
	cmake --build build/deb -j $(JOBS)
	cd build/deb && cpack -B $(CURDIR)/build
	tools/check_package.sh build/quintrix_*.deb

run: build
	cd build/game && ./quintrix

build-test: PACKAGES += $(TEST_PACKAGES)
build-test: deps
	cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DQUINTRIX_SANITIZE=ON -DQUINTRIX_BENCH=OFF \
	  -DQUINTRIX_WERROR=ON -DQUINTRIX_WEB_PAGE=$(CURDIR)/build/web
	cmake --build build/test -j $(JOBS)

# A developer's run writes the port options' part of the README and the manual page anew from
# the game's table, to be committed with the change; CI only checks that they agree.
test: build-test release-werror
	@[ -n "$$CI" ] || cmake --build build/test --target docs
	$(MAKE) web-page HOST_BUILD=build/test WEB_WERROR=ON
	cd build/test && ctest --output-on-failure -j $(JOBS)

# The release configuration that players and packagers build, with warnings as errors: its
# optimiser warns of things the test build never sees, found here before they reach a player
# (make test, and so CI, builds it before running the tests).
release-werror: deps
	cmake -S . -B build/release-werror -DCMAKE_BUILD_TYPE=Release -DQUINTRIX_TESTS=OFF \
	  -DQUINTRIX_WERROR=ON
	cmake --build build/release-werror -j $(JOBS)

# The fuzz targets of fuzz/, built by clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer; fails when a target finds anything.
fuzz: PACKAGES += clang libclang-rt-dev
fuzz: deps
	cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DQUINTRIX_FUZZ=ON -DQUINTRIX_SANITIZE=ON -DQUINTRIX_TESTS=OFF \
	  -DQUINTRIX_BENCH=OFF -DQUINTRIX_WINDOW=OFF
	cmake --build build/fuzz -j $(JOBS)
	fuzz/run.sh build/fuzz $(FUZZ_SECONDS) $(FUZZ_JOBS) $(FUZZ_TARGETS)

# The game as a web page in build/web/, built by Debian's Emscripten from a host build's data
# files. Debian's Node finds Debian's acorn only through NODE_PATH; Emscripten's system
# libraries come prebuilt with Debian's package.
EMSCRIPTEN_ENV := NODE_PATH=/usr/share/nodejs
HOST_BUILD ?= build
WEB_WERROR ?= OFF
web: build
	$(MAKE) web-page HOST_BUILD=build

web-page: PACKAGES += $(WEB_PACKAGES)
web-page: deps node_modules/.package-lock.json
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B build/web-build -DCMAKE_BUILD_TYPE=Release \
	  -DQUINTRIX_HOST_BUILD=$(CURDIR)/$(HOST_BUILD) -DQUINTRIX_WEB_DIR=$(CURDIR)/build/web \
	  -DQUINTRIX_WERROR=$(WEB_WERROR)
	$(EMSCRIPTEN_ENV) cmake --build build/web-build -j $(JOBS)

# Plays the page at http://127.0.0.1:8080/ (PORT=... for another port).
PORT ?= 8080
serve: web
	node tools/serve.mjs build/web $(PORT)

# The port options' part of README.md and docs/quintrix.6, from the table in the game.
docs: build
	cmake --build build --target docs

bench: build
	./build/bench/quintrix-bench

format:
	find src tests tools bench fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build
