#!/usr/bin/env python3
"""zinnor-filter against fzf --filter, as whole processes on the same input.

Runs each program many times per list and query, alternating them so that a
change of the machine's load hits both alike, and prints the median wall
time of each, their ratio, and the number of lines each printed. Every list
is given as a file on standard input, as a user's `find ... > list` would be.

    bench/filter-against-fzf.py --filter build/bin/zinnor-filter \
        --list paths=/tmp/paths.txt --list names=/tmp/names.txt \
        --query a --query arc --query libqt --query zqv

--filter may be given more than once (label=path) to set builds side by
side (a build before a change beside the one after it, under the same load),
`--list empty=/dev/null` times the start-up alone, and --threads runs each build once per thread count (through
ZINNOR_FILTER_THREADS). Run it under `taskset -c ...` to pin it; a
taskset inherited this way holds for the programs too.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time


def timed(command, list_path, runs, env):
    times = []
    lines = 0
    for _ in range(runs):
        with open(list_path, "rb") as source:
            start = time.perf_counter()
            done = subprocess.run(command, stdin=source, stdout=subprocess.PIPE, env=env, check=False)
            times.append(time.perf_counter() - start)
        lines = done.stdout.count(b"\n")
    return statistics.median(times) * 1000.0, lines


def labelled(value, what):
    label, _, path = value.partition("=")
    if not path:
        label, path = os.path.basename(value), value
    if not os.path.exists(path):
        sys.exit(f"{what} {path}: no such file")
    return label, path


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--filter", action="append", required=True, help="[label=]path of a zinnor-filter")
    parser.add_argument("--list", action="append", required=True, help="[label=]file with one name per line")
    parser.add_argument("--query", action="append", required=True)
    parser.add_argument("--threads", action="append", default=[], help="thread counts to run each filter with")
    parser.add_argument("--runs", type=int, default=21)
    parser.add_argument("--fzf", default=shutil.which("fzf"))
    arguments = parser.parse_args()
    if not arguments.fzf:
        sys.exit("fzf is not installed")

    filters = [labelled(value, "filter") for value in arguments.filter]
    lists = [labelled(value, "list") for value in arguments.list]
    variants = []
    for label, path in filters:
        for threads in arguments.threads or [None]:
            env = dict(os.environ)
            name = label
            if threads is not None:
                env["ZINNOR_FILTER_THREADS"] = threads
                name = f"{label}/{threads}t"
            variants.append((name, path, env))

    print(f"{'list':8} {'query':8} {'program':18} {'median ms':>10} {'x fzf':>7} {'lines':>8}")
    for list_label, list_path in lists:
        for query in arguments.query:
            fzf_times, fzf_lines = [], 0
            variant_times = {name: [] for name, _, _ in variants}
            variant_lines = {}
            # Alternate the programs run by run.
            for _ in range(arguments.runs):
                ms, fzf_lines = timed([arguments.fzf, "--filter", query], list_path, 1, os.environ)
                fzf_times.append(ms)
                for name, path, env in variants:
                    ms, variant_lines[name] = timed([path, query], list_path, 1, env)
                    variant_times[name].append(ms)
            fzf_median = statistics.median(fzf_times)
            print(f"{list_label:8} {query:8} {'fzf --filter':18} {fzf_median:10.2f} {1.0:7.2f} {fzf_lines:8}")
            for name, _, _ in variants:
                median = statistics.median(variant_times[name])
                print(f"{list_label:8} {query:8} {name:18} {median:10.2f} {median / fzf_median:7.2f} "
                      f"{variant_lines[name]:8}")
            sys.stdout.flush()


if __name__ == "__main__":
    main()
