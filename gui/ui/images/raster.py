"""Small raster kit for drawing the program's pictures: a pixel canvas with a few primitives,
XPM output for the small pictures and PNG output (plain zlib) for the large ones."""
import struct
import zlib

NONE = None


class Canvas:
    def __init__(self, w, h, bg=NONE):
        self.w, self.h = w, h
        self.p = [[bg] * w for _ in range(h)]

    def px(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.p[y][x] = c

    def get(self, x, y):
        return self.p[y][x]

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(self.h, y1 + 1)):
            for x in range(max(0, x0), min(self.w, x1 + 1)):
                self.p[y][x] = c

    def frame(self, x0, y0, x1, y1, c):
        self.hline(x0, x1, y0, c)
        self.hline(x0, x1, y1, c)
        self.vline(x0, y0, y1, c)
        self.vline(x1, y0, y1, c)

    def box(self, x0, y0, x1, y1, edge, fill):
        self.rect(x0, y0, x1, y1, fill)
        self.frame(x0, y0, x1, y1, edge)

    def hline(self, x0, x1, y, c):
        for x in range(min(x0, x1), max(x0, x1) + 1):
            self.px(x, y, c)

    def vline(self, x, y0, y1, c):
        for y in range(min(y0, y1), max(y0, y1) + 1):
            self.px(x, y, c)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.px(x0, y0, c)
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def poly(self, pts, c):
        """Fills a polygon given in pixel-centre coordinates."""
        ys = [p[1] for p in pts]
        for y in range(max(0, int(min(ys))), min(self.h, int(max(ys)) + 1)):
            yc = y + 0.5 if isinstance(pts[0][1], float) else y
            xs = []
            n = len(pts)
            for i in range(n):
                (xa, ya), (xb, yb) = pts[i], pts[(i + 1) % n]
                if (ya <= yc < yb) or (yb <= yc < ya):
                    xs.append(xa + (yc - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for i in range(0, len(xs) - 1, 2):
                for x in range(int(round(xs[i])), int(round(xs[i + 1])) + 1):
                    self.px(x, y, c)

    def disc(self, cx, cy, r, c):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.px(x, y, c)

    def ring(self, cx, cy, r, c, width=1.0):
        for y in range(int(cy - r) - 2, int(cy + r) + 3):
            for x in range(int(cx - r) - 2, int(cx + r) + 3):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if r - width < d <= r:
                    self.px(x, y, c)

    def stamp(self, x0, y0, rows, colours):
        """Copies a character pattern; '.' and ' ' leave the pixel as it is."""
        for j, row in enumerate(rows):
            for i, ch in enumerate(row):
                if ch in colours:
                    self.px(x0 + i, y0 + j, colours[ch])

    def text(self, x0, y0, s, c, scale=1, font=None):
        font = font or FONT3
        x = x0
        for ch in s:
            g = font.get(ch, font.get(' '))
            for j, row in enumerate(g):
                for i, bit in enumerate(row):
                    if bit == '#':
                        for dy in range(scale):
                            for dx in range(scale):
                                self.px(x + i * scale + dx, y0 + j * scale + dy, c)
            x += (len(g[0]) + 1) * scale
        return x

    def copy(self):
        c = Canvas(self.w, self.h)
        c.p = [row[:] for row in self.p]
        return c

    def colours(self):
        s = set()
        for row in self.p:
            s.update(row)
        return s


def text_width(s, scale=1, font=None):
    font = font or FONT3
    return sum((len(font.get(ch, font[' '])[0]) + 1) * scale for ch in s) - scale


# 3 x 5 font for the few words inside the small pictures.
FONT3 = {
    ' ': ['...', '...', '...', '...', '...'],
    'A': ['.#.', '#.#', '###', '#.#', '#.#'],
    'B': ['##.', '#.#', '##.', '#.#', '##.'],
    'D': ['##.', '#.#', '#.#', '#.#', '##.'],
    'I': ['###', '.#.', '.#.', '.#.', '###'],
    'L': ['#..', '#..', '#..', '#..', '###'],
    'O': ['###', '#.#', '#.#', '#.#', '###'],
    'P': ['##.', '#.#', '##.', '#..', '#..'],
    'R': ['##.', '#.#', '##.', '#.#', '#.#'],
    'U': ['#.#', '#.#', '#.#', '#.#', '###'],
    '+': ['...', '.#.', '###', '.#.', '...'],
    '1': ['.#.', '##.', '.#.', '.#.', '###'],
    '-': ['...', '...', '###', '...', '...'],
}

# 5 x 7 font for the large pictures.
FONT5 = {
    ' ': ['.....'] * 7,
    'A': ['.###.', '#...#', '#...#', '#####', '#...#', '#...#', '#...#'],
    'B': ['####.', '#...#', '#...#', '####.', '#...#', '#...#', '####.'],
    'C': ['.###.', '#...#', '#....', '#....', '#....', '#...#', '.###.'],
    'D': ['####.', '#...#', '#...#', '#...#', '#...#', '#...#', '####.'],
    'E': ['#####', '#....', '#....', '####.', '#....', '#....', '#####'],
    'F': ['#####', '#....', '#....', '####.', '#....', '#....', '#....'],
    'G': ['.###.', '#...#', '#....', '#.###', '#...#', '#...#', '.####'],
    'H': ['#...#', '#...#', '#...#', '#####', '#...#', '#...#', '#...#'],
    'I': ['#####', '..#..', '..#..', '..#..', '..#..', '..#..', '#####'],
    'K': ['#...#', '#..#.', '#.#..', '##...', '#.#..', '#..#.', '#...#'],
    'L': ['#....', '#....', '#....', '#....', '#....', '#....', '#####'],
    'M': ['#...#', '##.##', '#.#.#', '#.#.#', '#...#', '#...#', '#...#'],
    'N': ['#...#', '##..#', '#.#.#', '#..##', '#...#', '#...#', '#...#'],
    'O': ['.###.', '#...#', '#...#', '#...#', '#...#', '#...#', '.###.'],
    'P': ['####.', '#...#', '#...#', '####.', '#....', '#....', '#....'],
    'Q': ['.###.', '#...#', '#...#', '#...#', '#.#.#', '#..#.', '.##.#'],
    'R': ['####.', '#...#', '#...#', '####.', '#.#..', '#..#.', '#...#'],
    'S': ['.####', '#....', '#....', '.###.', '....#', '....#', '####.'],
    'T': ['#####', '..#..', '..#..', '..#..', '..#..', '..#..', '..#..'],
    'U': ['#...#', '#...#', '#...#', '#...#', '#...#', '#...#', '.###.'],
    'V': ['#...#', '#...#', '#...#', '#...#', '#...#', '.#.#.', '..#..'],
    'W': ['#...#', '#...#', '#...#', '#.#.#', '#.#.#', '##.##', '#...#'],
    'X': ['#...#', '#...#', '.#.#.', '..#..', '.#.#.', '#...#', '#...#'],
    'Y': ['#...#', '#...#', '.#.#.', '..#..', '..#..', '..#..', '..#..'],
    '0': ['.###.', '#...#', '#..##', '#.#.#', '##..#', '#...#', '.###.'],
    '1': ['..#..', '.##..', '..#..', '..#..', '..#..', '..#..', '.###.'],
    '2': ['.###.', '#...#', '....#', '...#.', '..#..', '.#...', '#####'],
    '3': ['####.', '....#', '....#', '.###.', '....#', '....#', '####.'],
    '4': ['...#.', '..##.', '.#.#.', '#..#.', '#####', '...#.', '...#.'],
    '5': ['#####', '#....', '####.', '....#', '....#', '#...#', '.###.'],
    '.': ['.....', '.....', '.....', '.....', '.....', '.##..', '.##..'],
    '-': ['.....', '.....', '.....', '.###.', '.....', '.....', '.....'],
}


def xpm_lines(name, canvas, cpp=1):
    """XPM text lines of a canvas; None becomes the first colour, "None"."""
    cols = []
    seen = set()
    has_none = any(c is None for row in canvas.p for c in row)
    if has_none:
        cols.append(None)
        seen.add(None)
    for row in canvas.p:
        for c in row:
            if c not in seen:
                seen.add(c)
                cols.append(c)
    if cpp == 1:
        keys = ' .+@#$%&*=-;>,\')!~{]^/(_:<[}|1234567890abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ'
        assert len(cols) <= len(keys), (name, len(cols))
        code = {c: keys[i] for i, c in enumerate(cols)}
    else:
        alpha = '.#abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789'
        code = {}
        for i, c in enumerate(cols):
            code[c] = alpha[i // len(alpha)] + alpha[i % len(alpha)]
        if None in code:
            code[None] = '  '
    lines = ['%d %d %d %d' % (canvas.w, canvas.h, len(cols), cpp)]
    for c in cols:
        lines.append('%s\tc %s' % (code[c], 'None' if c is None else c.upper()))
    for row in canvas.p:
        lines.append(''.join(code[c] for c in row))
    return lines


def c_array(name, lines):
    out = ['static const char* const %s[] = {' % name]
    for ln in lines:
        out.append('    "%s",' % ln.replace('\\', '\\\\').replace('"', '\\"'))
    out.append('};')
    return '\n'.join(out)


def png_bytes(w, h, rgb_rows):
    """PNG (truecolour, 8 bits) from rows of bytes r,g,b,..."""
    raw = b''.join(b'\x00' + bytes(r) for r in rgb_rows)

    def chunk(kind, data):
        c = struct.pack('>I', len(data)) + kind + data
        return c + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)

    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def c_bytes(name, data):
    out = ['static const unsigned char %s[] = {' % name]
    for i in range(0, len(data), 20):
        out.append('    ' + ','.join('0x%02x' % b for b in data[i:i + 20]) + ',')
    out.append('};')
    return '\n'.join(out)
