#!/usr/bin/env python3
"""Prints the stage table of a scripts/ci-stages.sh run: CPU seconds by stage,
by build target and by test program, and the wall time two cores would need."""
import collections
import os
import re
import sys


def target_of(kind, name):
    """The CMake target an object or a program belongs to."""
    match = re.search(r"CMakeFiles/([^/]+)\.dir/", name)
    if match:
        return match.group(1)
    return os.path.basename(name)


def main():
    build = sys.argv[1]
    stages = {}
    with open(os.path.join(build, "stages", "stages.log")) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 4 and not line.startswith("Command"):
                old = stages.get(parts[0], (0.0, 0.0))
                stages[parts[0]] = (old[0] + float(parts[1]) + float(parts[2]), old[1] + float(parts[3]))

    # cpu.log: "build" and "test" lines open each stage's part of the log.
    phase = "configure"
    last = {}
    cpu = collections.defaultdict(lambda: collections.defaultdict(float))
    count = collections.defaultdict(lambda: collections.defaultdict(int))
    with open(os.path.join(build, "stages", "cpu.log")) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 1:
                phase = parts[0]
                continue
            kind, name, seconds = parts[0], parts[1], float(parts[2])
            if kind in ("compile", "link"):
                # A resumed run compiles again what failed: the last compile counts.
                last[name] = (target_of(kind, name), kind, seconds)
                continue
            if phase == "build" and kind == "run":
                # Programs run during the build: the data generators, and the
                # test programs listing their tests.
                key = ("list tests" if name.startswith("test_") else "generate data", name)
            elif phase == "build":
                key = (kind, target_of(kind, name))
            else:
                key = (phase, name)
            cpu[phase][key] += seconds
            count[phase][key] += 1

    # Objects of a batch layout since changed are no longer built.
    ninja_file = os.path.join(build, "build.ninja")
    built = open(ninja_file).read() if os.path.exists(ninja_file) else None
    for name, (target, kind, seconds) in last.items():
        if built is not None and name not in built:
            continue
        cpu["build"][(kind, target)] += seconds
        count["build"][(kind, target)] += 1

    def row(label, seconds, extra=""):
        print("| %-44s | %9.0f | %s" % (label, seconds, extra))

    print("| %-44s | %9s | %s" % ("Stage", "CPU s", "wall s here"))
    print("|" + "-" * 46 + "|" + "-" * 11 + "|" + "-" * 12)
    total = 0.0
    for name in ("configure", "build", "test"):
        if name in stages:
            row(name, stages[name][0], "%.0f" % stages[name][1])
            total += stages[name][0]
    row("all", total)
    print()
    for phase in ("build", "test"):
        if phase not in cpu:
            continue
        groups = collections.defaultdict(float)
        for (kind, _), seconds in cpu[phase].items():
            groups[kind] += seconds
        print("%s, by kind: %s" % (phase, ", ".join(
            "%s %.0f" % (kind, s) for kind, s in sorted(groups.items(), key=lambda kv: -kv[1]))))
        if phase == "build" and "build" in stages:
            print("build, outside the compiler, linker and generators (archives, copies, cmake, and what a"
                  " resumed run compiled again): %.0f" % (stages["build"][0] - sum(groups.values())))
        print("| %-44s | %9s | %s" % (phase + ": " + ("target" if phase == "build" else "program"), "CPU s", "runs"))
        print("|" + "-" * 46 + "|" + "-" * 11 + "|" + "-" * 6)
        for (kind, name), seconds in sorted(cpu[phase].items(), key=lambda kv: -kv[1]):
            label = name if phase == "test" else "%s %s" % (kind, name)
            row(label, seconds, str(count[phase][(kind, name)]))
        print()
    if stages:
        configure = stages.get("configure", (0, 0))[1]
        rest = sum(s[0] for n, s in stages.items() if n != "configure")
        print("two cores, estimated: configure %.0f s wall + %.0f CPU s / 2 = %.0f s (%.1f min)"
              % (configure, rest, configure + rest / 2, (configure + rest / 2) / 60))


if __name__ == "__main__":
    main()
