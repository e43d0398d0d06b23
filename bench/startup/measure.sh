#!/bin/sh
# The launcher's start and indexing over a generated 100k-file home, on a
# virtual X display of its own (Xvfb), pinned to the benchmark cores.
# usage: bench/startup/measure.sh [BUILD_FOLDER] [zinnor_startup_bench options]
#   BUILD_FOLDER  the build to measure (build); its bin/zinnor and
#                 bin/zinnor_startup_bench are used
#   options       --files N, --runs N, --clipboard-entries N, --keep FOLDER,
#                 --verbose (see --help)
# Example: bench/startup/measure.sh build --runs 5 --keep /tmp/zinnor-home
set -eu

build=build
if [ $# -gt 0 ] && [ -d "$1" ]; then
	build=$1
	shift
fi
bench="$build/bin/zinnor_startup_bench"
if [ ! -x "$bench" ]; then
	echo "usage: $0 [BUILD_FOLDER] [options]: no $bench (cmake --build $build --target zinnor_startup_bench)" >&2
	exit 2
fi
for tool in Xvfb xdotool; do
	command -v "$tool" >/dev/null || { echo "$0: $tool is needed" >&2; exit 2; }
done

# The first free display from :140 on.
display=140
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
	display=$((display + 1))
done
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT INT TERM
tries=0
while [ ! -e "/tmp/.X11-unix/X$display" ]; do
	tries=$((tries + 1))
	[ "$tries" -lt 100 ] || { echo "$0: Xvfb did not start" >&2; exit 1; }
	sleep 0.1
done

echo "load: $(uptime)"
DISPLAY=":$display" taskset -c 2-7 "$bench" "$@"
