# make        build everything into build/
# make run    start orba36 in run/ on a copy of the delivered location file
# make test   build and run every test
# make bench  run the benchmarks
BUILD    ?= build
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX   ?= /usr/local
CMAKEFLAGS ?=
ifeq ($(SANITIZE),1)
  BUILD := build-sanitize
  CMAKEFLAGS += -DORBA_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
endif
ifeq ($(WERROR),1)
  CMAKEFLAGS += -DORBA_WERROR=ON
endif

# Debian packages the build and the tests need.
PACKAGES = g++ cmake make libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev tmux

.PHONY: all deps configure run test bench install clean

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

bench: all
	@if [ -x $(BUILD)/orba_bench ]; then $(BUILD)/orba_bench; else echo "no benchmarks built"; fi

install: all
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf build build-sanitize
