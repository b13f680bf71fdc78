#!/usr/bin/env python3
"""Writes a golden game for the board tests: plays a seeded board with
boardsim, choosing each move from the grid the board shows at rest, and
records the command line (<name>.args), the script (<name>.script) and the
report (<name>.out) in the golden folder.

  make_golden.py <boardsim> <golden folder> <name> <seed> <moves> <gap> <ticks> [mode [params]]

The mode is the board the game is played on ("base" when not given); params
names a mode file of data/properties whose first entry the board reads.

The first move is made at tick <gap>, each later one <gap> ticks after the
last, or later when the board is not yet at rest; the game then runs to
<ticks>. A move is chosen that makes a run, the
longest run first; the report must show every move taken (no refusal).
The board tests replay the plain-board games named base_* and the Classic
games named classic_*.
Look at the report before committing it.
"""

import os
import subprocess
import sys

DIRECTIONS = {"up": (-1, 0), "down": (1, 0), "left": (0, -1), "right": (0, 1)}


PROPERTIES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "properties")


def run(boardsim, seed, ticks, script, mode="base", params=None):
    args = [boardsim, mode, "--seed", str(seed), "--ticks", str(ticks)]
    if params:
        args += ["--params", os.path.join(PROPERTIES, params)]
    if script:
        args += ["--script", script]
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def cells(report):
    rows = []
    for line in report.splitlines()[1:9]:
        line = line.ljust(23)
        rows.append([line[i * 3] for i in range(8)])
    return rows


def run_length(grid, row, col):
    color = grid[row][col]
    if color in ".*":
        return 0
    best = 0
    for dr, dc in ((0, 1), (1, 0)):
        n = 1
        for sign in (1, -1):
            r, c = row + sign * dr, col + sign * dc
            while 0 <= r < 8 and 0 <= c < 8 and grid[r][c] == color:
                n += 1
                r, c = r + sign * dr, c + sign * dc
        best = max(best, n)
    return best


def best_move(grid):
    found = None
    for row in range(8):
        for col in range(8):
            for name, (dr, dc) in DIRECTIONS.items():
                r, c = row + dr, col + dc
                if not (0 <= r < 8 and 0 <= c < 8) or grid[row][col] == grid[r][c]:
                    continue
                swapped = [list(line) for line in grid]
                swapped[row][col], swapped[r][c] = swapped[r][c], swapped[row][col]
                length = max(run_length(swapped, r, c), run_length(swapped, row, col))
                if length >= 3 and (found is None or length > found[0]):
                    found = (length, row, col, name)
    return found


def main(argv):
    if len(argv) not in (8, 9, 10):
        print(__doc__, file=sys.stderr)
        return 2
    boardsim, folder, name, seed, moves, gap, ticks = argv[1:8]
    mode = argv[8] if len(argv) >= 9 else "base"
    params = argv[9] if len(argv) == 10 else None
    seed, moves, gap, ticks = int(seed), int(moves), int(gap), int(ticks)
    script = os.path.join(folder, name + ".script")
    lines = []
    tick = 0
    for i in range(moves):
        tick += gap
        with open(script, "w") as out:
            out.writelines(lines)
        # Moves are made on a board at rest.
        report = run(boardsim, seed, tick, script if lines else None, mode, params)
        while "\nstill yes\n" not in report:
            tick += 10
            report = run(boardsim, seed, tick, script if lines else None, mode, params)
        move = best_move(cells(report))
        if move is None:
            break
        lines.append("%d %d %d %s\n" % (tick, move[1], move[2], move[3]))
    with open(script, "w") as out:
        out.write("# tick row column direction\n")
        out.writelines(lines)
    with open(os.path.join(folder, name + ".args"), "w") as out:
        out.write("%s --seed %d --ticks %d --script %s.script%s\n"
                  % (mode, seed, ticks, name, " --params " + params if params else ""))
    report = run(boardsim, seed, ticks, script, mode, params)
    with open(os.path.join(folder, name + ".out"), "w") as out:
        out.write(report)
    print(report, end="")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
