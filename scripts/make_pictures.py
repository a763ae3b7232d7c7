#!/usr/bin/python3
"""Draws every picture the game's screens name into assets/, in one plain look.

Each screen lays its elements out against its pictures' sizes (and falls back
to a blank of a given size when one is missing), so the sizes below are part
of the layout: they are the sizes the screens expect, and the game screen's
card plate and the match's mini card carry their cell grids where the screens
put the cells. Digit sheets are rows of glyphs of a fixed size, '0' first, as
the digit labels read them. Buttons carry the word of what they do; flags are
coloured tiles with their two letters, one for every country code.

The drawings are placeholders: rounded panels with a rim, pill buttons, discs,
words in DejaVu Sans Bold (Debian package fonts-dejavu-core), the Korean and
Japanese words of the pictures picked by language in Noto Sans CJK Bold
(fonts-noto-cjk). Pictures are drawn at twice their size, scaled down and
reduced to a small palette, then written as lossless WebP or as palette PNG,
as the file name says; each is read back whole before the next is drawn.

Needs Debian's python3-pil, fonts-dejavu-core and fonts-noto-cjk. Run from anywhere:
    /usr/bin/python3 scripts/make_pictures.py            # every picture
    /usr/bin/python3 scripts/make_pictures.py spin/ shop/  # only those whose names start so
"""
import colorsys
import hashlib
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
# Korean and Japanese words (the pictures the game picks by language) in Noto
# Sans CJK Bold (Debian package fonts-noto-cjk): its faces 0 and 1 are the
# Japanese and the Korean one.
CJK_FONT = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
CJK_FACE = {"ja": 0, "ko": 1}
SS = 2          # drawn at this multiple of the final size, then scaled down
COLOURS = 48    # palette size of a written picture

# --- the look ---------------------------------------------------------------------------------------

NAVY = (18, 30, 78)
DEEP = (10, 16, 46)
BLUE = (40, 92, 200)
SKY = (70, 170, 240)
GOLD = (246, 194, 48)
CREAM = (252, 246, 228)
RED = (214, 52, 52)
GREEN = (46, 170, 84)
YELLOW = (250, 204, 40)
ORANGE = (244, 132, 36)
PURPLE = (140, 70, 200)
PINK = (236, 84, 160)
GREY = (140, 146, 160)
WHITE = (255, 255, 255)
INK = (24, 24, 32)

# A button's colour says its role: go on, stop, buy, or just look.
GO, STOP, BUY, PLAIN = GREEN, RED, YELLOW, BLUE


def rgba(c, a=255):
    return tuple(c[:3]) + (a,)


def lighter(c, f=0.35):
    return tuple(int(v + (255 - v) * f) for v in c[:3])


def darker(c, f=0.35):
    return tuple(int(v * (1 - f)) for v in c[:3])


_fonts = {}


def font(px, lang=None):
    px = max(4, int(px))
    if (px, lang) not in _fonts:
        if lang:
            _fonts[px, lang] = ImageFont.truetype(CJK_FONT, px, index=CJK_FACE[lang])
        else:
            _fonts[px, lang] = ImageFont.truetype(FONT, px)
    return _fonts[px, lang]


