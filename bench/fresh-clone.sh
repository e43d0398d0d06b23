#!/usr/bin/env bash
# What a fresh clone costs to build and test, as a new user or CI sees it:
# a clone of COMMIT (default HEAD) in a temporary folder, built with no
# compiler cache and JOBS jobs (default 2), then
#   test  (default) scripts/test, which prints the wall and CPU time of its
#         build and of its tests;
#   run   the build of scripts/run (the program and what it starts), timed
#         the same way, without starting it.
#
#   bench/fresh-clone.sh [COMMIT] [test|run]
#
# CPUS=0,1 pins everything to those processors (taskset), to stand for a
# two-core machine on a bigger one; state the machine's other load with the
# figures. The clone is removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

commit=${1:-HEAD}
mode=${2:-test}
if [[ $mode != test && $mode != run ]]; then
  echo "usage: bench/fresh-clone.sh [COMMIT] [test|run]" >&2
  exit 2
fi
sha=$(git rev-parse --verify "$commit^{commit}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# As open as a clone in a home folder: tests that act as an ordinary user
# read the build's resources through it (mktemp makes it the owner's alone).
chmod 755 "$work"
git clone --quiet --no-hardlinks . "$work/clone"
git -C "$work/clone" checkout --quiet "$sha"

export CCACHE_DISABLE=1
export JOBS=${JOBS:-2}
pin=()
if [[ -n ${CPUS:-} ]]; then
  pin=(taskset -c "$CPUS")
fi
echo "fresh-clone: $sha, $mode, $JOBS jobs${CPUS:+ on processors $CPUS}, load $(cut -d' ' -f1-3 /proc/loadavg)"
cd "$work/clone"
if [[ $mode == test ]]; then
  "${pin[@]}" scripts/test
else
  cpu() { read -r -a fields <<<"$(sed 's/.*) //' /proc/$$/stat)"; echo $((fields[13] + fields[14])); }
  start=${EPOCHREALTIME/./}
  before=$(cpu)
  "${pin[@]}" cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  "${pin[@]}" cmake --build build --parallel "$JOBS" --target zinnor_program >/dev/null
  printf 'fresh-clone: the program built in %d s wall, %d s CPU (user and system)\n' \
    $(((${EPOCHREALTIME/./} - start) / 1000000)) $((($(cpu) - before) / $(getconf CLK_TCK)))
fi
echo "fresh-clone: load at the end $(cut -d' ' -f1-3 /proc/loadavg)"
