#!/usr/bin/env python3
"""Runs a command and appends the CPU seconds it and its children spent
(user + system) to the file named by GLIV_CPU_LOG, one line per run:

    <kind> <name> <cpu-seconds> <wall-seconds>

Used as the compiler and linker launcher and as the test programs' emulator
of a measuring build (scripts/ci-stages.sh), so that each object, program
and test run is charged what it cost whatever else the machine was doing.
"""
import os
import sys
import time


def output_of(args):
    for i, arg in enumerate(args[:-1]):
        if arg == "-o":
            return args[i + 1]
    return os.path.basename(args[0]) if args else "?"


def main():
    if len(sys.argv) < 3:
        sys.stderr.write("usage: cpu-time.py compile|link|run command...\n")
        return 2
    kind, args = sys.argv[1], sys.argv[2:]
    start = time.monotonic()
    pid = os.fork()
    if pid == 0:
        try:
            os.execvp(args[0], args)
        finally:
            os._exit(127)
    _, status, usage = os.wait4(pid, 0)
    wall = time.monotonic() - start
    log = os.environ.get("GLIV_CPU_LOG")
    if log:
        if kind == "run":
            name = os.path.basename(args[0])
        else:
            name = os.path.relpath(os.path.abspath(output_of(args)))
        line = "%s %s %.3f %.3f\n" % (kind, name, usage.ru_utime + usage.ru_stime, wall)
        with open(log, "a") as f:
            f.write(line)
    return os.waitstatus_to_exitcode(status) if os.WIFEXITED(status) else 128 + os.WTERMSIG(status)


if __name__ == "__main__":
    sys.exit(main())
