# make        build everything into build/
# make run    start orba36 in run/ on a copy of the delivered location file
# make test   build and run every test
# make install [PREFIX=/usr/local] [DESTDIR=...]   the programs, the location list, man pages, completion
# make deb    the Debian package ../orba_VERSION_ARCH.deb (lintian-checked)
# make bench  run the benchmarks
# make test SANITIZE=1   the tests on an AddressSanitizer and UBSan build (build-sanitize/)
# make fuzz [FUZZ_SECONDS=N] [FUZZ_JOBS=J]  build the libFuzzer targets with clang (build-fuzz/),
#             run each N seconds in J processes
# make format-check  every C++ file of the tree against .clang-format
# make tidy          clang-tidy (.clang-tidy) on the project's own sources, from build/compile_commands.json
BUILD    ?= build
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX   ?= /usr/local
CMAKEFLAGS ?=
ifeq ($(SANITIZE),1)
  BUILD := build-sanitize
  CMAKEFLAGS += -DORBA_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
  export LSAN_OPTIONS ?= suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0
endif
FUZZ_BUILD   = build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_JOBS    ?= 1
ifeq ($(WERROR),1)
  CMAKEFLAGS += -DORBA_WERROR=ON
endif

# Debian packages the build and the tests need.
PACKAGES = debhelper dpkg-dev fakeroot lintian g++ cmake make libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev tmux libcairo2-dev libnetcdf-dev gmt-dcw libxml2-utils libcurl4-openssl-dev libxml2-dev pkgconf groff-base mandoc man-db clang-format clang-tidy libcpp-httplib-dev chromium chromium-driver python3-selenium

.PHONY: all deps configure run test bench install deb clean fuzz fuzz-build format-check tidy

all: configure
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@missing=""; for p in $(PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	  else echo "Missing packages:$$missing"; echo "Install them with: sudo apt-get install -y$$missing"; exit 1; fi; \
	fi

configure: deps
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKEFLAGS)

run: all
	@mkdir -p run
	@[ -f run/ORBA.QTH ] || cp $(BUILD)/ORBA.QTH run/ORBA.QTH
	cd run && ../$(BUILD)/orba36

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

format-check: deps
	@git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror && echo "clang-format: the tree is formatted"

# Sources under the build folders (generated files) are left out; the
# project's headers are checked where its sources include them. The build's
# -Wconversion means more to clang, which counts sign conversions too: those
# stay unchecked, as in the build.
tidy: all
	run-clang-tidy -p $(BUILD) -quiet -j $(JOBS) -extra-arg=-Wno-unknown-warning-option -extra-arg=-Wno-sign-conversion \
	  '^$(CURDIR)/(?!build)' && echo "clang-tidy: no findings"

bench: all
	@if [ -x $(BUILD)/orba_bench ]; then $(BUILD)/orba_bench; else echo "no benchmarks built"; fi

fuzz-build: deps
	@command -v clang++ >/dev/null || { echo "make fuzz needs clang++: apt-get install -y clang"; exit 1; }
	@[ -f $(FUZZ_BUILD)/CMakeCache.txt ] || CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DORBA_FUZZ=ON \
	  -DBUILD_TESTING=OFF -DORBA_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz: fuzz-build
	FUZZ_JOBS=$(FUZZ_JOBS) tests/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package ../orba_VERSION_ARCH.deb; debian/changelog carries the
# version of CMakeLists.txt.
VERSION = $(shell sed -n 's/^project.orba VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb: deps
	@[ "$$(dpkg-parsechangelog -S Version)" = "$(VERSION)" ] || \
	  { echo "debian/changelog is at $$(dpkg-parsechangelog -S Version), CMakeLists.txt at $(VERSION)"; exit 1; }
	DEB_BUILD_OPTIONS="nocheck parallel=$(JOBS)" dpkg-buildpackage -us -uc -b
	lintian --fail-on error,warning,info ../orba_$(VERSION)_$$(dpkg --print-architecture).changes

clean:
	rm -rf build build-sanitize $(FUZZ_BUILD)
