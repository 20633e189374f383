#!/bin/sh
# Sets up, builds and starts Tarvex on the bundled demo release.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/setup.sh" "$root/scripts/run-packages.txt"
"$root/scripts/build.sh" "$root/build"
exec "$root/build/bin/tarvex" "$@"
