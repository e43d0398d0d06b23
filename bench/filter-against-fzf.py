#!/usr/bin/env python3
"""zinnor-filter against fzf --filter, as whole processes on the same input.

Runs each program many times per list and query, alternating them so that a
change of the machine's load hits both alike, and prints the median wall
time of each, their ratio, the median CPU time (user and system, all
threads: what a thread pool costs beside what it saves), its ratio, and the
number of lines each printed. Every list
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
import resource
import shutil
import statistics
import subprocess
import sys
import time


def children_cpu_seconds():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def timed(command, list_path, env):
    """Wall and CPU milliseconds of one run, and the lines it printed."""
    with open(list_path, "rb") as source:
        cpu = children_cpu_seconds()
        start = time.perf_counter()
        done = subprocess.run(command, stdin=source, stdout=subprocess.PIPE, env=env, check=False)
        wall = time.perf_counter() - start
        cpu = children_cpu_seconds() - cpu
    return wall * 1000.0, cpu * 1000.0, done.stdout.count(b"\n")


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

    print(f"{'list':8} {'query':8} {'program':18} {'median ms':>10} {'x fzf':>7} {'cpu ms':>9} {'x fzf':>7} "
          f"{'lines':>8}")
    for list_label, list_path in lists:
        for query in arguments.query:
            programs = [("fzf --filter", [arguments.fzf, "--filter", query], os.environ)]
            programs += [(name, [path, query], env) for name, path, env in variants]
            walls = {name: [] for name, _, _ in programs}
            cpus = {name: [] for name, _, _ in programs}
            lines = {}
            # Alternate the programs run by run.
            for _ in range(arguments.runs):
                for name, command, env in programs:
                    wall, cpu, lines[name] = timed(command, list_path, env)
                    walls[name].append(wall)
                    cpus[name].append(cpu)
            fzf_wall = statistics.median(walls["fzf --filter"])
            fzf_cpu = statistics.median(cpus["fzf --filter"])
            for name, _, _ in programs:
                wall = statistics.median(walls[name])
                cpu = statistics.median(cpus[name])
                cpu_ratio = cpu / fzf_cpu if fzf_cpu > 0 else float("nan")
                print(f"{list_label:8} {query:8} {name:18} {wall:10.2f} {wall / fzf_wall:7.2f} {cpu:9.2f} "
                      f"{cpu_ratio:7.2f} {lines[name]:8}")
            sys.stdout.flush()


if __name__ == "__main__":
    main()
