# The two everyday commands: `make run` and `make test`. Each builds only what it needs:
# `make run` and `make till` the two programs, `make test` the tests, `make build` everything.
# JOBS=… sets the compile jobs (all cores by default).
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release

.PHONY: all deps configure build programs run till test bench bench-server soak clean

all: build

deps:
	@./scripts/install-deps.sh

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The back office and the till with the resources beside them.
programs: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target programs

run: programs
	cd $(BUILD_DIR)/bin && ./mavqe

till: programs
	cd $(BUILD_DIR)/bin && ./tirul

# The test executables that also run on the server engine: all of them (a pattern of names
# narrows it, e.g. SERVER_TESTS='posting|shell').
SERVER_TESTS ?= .*

# The whole suite on the embedded engine, then on a throwaway PostgreSQL cluster.
test: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target test_programs
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen $(CURDIR)/scripts/with-test-server.sh \
		ctest --output-on-failure -j $(JOBS) -R '^($(SERVER_TESTS))$$'

bench: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target bench_programs
	@set -e; for b in $(BUILD_DIR)/bench/bench_*; do [ -f "$$b" ] && [ -x "$$b" ] || continue; echo "== $$(basename $$b)"; QT_QPA_PLATFORM=offscreen $$b; done
	@echo "== bench_posting on the server engine"
	@QT_QPA_PLATFORM=offscreen ./scripts/with-test-server.sh $(BUILD_DIR)/bench/bench_posting_bench --benchmark_filter='PostReceipt|PostSale|SameDayAppend'

# The all-windows bench on the big shop on a throwaway server with the settings a busy shop's
# server needs (README, "The server of a busy shop"); BENCH_SIZE=0.1 for a tenth of the shop,
# BENCH_RUNS=3 for three measures of every window on the one shop built.
BENCH_SIZE ?= 1
BENCH_RUNS ?= 1
BIG_SHOP_SERVER_SETTINGS ?= -c shared_buffers=1GB -c effective_cache_size=4GB -c work_mem=64MB \
	-c maintenance_work_mem=512MB -c random_page_cost=1.1 -c jit=off

bench-server: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target bench_all_windows_bench
	@echo "== bench_all_windows_bench on the server engine"
	@QT_QPA_PLATFORM=offscreen JXC_TEST_SERVER_SETTINGS="$(BIG_SHOP_SERVER_SETTINGS)" ./scripts/with-test-server.sh \
		$(BUILD_DIR)/bench/bench_all_windows_bench --size=$(BENCH_SIZE) --runs=$(BENCH_RUNS)

# Two tills and the back office writing to one database at once, SOAK_SECONDS on each engine
# (the embedded file, then a throwaway server); fails on an inconsistency or a raw error.
SOAK_SECONDS ?= 120

soak: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target soak_driver
	BUILD_DIR=$(BUILD_DIR) ./scripts/soak.sh $(SOAK_SECONDS)

clean:
	rm -rf $(BUILD_DIR)