class Pic:
    """A picture being drawn, in final-size co-ordinates (scaled by SS inside)."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.img = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
        self.d = ImageDraw.Draw(self.img)

    @staticmethod
    def _box(x0, y0, x1, y1):
        return [x0 * SS, y0 * SS, x1 * SS - 1, y1 * SS - 1]

    def rect(self, x0, y0, x1, y1, fill, radius=0, outline=None, width=0):
        box = self._box(x0, y0, x1, y1)
        r = max(0, min(radius, (x1 - x0) / 2, (y1 - y0) / 2)) * SS
        self.d.rounded_rectangle(box, radius=r, fill=fill, outline=outline, width=int(width * SS))

    def ellipse(self, x0, y0, x1, y1, fill=None, outline=None, width=0):
        self.d.ellipse(self._box(x0, y0, x1, y1), fill=fill, outline=outline, width=int(width * SS))

    def polygon(self, points, fill):
        self.d.polygon([(x * SS, y * SS) for x, y in points], fill=fill)

    def line(self, points, fill, width):
        self.d.line([(x * SS, y * SS) for x, y in points], fill=fill, width=int(width * SS))

    def text(self, cx, cy, words, box_w, box_h, fill=WHITE, stroke=None, size=None, lang=None):
        """`words` centred at (cx, cy), as large as fits a box_w x box_h box."""
        lines = words.split("\n")
        px = size or box_h / len(lines) / 1.1
        while px > 4:
            f = font(px * SS, lang)
            widths = [self.d.textbbox((0, 0), ln, font=f)[2] for ln in lines]
            if max(widths) <= box_w * SS:
                break
            px *= 0.92
        f = font(px * SS, lang)
        sw = max(1, int(px * SS / 12)) if stroke else 0
        line_h = px * 1.1 * SS
        top = cy * SS - line_h * len(lines) / 2
        for i, ln in enumerate(lines):
            self.d.text((cx * SS, top + line_h * (i + 0.5)), ln, font=f, anchor="mm", fill=rgba(fill),
                        stroke_width=sw, stroke_fill=rgba(stroke) if stroke else None)

    def write(self, name):
        if ONLY and not name.startswith(ONLY):
            return
        # Scaled with premultiplied alpha, so that soft edges keep their colour.
        img = self.img.convert("RGBa").resize((self.w, self.h), Image.LANCZOS).convert("RGBA")
        path = os.path.join(ROOT, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        small = img.quantize(colors=COLOURS, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE)
        if name.endswith(".png"):
            small.save(path, "PNG", optimize=True)
        else:
            small.convert("RGBA").save(path, "WEBP", lossless=True, quality=100, method=6)
        with Image.open(path) as back:   # it must read back whole, at its size
            back.load()
            assert back.size == (self.w, self.h), name
        WRITTEN.append(name)


WRITTEN = []
ONLY = ()   # name prefixes to write (the command line's), all when empty

# --- shapes ---------------------------------------------------------------------------------------


def panel(name, w, h, fill=NAVY, rim=GOLD, alpha=255, words=None, word_colour=WHITE, radius=None):
    """A framed panel; `words` (optional) across its top."""
    p = Pic(w, h)
    m = min(w, h)
    r = radius if radius is not None else max(3, m * 0.1)
    rim_w = min(8, max(1.5, m / 30))
    p.rect(0, 0, w, h, rgba(rim, alpha), r)
    p.rect(rim_w, rim_w, w - rim_w, h - rim_w, rgba(fill, alpha), max(1, r - rim_w))
    # A thin lighter line inside the rim gives it some body.
    p.rect(rim_w * 2, rim_w * 2, w - rim_w * 2, h - rim_w * 2, None, max(1, r - rim_w * 2),
           rgba(lighter(fill, 0.15), alpha), 1.5)
    if words:
        th = min(h * 0.22, 60)
        p.text(w / 2, rim_w * 2 + th * 0.75, words, w * 0.8, th, word_colour, darker(fill, 0.6))
    return p


def write_panel(name, w, h, **kw):
    panel(name, w, h, **kw).write(name)


def button(name, w, h, words, colour=PLAIN, alpha=255, lang=None):
    """A pill button carrying its word."""
    p = Pic(w, h)
    r = min(w, h) * 0.3
    edge = max(1.5, min(w, h) / 22)
    p.rect(0, 0, w, h, rgba(darker(colour, 0.5), alpha), r)
    p.rect(edge, edge, w - edge, h - edge * 2.2, rgba(colour, alpha), r - edge)
    p.rect(edge * 2.5, edge * 2, w - edge * 2.5, h * 0.45, rgba(lighter(colour, 0.3), alpha), (r - edge) * 0.8)
    p.text(w / 2, h / 2 - edge * 0.6, words, w * 0.84, h * 0.56, WHITE, darker(colour, 0.6), lang=lang)
    p.write(name)


def disc(name, w, h, fill, rim=WHITE, words=None, word_colour=WHITE, rim_frac=0.08, alpha=255):
    """A filled disc with a rim; `words` in the middle."""
    p = Pic(w, h)
    rim_w = max(1, min(w, h) * rim_frac)
    p.ellipse(0, 0, w, h, rgba(rim, alpha))
    if fill is not None:
        p.ellipse(rim_w, rim_w, w - rim_w, h - rim_w, rgba(fill, alpha))
        p.ellipse(w * 0.22, h * 0.12, w * 0.62, h * 0.4, rgba(lighter(fill, 0.35), alpha))
    else:
        p.d.ellipse(Pic._box(rim_w, rim_w, w - rim_w, h - rim_w), fill=(0, 0, 0, 0))
    if words:
        p.text(w / 2, h / 2, words, w * 0.66, h * 0.42, word_colour, INK if word_colour == WHITE else None)
    p.write(name)


def ring(name, w, h, colour, width_frac=0.1, alpha=255, dashes=0):
    """An empty ring (a glow, a focus, a gauge)."""
    p = Pic(w, h)
    t = max(1.5, min(w, h) * width_frac)
    if dashes:
        for k in range(dashes):
            a0 = 360.0 * k / dashes
            p.d.arc(Pic._box(t / 2, t / 2, w - t / 2, h - t / 2), a0, a0 + 360.0 / dashes * 0.6,
                    fill=rgba(colour, alpha), width=int(t * SS))
    else:
        p.ellipse(t / 2, t / 2, w - t / 2, h - t / 2, None, rgba(colour, alpha), t)
    p.write(name)


def words_only(name, w, h, words, colour=GOLD, stroke=INK, plate=None, lang=None):
    """A caption picture: words, on a plate of colour `plate` if given."""
    p = Pic(w, h)
    if plate is not None:
        p.rect(0, 0, w, h, rgba(darker(plate, 0.4)), min(w, h) * 0.3)
        p.rect(1.5, 1.5, w - 1.5, h - 1.5, rgba(plate), min(w, h) * 0.3)
    p.text(w / 2, h / 2, words, w * 0.9, h * 0.78, colour, stroke, lang=lang)
    p.write(name)


def glyphs(name, gw, gh, colour, stroke=None, chars="0123456789"):
    """A digit sheet: one glyph per gw x gh cell, left to right from '0'."""
    p = Pic(gw * len(chars), gh)
    for i, ch in enumerate(chars):
        p.text(gw * (i + 0.5), gh * 0.5, ch, gw * 0.96, gh * 0.92, colour, stroke, size=gh * 0.92)
    p.write(name)


def glyph_one(name, w, h, ch, colour, stroke=INK):
    p = Pic(w, h)
    p.text(w / 2, h / 2, ch, w * 0.96, h * 0.92, colour, stroke, size=h * 0.92)
    p.write(name)


def ball(name, w, h, colour, letter):
    """A bingo ball: coloured, a white face with its letter."""
    p = Pic(w, h)
    p.ellipse(0, 0, w, h, rgba(darker(colour, 0.4)))
    p.ellipse(w * 0.04, h * 0.04, w * 0.96, h * 0.96, rgba(colour))
    p.ellipse(w * 0.2, h * 0.08, w * 0.6, h * 0.3, rgba(lighter(colour, 0.45)))
    p.ellipse(w * 0.24, h * 0.24, w * 0.76, h * 0.76, rgba(WHITE))
    if letter:
        p.text(w / 2, h * 0.5, letter, w * 0.4, h * 0.36, darker(colour, 0.3))
    p.write(name)


def arrow(name, w, h, colour, pointing):
    p = Pic(w, h)
    m = 0.14
    pts = {"right": [(w * m, h * m), (w * (1 - m), h / 2), (w * m, h * (1 - m))],
           "left": [(w * (1 - m), h * m), (w * m, h / 2), (w * (1 - m), h * (1 - m))],
           "up": [(w * m, h * (1 - m)), (w / 2, h * m), (w * (1 - m), h * (1 - m))],
           "down": [(w * m, h * m), (w / 2, h * (1 - m)), (w * (1 - m), h * m)]}[pointing]
    p.rect(0, 0, w, h, rgba(darker(colour, 0.5)), min(w, h) * 0.3)
    p.rect(2, 2, w - 2, h - 2, rgba(colour), min(w, h) * 0.3)
    p.polygon(pts, rgba(WHITE))
    p.write(name)


def star_points(cx, cy, r_out, r_in, n=5, turn=-90):
    pts = []
    for k in range(n * 2):
        r = r_out if k % 2 == 0 else r_in
        a = math.radians(turn + 180.0 * k / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star(name, w, h, colour, alpha=255, words=None):
    p = Pic(w, h)
    p.polygon(star_points(w / 2, h / 2, min(w, h) * 0.48, min(w, h) * 0.2), rgba(darker(colour, 0.3), alpha))
    p.polygon(star_points(w / 2, h / 2, min(w, h) * 0.42, min(w, h) * 0.17), rgba(colour, alpha))
    if words:
        p.text(w / 2, h * 0.54, words, w * 0.34, h * 0.2, WHITE, INK)
    p.write(name)


def burst(name, w, h, colour, alpha, rays=16, turn=0.0):
    """Rays from the centre: shines and sparkles."""
    p = Pic(w, h)
    cx, cy, r = w / 2, h / 2, min(w, h) / 2
    for k in range(rays):
        a = math.radians(turn + 360.0 * k / rays)
        b = math.radians(turn + 360.0 * (k + 0.4) / rays)
        p.polygon([(cx, cy), (cx + r * math.cos(a), cy + r * math.sin(a)), (cx + r * math.cos(b), cy + r * math.sin(b))],
                  rgba(colour, alpha))
    p.ellipse(cx - r * 0.3, cy - r * 0.3, cx + r * 0.3, cy + r * 0.3, rgba(lighter(colour, 0.5), min(255, alpha + 60)))
    p.write(name)


def icon(name, w, h, kind, words=None):
    icon_pic(w, h, kind, words).write(name)


def paste(p, other, x, y):
    """Lays picture `other` onto `p` with its top-left corner at (x, y)."""
    p.img.alpha_composite(other.img, (int(x * SS), int(y * SS)))


def icon_pic(w, h, kind, words=None):
    """An item's picture, drawn the same everywhere it is shown."""
    p = Pic(w, h)
    m = min(w, h)
    cx, cy = w / 2, h / 2
    if kind == "star":          # one random daub
        p.ellipse(0, 0, w, h, rgba(darker(SKY, 0.4)))
        p.ellipse(m * 0.05, m * 0.05, w - m * 0.05, h - m * 0.05, rgba(SKY))
        p.polygon(star_points(cx, cy, m * 0.38, m * 0.16), rgba(YELLOW))
    elif kind == "double":      # two random daubs
        p.ellipse(0, 0, w, h, rgba(darker(BLUE, 0.4)))
        p.ellipse(m * 0.05, m * 0.05, w - m * 0.05, h - m * 0.05, rgba(BLUE))
        p.polygon(star_points(cx - m * 0.14, cy, m * 0.26, m * 0.11), rgba(YELLOW))
        p.polygon(star_points(cx + m * 0.16, cy, m * 0.26, m * 0.11), rgba(YELLOW))
    elif kind == "gold":        # coins
        p.ellipse(0, 0, w, h, rgba(darker(GOLD, 0.4)))
        p.ellipse(m * 0.05, m * 0.05, w - m * 0.05, h - m * 0.05, rgba(GOLD))
        p.ellipse(m * 0.2, m * 0.2, w - m * 0.2, h - m * 0.2, rgba(lighter(GOLD, 0.3)))
        p.text(cx, cy, "G", m * 0.5, m * 0.46, darker(GOLD, 0.45))
    elif kind == "bingo":       # a sure bingo
        p.ellipse(0, 0, w, h, rgba(darker(PINK, 0.4)))
        p.ellipse(m * 0.05, m * 0.05, w - m * 0.05, h - m * 0.05, rgba(PINK))
        p.text(cx, cy, "BINGO", m * 0.8, m * 0.3, WHITE, INK)
    elif kind == "card":        # a prize-draw card
        p.rect(w * 0.12, h * 0.04, w * 0.88, h * 0.96, rgba(darker(GREEN, 0.4)), m * 0.12)
        p.rect(w * 0.16, h * 0.08, w * 0.84, h * 0.92, rgba(GREEN), m * 0.1)
        p.text(cx, cy, "?", m * 0.5, m * 0.55, WHITE, INK)
    elif kind == "ticket":
        p.rect(w * 0.04, h * 0.2, w * 0.96, h * 0.8, rgba(darker(ORANGE, 0.4)), m * 0.1)
        p.rect(w * 0.07, h * 0.24, w * 0.93, h * 0.76, rgba(ORANGE), m * 0.08)
        p.text(cx, cy, "TICKET", w * 0.78, h * 0.3, WHITE, INK)
    elif kind == "chip":        # gold in the prize draw
        p.ellipse(0, 0, w, h, rgba(darker(YELLOW, 0.4)))
        p.ellipse(m * 0.06, m * 0.06, w - m * 0.06, h - m * 0.06, rgba(YELLOW))
        p.text(cx, cy, "GOLD", m * 0.8, m * 0.3, darker(GOLD, 0.5))
    if words:
        p.text(cx, h * 0.86, words, w * 0.9, h * 0.22, WHITE, INK)
    return p


