#!/usr/bin/env python3
"""Synthesizes the game's sound effects with sox and speaks its voices with
espeak-ng, into <data folder>/sounds/<name>.wav (16-bit mono, 44.1 kHz), and
the Zen ambient loops into <data folder>/ambient/<name>.wav.

  make_sounds.py --list          the files, relative to the data folder, one a line
  make_sounds.py <data folder>   writes every sound
"""

import os
import subprocess
import sys
import tempfile

RATE = "44100"

# Effects: name -> sox arguments after "-n <out>". Short, soft and tonal, so
# that a menu full of buttons stays pleasant.
EFFECTS = {
    # A wooden tap as the button goes down, a lighter one as it comes up.
    "button_press": ["synth", "0.07", "sine", "880-440", "fade", "0", "0.07", "0.06", "vol", "0.55"],
    "button_release": ["synth", "0.06", "sine", "660-990", "fade", "0", "0.06", "0.05", "vol", "0.45"],
    # Glass blips for the pointer arriving at and leaving a button.
    "button_mouseover": ["synth", "0.12", "sine", "1318.5", "sine", "1975.5", "remix", "-", "fade", "0.004",
                         "0.12", "0.11", "vol", "0.3"],
    "button_mouseleave": ["synth", "0.1", "sine", "987.8", "fade", "0.004", "0.1", "0.09", "vol", "0.2"],
    "tooltip": ["synth", "0.09", "sine", "1760", "fade", "0.003", "0.09", "0.08", "vol", "0.18"],
    # A rising major arpeggio of plucked bells, C E G C.
    "secretunlocked": ["synth", "1.8", "pluck", "C5", "pluck", "E5", "pluck", "G5", "pluck", "C6",
                       "delay", "0", "0.13", "0.26", "0.39", "remix", "-", "fade", "0", "1.8", "1.2",
                       "norm", "-3", "reverb", "40"],
    # The rank bar: a soft tick while the points count up, and a bright
    # rising chord with a shimmer when a new rank is reached.
    "rank_countup": ["synth", "0.08", "sine", "1567.98", "fade", "0.002", "0.08", "0.07", "vol", "0.25"],
    "rankup": ["synth", "1.4", "pluck", "G4", "pluck", "C5", "pluck", "E5", "pluck", "G5", "pluck", "C6",
               "delay", "0", "0.08", "0.16", "0.24", "0.32", "remix", "-", "fade", "0", "1.4", "0.9",
               "norm", "-3", "reverb", "50"],
    # A badge presented: a bright fanfare of bells rising to a held chord;
    # its landing in the grid: a low soft thud with a chime over it.
    "badgeawarded": ["synth", "1.6", "pluck", "C5", "pluck", "G5", "pluck", "C6", "pluck", "E6",
                     "delay", "0", "0.1", "0.2", "0.3", "remix", "-", "fade", "0", "1.6", "1.0",
                     "norm", "-3", "reverb", "60"],
    "badgefall": ["synth", "0.6", "sine", "180-70", "sine", "2093", "remix", "-", "fade", "0", "0.6", "0.5",
                  "norm", "-4", "reverb", "30"],
    # The title screen: a soft airy sweep as the scene turns to a side, and a
    # rising rush as an orb flies in towards the player.
    "menuspin": ["synth", "0.9", "pinknoise", "bandpass", "1500", "2q", "fade", "q", "0.25", "0.9", "0.55",
                 "vol", "0.35"],
    "clickflyin": ["synth", "0.8", "sine", "330-990", "sine", "495-1485", "remix", "-", "fade", "q", "0.05", "0.8",
                   "0.5", "vol", "0.3", "reverb", "30"],
    # The Zen options panes: a soft chime rising as one opens, falling as it closes.
    "zen_menuexpand": ["synth", "0.5", "sine", "523.25-784", "sine", "659.25-987.8", "remix", "-", "fade", "q",
                       "0.02", "0.5", "0.4", "vol", "0.25", "reverb", "40"],
    "zen_menushrink": ["synth", "0.45", "sine", "784-523.25", "sine", "987.8-659.25", "remix", "-", "fade", "q",
                       "0.02", "0.45", "0.35", "vol", "0.2", "reverb", "40"],
    # The Zen tones' source: exactly 500 whole cycles in one second, so the
    # sample loops without a click at any playback rate.
    "sin500": ["synth", "1.0", "sine", "500", "vol", "0.6"],
    # Blazing Speed: a rushing burst of flame rising in pitch.
    "flamebonus": ["synth", "1.2", "sawtooth", "90-360", "synth", "1.2", "brownnoise", "mix", "lowpass", "2500",
                   "fade", "0.05", "1.2", "0.6", "vol", "0.6"],
    # A coin picked up: two quick bright bell strikes.
    "coin": ["synth", "0.35", "pluck", "E6", "pluck", "B6", "delay", "0", "0.07", "remix", "-", "fade", "0", "0.35",
             "0.25", "vol", "0.5"],
    # A cell turning to gold: a soft metallic shimmer over a bell; the goals
    # raise its pitch along a sweep.
    "alchemy_convert": ["synth", "0.45", "pluck", "A5", "sine", "1760", "sine", "2637", "remix", "-",
                        "tremolo", "24", "30", "fade", "0.005", "0.45", "0.35", "norm", "-6", "reverb", "25"],
    # Lightning: a crackling burst as a storm breaks, and the buzzing snap of
    # a hypercube's bolt (the second one shorter, for each gem it takes).
    "electro_explode": ["synth", "0.9", "whitenoise", "lowpass", "3000", "tremolo", "38", "80", "fade", "0", "0.9",
                        "0.7", "vol", "0.6"],
    "electro_path": ["synth", "0.6", "sawtooth", "110-70", "synth", "0.6", "whitenoise", "mix", "vol", "0.35",
                     "highpass", "200", "tremolo", "45", "60", "fade", "0.01", "0.6", "0.4"],
    # Special gems: a flame gem kindles, a star gem rings up.
    "powergem_created": ["synth", "0.6", "sine", "300-900", "synth", "0.6", "pinknoise", "mix", "lowpass", "3000",
                         "fade", "0.01", "0.6", "0.4", "vol", "0.5"],
    "lasergem_created": ["synth", "0.6", "square", "800-1600", "synth", "0.6", "sine", "mix", "1600", "fade", "0.01",
                         "0.6", "0.4", "vol", "0.35"],
    # Detonations: the intake before a blast, the glassy shatter, the blast
    # itself, and the small pop of a lone gem.
    "preblast": ["synth", "0.25", "brownnoise", "lowpass", "800", "fade", "0.2", "0.25", "0.02", "vol", "0.5"],
    "gem_shatters": ["synth", "0.5", "whitenoise", "vol", "0.5", "highpass", "2500", "tremolo", "60", "70", "fade", "0",
                     "0.5", "0.45"],
    # The 3D level transition: the rushing dive into the tube, the board
    # breaking (twice more as its pieces fly), and each gem landing on the new
    # board, a rising run of seven plucks (the Zen run is softer and rounder).
    "hyperspace": ["synth", "2.4", "pinknoise", "synth", "2.4", "sine", "mix", "60-400", "vol", "0.6", "lowpass", "2500",
                   "fade", "0.6", "2.4", "1.2", "vol", "0.6"],
    "hyperspace_shatter_1": ["synth", "0.9", "whitenoise", "vol", "0.5", "highpass", "1800", "tremolo", "50", "60", "fade", "0",
                             "0.9", "0.8", "vol", "0.6"],
    "hyperspace_shatter_2": ["synth", "0.5", "whitenoise", "vol", "0.5", "highpass", "3000", "tremolo", "70", "50", "fade", "0",
                             "0.5", "0.45", "vol", "0.4"],
    "hyperspace_shatter_zen": ["synth", "1.5", "sine", "520", "synth", "1.5", "sine", "mix", "780", "fade", "0.01",
                               "1.5", "1.4", "vol", "0.4"],
    "hyperspace_gem_land_1": ["synth", "0.25", "pluck", "523", "fade", "0", "0.25", "0.2", "vol", "0.5"],
    "hyperspace_gem_land_2": ["synth", "0.25", "pluck", "587", "fade", "0", "0.25", "0.2", "vol", "0.5"],
    "hyperspace_gem_land_3": ["synth", "0.25", "pluck", "659", "fade", "0", "0.25", "0.2", "vol", "0.5"],
    "hyperspace_gem_land_4": ["synth", "0.25", "pluck", "698", "fade", "0", "0.25", "0.2", "vol", "0.5"],
    "hyperspace_gem_land_5": ["synth", "0.25", "pluck", "784", "fade", "0", "0.25", "0.2", "vol", "0.5"],
    "hyperspace_gem_land_6": ["synth", "0.25", "pluck", "880", "fade", "0", "0.25", "0.2", "vol", "0.5"],
    "hyperspace_gem_land_7": ["synth", "0.25", "pluck", "988", "fade", "0", "0.25", "0.2", "vol", "0.5"],
    "hyperspace_gem_land_zen_1": ["synth", "0.5", "sine", "392", "fade", "0.02", "0.5", "0.45", "vol", "0.3"],
    "hyperspace_gem_land_zen_2": ["synth", "0.5", "sine", "440", "fade", "0.02", "0.5", "0.45", "vol", "0.3"],
    "hyperspace_gem_land_zen_3": ["synth", "0.5", "sine", "494", "fade", "0.02", "0.5", "0.45", "vol", "0.3"],
    "hyperspace_gem_land_zen_4": ["synth", "0.5", "sine", "523", "fade", "0.02", "0.5", "0.45", "vol", "0.3"],
    "hyperspace_gem_land_zen_5": ["synth", "0.5", "sine", "587", "fade", "0.02", "0.5", "0.45", "vol", "0.3"],
    "hyperspace_gem_land_zen_6": ["synth", "0.5", "sine", "659", "fade", "0.02", "0.5", "0.45", "vol", "0.3"],
    "hyperspace_gem_land_zen_7": ["synth", "0.5", "sine", "698", "fade", "0.02", "0.5", "0.45", "vol", "0.3"],
    "bomb_explode": ["synth", "1.2", "brownnoise", "lowpass", "600", "fade", "0", "1.2", "1.1", "vol", "0.8"],
    # A countdown bomb dropping in: a low double knock with a short fuse hiss.
    "bomb_appears": ["synth", "0.5", "sine", "160-90", "synth", "0.5", "pinknoise", "mix", "vol", "0.5",
                     "bandpass", "900", "3q", "tremolo", "8", "60", "fade", "0", "0.5", "0.4", "norm", "-4"],
    # The balance quest's loops: a creaking ratchet of the pulleys while the
    # beam moves, an icy whistling wind, and a roaring flame; and the rumble
    # of a filler board about to burst. Each loop starts and ends quietly so
    # that it repeats without a click.
    "pulleys": ["synth", "1.2", "square", "45", "synth", "1.2", "brownnoise", "mix", "vol", "0.5", "bandpass",
                "700", "1.5q", "tremolo", "11", "90", "fade", "0.05", "1.2", "0.05", "norm", "-6"],
    "cold_wind": ["synth", "3", "sine", "1700-1500", "synth", "3", "pinknoise", "mix", "vol", "0.5", "bandpass",
                  "1400", "4q", "tremolo", "0.7", "50", "fade", "0.3", "3", "0.3", "norm", "-6"],
    "flameloop": ["synth", "3", "brownnoise", "synth", "3", "pinknoise", "mix", "vol", "0.5", "lowpass", "900",
                  "tremolo", "6", "35", "highpass", "80", "fade", "0.3", "3", "0.3", "norm", "-5"],
    "earthquake": ["synth", "2", "sine", "38", "synth", "2", "brownnoise", "mix", "vol", "0.6", "lowpass", "160",
                   "tremolo", "9", "70", "fade", "0.2", "2", "0.2", "norm", "-3"],
    # The butterflies: a soft rising flutter as one hatches in the bottom
    # row, an airy chime as a freed one flies off, and a dry snap with a
    # falling moan when the spider catches one.
    "butterfly_appear": ["synth", "0.45", "sine", "520-880", "synth", "0.45", "pinknoise", "mix", "vol", "0.45",
                         "tremolo", "22", "70", "fade", "0.05", "0.45", "0.3", "norm", "-6"],
    "butterflyescape": ["synth", "0.7", "pluck", "E6", "pluck", "B6", "delay", "0", "0.08", "remix", "-",
                        "synth", "0.7", "pinknoise", "mix", "vol", "0.5", "highpass", "1500", "fade", "0", "0.7",
                        "0.55", "norm", "-5"],
    "butterfly_death1": ["synth", "0.9", "square", "330-90", "synth", "0.9", "brownnoise", "mix", "vol", "0.5",
                         "lowpass", "1800", "fade", "0", "0.9", "0.6", "norm", "-4"],
    "small_explode": ["synth", "0.4", "brownnoise", "lowpass", "1200", "fade", "0", "0.4", "0.35", "vol", "0.55"],
    # A countdown gem taken off the board before it reached zero: a falling buzz.
    "countdown_gem_destroyed": ["synth", "0.45", "square", "220-110", "synth", "0.45", "brownnoise", "mix", "vol",
                                "0.4", "lowpass", "1500", "fade", "0", "0.45", "0.35"],
    # The point multiplier: a chime that climbs with each raise, and a cheer
    # of bells when a multiplier gem goes off.
    "multiplier_up2_1": ["synth", "0.6", "pluck", "C5", "pluck", "G5", "delay", "0", "0.09", "remix", "-", "fade", "0",
                         "0.6", "0.4", "norm", "-4"],
    "multiplier_up2_2": ["synth", "0.6", "pluck", "D5", "pluck", "A5", "delay", "0", "0.09", "remix", "-", "fade", "0",
                         "0.6", "0.4", "norm", "-4"],
    "multiplier_up2_3": ["synth", "0.6", "pluck", "E5", "pluck", "B5", "delay", "0", "0.09", "remix", "-", "fade", "0",
                         "0.6", "0.4", "norm", "-4"],
    "multiplier_up2_4": ["synth", "0.6", "pluck", "G5", "pluck", "D6", "delay", "0", "0.09", "remix", "-", "fade", "0",
                         "0.6", "0.4", "norm", "-4"],
    "multiplier_hurrahed": ["synth", "0.7", "pluck", "C5", "pluck", "E5", "pluck", "G5", "pluck", "C6", "delay", "0",
                            "0.08", "0.16", "0.24", "remix", "-", "fade", "0", "0.7", "0.5", "norm", "-4"],
    "electro_path2": ["synth", "0.3", "sawtooth", "140-90", "synth", "0.3", "whitenoise", "mix", "vol", "0.3",
                      "highpass", "300", "fade", "0.005", "0.3", "0.22"],
}

