#!/usr/bin/env python3
"""Checks that no line of README.md and the pages under docs/ is over 1,500
characters: a paragraph grown past that has turned into a log of runs, which
belongs in the commits, not in a page a reader has to get through.

Usage: scripts/check-doc-lines.py
"""

import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
LIMIT = 1500


def pages():
    return [ROOT / "README.md"] + sorted((ROOT / "docs").rglob("*.md"))


def long_lines(path):
    """(line number, length) of each line of the page over the limit."""
    found = []
    with path.open(encoding="utf-8") as page:
        for number, line in enumerate(page, 1):
            length = len(line.rstrip("\n"))
            if length > LIMIT:
                found.append((number, length))
    return found


def main():
    failures = []
    for path in pages():
        rel = path.relative_to(ROOT).as_posix()
        failures += [f"{rel}:{number} is {length} characters long" for number, length in long_lines(path)]
    for failure in failures:
        print(f"check-doc-lines: {failure}, over {LIMIT}", file=sys.stderr)
    if failures:
        return 1
    print(f"check-doc-lines: no line of the pages is over {LIMIT} characters")
    return 0


if __name__ == "__main__":
    sys.exit(main())