def flag(name, w, h, code):
    """A country's tile: two bands in colours of its own, and its letters."""
    digest = hashlib.md5(code.encode()).digest()
    hue = digest[0] / 255.0
    top = tuple(int(v * 255) for v in colorsys.hsv_to_rgb(hue, 0.65, 0.85))
    bottom = tuple(int(v * 255) for v in colorsys.hsv_to_rgb((hue + 0.33 + digest[1] / 765.0) % 1.0, 0.7, 0.7))
    p = Pic(w, h)
    p.rect(0, 0, w, h, rgba(INK), 2)
    p.rect(1, 1, w - 1, h / 2, rgba(top))
    p.rect(1, h / 2, w - 1, h - 1, rgba(bottom))
    p.text(w / 2, h / 2, code.upper(), w * 0.8, h * 0.7, WHITE, INK)
    p.write(name)


def gradient(name, w, h, top, bottom, words=None, grid=None):
    p = Pic(w, h)
    steps = 32
    for k in range(steps):
        f = k / (steps - 1)
        c = tuple(int(top[i] + (bottom[i] - top[i]) * f) for i in range(3))
        p.rect(0, h * k / steps, w, h * (k + 1) / steps + 1, rgba(c))
    if words:
        p.text(w / 2, h / 2, words, w * 0.8, h * 0.12, WHITE, INK)
    return p


# --- the screens ------------------------------------------------------------------------------------

# Every two-letter country code, for the flags of the players' nations (the
# Java part reports the device's country, the match its opponent's).
COUNTRIES = """
ad ae af ag ai al am ao aq ar as at au aw ax az ba bb bd be bf bg bh bi bj bl bm bn bo bq br bs
bt bv bw by bz ca cc cd cf cg ch ci ck cl cm cn co cr cu cv cw cx cy cz de dj dk dm do dz ec ee
eg eh er es et fi fj fk fm fo fr ga gb gd ge gf gg gh gi gl gm gn gp gq gr gs gt gu gw gy hk hm
hn hr ht hu id ie il im in io iq ir is it je jm jo jp ke kg kh ki km kn kp kr kw ky kz la lb lc
li lk lr ls lt lu lv ly ma mc md me mf mg mh mk ml mm mn mo mp mq mr ms mt mu mv mw mx my mz na
nc ne nf ng ni nl no np nr nu nz om pa pe pf pg ph pk pl pm pn pr ps pt pw py qa re ro rs ru rw
sa sb sc sd se sg sh si sj sk sl sm sn so sr ss st sv sx sy sz tc td tf tg th tj tk tl tm tn to
tr tt tv tw tz ua ug um us uy uz va vc ve vg vi vn vu wf ws ye yt za zm zw
""".split()


def flags():
    for code in COUNTRIES:
        flag("nationflag/small/%s.png" % code, 30, 20, code)
        flag("nationflag/middle/%s.png" % code, 60, 40, code)
    p = Pic(60, 40)
    p.rect(0, 0, 60, 40, rgba(INK), 2)
    p.rect(1, 1, 59, 39, rgba(GREY))
    p.text(30, 20, "?", 40, 30, WHITE, INK)
    p.write("nationflag/middle/none.png")


def common():
    write_panel("common/popup.webp", 640, 560)
    write_panel("common/popup2.webp", 640, 900)
    write_panel("common/popup_title.webp", 480, 90, fill=BLUE, rim=GOLD, radius=40)
    button("common/yes.webp", 200, 90, "YES", GO)
    button("common/no.webp", 200, 90, "NO", STOP)
    button("common/ok.webp", 200, 90, "OK", GO)
    button("common/more.webp", 200, 90, "MORE", PLAIN)
    button("common/play.webp", 300, 100, "PLAY", GO)
    button("common/close.webp", 80, 80, "X", STOP)
    button("common/back_s.webp", 70, 70, "<", PLAIN)
    # The counters: an icon at the left, the figure (a label) right-aligned at three quarters.
    for name, kind in (("common/gold.webp", "gold"), ("common/ticket.webp", "ticket")):
        p = Pic(250, 70)
        p.rect(0, 6, 250, 64, rgba(darker(NAVY, 0.3)), 29)
        p.rect(3, 9, 247, 61, rgba(NAVY), 26)
        p.rect(200, 12, 244, 58, rgba(GREEN), 20)
        p.text(222, 35, "+", 40, 40, WHITE, INK)
        if kind == "gold":
            p.ellipse(2, 2, 66, 68, rgba(darker(GOLD, 0.4)))
            p.ellipse(6, 6, 62, 64, rgba(GOLD))
            p.text(34, 35, "G", 40, 36, darker(GOLD, 0.45))
        else:
            p.rect(2, 14, 70, 56, rgba(darker(ORANGE, 0.4)), 6)
            p.rect(5, 17, 67, 53, rgba(ORANGE), 5)
            p.text(36, 35, "T", 40, 30, WHITE, INK)
        p.write(name)