# Matching: a plucked chime that climbs a step with every cascade, a softer
# one for Zen, a pair of chimes for two runs at once; quick matches in a row
# climb a scale of short blips, and a flaming chain crackles. A gem landing
# is a low soft knock.
for _step, _note in enumerate(["C5", "D5", "E5", "G5", "A5", "C6"], start=2):
    EFFECTS["combo_%d" % _step] = ["synth", "0.5", "pluck", _note, "sine", _note, "remix", "-",
                                   "fade", "0", "0.5", "0.4", "vol", "0.45"]
EFFECTS["zen_combo_2"] = ["synth", "0.8", "sine", "C5", "fade", "0.02", "0.8", "0.7", "vol", "0.3", "reverb", "50"]
EFFECTS["doubleset"] = ["synth", "0.5", "pluck", "E5", "pluck", "B5", "delay", "0", "0.06", "remix", "-",
                        "fade", "0", "0.5", "0.4", "vol", "0.4"]
for _step, _note in enumerate(["C5", "D5", "E5", "F5", "G5", "A5", "B5", "C6"], start=2):
    EFFECTS["speedmatch%d" % _step] = ["synth", "0.18", "square", _note, "vol", "0.3", "lowpass", "3000",
                                       "fade", "0", "0.18", "0.15"]
