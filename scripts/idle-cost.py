#!/usr/bin/env python3
"""Idle cost of the game's screens: plays each script of bench/idle/ through
the scripted player (tests/play) on a display of its own and prints the share
of a core the game's process (every thread: the renderer's and the sound's
too) used between each step "sleep 0.1" and the end of the "sleep 10" after
it, the screen left alone, and how it splits among the threads (by name: the
game's own, the renderer's, the sound's).

    scripts/idle-cost.py [build folder, default build/default] [script...]

Needs the targets orvolite3, playscript and playsave built, and Xvfb.
"""
import os
import re
import subprocess
import sys
import time

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def children(root):
    parents = {}
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        parents.setdefault(int(fields[1]), []).append(int(pid))
    found, todo = [], [root]
    while todo:
        for child in parents.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def game_pid(root):
    for pid in children(root):
        try:
            with open(f"/proc/{pid}/comm") as comm:
                if comm.read().strip() == "orvolite3":
                    return pid
        except OSError:
            pass
    return None


def cpu_seconds(path):
    with open(f"{path}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def thread_seconds(pid):
    """CPU seconds of each live thread of the process, keyed by thread id."""
    threads = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/comm") as comm:
                threads[tid] = (comm.read().strip(), cpu_seconds(f"/proc/{pid}/task/{tid}"))
        except OSError:
            pass
    return threads


def thread_group(name):
    # Numbered worker threads count as one group (the renderer's pool).
    return re.sub(r"[-_:]?\d+$", "", name) or name


def split(before, after, seconds):
    groups = {}
    for tid, (name, used) in after.items():
        spent = used - before.get(tid, (name, 0.0))[1]
        groups[thread_group(name)] = groups.get(thread_group(name), 0.0) + spent
    return " ".join(f"{name} {100 * spent / seconds:.1f}%" for name, spent in
                    sorted(groups.items(), key=lambda item: -item[1]) if spent > 0)


def main():
    args = sys.argv[1:]
    build = args.pop(0) if args and os.path.isdir(args[0]) else os.path.join(SOURCE, "build", "default")
    scripts = args or sorted(os.path.join(SOURCE, "bench", "idle", name)
                             for name in os.listdir(os.path.join(SOURCE, "bench", "idle")))
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", GLIV_MESSAGE_BOX_ANSWER="OK", LIBGL_ALWAYS_SOFTWARE="1")
    status = 0
    for script in scripts:
        player = subprocess.Popen(
            [os.path.join(build, "tests", "play", "playscript"), "--game", os.path.join(build, "game", "orvolite3"),
             "--goldens", os.path.join(SOURCE, "tests", "data", "play"),
             "--playsave", os.path.join(build, "tools", "playsave", "playsave"), script],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=env)
        shares, splits, start = [], [], None
        for line in player.stdout:
            step = line.rstrip()
            if step.endswith("sleep 0.1"):
                pid = game_pid(player.pid)
                start = (pid, time.monotonic(), cpu_seconds(f"/proc/{pid}"), thread_seconds(pid))
            elif step.endswith("sleep 10") and start is not None:
                pid, began, used, threads = start
                seconds = time.monotonic() - began
                shares.append(100 * (cpu_seconds(f"/proc/{pid}") - used) / seconds)
                splits.append(split(threads, thread_seconds(pid), seconds))
                start = None
            elif "FAILED" in line:
                print(step)
        if player.wait() != 0:
            status = 1
        print(os.path.basename(script), " ".join(f"{share:.0f}%" for share in shares), flush=True)
        for share, threads in zip(shares, splits):
            print(f"  {share:.0f}%: {threads}", flush=True)
    return status


if __name__ == "__main__":
    sys.exit(main())