def intro_and_consent():
    p = gradient("res/etc/CI_dovrena720x1280.png", 720, 1280, WHITE, (220, 228, 245))
    p.ellipse(210, 440, 510, 740, rgba(BLUE))
    p.text(360, 590, "BINGO", 260, 90, WHITE, NAVY)
    p.text(360, 800, "a game of our own", 500, 40, NAVY)
    p.write("res/etc/CI_dovrena720x1280.png")
    write_panel("res/agree/popup.png", 720, 540, fill=WHITE, rim=NAVY, words="TERMS", word_colour=NAVY)
    p = Pic(300, 70)
    p.rect(0, 0, 300, 70, rgba(NAVY), 12)
    p.rect(3, 3, 297, 67, rgba(WHITE), 10)
    p.rect(14, 15, 54, 55, rgba(NAVY), 6)
    p.rect(17, 18, 51, 52, rgba(WHITE), 4)
    p.text(180, 35, "I AGREE", 210, 36, NAVY)
    p.write("res/agree/notice_check_00.png")
    p = Pic(40, 40)
    p.line([(6, 20), (16, 32), (35, 6)], rgba(GREEN), 6)
    p.write("res/agree/notice_check_01.png")
    button("res/etc/cross_close.webp", 80, 80, "X", STOP)

    write_panel("gdpr/board.webp", 640, 900, fill=WHITE, rim=NAVY)
    words_only("gdpr/title_gdpr.webp", 300, 60, "PRIVACY", NAVY, None)
    words_only("gdpr/title_notice.webp", 300, 60, "NOTICE", NAVY, None)
    for name, title in (("gdpr/content_gdpr.webp", "Your data"), ("gdpr/content_notice.webp", "Leaving the game")):
        p = Pic(560, 400)
        p.rect(0, 0, 560, 400, rgba((238, 242, 250)), 16)
        p.text(280, 40, title, 500, 40, NAVY)
        for k in range(8):
            x1 = 520 if k % 3 != 2 else 360
            p.rect(40, 90 + k * 36, x1, 90 + k * 36 + 12, rgba(GREY), 6)
        p.write(name)
    button("gdpr/bt_agree_a.webp", 300, 90, "AGREE", GO)
    button("gdpr/bt_agree_b.webp", 260, 90, "AGREE", GO)
    button("gdpr/bt_disagree.webp", 260, 90, "DISAGREE", STOP)
    button("gdpr/bt_yes.webp", 260, 90, "YES", GO)
    button("gdpr/bt_no.webp", 260, 90, "NO", STOP)
    button("gdpr/bt_close.webp", 60, 60, "X", STOP)
    button("gdpr/learnmore.webp", 160, 50, "LEARN MORE", PLAIN)
    button("gdpr/bt_option_gdpr.webp", 300, 90, "PRIVACY", PLAIN)
    ring("gdpr/loading.webp", 100, 100, BLUE, 0.14, dashes=8)


def main_menu():
    write_panel("menu_main/top.webp", 720, 200, fill=NAVY, rim=BLUE, radius=0)
    write_panel("menu_main/bottom.webp", 720, 150, fill=NAVY, rim=BLUE, radius=0)
    p = Pic(300, 200)
    p.ellipse(10, 10, 290, 190, rgba(darker(GOLD, 0.3)))
    p.ellipse(18, 18, 282, 182, rgba(RED))
    p.text(150, 96, "BINGO", 230, 80, WHITE, INK)
    p.write("menu_main/menu_title.webp")
    words_only("menu_main/menu_title_k.webp", 260, 60, "빙고", WHITE, INK, GOLD, lang="ko")
    words_only("menu_main/menu_title_j.webp", 260, 60, "ビンゴ", WHITE, INK, GOLD, lang="ja")
    button("menu_main/exit.webp", 60, 60, "X", STOP)
    write_panel("menu_main/zone.webp", 680, 700, fill=(24, 48, 120), rim=GOLD, alpha=230)
    words_only("menu_main/playbingo.webp", 500, 120, "PLAY BINGO", WHITE, INK, RED)
    # The banner's light sweeps over it: a soft glow at its rim.
    p = Pic(480, 100)
    p.rect(0, 0, 480, 100, rgba(WHITE, 28), 40, rgba((255, 250, 200), 150), 5)
    p.write("menu_main/light.webp")
    disc("menu_main/spin_mini.webp", 100, 100, PURPLE, GOLD, "SPIN")
    words_only("menu_main/spin_time.webp", 110, 36, "", WHITE, None, DEEP)
    p = Pic(160, 70)
    p.rect(0, 6, 160, 64, rgba(darker(NAVY, 0.3)), 29)
    p.rect(3, 9, 157, 61, rgba(NAVY), 26)
    p.polygon(star_points(35, 35, 32, 14), rgba(YELLOW))
    p.write("menu_main/power.webp")
    for n in range(1, 9):
        p = Pic(130, 200)
        p.rect(0, 0, 130, 200, rgba(darker(GOLD, 0.3)), 16)
        p.rect(4, 4, 126, 196, rgba(CREAM), 13)
        for r in range(3):
            for c in range(3):
                p.rect(17 + c * 33, 20 + r * 33, 44 + c * 33, 47 + r * 33, rgba(lighter(BLUE, 0.55)), 4)
        p.text(65, 140, str(n), 60, 52, RED, INK)
        p.text(65, 180, "CARD" if n == 1 else "CARDS", 100, 24, NAVY)
        p.write("menu_main/card%d.webp" % n)
    button("menu_main/mode_multi.webp", 200, 120, "MATCH", ORANGE)
    button("menu_main/button_shop.webp", 160, 120, "SHOP", GO)
    button("menu_main/button_myinfo.webp", 160, 120, "PROFILE", PLAIN)
    for stem, word, colour in (("google", "G", GREEN), ("face", "f", BLUE), ("youtube", "YT", RED),
                               ("share", "SHARE", PLAIN), ("leader", "TOP", PURPLE), ("achieve", "BEST", ORANGE),
                               ("more", "MORE", PLAIN), ("option", "SET", GREY)):
        button("menu_main/top_%s.webp" % stem, 60, 60, word, colour)
    write_panel("menu_main/slide.webp", 360, 1280, fill=DEEP, rim=BLUE, radius=0)
    slides = (("slide_soundon", "SOUND ON", GO), ("slide_soundoff", "SOUND OFF", STOP),
              ("slide_reward", "REWARD CODE", BUY), ("slide_facebook", "FACEBOOK", PLAIN),
              ("slide_youtube", "YOUTUBE", STOP), ("slide_review", "REVIEW", PLAIN), ("slide_help", "HELP", PLAIN),
              ("slide_share", "SHARE", PLAIN), ("slide_multi", "MATCH", ORANGE), ("signin", "SIGN IN", GO),
              ("signout", "SIGN OUT", STOP))
    for stem, word, colour in slides:
        button("menu_main/%s.webp" % stem, 300, 90, word, colour)
    # Korean and Japanese players share one match button.
    button("menu_main/slide_multi_k.webp", 300, 90, "대전 · 対戦", ORANGE, lang="ko")
    # The game-service panel's buttons come in Korean ("_k"), Japanese ("_j") and plain.
    for stem, word, korean, japanese in (("slide_achieve", "ACHIEVEMENTS", "업적", "実績"),
                                         ("slide_leader", "LEADERBOARD", "순위표", "ランキング"),
                                         ("slide_friends", "FRIENDS", "친구", "友達"),
                                         ("slide_invite", "INVITE", "친구 초대", "招待")):
        button("menu_main/%s.webp" % stem, 300, 90, word, PURPLE)
        button("menu_main/%s_k.webp" % stem, 300, 90, korean, PURPLE, lang="ko")
        button("menu_main/%s_j.webp" % stem, 300, 90, japanese, PURPLE, lang="ja")


def lobby():
    write_panel("auto/auto_bg.webp", 600, 400, fill=DEEP, rim=BLUE)
    words_only("auto/autoplay.webp", 300, 60, "AUTO PLAY", WHITE, INK)
    for n in range(1, 9):
        p = Pic(60, 90)
        p.rect(0, 0, 60, 90, rgba(darker(GOLD, 0.3)), 8)
        p.rect(3, 3, 57, 87, rgba(CREAM), 6)
        p.text(30, 45, str(n), 40, 50, NAVY)
        p.write("auto/autocard0%d.webp" % n)
    write_panel("auto/auto00.webp", 120, 180, fill=WHITE, rim=GOLD, radius=14)
    for d in range(10):
        glyph_one("auto/auto_num%d.webp" % d, 28, 43, str(d), NAVY, None)
    arrow("auto/button_up.webp", 60, 60, GO, "up")
    arrow("auto/button_down.webp", 60, 60, STOP, "down")
    words_only("auto/cost.webp", 120, 40, "COST", GOLD, INK)