EFFECTS["flamespeed1"] = ["synth", "0.6", "brownnoise", "sawtooth", "180-420", "remix", "-", "vol", "0.5",
                          "lowpass", "2200", "fade", "0.02", "0.6", "0.4"]
# A level's background moves on to its next scene: a soft rising shimmer of
# bells under a breath of air.
# The Zen board: a soft breath of air drawn in (rising) and let out
# (falling) for the breath guide; a chime for each level of the necklace,
# richer for the rarer strings; a faint bell for each new affirmation.
EFFECTS["breath_in"] = ["synth", "2.4", "pinknoise", "bandpass", "900", "1.2q", "fade", "h", "1.6", "2.4", "0.8",
                        "norm", "-14"]
EFFECTS["breath_out"] = ["synth", "3.0", "pinknoise", "bandpass", "700", "1.2q", "fade", "h", "0.3", "3.0", "2.2",
                         "norm", "-15"]
for _kind, _notes in enumerate([["E5"], ["E5", "B5"], ["E5", "G#5", "B5"], ["E5", "G#5", "B5", "E6"]], start=1):
    _args = ["synth", "2.2"]
    for _note in _notes:
        _args += ["pluck", _note]
    _args += ["delay"] + ["%.2f" % (0.09 * _i) for _i in range(len(_notes))] if len(_notes) > 1 else []
    EFFECTS["zen_necklace_%d" % _kind] = _args + ["remix", "-", "fade", "0", "2.2", "1.6", "norm", "-6", "reverb", "60"]
