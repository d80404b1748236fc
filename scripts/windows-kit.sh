#!/usr/bin/env bash
# Makes the Windows kit package, build/default/quom-kit.exe: installs the cross
# compilers where they are missing, builds the Windows programs and packs them with
# their setup page.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh --windows
cmake --preset default -DQUOM_WINDOWS_BUILDS=ON >/dev/null
cmake --build --preset default -j "$(nproc)" --target kit_package_windows
echo "built: build/default/quom-kit.exe"
