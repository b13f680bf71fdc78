#!/usr/bin/env python3
"""Writes the polish tour, or another 768-line script, at another art
height: every pointer coordinate and every region scaled by the windows'
heights and rounded, the starts given the new height; board corners are
design units and stay. The scripted player's display is 1280 x 1024, so
the 1200-line art opens in a 1280 x 960 window there.

    python3 tests/play/tour/scale.py 600
    python3 tests/play/tour/scale.py 1200 tests/play/walk/walk-title-768.play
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
        elif words[:1] in (["alive"], ["lit"], ["answer"]):
            yield " ".join(scaled_words(words, ratio)) + "\n"
        else:
            yield line


def scaled_words(words, ratio):
    """A step's numbers that are pixels scaled: the pointer of a click, a
    region given as four numbers or as region=x,y,w,h; a lit fraction (the
    fifth number of lit) and the options' other values stay."""
    numbers = 0
    for word in words:
        if word.startswith("region="):
            yield "region=" + ",".join(str(round(int(v) * ratio)) for v in word[7:].split(","))
        elif word.isdigit() and numbers < 4:
            numbers += 1
            yield str(round(int(word) * ratio))
        else:
            yield word


def main():
    art = int(sys.argv[1])
    source = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else pathlib.Path(__file__).parent / "polish-768.play"
    lines = source.read_text().splitlines(keepends=True)
    target = source.with_name(source.name.replace("768", str(art)))
    target.write_text("".join(scaled(lines, art)))


if __name__ == "__main__":
    main()
