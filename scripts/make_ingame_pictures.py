#!/usr/bin/env python3
"""Draws the single-player game screen's pictures into assets/.

The screen's layout is given in fractions of its pictures' sizes, so the
sizes below are part of the layout: the background measures the design size
(720 x 1280), the card plate holds the 5 x 5 cells that stand 92.16 apart,
and every glyph sheet is a row of the ten digits at the glyph size the
screen names. The drawings themselves are plain placeholders (filled shapes
with a rim, digits from a small bitmap font).

Needs python3 and cwebp (Debian package "webp"). Run from anywhere:
    python3 scripts/make_ingame_pictures.py
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

# 3 x 5 digits, one string per row.
DIGITS = {
    "0": ["###", "#.#", "#.#", "#.#", "###"],
    "1": [".#.", "##.", ".#.", ".#.", "###"],
    "2": ["###", "..#", "###", "#..", "###"],
    "3": ["###", "..#", "###", "..#", "###"],
    "4": ["#.#", "#.#", "###", "..#", "..#"],
    "5": ["###", "#..", "###", "..#", "###"],
    "6": ["###", "#..", "###", "#.#", "###"],
    "7": ["###", "..#", ".#.", ".#.", ".#."],
    "8": ["###", "#.#", "###", "#.#", "###"],
    "9": ["###", "#.#", "###", "..#", "###"],
}


def png_bytes(width, height, pixels):
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        raw.extend(pixels[y * width * 4:(y + 1) * width * 4])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = bytearray(w * h * 4)

    def put(self, x, y, rgba):
        if 0 <= x < self.w and 0 <= y < self.h:
            i = (y * self.w + x) * 4
            self.px[i:i + 4] = bytes(rgba)

    def rect(self, x0, y0, x1, y1, rgba):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.put(x, y, rgba)

    def panel(self, fill, rim, border=3):
        self.rect(0, 0, self.w, self.h, rim)
        self.rect(border, border, self.w - border, self.h - border, fill)

    def disc(self, fill, rim):
        cx, cy = (self.w - 1) / 2, (self.h - 1) / 2
        rx, ry = self.w / 2, self.h / 2
        for y in range(self.h):
            for x in range(self.w):
                d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
                if d <= 1.0:
                    self.put(x, y, rim if d > 0.8 else fill)

    def digit(self, ch, x0, y0, gw, gh, rgba):
        rows = DIGITS[ch]
        cell = max(1, min(gw // 4, gh // 6))
        ox = x0 + (gw - 3 * cell) // 2
        oy = y0 + (gh - 5 * cell) // 2
        for r, line in enumerate(rows):
            for c, on in enumerate(line):
                if on == "#":
                    self.rect(ox + c * cell, oy + r * cell, ox + (c + 1) * cell, oy + (r + 1) * cell, rgba)

    def grid(self, cols, rows, x0, y0, step, rgba):
        for i in range(cols + 1):
            self.rect(int(x0 + i * step), y0, int(x0 + i * step) + 2, int(y0 + rows * step), rgba)
        for j in range(rows + 1):
            self.rect(x0, int(y0 + j * step), int(x0 + cols * step), int(y0 + j * step) + 2, rgba)


def write(name, canvas):
    path = os.path.join(ROOT, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = png_bytes(canvas.w, canvas.h, canvas.px)
    if name.endswith(".png"):
        with open(path, "wb") as f:
            f.write(data)
        return
    with tempfile.NamedTemporaryFile(suffix=".png", delete=False) as tmp:
        tmp.write(data)
    try:
        subprocess.run(["cwebp", "-quiet", "-lossless", "-exact", tmp.name, "-o", path], check=True)
    finally:
        os.unlink(tmp.name)


def panel(name, w, h, fill, rim=(255, 255, 255, 255), border=3):
    c = Canvas(w, h)
    c.panel(fill, rim, border)
    write(name, c)


def disc(name, w, h, fill, rim=(255, 255, 255, 255)):
    c = Canvas(w, h)
    c.disc(fill, rim)
    write(name, c)


def glyphs(name, gw, gh, rgba):
    c = Canvas(gw * 10, gh)
    for i in range(10):
        c.digit(str(i), i * gw, 0, gw, gh, rgba)
    write(name, c)


def labelled(name, w, h, fill, text, rgba=(255, 255, 255, 255)):
    c = Canvas(w, h)
    c.panel(fill, (255, 255, 255, 255), 2)
    gw = max(4, min(w // (len(text) + 1), h))
    x = (w - gw * len(text)) // 2
    for i, ch in enumerate(text):
        c.digit(ch, x + i * gw, 0, gw, h, rgba)
    write(name, c)


def main():
    blue = (20, 40, 110, 255)
    navy = (10, 20, 60, 255)
    gold = (240, 190, 40, 255)
    red = (200, 40, 40, 255)
    green = (40, 160, 70, 255)
    white = (255, 255, 255, 255)
    grey = (150, 150, 150, 255)
    clear = (0, 0, 0, 0)

    # Background: the design size, with the card plate's cell grid faintly marked.
    bg = Canvas(720, 1280)
    bg.rect(0, 0, 720, 1280, blue)
    write("ingame/bg.webp", bg)

    panel("ingame/ui_top.webp", 720, 300, navy)
    disc("ingame/speaker.webp", 40, 40, grey)
    glyphs("ingame/player_num.webp", 12, 18, white)
    glyphs("ingame/num_history0.webp", 11, 15, grey)
    glyphs("ingame/num_history1.webp", 11, 15, gold)

    disc("ingame/power.webp", 110, 110, navy)
    panel("ingame/power_thunder.webp", 40, 70, gold, gold)
    panel("ingame/power_cooltime.webp", 80, 36, grey)
    for i in range(3):
        disc("ingame/power_charge%d.webp" % i, 110, 110, clear, (60 + 60 * i, 200, 255, 255))
    disc("ingame/power_cooltimegage.webp", 110, 110, clear, grey)
    disc("ingame/power_off.webp", 120, 120, red)
    disc("ingame/power_on.webp", 120, 120, clear, gold)
    item_colours = [(60, 200, 255, 255), (60, 120, 255, 255), gold, (255, 80, 160, 255), green]
    for i, col in enumerate(item_colours):
        disc("ingame/power_item0%d.webp" % i, 64, 64, col)

    disc("ingame/bingoleft.webp", 110, 110, red)
    disc("ingame/bingoleft_circle.webp", 120, 120, clear, white)
    glyphs("ingame/left_num.webp", 31, 50, white)

    panel("ingame/card_view.webp", 720, 140, navy)
    card = Canvas(500, 520)
    card.panel((250, 245, 230, 255), gold, 4)
    # The cells stand 92.16 apart; the plate's centre lies 11.52 right of
    # and 17.92 above the centre cell.
    card.grid(5, 5, int(250 - 11.52 - 2.5 * 92.16), int(260 + 17.92 - 2.5 * 92.16), 92.16, grey)
    write("ingame/card.webp", card)

    panel("ingame/ballzone.webp", 460, 110, navy)
    disc("ingame/ball_focus0.webp", 90, 90, clear, gold)
    disc("ingame/ball_focus1.webp", 90, 90, clear, white)
    ball_colours = {"b": (60, 120, 255, 255), "i": red, "n": white, "g": green, "0": gold}
    for letter, col in ball_colours.items():
        disc("ingame/ball_%s.webp" % letter, 64, 64, col)
    glyphs("ingame/ball_num.webp", 17, 26, (20, 20, 20, 255))

    panel("ingame/card_mini.webp", 80, 84, (250, 245, 230, 255), gold)
    for k in range(1, 9):
        labelled("ingame/card_mini_num0%d.webp" % k, 24, 16, red, str(k))
        labelled("ingame/button_%dcard.webp" % k, 70, 26, navy, str(k))
    disc("ingame/card_mini_check.webp", 14, 14, red)
    panel("ingame/card_mini_auto.webp", 36, 16, green)
    panel("ingame/card_mini_cursor.webp", 90, 24, gold, gold)

    panel("ingame/button_bingo.webp", 300, 100, red)
    panel("effect/bingo_button.webp", 300, 100, clear, gold, 6)
    panel("ingame/rank.webp", 300, 100, gold)
    panel("ingame/button_auto.webp", 150, 100, green)
    panel("ingame/arrow_r.webp", 60, 100, gold)
    panel("ingame/arrow_l.webp", 60, 100, gold)
    panel("ingame/button_pause.webp", 60, 60, grey)

    disc("ingame/num_touch.webp", 84, 84, white, grey)
    glyphs("ingame/bingo_num.webp", 28, 43, (20, 20, 20, 255))
    disc("ingame/power_item_use00.webp", 88, 88, (230, 60, 120, 200))
    disc("ingame/power_item_use01.webp", 88, 88, clear, gold)
    disc("ingame/power_item_use02.webp", 88, 88, clear, green)
    disc("ingame/power_item_use03.webp", 88, 88, clear, (255, 80, 160, 255))

    # The end overlay, the daub's gain label, the messages and the rank badge.
    panel("ingame/end.webp", 420, 100, navy)
    panel("ingame/text_end.webp", 140, 40, red)
    glyphs("ingame/num_end.webp", 29, 38, white)
    panel("ingame/time_colon.webp", 10, 30, white, white)
    panel("ingame/miss.webp", 300, 120, red)
    glyphs("ingame/get_num.webp", 28, 39, gold)
    panel("ingame/get_plus.webp", 20, 20, gold, gold)
    disc("ingame/get_cupon.webp", 64, 64, green)
    panel("ingame/popup_message.webp", 420, 300, navy)
    panel("ingame/text_complete.webp", 300, 60, gold)
    panel("ingame/last_chance.webp", 300, 60, red)
    panel("ingame/fail.webp", 300, 100, red)
    for r in range(1, 4):
        labelled("ingame/rank%d.webp" % r, 60, 60, red, str(r))

    panel("effect/bingo_bg.webp", 500, 520, (0, 0, 0, 160), gold)
    disc("effect/bingo_shine.webp", 480, 480, (255, 240, 120, 80), (255, 240, 120, 120))
    disc("effect/bingo_star.webp", 300, 300, clear, gold)
    panel("effect/bingo.webp", 360, 140, red)
    for n in range(11):
        disc("effect/bingo_particle0%d.webp" % n, 300, 300, clear, (255, 200 - 10 * n, 80, 255))
    panel("effect/bingo_sub00.webp", 80, 84, (0, 0, 0, 120), gold)
    disc("effect/bingo_sub01.webp", 80, 84, clear, gold)

    flags = ["us", "kr", "jp", "tw", "es", "ru", "pt", "de", "fr", "cn", "it", "th", "id", "vi", "in",
             "tr", "mc"]
    for i, code in enumerate(flags):
        panel("nationflag/small/%s.png" % code, 30, 20, ((37 * i) % 256, (91 * i) % 256, (53 * i + 80) % 256, 255))
    return 0


if __name__ == "__main__":
    sys.exit(main())
