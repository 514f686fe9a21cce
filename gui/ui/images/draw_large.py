"""Draws the large pictures: the splash "LOGO" (580 x 673) and the about box banner of the
controller hardware (413 x 77). Writes them as PNG bytes in C arrays.
Run: python3 draw_large.py [preview folder]"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from raster import FONT5, png_bytes, c_bytes, text_width  # noqa: E402


class Rgb:
    def __init__(self, w, h, col=(0, 0, 0)):
        self.w, self.h = w, h
        self.rows = [bytearray(bytes(col) * w) for _ in range(h)]

    def px(self, x, y, col):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.rows[y][3 * x:3 * x + 3] = bytes(col)

    def rect(self, x0, y0, x1, y1, col):
        x0, x1 = max(0, x0), min(self.w - 1, x1)
        if x1 < x0:
            return
        span = bytes(col) * (x1 - x0 + 1)
        for y in range(max(0, y0), min(self.h, y1 + 1)):
            self.rows[y][3 * x0:3 * x1 + 3] = span

    def frame(self, x0, y0, x1, y1, col, t=1):
        self.rect(x0, y0, x1, y0 + t - 1, col)
        self.rect(x0, y1 - t + 1, x1, y1, col)
        self.rect(x0, y0, x0 + t - 1, y1, col)
        self.rect(x1 - t + 1, y0, x1, y1, col)

    def vgradient(self, x0, y0, x1, y1, top, bottom):
        n = max(1, y1 - y0)
        for y in range(y0, y1 + 1):
            t = (y - y0) / n
            self.rect(x0, y, x1, y, tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)))

    def disc(self, cx, cy, r, col):
        for y in range(int(cy - r), int(cy + r) + 1):
            d = r * r - (y - cy) ** 2
            if d < 0:
                continue
            half = int(d ** 0.5)
            self.rect(int(cx - half), y, int(cx + half), y, col)

    def ring(self, cx, cy, r, col, t):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if r - t < d <= r:
                    self.px(x, y, col)

    def arc(self, cx, cy, r, col, t, left):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if r - t < d <= r and ((x < cx - r * 0.45) if left else (x > cx + r * 0.45)):
                    self.px(x, y, col)

    def text(self, x0, y0, s, col, scale):
        x = x0
        for ch in s:
            g = FONT5.get(ch, FONT5[' '])
            for j, row in enumerate(g):
                for i, bit in enumerate(row):
                    if bit == '#':
                        self.rect(x + i * scale, y0 + j * scale, x + (i + 1) * scale - 1,
                                  y0 + (j + 1) * scale - 1, col)
            x += 6 * scale

    def text_centre(self, cx, y0, s, col, scale):
        self.text(cx - text_width(s, scale, FONT5) // 2, y0, s, col, scale)

    def png(self):
        return png_bytes(self.w, self.h, self.rows)


WHITE, BLACK = (255, 255, 255), (0, 0, 0)
GREY, LIGHT, DARK = (150, 154, 160), (214, 217, 222), (70, 74, 80)
GREEN, DGREEN, RED, AMBER = (40, 200, 70), (20, 110, 40), (230, 40, 30), (250, 190, 40)
NAVY, BLUE, CYAN = (16, 36, 84), (40, 90, 190), (120, 210, 255)


def module(img, x, y, w, h, label, lamps):
    """One DIN-rail module: grey case, green terminal strips top and bottom, lamps, label."""
    img.rect(x, y, x + w, y + h, LIGHT)
    img.frame(x, y, x + w, y + h, DARK, 2)
    strip = max(6, h // 7)
    img.rect(x + 3, y + 3, x + w - 3, y + 3 + strip, DGREEN)
    img.rect(x + 3, y + h - 3 - strip, x + w - 3, y + h - 3, DGREEN)
    step = max(6, strip + 2)
    for sx in range(x + 6, x + w - 6, step):
        img.rect(sx, y + 5, sx + strip // 2, y + 1 + strip, GREY)
        img.rect(sx, y + h - 1 - strip, sx + strip // 2, y + h - 5, GREY)
    ly = y + 3 + strip + max(4, h // 10)
    for i, col in enumerate(lamps):
        img.disc(x + 10 + i * max(8, h // 8), ly + 3, max(2, h // 30), col)
    if label:
        scale = max(1, h // 40)
        img.text(x + 8, y + h // 2 - 3 * scale, label, NAVY, scale)


def draw_banner():
    img = Rgb(413, 77)
    img.vgradient(0, 0, 412, 76, (235, 240, 248), (180, 192, 212))
    img.rect(0, 62, 412, 68, GREY)      # the DIN rail
    img.rect(0, 63, 412, 63, WHITE)
    img.text(8, 14, 'QX5', NAVY, 4)
    img.text(8, 48, 'TAVIK52 RTU', BLUE, 1)
    module(img, 120, 6, 90, 60, 'CPU', [GREEN, AMBER, RED])
    module(img, 214, 6, 60, 60, 'DI', [GREEN] * 4)
    module(img, 278, 6, 60, 60, 'DO', [AMBER] * 4)
    module(img, 342, 6, 60, 60, 'AI', [GREEN, GREEN])
    img.rect(0, 76, 412, 76, DARK)
    return img


def draw_logo():
    w, h = 580, 673
    img = Rgb(w, h)
    img.vgradient(0, 0, w - 1, h - 1, (12, 30, 72), (40, 92, 160))
    img.frame(0, 0, w - 1, h - 1, CYAN, 3)
    img.text_centre(w // 2, 46, 'RUNGSMITH', WHITE, 9)
    img.text_centre(w // 2, 126, 'STUDIO', CYAN, 7)
    img.text_centre(w // 2, 196, 'LADDER LOGIC PROGRAMMING', (200, 220, 255), 3)
    # a ladder diagram: two rails and three rungs with contacts and coils
    top, bottom, left, right = 250, 470, 60, 520
    img.rect(left, top, left + 5, bottom, WHITE)
    img.rect(right - 5, top, right, bottom, WHITE)
    def bg(y):
        t = y / (h - 1)
        return tuple(int(a + (b - a) * t) for a, b in zip((12, 30, 72), (40, 92, 160)))

    def clear(x0, y0, x1, y1):
        for y in range(y0, y1 + 1):
            img.rect(x0, y, x1, y, bg(y))

    for i, y in enumerate((290, 360, 430)):
        img.rect(left, y, right, y + 3, WHITE)
        for cx in ((150, 260) if i != 1 else (150,)):
            clear(cx - 8, y - 22, cx + 8, y + 25)
            img.rect(cx - 14, y - 22, cx - 9, y + 25, AMBER)
            img.rect(cx + 9, y - 22, cx + 14, y + 25, AMBER)
        if i == 1:
            img.rect(240, y - 24, 320, y + 27, (30, 70, 130))
            img.frame(240, y - 24, 320, y + 27, AMBER, 4)
            img.text(254, y - 8, 'TON', AMBER, 3)
        cx = 420
        clear(cx - 18, y - 24, cx + 18, y + 27)
        img.arc(cx, y + 1, 26, GREEN, 5, True)
        img.arc(cx, y + 1, 26, GREEN, 5, False)
    img.rect(100, 360, 103, 430, WHITE)    # parallel branch
    img.rect(200, 360, 203, 430, WHITE)
    # the controller module
    module(img, 150, 505, 280, 120, 'QX5', [GREEN, AMBER, RED, GREEN])
    img.rect(110, 630, 470, 640, GREY)
    img.text_centre(w // 2, 650, 'VER 1.04', (200, 220, 255), 2)
    return img


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    header = ("// Generated by gui/ui/images/draw_large.py: the program's own pictures as PNG data.\n"
              "// Edit the drawing script and run it again rather than this file.\n")
    logo = draw_logo().png()
    open(os.path.join(here, 'logo_png.inc'), 'w').write(header + c_bytes('kLogoPng', logo) + '\n')
    banner = draw_banner().png()
    about = os.path.join(here, '..', '..', 'about', 'about_banner_png.inc')
    open(about, 'w').write(header + c_bytes('kAboutBannerPng', banner) + '\n')
    if len(sys.argv) > 1:
        open(os.path.join(sys.argv[1], 'logo.png'), 'wb').write(logo)
        open(os.path.join(sys.argv[1], 'banner.png'), 'wb').write(banner)


if __name__ == '__main__':
    main()
