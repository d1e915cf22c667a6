#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs the whole test suite under them, leaks checked. WEXA_WERROR=ON in the
# environment makes every compiler warning an error.
#
# The real-window runs under Xvfb (tests named *window_run) are the one
# exception: the window system's libraries (D-Bus, X11, the GL driver that
# SDL loads and unloads again) keep allocations until exit, and LeakSanitizer
# cannot tell them apart from ours: their stacks end in libraries without
# frame pointers or in a driver already unloaded, so no suppression can name
# them, and the slow unwinder that could deadlocks inside the GL driver. Those
# processes run with detect_leaks=0; every other check stays on, and all of
# our code below the window host runs with leaks checked in the headless runs.
# Usage: scripts/sanitize.sh
set -euo pipefail
source "$(dirname "$0")/usage.sh"
no_arguments "$@"
cd "$(dirname "$0")/.."
./scripts/install-deps.sh build test
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DWEXA_SANITIZE=ON -DWEXA_BENCH=OFF \
  -DWEXA_WERROR="${WEXA_WERROR:-OFF}" >/dev/null
cmake --build build-asan -j"$(nproc)"
checks=abort_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tools/sanitize/lsan.supp
status=0
ASAN_OPTIONS=$checks:detect_leaks=1 \
  scripts/run-ctest.sh build-asan -j"$(nproc)" -E 'window_run$' || status=1
ASAN_OPTIONS=$checks:detect_leaks=0 \
  scripts/run-ctest.sh build-asan -R 'window_run$' || status=1
exit "$status"
