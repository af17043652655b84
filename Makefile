# Everything on a fresh Debian 12 machine: `make run` opens the program, `make test` runs the
# whole suite in a normal and in a sanitizer build, the threaded tests under ThreadSanitizer and,
# where clang is installed, each fuzz target for half a minute.
BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc)

PACKAGES := cmake g++ make qt6-base-dev libgtest-dev libgmock-dev libbenchmark-dev \
            fonts-liberation fonts-dejavu-core xvfb xauth locales clang-format \
            libqcustomplot-dev libqcustomplot2.1-qt6 imagemagick xdotool
# molvex-sim's man page; the fuzz targets.
PACKAGES += help2man clang libclang-rt-14-dev
# The desktop: icon rendering, Qt's Russian texts, native Wayland, the entry and metainfo checks.
PACKAGES += qt6-svg-dev qt6-translations-l10n qt6-wayland appstream desktop-file-utils
# Warnings become errors where CI asks for it: make test WERROR=ON.
WERROR ?= OFF
# The locale with a decimal comma that the separator tests run under.
COMMA_LOCALE := ru_RU.UTF-8
# The GNU parallel example of the README, which a test runs.
PACKAGES += parallel
# The English translation: lupdate and lrelease, and their CMake functions.
PACKAGES += qt6-l10n-tools qt6-tools-dev

.PHONY: all setup build build-asan build-tsan run test test-normal test-asan test-tsan test-fuzz format-check sim bench screenshots fuzz clean
.PHONY: update-translations
.PHONY: deb-setup deb deb-test deb-clean cluster-test

all: build

# Installs the packages of $(1) that are missing; as a non-root user it prints the one command to
# run instead.
define install-missing
	@missing=""; \
	for p in $(1); do \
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
endef

setup:
	$(call install-missing,$(PACKAGES))
	@if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$$'; then \
	  if [ "$$(id -u)" -eq 0 ]; then \
	    echo "Generating $(COMMA_LOCALE)"; \
	    sed -i 's/^# *\($(COMMA_LOCALE) UTF-8\)/\1/' /etc/locale.gen; \
	    grep -q '^$(COMMA_LOCALE) UTF-8' /etc/locale.gen || echo '$(COMMA_LOCALE) UTF-8' >> /etc/locale.gen; \
	    locale-gen >/dev/null; \
	  else \
	    echo "The locale tests need $(COMMA_LOCALE). Run:"; \
	    echo "  sudo sh -c \"echo '$(COMMA_LOCALE) UTF-8' >> /etc/locale.gen && locale-gen\""; exit 1; \
	  fi; \
	fi

build: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOLVEX_WERROR=$(WERROR)
	cmake --build $(BUILD) -j $(JOBS)

build-asan: setup
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOLVEX_SANITIZE=ON -DMOLVEX_WERROR=$(WERROR)
	cmake --build $(ASAN_BUILD) -j $(JOBS)

run: build
	$(BUILD)/app/molvex

sim: build
	$(BUILD)/tools/molvex-sim

test: test-normal test-asan test-tsan test-fuzz

test-normal: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

test-asan: build-asan
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

# The suite below the window under ThreadSanitizer, for the sweeps, the parallel runs, the
# integrator test and molvex-sim --jobs; the window is left out, as Qt's own locks are invisible to it.
build-tsan: setup
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOLVEX_TSAN=ON -DMOLVEX_WERROR=$(WERROR) \
	  -DMOLVEX_WITH_WINDOW=OFF -DMOLVEX_BUILD_BENCHMARKS=OFF
	cmake --build $(TSAN_BUILD) -j $(JOBS)

test-tsan: build-tsan
	cd $(TSAN_BUILD) && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ctest --output-on-failure -j $(JOBS)

# The fuzz targets need clang; without it they are left out, and said so.
test-fuzz:
	@if command -v clang++ >/dev/null; then $(MAKE) --no-print-directory fuzz FUZZ_SECONDS=30; \
	else echo "clang++ is not installed: the fuzz targets are skipped (make setup installs it)"; fi