EFFECTS["zen_mantra1"] = ["synth", "2.0", "sine", "A5", "sine", "E6", "remix", "-", "fade", "0.01", "2.0", "1.8",
                          "vol", "0.3", "reverb", "70"]
EFFECTS["background_change"] = ["synth", "1.4", "pluck", "G4", "pluck", "D5", "pluck", "A5", "synth", "1.4",
                                "pinknoise", "mix", "delay", "0", "0.15", "0.3", "remix", "-", "lowpass", "4000",
                                "fade", "0.05", "1.4", "1.0", "norm", "-6", "reverb", "45"]
EFFECTS["gem_hit"] = ["synth", "0.08", "sine", "220-110", "fade", "0", "0.08", "0.07", "vol", "0.25"]
# A swap sets off with a quick airy flick; a move that makes no match slides
# back with a dull buzz; the scrambler shuffles the board with a rattle.
EFFECTS["start_rotate"] = ["synth", "0.12", "pinknoise", "highpass", "800", "fade", "0.01", "0.12", "0.1", "vol", "0.3"]
# The mode picker's orbs chime as the pointer reaches them, one note of a
# soft chord each (the main modes play them lower); going back to the title
# screen falls away with an airy sweep.
EFFECTS["secretmouseover1"] = ["synth", "0.4", "pluck", "E5", "fade", "0", "0.4", "0.3", "vol", "0.4", "reverb", "30"]
EFFECTS["secretmouseover2"] = ["synth", "0.4", "pluck", "G5", "fade", "0", "0.4", "0.3", "vol", "0.4", "reverb", "30"]
EFFECTS["secretmouseover3"] = ["synth", "0.4", "pluck", "B5", "fade", "0", "0.4", "0.3", "vol", "0.4", "reverb", "30"]
EFFECTS["secretmouseover4"] = ["synth", "0.4", "pluck", "D6", "fade", "0", "0.4", "0.3", "vol", "0.4", "reverb", "30"]
EFFECTS["backtomain"] = ["synth", "0.7", "sine", "990-330", "synth", "0.7", "pinknoise", "mix", "bandpass", "1200",
                         "3q", "fade", "q", "0.02", "0.7", "0.45", "vol", "0.35"]