def game_screen():
    gradient("ingame/bg.webp", 720, 1280, (26, 60, 150), (10, 18, 60)).write("ingame/bg.webp")
    write_panel("ingame/ui_top.webp", 720, 300, fill=NAVY, rim=BLUE, radius=0)
    p = Pic(40, 40)
    p.polygon([(6, 14), (16, 14), (28, 4), (28, 36), (16, 26), (6, 26)], rgba(WHITE))
    p.write("ingame/speaker.webp")
    glyphs("ingame/player_num.webp", 12, 18, WHITE)
    glyphs("ingame/num_history0.webp", 11, 15, GREY)
    glyphs("ingame/num_history1.webp", 11, 15, GOLD)

    disc("ingame/power.webp", 110, 110, DEEP, BLUE)
    p = Pic(40, 70)
    p.polygon([(24, 0), (4, 40), (18, 40), (12, 70), (36, 26), (22, 26), (30, 0)], rgba(YELLOW))
    p.write("ingame/power_thunder.webp")
    words_only("ingame/power_cooltime.webp", 80, 36, "WAIT", WHITE, INK, GREY)
    for i in range(3):
        ring("ingame/power_charge%d.webp" % i, 110, 110, (80 + 60 * i, 200, 255), 0.09 + 0.03 * i)
    ring("ingame/power_cooltimegage.webp", 110, 110, GREY, 0.12)
    disc("ingame/power_off.webp", 120, 120, RED, GOLD, "POWER")
    ring("ingame/power_on.webp", 120, 120, YELLOW, 0.1)
    for i, kind in enumerate(("star", "double", "gold", "bingo", "card")):
        icon("ingame/power_item0%d.webp" % i, 64, 64, kind)

    disc("ingame/bingoleft.webp", 110, 110, RED, GOLD)
    ring("ingame/bingoleft_circle.webp", 120, 120, WHITE, 0.05)
    glyphs("ingame/left_num.webp", 31, 50, WHITE, INK)

    write_panel("ingame/card_view.webp", 720, 140, fill=DEEP, rim=BLUE, radius=0)
    # The plate: its 5 x 5 cells stand 92.16 apart; the plate's centre lies
    # 11.52 right of and 17.92 above the centre cell.
    p = Pic(500, 520)
    p.rect(0, 0, 500, 520, rgba(darker(GOLD, 0.2)), 30)
    p.rect(5, 5, 495, 515, rgba(CREAM), 26)
    step = 92.16
    x0 = 250 - 11.52 - 2.5 * step
    y0 = 260 + 17.92 - 2.5 * step
    for i, letter in enumerate("BINGO"):
        colour = (BLUE, RED, GREY, GREEN, ORANGE)[i]
        p.rect(x0 + i * step + 4, y0 - 44, x0 + (i + 1) * step - 4, y0 - 6, rgba(colour), 10)
        p.text(x0 + (i + 0.5) * step, y0 - 25, letter, 40, 32, WHITE, INK)
    for r in range(5):
        for c in range(5):
            p.rect(x0 + c * step + 3, y0 + r * step + 3, x0 + (c + 1) * step - 3, y0 + (r + 1) * step - 3,
                   rgba(WHITE), 10, rgba(lighter(BLUE, 0.5)), 2)
    p.write("ingame/card.webp")

    write_panel("ingame/ballzone.webp", 460, 110, fill=DEEP, rim=GOLD, radius=50)
    ring("ingame/ball_focus0.webp", 90, 90, GOLD, 0.08)
    ring("ingame/ball_focus1.webp", 90, 90, WHITE, 0.05)
    for letter, colour, name in (("B", BLUE, "b"), ("I", RED, "i"), ("N", GREY, "n"), ("G", GREEN, "g"),
                                 ("O", ORANGE, "0")):
        ball("ingame/ball_%s.webp" % name, 64, 64, colour, "")
    glyphs("ingame/ball_num.webp", 17, 26, INK)

    p = Pic(80, 84)
    p.rect(0, 0, 80, 84, rgba(darker(GOLD, 0.2)), 8)
    p.rect(2, 2, 78, 82, rgba(CREAM), 7)
    # Its marks stand 0.195 of its size apart around its centre.
    for r in range(5):
        for c in range(5):
            x, y = 40 + 15.6 * (c - 2), 42 + 16.38 * (r - 2)
            p.rect(x - 6.5, y - 6.5, x + 6.5, y + 6.5, rgba(lighter(BLUE, 0.6)), 2)
    p.write("ingame/card_mini.webp")
    for k in range(1, 9):
        words_only("ingame/card_mini_num0%d.webp" % k, 24, 16, str(k), WHITE, None, RED)
        words_only("ingame/button_%dcard.webp" % k, 70, 26, "CARD %d" % k, WHITE, None, NAVY)
    disc("ingame/card_mini_check.webp", 14, 14, RED, darker(RED, 0.4), rim_frac=0.12)
    words_only("ingame/card_mini_auto.webp", 36, 16, "AUTO", WHITE, None, GREEN)
    p = Pic(90, 24)
    p.polygon([(30, 24), (45, 4), (60, 24)], rgba(YELLOW))
    p.write("ingame/card_mini_cursor.webp")

    button("ingame/button_bingo.webp", 300, 100, "BINGO!", RED)
    p = Pic(300, 100)
    p.rect(0, 0, 300, 100, None, 30, rgba(YELLOW), 6)
    p.write("effect/bingo_button.webp")
    words_only("ingame/rank.webp", 300, 100, "RANKED", WHITE, INK, PURPLE)
    button("ingame/button_auto.webp", 150, 100, "AUTO", GO)
    arrow("ingame/arrow_r.webp", 60, 100, BLUE, "right")
    arrow("ingame/arrow_l.webp", 60, 100, BLUE, "left")
    p = Pic(60, 60)
    p.ellipse(0, 0, 60, 60, rgba(darker(GREY, 0.4)))
    p.ellipse(3, 3, 57, 57, rgba(GREY))
    p.rect(19, 16, 27, 44, rgba(WHITE), 2)
    p.rect(33, 16, 41, 44, rgba(WHITE), 2)
    p.write("ingame/button_pause.webp")

    p = Pic(84, 84)
    p.ellipse(4, 4, 80, 80, rgba(lighter(SKY, 0.2), 150), rgba(SKY), 3)
    p.write("ingame/num_touch.webp")
    glyphs("ingame/bingo_num.webp", 28, 43, INK)
    p = Pic(88, 88)
    p.ellipse(6, 6, 82, 82, rgba(PINK, 170), rgba(darker(PINK, 0.3), 220), 4)
    p.write("ingame/power_item_use00.webp")
    icon("ingame/power_item_use01.webp", 88, 88, "gold")
    icon("ingame/power_item_use02.webp", 88, 88, "card")
    icon("ingame/power_item_use03.webp", 88, 88, "bingo")

    write_panel("ingame/end.webp", 420, 100, fill=DEEP, rim=RED, radius=40)
    words_only("ingame/text_end.webp", 140, 40, "ENDS IN", WHITE, INK)
    glyphs("ingame/num_end.webp", 29, 38, WHITE, INK)
    words_only("ingame/time_colon.webp", 10, 30, ":", WHITE, None)
    words_only("ingame/miss.webp", 300, 120, "MISS!", WHITE, INK, RED)
    glyphs("ingame/get_num.webp", 28, 39, GOLD, INK)
    words_only("ingame/get_plus.webp", 20, 20, "+", GOLD, INK)
    icon("ingame/get_cupon.webp", 64, 64, "ticket")
    write_panel("ingame/popup_message.webp", 420, 300)
    words_only("ingame/text_complete.webp", 300, 60, "COMPLETE!", GOLD, INK)
    words_only("ingame/last_chance.webp", 300, 60, "LAST CHANCE", WHITE, INK, RED)
    words_only("ingame/fail.webp", 300, 100, "FAIL", WHITE, INK, RED)
    for r, word in ((1, "1st"), (2, "2nd"), (3, "3rd")):
        disc("ingame/rank%d.webp" % r, 60, 60, (GOLD, GREY, ORANGE)[r - 1], WHITE, word)

    p = Pic(500, 520)
    p.rect(0, 0, 500, 520, rgba(INK, 150), 30, rgba(GOLD), 5)
    p.write("effect/bingo_bg.webp")
    burst("effect/bingo_shine.webp", 480, 480, (255, 240, 140), 90, 18)
    star("effect/bingo_star.webp", 300, 300, YELLOW, 220)
    words_only("effect/bingo.webp", 360, 140, "BINGO!", YELLOW, RED)
    for n in range(11):
        burst("effect/bingo_particle0%d.webp" % n, 300, 300, (255, 210 - 12 * n, 90), 255 - 18 * n, 10,
              turn=9.0 * n)
    p = Pic(80, 84)
    p.rect(0, 0, 80, 84, rgba(INK, 130), 8, rgba(GOLD), 3)
    p.text(40, 42, "BINGO", 70, 22, YELLOW, INK)
    p.write("effect/bingo_sub00.webp")
    p = Pic(80, 84)
    p.rect(2, 2, 78, 82, None, 8, rgba(YELLOW), 4)
    p.write("effect/bingo_sub01.webp")


