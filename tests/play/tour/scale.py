#!/usr/bin/env python3
"""Writes the polish tour at another art height from the 768 one: every
pointer coordinate scaled by the windows' heights and rounded, the starts
given the new height; board corners are design units and stay. The
scripted player's display is 1280 x 1024, so the 1200-line art opens in a
1280 x 960 window there.

    python3 tests/play/tour/scale.py 600
"""
import pathlib
import sys


# The window's height the scripted player's display gives each art height.
WINDOW_HEIGHT = {600: 600, 768: 768, 1200: 960}


def scaled(lines, art):
    ratio = WINDOW_HEIGHT[art] / 768
    window = "" if WINDOW_HEIGHT[art] == art else f", in a {WINDOW_HEIGHT[art]}-line window"
    note = f"# The 768 tour scaled to {art} lines{window}.\n"
    for line in lines:
        words = line.split()
        if words[:1] == ["start"]:
            yield note
            yield line.replace("-768", f"-{art}")
        elif words[:1] in (["click"], ["move"]):
            x, y = (str(round(int(v) * ratio)) for v in words[1:3])
            yield " ".join([words[0], x, y] + words[3:]) + "\n"
        else:
            yield line


def main():
    art = int(sys.argv[1])
    folder = pathlib.Path(__file__).parent
    lines = (folder / "polish-768.play").read_text().splitlines(keepends=True)
    (folder / f"polish-{art}.play").write_text("".join(scaled(lines, art)))


if __name__ == "__main__":
    main()