# The hidden-object quest: a scoop of sand thrown aside, sand pouring back
# into a hole, and a found treasure's bright rising chime.
EFFECTS["quest_sandstorm_reveal"] = ["synth", "0.35", "brownnoise", "highpass", "400", "lowpass", "3500", "fade",
                                     "0.01", "0.35", "0.3", "tremolo", "30", "40", "vol", "0.5"]
EFFECTS["quest_sandstorm_cover"] = ["synth", "0.8", "pinknoise", "bandpass", "1200", "1q", "fade", "q", "0.2", "0.8",
                                    "0.5", "tremolo", "18", "50", "vol", "0.35"]
EFFECTS["sandstorm_treasure_reveal"] = ["synth", "1.4", "pluck", "E5", "pluck", "A5", "pluck", "C#6", "pluck", "E6",
                                        "delay", "0", "0.09", "0.18", "0.27", "remix", "-", "fade", "0", "1.4", "0.9",
                                        "norm", "-3", "reverb", "50"]
EFFECTS["badmove"] = ["synth", "0.25", "square", "110-80", "vol", "0.3", "lowpass", "900", "fade", "0", "0.25", "0.2"]
EFFECTS["scramble"] = ["synth", "0.7", "pinknoise", "bandpass", "1500", "2q", "tremolo", "18", "90", "fade", "0.02",
                       "0.7", "0.3", "vol", "0.5"]
# Lightning: a time gem lighting up crackles upwards (brighter for ten
# seconds); collected, it rings a zapped chime whose pitch the game raises
# with every stored second; the clock ticks in the last seconds over a low
# warning pulse; a new round charges up with a rising buzz; the tube hums
# (exactly 120 cycles of its 60 Hz root in two seconds, so the loop is
# seamless). The replay button arrives with a soft pop.
EFFECTS["timebonus_appears_5"] = ["synth", "0.5", "sine", "660-1320", "synth", "0.5", "whitenoise", "mix",
                                  "vol", "0.5", "tremolo", "40", "60", "highpass", "400", "fade", "0.01", "0.5", "0.35", "norm", "-8"]
EFFECTS["timebonus_appears_10"] = ["synth", "0.6", "sine", "880-1760", "sine", "1320-2640", "remix", "-",
                                   "tremolo", "45", "60", "fade", "0.01", "0.6", "0.4", "norm", "-6", "reverb", "25"]
EFFECTS["timebonus_5"] = ["synth", "0.6", "pluck", "E5", "sine", "1318.5", "synth", "0.6", "whitenoise", "mix",
                          "remix", "-", "highpass", "300", "fade", "0", "0.6", "0.45", "norm", "-6", "reverb", "30"]
EFFECTS["timebonus_10"] = ["synth", "0.8", "pluck", "E5", "pluck", "B5", "sine", "1975.5", "remix", "-",
                           "synth", "0.8", "whitenoise", "mix", "highpass", "300", "fade", "0", "0.8", "0.6",
                           "norm", "-5", "reverb", "35"]
EFFECTS["tick"] = ["synth", "0.06", "square", "1800", "lowpass", "3500", "fade", "0", "0.06", "0.055", "vol", "0.35"]
EFFECTS["countdown_warning"] = ["synth", "0.35", "sine", "220", "sine", "330", "remix", "-", "tremolo", "12", "70",
                                "fade", "0.02", "0.35", "0.2", "norm", "-8"]
EFFECTS["lightning_energize"] = ["synth", "1.3", "sawtooth", "80-640", "synth", "1.3", "whitenoise", "mix",
                                 "vol", "0.5", "lowpass", "3000", "tremolo", "30", "50", "fade", "0.1", "1.3", "0.4", "norm", "-5"]
EFFECTS["lightning_humloop"] = ["synth", "2.0", "sine", "60", "sine", "120", "sine", "180", "sine", "240",
                                "remix", "-", "norm", "-10"]
# Collected time pouring into the tube: a bubbling electric rise, longer
# and fuller for ten seconds than for five.
EFFECTS["lightning_tube_fill_5"] = ["synth", "0.7", "sine", "180-720", "synth", "0.7", "pinknoise", "mix",
                                    "vol", "0.5", "tremolo", "22", "60", "lowpass", "2800", "fade", "0.02", "0.7",
                                    "0.3", "norm", "-7", "reverb", "25"]
EFFECTS["lightning_tube_fill_10"] = ["synth", "1.1", "sine", "150-900", "sine", "225-1350", "remix", "-",
                                     "synth", "1.1", "pinknoise", "mix", "vol", "0.5", "tremolo", "26", "70",
                                     "lowpass", "3200", "fade", "0.02", "1.1", "0.45", "norm", "-5", "reverb", "35"]
