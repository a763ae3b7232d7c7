#!/usr/bin/env python3
"""Draws the online match screen's own pictures into assets/ (multi/, the
loss message of 170317/ and the middle-size flags of nationflag/middle/).

The match lays its elements out in fractions of these pictures' sizes, so the
sizes below are part of the layout: the top bar spans the design width, the
opponent's mini card holds a 5 x 5 grid of checks that stand 1.053 and 1.05
check sizes apart, and the count pictures sit on their panel. The drawings
are plain placeholders, made with the helpers of make_ingame_pictures.py.

Needs python3 and cwebp (Debian package "webp"). Run from anywhere:
    python3 scripts/make_match_pictures.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_ingame_pictures import Canvas, disc, labelled, panel, write  # noqa: E402


def main():
    navy = (10, 20, 60, 255)
    gold = (240, 190, 40, 255)
    red = (200, 40, 40, 255)
    green = (40, 160, 70, 255)
    cream = (250, 245, 230, 255)
    clear = (0, 0, 0, 0)

    panel("multi/ui_top.webp", 720, 150, navy)
    # The mini card: its checks' row 0 stands at 0.775 of its height.
    card = Canvas(100, 104)
    card.panel(cream, gold, 3)
    card.grid(5, 5, 50 - 42, 104 - int(0.775 * 104) - 8, 16.8, (150, 150, 150, 255))
    write("multi/opponent_card.webp", card)
    disc("multi/card_check.webp", 16, 16, red)
    panel("multi/count_bg.webp", 400, 300, (0, 0, 0, 160), gold)
    for n in (1, 2, 3):
        labelled("multi/count_%d.webp" % n, 150, 150, clear, str(n), gold)
    panel("multi/count_play.webp", 220, 120, green)
    panel("multi/prizemoney.webp", 160, 40, gold)
    panel("multi/opponent_fail0.webp", 100, 104, (0, 0, 0, 150), red)
    panel("multi/opponent_fail1.webp", 80, 40, red)
    panel("multi/opponent_bingo00.webp", 100, 104, (0, 0, 0, 150), gold)
    panel("multi/opponent_bingo01.webp", 100, 104, (240, 190, 40, 160), gold)
    panel("multi/winlose.webp", 560, 60, navy)
    panel("multi/card_multi.webp", 170, 170, (60, 120, 255, 255), gold)

    panel("170317/popup_message.webp", 420, 300, navy)
    panel("170317/fail.webp", 300, 100, red)

    flags = ["none", "us", "kr", "jp", "tw", "es", "ru", "pt", "de", "fr", "cn", "it", "th", "id", "vi", "in",
             "tr"]
    for i, code in enumerate(flags):
        colour = (128, 128, 128, 255) if code == "none" else ((37 * i) % 256, (91 * i) % 256, (53 * i + 80) % 256, 255)
        panel("nationflag/middle/%s.png" % code, 60, 40, colour)
    return 0


if __name__ == "__main__":
    sys.exit(main())