def match_screen():
    write_panel("multi/ui_top.webp", 720, 150, fill=NAVY, rim=BLUE, radius=0)
    # The opponent's mini card: its checks' row 0 stands at 0.775 of its
    # height, 16.8 apart.
    p = Pic(100, 104)
    p.rect(0, 0, 100, 104, rgba(darker(GOLD, 0.2)), 10)
    p.rect(3, 3, 97, 101, rgba(CREAM), 8)
    x0, y0 = 50 - 42, 104 - 0.775 * 104 - 8.4
    for r in range(5):
        for c in range(5):
            p.rect(x0 + c * 16.8 + 1.5, y0 + r * 16.8 + 1.5, x0 + (c + 1) * 16.8 - 1.5, y0 + (r + 1) * 16.8 - 1.5,
                   rgba(lighter(BLUE, 0.6)), 3)
    p.write("multi/opponent_card.webp")
    disc("multi/card_check.webp", 16, 16, RED, darker(RED, 0.4), rim_frac=0.12)
    p = Pic(400, 300)
    p.rect(0, 0, 400, 300, rgba(INK, 160), 40, rgba(GOLD), 5)
    p.write("multi/count_bg.webp")
    for n in (1, 2, 3):
        glyph_one("multi/count_%d.webp" % n, 150, 150, str(n), GOLD)
    words_only("multi/count_play.webp", 220, 120, "PLAY!", WHITE, INK, GREEN)
    words_only("multi/prizemoney.webp", 160, 40, "PRIZE", GOLD, INK)
    p = Pic(100, 104)
    p.rect(0, 0, 100, 104, rgba(INK, 150), 10, rgba(RED), 3)
    p.write("multi/opponent_fail0.webp")
    words_only("multi/opponent_fail1.webp", 80, 40, "FAIL", WHITE, None, RED)
    p = Pic(100, 104)
    p.rect(0, 0, 100, 104, rgba(INK, 150), 10, rgba(GOLD), 3)
    p.write("multi/opponent_bingo00.webp")
    p = Pic(100, 104)
    p.rect(0, 0, 100, 104, rgba(GOLD, 160), 10)
    p.write("multi/opponent_bingo01.webp")
    write_panel("multi/winlose.webp", 560, 60, fill=DEEP, rim=BLUE, radius=24)
    p = Pic(170, 170)
    p.rect(0, 0, 170, 170, rgba(darker(GOLD, 0.3)), 24)
    p.rect(5, 5, 165, 165, rgba(BLUE), 20)
    p.text(85, 70, "STAKE", 130, 36, WHITE, INK)
    p.write("multi/card_multi.webp")
    write_panel("170317/popup_message.webp", 420, 300)
    words_only("170317/fail.webp", 300, 100, "YOU LOSE", WHITE, INK, RED)


def popups():
    # The continue offer and its gold offer.
    words_only("continue/continue.webp", 300, 60, "CONTINUE?", WHITE, INK)
    ball("continue/ball.webp", 150, 150, ORANGE, "+5")
    glyph_one("continue/num_g05.webp", 60, 80, "5", GOLD)
    words_only("continue/balls.webp", 120, 50, "BALLS", WHITE, INK)
    button("continue/button_yellow.webp", 280, 100, "CONTINUE", BUY)
    button("continue/button_green.webp", 280, 100, "BUY", GO)
    icon("continue/gold.webp", 120, 120, "gold")
    glyphs("continue/num_gold.webp", 44, 64, GOLD, INK)

    # The pause menus.
    button("pause/slide_soundon_L.webp", 400, 100, "SOUND ON", GO)
    button("pause/slide_soundoff_L.webp", 400, 100, "SOUND OFF", STOP)
    button("pause/exit.webp", 400, 100, "GIVE UP", STOP)
    button("pause/continue.webp", 400, 100, "CONTINUE", GO)

    # The power-item shops at the bottom of the game and the gold offer.
    write_panel("buy/buy_zone.webp", 705, 209, fill=NAVY, rim=GOLD, radius=24)
    button("buy/close.webp", 44, 44, "X", STOP)
    for stem, kind in (("star", "star"), ("double", "double"), ("gold", "gold"), ("random", "card"),
                       ("bingo", "bingo")):
        icon("buy/item_%s.webp" % stem, 70, 70, kind)
    button("buy/button_yellow.webp", 220, 80, "\n", BUY)
    button("buy/button_green.webp", 250, 110, "BUY", GO)
    words_only("buy/item4.webp", 120, 40, "4 ITEMS", WHITE, INK)
    words_only("buy/item6.webp", 120, 40, "6 ITEMS", WHITE, INK)

    # The daily reward, the special offer, the wheel.
    words_only("etc/everyday.webp", 300, 60, "DAILY GIFT", WHITE, INK)
    burst("etc/shine_blue.webp", 300, 300, SKY, 110, 16)
    icon("etc/ticket.webp", 160, 100, "ticket")
    for n in (10, 15, 20, 25, 30):
        words_only("etc/ticket_%d.webp" % n, 100, 50, "x%d" % n, GOLD, INK)
    p = panel("special/special.webp", 640, 900, fill=PURPLE, rim=GOLD, words="SPECIAL OFFER")
    p.write("special/special.webp")
    button("special/button_buy.webp", 360, 110, "BUY", BUY)

    # The wheel stops with a prize's segment under the pointer at the top: the
    # prize of kind k (1 to 8) turns the wheel 45 (k - 1) degrees back, so its
    # segment is centred 45 (k - 1) degrees clockwise from the top.
    prizes = ("ALL\nITEMS", "3\nCARDS", "100\nGOLD", "2\nDOUBLE", "3 GOLD\nITEMS", "1\nBINGO", "5\nTICKETS",
              "2\nSTARS")
    p = Pic(520, 520)
    for k, words in enumerate(prizes):
        colour = (RED, YELLOW, GREEN, BLUE, ORANGE, SKY, PINK, PURPLE)[k]
        centre = 45.0 * k
        p.d.pieslice(Pic._box(4, 4, 516, 516), -90 + centre - 22.5, -90 + centre + 22.5,
                     fill=rgba(colour), outline=rgba(WHITE), width=3 * SS)
        label = Pic(120, 80)
        label.text(60, 40, words, 110, 70, WHITE, INK)
        turned = label.img.rotate(-centre, resample=Image.BICUBIC, expand=True)
        a = math.radians(centre - 90)
        x, y = 260 + 175 * math.cos(a), 260 + 175 * math.sin(a)
        p.img.alpha_composite(turned, (int(x * SS - turned.width / 2), int(y * SS - turned.height / 2)))
    p.ellipse(220, 220, 300, 300, rgba(WHITE), rgba(GOLD), 6)
    p.write("spin/spin.webp")
    p = Pic(560, 560)
    p.ellipse(0, 0, 560, 560, None, rgba(GOLD), 22)
    p.polygon([(250, 0), (310, 0), (280, 60)], rgba(RED))
    p.write("spin/spin_fram.webp")
    for k, name in ((0, "spin/spin_light1.webp"), (1, "spin/spin_light2.webp")):
        p = Pic(560, 560)
        for j in range(16):
            if j % 2 == k:
                a = math.radians(360.0 * j / 16)
                x, y = 280 + 269 * math.cos(a), 280 + 269 * math.sin(a)
                p.ellipse(x - 8, y - 8, x + 8, y + 8, rgba((255, 250, 200)))
        p.write(name)
    button("spin/start.webp", 260, 100, "START", GO)
    button("spin/stop.webp", 260, 100, "STOP", STOP)
    words_only("spin/time.webp", 260, 100, "", WHITE, None, DEEP)

    # The loading screen's search.
    p = Pic(300, 200)
    p.rect(0, 0, 300, 200, rgba(DEEP), 20)
    p.text(150, 170, "FINDING PLAYERS", 270, 26, WHITE)
    for k in range(5):
        ball_x = 40 + k * 55
        p.ellipse(ball_x - 20, 60, ball_x + 20, 100, rgba((BLUE, RED, GREY, GREEN, ORANGE)[k]))
    p.write("etc/search00.webp")
    p = Pic(80, 80)
    p.ellipse(6, 6, 56, 56, rgba(SKY, 90), rgba(WHITE), 6)
    p.line([(50, 50), (74, 74)], rgba(WHITE), 9)
    p.write("etc/search01.webp")