# Ice Storm: a column cracking apart, the combo chimes (the high one is
# pitched up by the board), the alerts of a column at the top, the warning
# that repeats while one is in danger, the wind of the storm, the steam and
# valve of a multiplier rise, and the freeze that ends the game.
EFFECTS["ice_crush"] = ["synth", "0.7", "whitenoise", "vol", "0.6", "highpass", "1800", "tremolo", "45", "80",
                        "synth", "0.7", "sine", "mix", "140-60", "fade", "0", "0.7", "0.5", "norm", "-4"]
EFFECTS["ice_combo"] = ["synth", "0.5", "pluck", "E6", "pluck", "B6", "delay", "0", "0.06", "remix", "-",
                        "fade", "0", "0.5", "0.4", "norm", "-6", "reverb", "30"]
EFFECTS["ice_combo_high"] = ["synth", "0.6", "sine", "2637", "sine", "3136", "delay", "0", "0.05", "remix", "-",
                             "fade", "0.005", "0.6", "0.5", "norm", "-8", "reverb", "40"]
EFFECTS["ice_alert"] = ["synth", "0.5", "sine", "660-520", "fade", "0.01", "0.5", "0.4", "vol", "0.5", "reverb", "20"]
EFFECTS["ice_alert_strong"] = ["synth", "0.8", "square", "520-330", "synth", "0.8", "sine", "mix", "1040-660",
                               "vol", "0.5", "lowpass", "2500", "fade", "0.01", "0.8", "0.6", "norm", "-6"]
EFFECTS["ice_warning"] = ["synth", "0.25", "sine", "880", "sine", "1320", "remix", "-", "fade", "0.005", "0.25",
                          "0.2", "vol", "0.35"]
EFFECTS["ice_storm_wind"] = ["synth", "4.0", "pinknoise", "bandpass", "700", "1.5q", "tremolo", "0.3", "70",
                             "vol", "0.7", "fade", "0.3", "4.0", "0.3"]
EFFECTS["ice_storm_steam_build_up"] = ["synth", "1.2", "whitenoise", "vol", "0.4", "highpass", "2500", "tremolo",
                                       "9", "40", "fade", "q", "1.1", "1.2", "0.1"]
EFFECTS["ice_storm_steam_valve"] = ["synth", "0.5", "whitenoise", "vol", "0.4", "highpass", "3000", "fade", "0",
                                    "0.5", "0.45"]
EFFECTS["ice_storm_multipler_up"] = ["synth", "1.0", "pluck", "C5", "pluck", "G5", "pluck", "C6", "delay", "0",
                                     "0.08", "0.16", "remix", "-", "fade", "0", "1.0", "0.7", "norm", "-4",
                                     "reverb", "40"]
EFFECTS["ice_storm_gameover"] = ["synth", "2.5", "brownnoise", "lowpass", "900", "synth", "2.5", "sine", "mix",
                                 "220-55", "fade", "0.05", "2.5", "1.5", "norm", "-4", "reverb", "50"]
# The mine: dirt crumbling, stone and big stone cracking, gold and diamonds
# found, an artifact's fanfare, the drill biting down, its warning pulse, a
# cleared line and a cleared board, and a found object's chime.
EFFECTS["diamond_mine_dirt_cracked"] = ["synth", "0.25", "brownnoise", "lowpass", "1800", "fade", "0.005", "0.25",
                                        "0.2", "vol", "0.5"]
EFFECTS["diamond_mine_stone_cracked"] = ["synth", "0.3", "pinknoise", "bandpass", "900", "2q", "fade", "0.002", "0.3",
                                         "0.25", "vol", "0.6"]
EFFECTS["diamond_mine_bigstone_cracked"] = ["synth", "0.5", "brownnoise", "lowpass", "500", "fade", "0.002", "0.5",
                                            "0.4", "vol", "0.8"]
EFFECTS["diamond_mine_treasurefind"] = ["synth", "0.5", "pluck", "A5", "pluck", "E6", "delay", "0", "0.06", "remix",
                                        "-", "fade", "0", "0.5", "0.35", "vol", "0.5", "reverb", "30"]
EFFECTS["diamond_mine_treasurefind_diamonds"] = ["synth", "0.8", "pluck", "E6", "pluck", "B6", "pluck", "E7", "delay",
                                                 "0", "0.05", "0.1", "remix", "-", "fade", "0", "0.8", "0.6",
                                                 "vol", "0.45", "reverb", "50"]
EFFECTS["diamond_mine_artifact_showcase"] = ["synth", "1.2", "pluck", "C5", "pluck", "E5", "pluck", "G5", "pluck",
                                             "C6", "delay", "0", "0.1", "0.2", "0.3", "remix", "-", "fade", "0",
                                             "1.2", "0.8", "norm", "-4", "reverb", "60"]
EFFECTS["diamond_mine_dig"] = ["synth", "1.4", "sawtooth", "55", "lowpass", "600", "tremolo", "22", "60", "fade",
                               "0.05", "1.4", "0.5", "vol", "0.5"]
