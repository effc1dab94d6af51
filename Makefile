# Entry points for people and CI. `make test` and `make demo` are the two
# commands of the README; each sets up, builds and then runs.
BUILD_DIR ?= build/native
PYTHON ?= python3

# Lets the native build and the pip build of the extension share compiled objects.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime

.PHONY: setup configure build python test test-native test-python demo bench clean

setup:
	@scripts/setup
	@$(PYTHON) -m pip install -q --disable-pip-version-check 'scikit-build-core>=0.10' cmake ninja

configure:
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	@cmake --build $(BUILD_DIR)

python:
	@$(PYTHON) -m pip install -q --disable-pip-version-check --no-build-isolation '.[test]'

# Native tests call Python peers (uuid, yaml, semver, URL parsers) from the
# test extra, so the package and its test extra are installed first.
test-native: build python
	@ctest --test-dir $(BUILD_DIR) --output-on-failure

# The binding tests load the test-only probe extension from the native build.
test-python: build python
	@VELK_BINDING_PROBE_DIR=$(abspath $(BUILD_DIR))/tests/python_probe \
	 VELK_BOUNDARY_PROBE_DIR=$(abspath $(BUILD_DIR))/tests/python_boundary_probe \
	 $(PYTHON) -m pytest tests/python

test: setup
	@$(MAKE) --no-print-directory build python
	@$(MAKE) --no-print-directory test-native test-python

demo: setup
	@$(MAKE) --no-print-directory build python
	@velk --help
	@$(PYTHON) -c 'import velk._velk as v; print("velk._velk:", ", ".join(v.__all__))'

bench:
	@cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELK_BUILD_BENCH=ON -DVELK_BUILD_TESTS=OFF >/dev/null
	@cmake --build build/bench --target velk_bench
	@build/bench/bench/velk_bench

clean:
	rm -rf build