def result_screens():
    words_only("result/result.webp", 400, 100, "RESULT", GOLD, INK)
    button("result/result_share.webp", 90, 90, "SHARE", PLAIN)
    write_panel("result/rank_zone.webp", 680, 300, fill=NAVY, rim=BLUE)
    p = Pic(110, 110)
    p.rect(0, 0, 110, 110, rgba(darker(GOLD, 0.2)), 14)
    p.rect(4, 4, 106, 106, rgba(CREAM), 11)
    for r in range(5):
        for c in range(5):
            p.rect(12 + c * 17.5, 12 + r * 17.5, 26 + c * 17.5, 26 + r * 17.5, rgba(lighter(BLUE, 0.6)), 3)
    p.write("result/bingoboard.webp")
    p = Pic(80, 80)
    p.line([(12, 12), (68, 68)], rgba(RED), 12)
    p.line([(68, 12), (12, 68)], rgba(RED), 12)
    p.write("result/x.webp")
    for r, word in ((1, "1st"), (2, "2nd"), (3, "3rd")):
        disc("result/rank%d.webp" % r, 80, 80, (GOLD, GREY, ORANGE)[r - 1], WHITE, word)
    words_only("result/rank.webp", 80, 30, "RANK", WHITE, INK)
    glyphs("result/rank_num.webp", 29, 38, RED, WHITE)
    glyphs("result/num_result.webp", 28, 42, WHITE, INK)
    words_only("result/num_g_x.webp", 24, 24, "x", WHITE, INK)
    write_panel("result/reward_zone.webp", 680, 340, fill=NAVY, rim=GOLD)
    write_panel("result/reward_rank_right.webp", 250, 260, fill=DEEP, rim=BLUE)
    write_panel("result/reward_play_right.webp", 400, 260, fill=DEEP, rim=BLUE)
    burst("result/reward_shine.webp", 200, 200, (255, 244, 190), 70, 14)
    words_only("result/reward_sub.webp", 220, 50, "", WHITE, None, BLUE)
    words_only("result/reward_sub_rank.webp", 150, 30, "RANK PRIZE", WHITE, INK)
    words_only("result/reward_sub_play.webp", 150, 30, "PLAY REWARD", WHITE, INK)
    words_only("result/reward_sub_prize.webp", 150, 30, "MATCH PRIZE", WHITE, INK)
    icon("result/gold.webp", 100, 100, "gold")
    icon("result/gold_multi.webp", 100, 100, "gold", "x2")
    icon("result/random.webp", 100, 100, "card")
    button("result/button_play.webp", 300, 100, "OK", GO)
    p = Pic(500, 200)
    p.text(250, 100, "YOU WIN!", 460, 130, YELLOW, RED)
    p.write("result/win.webp")
    p = Pic(500, 200)
    p.text(250, 100, "YOU LOSE", 460, 130, GREY, INK)
    p.write("result/lose.webp")
    button("result/exit.webp", 250, 100, "EXIT", STOP)
    button("result/rematch.webp", 250, 100, "REMATCH", GO)
    button("result/match.webp", 250, 100, "NEW MATCH", ORANGE)


def profile():
    write_panel("my/id.webp", 640, 100, fill=DEEP, rim=BLUE)
    button("my/sign_in.webp", 120, 60, "SIGN IN", GO)
    button("my/sign_out.webp", 120, 60, "SIGN OUT", STOP)
    write_panel("my/everyday_bg.webp", 640, 200, fill=DEEP, rim=BLUE)
    words_only("my/everyday.webp", 300, 50, "DAILY TICKETS", WHITE, INK)
    for k, word in ((0, "NOW"), (1, "NEXT")):
        p = Pic(120, 60)
        p.rect(0, 0, 120, 60, rgba(darker(ORANGE, 0.4)), 10)
        p.rect(3, 3, 117, 57, rgba(ORANGE), 8)
        p.text(60, 14, word, 90, 18, WHITE, INK)
        p.write("my/lv_ticket%d.webp" % k)
    for lv in range(1, 6):
        disc("my/lv%d.webp" % lv, 80, 80, (GREEN, SKY, BLUE, PURPLE, GOLD)[lv - 1], WHITE, "LV%d" % lv)
    p = Pic(360, 30)
    p.rect(0, 0, 360, 30, rgba(INK), 15, rgba(GOLD), 3)
    p.write("my/lv_gage0.webp")
    p = Pic(350, 24)
    p.rect(0, 0, 350, 24, rgba(GREEN), 12)
    p.rect(6, 3, 344, 10, rgba(lighter(GREEN, 0.4)), 4)
    p.write("my/lv_gage1.webp")
    button("my/lv_point0.webp", 640, 60, "LEVELS: HOW THEY WORK", PLAIN)
    write_panel("my/lv_point1.webp", 640, 400, fill=DEEP, rim=BLUE)
    # The statistics: a row of words per figure (the figures are labels at the right).
    stats = (("text_first", 70, ["FIRST PLAYED"], ["처음 플레이한 날"]),
             ("text_bingo", 150, ["GAMES PLAYED", "FIRST PLACES", "BINGOS"], ["플레이 횟수", "1등 횟수", "빙고 횟수"]),
             ("text_multi", 150, ["WIN RATE", "MATCHES PLAYED", "MATCHES WON"], ["승률", "대전 횟수", "승리 횟수"]))
    for stem, h, english, korean in stats:
        # The Korean picture has no suffix, every other language reads "_e".
        for suffix, rows, lang in (("_e", english, None), ("", korean, "ko")):
            p = Pic(640, h)
            p.rect(0, 0, 640, h, rgba(DEEP, 200), 14)
            for k, words in enumerate(rows):
                fy = 0.5 if len(rows) == 1 else (0.14 + 0.36 * (len(rows) - 1 - k))
                p.d.text((20 * SS, h * (1 - fy) * SS), words, font=font(min(30, h * 0.3) * SS, lang), anchor="lm",
                         fill=rgba(GOLD))
            p.write("my/%s%s.webp" % (stem, suffix))