EFFECTS["diamond_mine_dig_notify"] = ["synth", "0.2", "sine", "660", "fade", "0.005", "0.2", "0.15", "vol", "0.3"]
EFFECTS["diamond_mine_dig_line_hit"] = ["synth", "0.7", "sine", "220-440", "tremolo", "30", "40", "fade", "0.01",
                                        "0.7", "0.5", "vol", "0.45"]
EFFECTS["diamond_mine_dig_line_hit_mega"] = ["synth", "1.3", "sine", "220-880", "tremolo", "30", "40", "fade", "0.01",
                                             "1.3", "0.8", "vol", "0.5", "reverb", "40"]
EFFECTS["diamond_mine_death"] = ["synth", "1.6", "sawtooth", "110-40", "lowpass", "500", "tremolo", "9", "60", "fade",
                                 "0.02", "1.6", "1.0", "vol", "0.5"]
EFFECTS["quest_get"] = ["synth", "0.9", "pluck", "G5", "pluck", "D6", "pluck", "G6", "delay", "0", "0.08", "0.16",
                        "remix", "-", "fade", "0", "0.9", "0.6", "vol", "0.45", "reverb", "40"]
EFFECTS["replay_popup"] = ["synth", "0.3", "sine", "500-1000", "fade", "0.005", "0.3", "0.25", "vol", "0.35",
                           "reverb", "20"]
# Winding back to the last move: a thin tape whir warbling 16 times a
# second over a hiss band; the second holds whole cycles of every tone and
# of the warble, so the loop has no seam.
EFFECTS["rewind"] = ["synth", "1.0", "sawtooth", "1400", "sine", "2100", "remix", "-", "synth", "1.0", "pinknoise",
                     "mix", "bandpass", "1800", "1q", "tremolo", "16", "50", "norm", "-12"]

# The quest map: a stone-and-glass tap for a quest medallion and a soft
# chime as the pointer reaches one; the chime calling the player to a newly
# unlocked relic; the quest orb leaving the banner (a bright rising ping)
# and landing in its socket (a low bell with a shimmer); a relic's reveal
# (a deep rumble, then a rising swell of bells) and completion (a longer,
# heavier rumble, then a full golden chord); and the wreath of the final
# award, a triumphant arpeggio.
EFFECTS["quest_menu_button1"] = ["synth", "0.25", "pluck", "A4", "sine", "880", "remix", "-", "fade", "0", "0.25",
                                 "0.2", "vol", "0.5", "reverb", "25"]
EFFECTS["quest_menu_button_mouseover1"] = ["synth", "0.3", "sine", "1567.98", "sine", "2349.3", "remix", "-",
                                           "fade", "0.005", "0.3", "0.27", "vol", "0.25", "reverb", "35"]
EFFECTS["quest_notify"] = ["synth", "1.0", "pluck", "E5", "pluck", "A5", "pluck", "E6", "delay", "0", "0.12", "0.24",
                           "remix", "-", "fade", "0", "1.0", "0.7", "norm", "-6", "reverb", "50"]
EFFECTS["quest_orb1"] = ["synth", "0.7", "sine", "660-1760", "sine", "990-2640", "remix", "-", "fade", "0.005",
                         "0.7", "0.5", "norm", "-7", "reverb", "40"]
EFFECTS["quest_orb3"] = ["synth", "1.3", "pluck", "C4", "sine", "1046.5", "sine", "1568", "remix", "-", "tremolo",
                         "9", "30", "fade", "0", "1.3", "1.0", "norm", "-5", "reverb", "60"]
EFFECTS["questmenu_relicrevealed_rumble"] = ["synth", "3.0", "brownnoise", "lowpass", "220", "synth", "3.0", "sine",
                                             "mix", "42-55", "tremolo", "6", "40", "fade", "0.4", "3.0", "1.2",
                                             "norm", "-3"]
EFFECTS["questmenu_relicrevealed_object"] = ["synth", "2.6", "pluck", "A4", "pluck", "C#5", "pluck", "E5",
                                             "pluck", "A5", "pluck", "E6", "delay", "0", "0.14", "0.28", "0.42",
                                             "0.56", "remix", "-", "fade", "0", "2.6", "1.6", "norm", "-3",
                                             "reverb", "70"]
EFFECTS["questmenu_reliccomplete_rumble"] = ["synth", "4.5", "brownnoise", "lowpass", "180", "synth", "4.5",
                                             "sine", "mix", "36-60", "tremolo", "4", "50", "fade", "0.8", "4.5",
                                             "1.5", "norm", "-3"]
EFFECTS["questmenu_reliccomplete_object"] = ["synth", "3.5", "pluck", "C4", "pluck", "G4", "pluck", "C5", "pluck",
                                             "E5", "pluck", "G5", "pluck", "C6", "delay", "0", "0.1", "0.2", "0.3",
                                             "0.4", "0.5", "remix", "-", "fade", "0", "3.5", "2.2", "norm", "-2",
                                             "reverb", "80"]
EFFECTS["quest_award_wreath"] = ["synth", "2.4", "pluck", "G4", "pluck", "C5", "pluck", "E5", "pluck", "G5",
                                 "pluck", "C6", "pluck", "E6", "delay", "0", "0.09", "0.18", "0.27", "0.36", "0.6",
                                 "remix", "-", "fade", "0", "2.4", "1.5", "norm", "-2", "reverb", "70"]

