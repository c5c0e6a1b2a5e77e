# make        build everything into build/
# make run    start orba36 in run/ on a copy of the delivered location file
# make test   build and run every test
# make install [PREFIX=/usr/local] [DESTDIR=...]   the programs, the location list, man pages, completion
# make deb    the Debian package ../orba_VERSION_ARCH.deb (lintian-checked)
# make bench  run the benchmarks
# make test SANITIZE=1   the tests on an AddressSanitizer, UBSan and _GLIBCXX_ASSERTIONS build
#             (build-sanitize/, with clang++ when it is there, which builds the fuzz targets too)
# make fuzz [FUZZ_SECONDS=N] [FUZZ_PARALLEL=P]  the libFuzzer targets of that same build, each N
#             seconds, P of them at once (default: as many as there are cores)
# make format-check  every C++ file of the tree against .clang-format
# make tidy          clang-tidy (.clang-tidy) on the project's own sources, from build/compile_commands.json
BUILD    ?= build
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX   ?= /usr/local
CMAKEFLAGS ?=
# One instrumented build serves the sanitizer's test run and the fuzz targets.
# With clang++ it builds both; with g++ alone only the tests.
CLANGXX  := $(shell command -v clang++ 2>/dev/null)
SANITIZE_BUILD = build-sanitize
SANITIZE_FLAGS = -DORBA_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBA_BENCH=OFF $(if $(CLANGXX),-DORBA_FUZZ=ON)
SANITIZE_CXX   = $(if $(CLANGXX),CXX=$(CLANGXX))
# Tests that add nothing under the sanitizers run in the plain build only
# (the label release_only; tests/CMakeLists.txt says which and why).
CTEST_FLAGS =
ifeq ($(SANITIZE),1)
  BUILD := $(SANITIZE_BUILD)
  CMAKEFLAGS += $(SANITIZE_FLAGS)
  CONFIGURE_ENV = $(SANITIZE_CXX)
  CTEST_FLAGS = -LE release_only
endif
export LSAN_OPTIONS ?= suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0
FUZZ_SECONDS  ?= 60
FUZZ_PARALLEL ?= $(JOBS)
ifeq ($(WERROR),1)
  CMAKEFLAGS += -DORBA_WERROR=ON
endif

# Debian packages the build and the tests need, listed in .ci/packages.
PACKAGES := $(shell grep -v '^\#' $(CURDIR)/.ci/packages)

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
	@[ -f $(BUILD)/CMakeCache.txt ] || $(CONFIGURE_ENV) cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKEFLAGS)

run: all
	@mkdir -p run
	@[ -f run/ORBA.QTH ] || cp $(BUILD)/ORBA.QTH run/ORBA.QTH
	cd run && ../$(BUILD)/orba36

# The tests' temporary folder is one of the build's, which they must leave empty.
TEST_TMP = $(CURDIR)/$(BUILD)/test-tmp
test: all
	@rm -rf $(TEST_TMP) && mkdir -p $(TEST_TMP)
	cd $(BUILD) && TMPDIR=$(TEST_TMP) ctest --output-on-failure -j $(JOBS) $(CTEST_FLAGS)
	@left=$$(ls -A $(TEST_TMP)); [ -z "$$left" ] || { echo "the tests left in $(TEST_TMP):" $$left; exit 1; }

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
	@[ -n "$(CLANGXX)" ] || { echo "make fuzz needs clang++: apt-get install -y clang"; exit 1; }
	@[ -f $(SANITIZE_BUILD)/CMakeCache.txt ] || $(SANITIZE_CXX) cmake -S . -B $(SANITIZE_BUILD) $(SANITIZE_FLAGS)
	@grep -q '^ORBA_FUZZ:BOOL=ON' $(SANITIZE_BUILD)/CMakeCache.txt || \
	  { echo "$(SANITIZE_BUILD) was configured without clang++: remove it and run make fuzz again"; exit 1; }
	cmake --build $(SANITIZE_BUILD) -j $(JOBS) --target orba_fuzz_targets

fuzz: fuzz-build
	FUZZ_PARALLEL=$(FUZZ_PARALLEL) tests/fuzz/run.sh $(SANITIZE_BUILD) $(FUZZ_SECONDS)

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
	rm -rf build $(SANITIZE_BUILD)
