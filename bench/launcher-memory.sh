#!/bin/sh
# What the running launcher holds per indexed item: Zinnor is started on a
# generated home of COUNT files (default 100000) and on an empty home, each
# until its first indexing is done and its search table is filled, and the
# difference of the resident sizes is divided by the item count.
#
#   bench/launcher-memory.sh [BUILD_DIR] [COUNT]
#
# Needs an X display (DISPLAY, or Xvfb on the first free display from :90).
# Nothing outside a temporary folder is touched. HEAPTRACK=1 runs the full
# home under heaptrack and keeps its file, for a profile of the bytes.
set -eu

build=${1:-build}
count=${2:-100000}
zinnor=$(cd "$build" && pwd)/bin/zinnor
[ -x "$zinnor" ] || { echo "no $zinnor" >&2; exit 1; }
work=$(mktemp -d)
xvfb=
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

if [ -z "${DISPLAY:-}" ]; then
    for n in 90 91 92 93 94 95 96 97 98 99; do
        [ -e /tmp/.X11-unix/X$n ] && continue
        Xvfb :$n -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb=$!
        DISPLAY=:$n
        while [ ! -e /tmp/.X11-unix/X$n ]; do sleep 0.1; done
        break
    done
    export DISPLAY
fi

# A home whose Documents hold `files` files, 100 a folder, two folder levels,
# with names of words, numbers and extensions like a user's.
make_home() {
    home=$1 files=$2
    mkdir -p "$home/Documents"
    python3 - "$home/Documents" "$files" <<'EOF'
import os, random, sys
root, files = sys.argv[1], int(sys.argv[2])
rng = random.Random(7)
words = ("report budget invoice notes draft final summary meeting photo scan letter "
         "presentation thesis chapter figure data results backup archive project "
         "plan review minutes agenda contract offer receipt statement travel holiday").split()
exts = "pdf txt docx odt png jpg md xlsx csv zip cpp h py json".split()
for n in range(files):
    folder = n // 100
    d = os.path.join(root, "%s-%d" % (words[folder // 100 % len(words)], folder // 100),
                     "%s %d" % (words[folder % len(words)].capitalize(), folder))
    if n % 100 == 0:
        os.makedirs(d, exist_ok=True)
    name = "%s %s %d.%s" % (rng.choice(words).capitalize(), rng.choice(words), n, rng.choice(exts))
    open(os.path.join(d, name), "w").close()
EOF
}

# Starts Zinnor in the home, waits for the first indexing and for the resident
# size to settle (the search table is filled a second after the index), and
# prints the resident size in kilobytes and the indexed item count.
measure() {
    home=$1 wrapper=${2:-}
    mkdir -p "$home/.config" "$home/.local/share" "$home/.cache" "$home/run"
    chmod 700 "$home/run"
    log=$home/zinnor.log
    # As a user who has passed the welcome (its first-run choices would wait).
    env -u DBUS_SESSION_BUS_ADDRESS ZINNOR_TEST_SKIP_WELCOME=1 HOME="$home" XDG_CONFIG_HOME="$home/.config" \
        XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run" \
        $wrapper "$zinnor" >"$log" 2>&1 &
    pid=$!
    while ! grep -qs "First indexing done" "$log"; do
        kill -0 $pid 2>/dev/null || { cat "$log" >&2; exit 1; }
        sleep 0.2
    done
    # The process whose size counts (heaptrack runs it as its child).
    target=$pid
    if [ -n "$wrapper" ]; then
        target=$(pgrep -P $pid -f bin/zinnor | head -n1)
        [ -n "$target" ] || target=$(pgrep -f "^$zinnor" | head -n1)
    fi
    last=0 same=0
    while [ $same -lt 6 ]; do
        sleep 0.5
        rss=$(awk '/^VmRSS:/ { print $2 }' /proc/$target/status)
        if [ "$rss" = "$last" ]; then same=$((same + 1)); else same=0; last=$rss; fi
    done
    items=$(sed -n 's/.*First indexing done.*Documents: \([0-9]*\) items.*/\1/p' "$log" | head -n1)
    kill -TERM $target
    wait $pid 2>/dev/null || true
    echo "$rss ${items:-0}"
}

make_home "$work/empty" 0
make_home "$work/full" "$count"
set -- $(measure "$work/empty")
empty_rss=$1
if [ "${HEAPTRACK:-0}" = 1 ]; then
    set -- $(measure "$work/full" "heaptrack -o $PWD/zinnor-launcher")
else
    set -- $(measure "$work/full")
fi
full_rss=$1 items=$2
echo "empty home: $empty_rss KB; $count files ($items items in Documents): $full_rss KB"
echo "bytes per item: $(( (full_rss - empty_rss) * 1024 / (items > 0 ? items : 1) ))"
