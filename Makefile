# The two commands of the README:
#   make run FILES="song.mp3 list.m3u"   install what is missing, build, start Lumisto
#   make test                            install what is missing, build, run every test
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
FILES ?=

.PHONY: deps configure build run test package check-package clean

deps:
	scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/src/lumisto $(FILES)

test: build
	cd $(BUILD) && ctest -j $(JOBS) --output-on-failure --timeout 600

# The Debian package, from a build of its own without tests or benchmarks:
# build-package/lumisto_VERSION_ARCH.deb.
package: deps
	cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMISTO_TESTS=OFF -DLUMISTO_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build build-package -j $(JOBS)
	cd build-package && cpack

# The package's contents and fields, lintian, and an install into a fresh
# Debian root where the installed program plays, renders and shows windows.
check-package: package
	scripts/check-package.sh build-package --fresh-root

clean:
	rm -rf $(BUILD)
