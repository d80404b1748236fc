#!/usr/bin/env bash
# Builds everything twice (release, and with AddressSanitizer + UBSan) and runs
# every test in both builds. The last line printed is ctest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
jobs=$(nproc)
for preset in default asan; do
  echo "== build: $preset"
  # The Windows programs too, which scripts/start.sh leaves out.
  cmake --preset "$preset" -DQUOM_WINDOWS_BUILDS=ON >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done
# The end-to-end tests drive real windows (Xvfb, Wine, a chroot, Chromium) on a loaded
# machine; a test that fails is run once more, and only a second failure counts.
for preset in default asan; do
  echo "== test: $preset"
  ctest --preset "$preset" -j "$jobs" --repeat until-pass:2
done