bench: build
	$(BUILD)/tools/molvex-model-bench
	$(BUILD)/tools/molvex-format-bench
	$(BUILD)/tools/molvex-readouts-bench
	$(BUILD)/tools/molvex-window-bench
	$(BUILD)/tools/molvex-pacer-bench
	$(BUILD)/tools/molvex-sweep-bench

# The tracked C++ files as .clang-format writes them.
format-check: setup
	git ls-files '*.cpp' '*.hpp' | xargs clang-format --dry-run --Werror

screenshots: build
	tools/screenshots.sh $(BUILD)

# translations/molvex_en.ts with the window's texts as the sources have them now; new ones are
# left unfinished for a translator, and the build's check fails until they are done.
update-translations: build
	cmake --build $(BUILD) --target update_translations

# Each fuzz target for FUZZ_SECONDS, from the seeds in tests/fuzz/corpus; what it finds new is
# kept in $(FUZZ_BUILD)/corpus.
fuzz: setup
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DMOLVEX_FUZZ=ON \
	  -DMOLVEX_WERROR=$(WERROR) -DMOLVEX_WITH_WINDOW=OFF -DMOLVEX_BUILD_TESTS=OFF -DMOLVEX_BUILD_BENCHMARKS=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	for target in conversions state-text replay-csv; do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$target && \
	  $(FUZZ_BUILD)/tests/fuzz/molvex-fuzz-$$target -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
	    $(FUZZ_BUILD)/corpus/$$target tests/fuzz/corpus/$$target || exit 1; \
	done

# The Debian package. Its build tools and build dependencies (debian/control), and what the
# install test runs; installed by deb-setup only, so that `make test` does not need them.
DEB_PACKAGES := debhelper dpkg-dev lintian cmake g++ help2man qt6-base-dev qt6-svg-dev libqcustomplot-dev
DEB_PACKAGES += qt6-l10n-tools qt6-tools-dev
DEB_PACKAGES += xvfb xauth xdotool desktop-file-utils appstream man-db
DEB_BUILD   ?= build-deb
DEB_VERSION := $(shell sed -n 's/^project.Molvex VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
DEB_FILE    := molvex_$(DEB_VERSION)_amd64.deb

deb-setup:
	$(call install-missing,$(DEB_PACKAGES))

# dpkg-buildpackage writes its products beside the source, so the package is built from a copy
# of the tracked files (as they are in the work tree) in $(DEB_BUILD); without the suite, which
# `make test` runs. lintian fails it on any warning.
deb: deb-setup
	rm -rf $(DEB_BUILD) && mkdir -p $(DEB_BUILD)/molvex-$(DEB_VERSION)
	git ls-files -z | tar --null --ignore-failed-read -T - -cf - | tar -C $(DEB_BUILD)/molvex-$(DEB_VERSION) -xf -
	cd $(DEB_BUILD)/molvex-$(DEB_VERSION) && DEB_BUILD_OPTIONS="parallel=$(JOBS) $(DEB_BUILD_OPTIONS)" \
	  dpkg-buildpackage -b -us -uc
	cp $(DEB_BUILD)/$(DEB_FILE) .
	lintian --fail-on error,warning $(DEB_FILE)

# Installs the package, runs it and purges it again (as root: it really installs).
deb-test: deb
	@if [ "$$(id -u)" -ne 0 ]; then echo "deb-test installs the package. Run:"; echo "  sudo make deb-test"; exit 1; fi
	debian/install-test.sh $(DEB_FILE)

# A grid sweep as a job array on a one-node Slurm started on this machine, merged and compared with
# the in-process sweep; not part of `make test` (as root: it starts Slurm's daemons).
CLUSTER_PACKAGES := slurm-wlm munge
cluster-test: build
	$(call install-missing,$(CLUSTER_PACKAGES))
	@if [ "$$(id -u)" -ne 0 ]; then echo "cluster-test starts Slurm's daemons. Run:"; echo "  sudo make cluster-test"; exit 1; fi
	tests/cluster/slurm-test.sh $(BUILD)/tools/molvex-sim

deb-clean:
	rm -rf $(DEB_BUILD) $(DEB_FILE)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
