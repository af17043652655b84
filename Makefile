# Everything on a fresh Debian 12 machine: `make run` opens the program, `make test` runs the
# whole suite in a normal and in a sanitizer build.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)

PACKAGES := cmake g++ make qt6-base-dev libgtest-dev libgmock-dev libbenchmark-dev \
            fonts-liberation fonts-dejavu-core xvfb xauth
# The desktop: icon rendering, Qt's Russian texts, native Wayland, the entry and metainfo checks.
PACKAGES += qt6-svg-dev qt6-translations-l10n qt6-wayland appstream desktop-file-utils

.PHONY: all setup build build-asan run test test-normal test-asan sim bench screenshots clean

all: build

# Installs only what is missing; as a non-root user it prints the one command to run instead.
setup:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" -eq 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	  else \
	    echo "Missing Debian packages. Run:"; echo "  sudo apt-get install$$missing"; exit 1; \
	  fi; \
	fi

build: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

build-asan: setup
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOLVEX_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)

run: build
	$(BUILD)/app/molvex

sim: build
	$(BUILD)/tools/molvex-sim

test: test-normal test-asan

test-normal: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

test-asan: build-asan
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/tools/molvex-model-bench
	$(BUILD)/tools/molvex-format-bench
	$(BUILD)/tools/molvex-readouts-bench
	$(BUILD)/tools/molvex-window-bench
	$(BUILD)/tools/molvex-pacer-bench

screenshots: build
	tools/screenshots.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