def shop():
    write_panel("shop/shop_bg.webp", 680, 900, fill=NAVY, rim=GOLD)
    for stem, word in (("gold", "GOLD"), ("ticket", "TICKETS"), ("item", "ITEMS")):
        button("shop/button_%s00.webp" % stem, 200, 80, word, GREY)
        button("shop/button_%s01.webp" % stem, 200, 80, word, BUY)
    gold_packs = (3600, 6600, 13800, 43200, 75000, 156000)   # what each pack credits
    ticket_packs = (20, 35, 73, 230, 400, 833)
    for row in range(6):
        for stem, kind, word in (("gold_list", "gold", "{:,} GOLD".format(gold_packs[row])),
                                 ("ticket_list", "ticket", "{:,} TICKETS".format(ticket_packs[row]))):
            p = Pic(600, 110)
            p.rect(0, 0, 600, 110, rgba(darker(BLUE, 0.4)), 24)
            p.rect(4, 4, 596, 106, rgba(BLUE), 21)
            p.rect(380, 14, 566, 96, rgba(GREEN), 18)   # the price (a label) stands on this
            p.text(240, 55, word, 250, 44, WHITE, INK)
            p.ellipse(24, 15, 104, 95, rgba(GOLD if kind == "gold" else ORANGE))
            p.text(64, 55, "G" if kind == "gold" else "T", 50, 50, WHITE, INK)
            p.write("shop/%s%d.webp" % (stem, row))
    write_panel("shop/myitem.webp", 640, 160, fill=DEEP, rim=BLUE, words="MY ITEMS")
    for stem, kind in (("star", "star"), ("gold", "gold"), ("bingo", "bingo"), ("double", "double"),
                       ("random", "card")):
        icon("shop/item_%s.webp" % stem, 100, 100, kind)
    write_panel("shop/item_slot.webp", 620, 520, fill=PURPLE, rim=GOLD, words="ITEM SLOT")
    p = Pic(140, 130)
    p.rect(0, 0, 140, 130, rgba(darker(GOLD, 0.3)), 16)
    p.rect(6, 6, 134, 124, rgba(WHITE), 12)
    p.write("shop/slot.webp")
    p = Pic(140, 130)
    p.rect(0, 0, 140, 130, None, 16, rgba(YELLOW), 6)
    p.write("shop/slot_light.webp")
    # The reel: rows of 100 from the top, in the order the reel lands on
    # them (star, gold, bingo, double, card), then the first rows again so
    # that the window wraps without a seam.
    p = Pic(100, 620)
    p.rect(0, 0, 100, 620, rgba(WHITE))
    for k, kind in enumerate(("star", "gold", "bingo", "double", "card", "star", "gold")):
        paste(p, icon_pic(100, 100, kind), 0, k * 100)
    p.write("shop/slot_item.webp")
    words_only("shop/slot_none.webp", 100, 100, "?", WHITE, INK, GREY)
    button("shop/button_gold.webp", 260, 110, "\n", BUY)
    words_only("shop/item4.webp", 120, 50, "4 ITEMS", WHITE, INK)
    words_only("shop/item6.webp", 120, 50, "6 ITEMS", WHITE, INK)


def prize_draw():
    p = Pic(400, 700)
    p.rect(40, 300, 360, 700, rgba(darker(RED, 0.3)), 30)
    p.rect(46, 306, 354, 694, rgba(RED), 26)
    p.ellipse(10, 10, 390, 390, rgba(lighter(SKY, 0.5), 200), rgba(WHITE), 6)
    p.rect(150, 560, 250, 640, rgba(INK), 20)
    p.write("machine/machine_body.webp")
    words_only("machine/machine_light.webp", 300, 80, "PRIZE DRAW", YELLOW, INK, DEEP)
    icon("machine/machine_coupon.webp", 80, 60, "card")
    p = Pic(400, 300)
    p.ellipse(0, 0, 400, 300, None, rgba(WHITE, 200), 8)
    p.ellipse(60, 20, 200, 90, rgba(WHITE, 120))
    p.write("machine/machine_head.webp")
    # The prize list: a row per prize, bottom to top as the list's labels stand.
    p = Pic(260, 640)
    p.rect(0, 0, 260, 640, rgba(darker(GOLD, 0.3)), 24)
    p.rect(5, 5, 255, 635, rgba(DEEP), 20)
    rows = ((0.102, "chip"), (0.234, "ticket"), (0.367, "card"), (0.5, "gold"), (0.633, "bingo"),
            (0.766, "double"), (0.898, "star"))
    for fy, kind in rows:
        cy = 640 * (1 - fy)
        p.rect(14, cy - 38, 246, cy + 38, rgba(NAVY), 14)
        paste(p, icon_pic(64, 64, kind), 24, cy - 32)
    p.write("machine/reward_list.webp")
    button("machine/button_all.webp", 300, 110, "DRAW ALL", GO)
    button("machine/button_1.webp", 300, 110, "DRAW ONE", BUY)
    button("machine/button_pass.webp", 200, 90, "SKIP", PLAIN)
    for letter, colour in (("b", BLUE), ("g", GREEN), ("p", PURPLE), ("y", YELLOW), ("r", RED)):
        ball("machine/ball_%s00.webp" % letter, 48, 48, colour, "?")
        p = Pic(48, 48)
        p.d.pieslice(Pic._box(0, 6, 48, 48), 0, 180, fill=rgba(colour))
        p.d.pieslice(Pic._box(0, 0, 48, 40), 180, 360, fill=rgba(lighter(colour, 0.3)))
        p.polygon(star_points(24, 24, 14, 6), rgba(WHITE))
        p.write("machine/ball_%s02.webp" % letter)
    for k in (0, 1):
        p = Pic(120, 60)
        p.ellipse(0, 0, 120, 60, rgba((255, 250, 190), 110 + 60 * k))
        p.write("machine/ball_light%d.webp" % k)
    burst("machine/reward_effect0.webp", 80, 80, YELLOW, 200, 10)
    words_only("machine/reward_effect1.webp", 120, 40, "GET!", YELLOW, RED)
    for k, kind in enumerate(("star", "double", "bingo", "gold", "card", "ticket", "chip")):
        icon("machine/reward_item%d.webp" % k, 60, 60, kind)


def main():
    global ONLY
    ONLY = tuple(sys.argv[1:])
    flags()
    common()
    intro_and_consent()
    main_menu()
    lobby()
    game_screen()
    match_screen()
    popups()
    result_screens()
    profile()
    shop()
    prize_draw()
    print("make_pictures: %d pictures written under %s" % (len(WRITTEN), os.path.normpath(ROOT)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