# Samples the level backgrounds' animations play, in sounds/backgrounds/.
BACKGROUND_SAMPLES = {
    # A few soft bubbles rising past: short high plucks under a wash of water.
    "bubbles": ["synth", "1.2", "sine", "900-1400", "synth", "1.2", "brownnoise", "mix", "tremolo", "7", "90",
                "lowpass", "2500", "fade", "0.1", "1.2", "0.6", "norm", "-12"],
}

# Voices: name -> words. Spoken a little slowly in a clear, warm voice, then
# given a touch of room so they sit in the music.
VOICES = {
    "voice_good": "Good!",
    "voice_excellent": "Excellent!",
    "voice_awesome": "Awesome!",
    "voice_spectacular": "Spectacular!",
    "voice_extraordinary": "Extraordinary!",
    "voice_unbelievable": "Unbelievable!",
    "voice_goodbye": "Goodbye!",
    "voice_welcometoorvolite": "Welcome to Orvolite!",
    "voice_welcomeback": "Welcome back!",
    "voice_getready": "Get ready.",
    "voice_go": "Go!",
    "voice_levelcomplete": "Level complete!",
    "voice_levelup": "Level up!",
    "voice_nomoremoves": "No more moves.",
    "voice_timeup": "Time's up!",
    "voice_gameover": "Game over.",
    "voice_thirtyseconds": "Thirty seconds!",
    "voice_challengecomplete": "Challenge complete!",
    "voice_blazingspeed": "Blazing speed!",
    "voice_classic": "Classic.",
    "voice_lightning": "Lightning.",
    "voice_zen": "Zen.",
    "voice_quest": "Quest.",
    "voice_poker": "Poker.",
    "voice_butterflies": "Butterflies.",
    "voice_icestorm": "Ice storm.",
    "voice_diamondmine": "Diamond mine.",
}


# Zen ambient loops: name -> sox arguments after "-n <out>". Twenty seconds
# of shaped noise at 22.05 kHz; the ends fade just enough to loop softly.
AMBIENT = {
    # Steady rain on leaves: pink noise with the lows and the hiss taken off.
    "rain": ["synth", "20", "pinknoise", "highpass", "300", "lowpass", "3500", "tremolo", "7", "8",
             "vol", "0.5", "fade", "0.3", "20", "0.3"],
    # Surf: deep noise swelling and falling back every ten seconds.
    "ocean": ["synth", "20", "brownnoise", "lowpass", "1400", "tremolo", "0.1", "85", "vol", "0.7",
              "fade", "0.5", "20", "0.5"],
    # Wind in the trees: a soft band of noise that slowly sways.
    "wind": ["synth", "20", "pinknoise", "bandpass", "500", "2q", "tremolo", "0.15", "60", "vol", "0.6",
             "fade", "0.5", "20", "0.5"],
}


def names():
    return sorted(["sounds/" + n + ".wav" for n in list(EFFECTS) + list(VOICES)] +
                  ["sounds/backgrounds/" + n + ".wav" for n in BACKGROUND_SAMPLES] +
                  ["ambient/" + n + ".wav" for n in AMBIENT])


def run(args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL)


def write_effect(name, args, folder, rate=RATE):
    out = os.path.join(folder, name + ".wav")
    tmp = out + ".tmp.wav"
    run(["sox", "-n", "-r", rate, "-b", "16", "-c", "1", tmp] + args)
    os.replace(tmp, out)


def write_voice(name, words, folder):
    out = os.path.join(folder, name + ".wav")
    with tempfile.TemporaryDirectory() as work:
        raw = os.path.join(work, "raw.wav")
        run(["espeak-ng", "-v", "en-us+f3", "-s", "135", "-p", "48", "-a", "160", "-w", raw, words])
        tmp = out + ".tmp.wav"
        run(["sox", raw, "-r", RATE, "-b", "16", "-c", "1", tmp, "gain", "-8", "highpass", "90", "treble", "+3",
             "reverb", "22", "50", "40", "norm", "-1"])
        os.replace(tmp, out)


def main(argv):
    if len(argv) == 2 and argv[1] == "--list":
        for name in names():
            print(name)
        return 0
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    folder = os.path.join(argv[1], "sounds")
    os.makedirs(folder, exist_ok=True)
    for name, args in EFFECTS.items():
        write_effect(name, args, folder)
    for name, words in VOICES.items():
        write_voice(name, words, folder)
    backgrounds = os.path.join(folder, "backgrounds")
    os.makedirs(backgrounds, exist_ok=True)
    for name, args in BACKGROUND_SAMPLES.items():
        write_effect(name, args, backgrounds)
    ambient = os.path.join(argv[1], "ambient")
    os.makedirs(ambient, exist_ok=True)
    for name, args in AMBIENT.items():
        write_effect(name, args, ambient, "22050")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
