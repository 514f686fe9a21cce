"""Draws the small pictures of the programming environment: the 95 numbered built-in images,
the layout and tool bitmaps, the ten named menu and tool bitmaps and the application icon.
Writes the XPM data as C arrays. Run: python3 draw_icons.py (from any folder)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from raster import Canvas, xpm_lines, c_array  # noqa: E402

K, W, G, L, D = '#000000', '#FFFFFF', '#808080', '#C0C0C0', '#404040'
R, DR, GN, DG = '#FF0000', '#800000', '#00C000', '#006000'
B, NB, LB, C = '#0000FF', '#000080', '#6090FF', '#00FFFF'
Y, FY, FH, FD = '#FFFF00', '#F0C040', '#FFF0A0', '#906000'
OL, OLD = '#A0A040', '#606020'


def cv(w=16, h=16, bg=None):
    return Canvas(w, h, bg)


# --- motifs -------------------------------------------------------------------------------

def cross(c, x0, y0, size, col=R, thick=True):
    for i in range(size):
        c.px(x0 + i, y0 + i, col)
        c.px(x0 + size - 1 - i, y0 + i, col)
        if thick and i + 1 < size:
            c.px(x0 + i + 1, y0 + i, col)
            c.px(x0 + size - 2 - i, y0 + i, col)


def folder(c, symbol_colour_free=True):
    c.hline(1, 5, 2, FD)
    c.px(0, 3, FD); c.hline(1, 5, 3, FH); c.px(6, 3, FD)
    c.rect(0, 4, 14, 14, FY)
    c.hline(0, 14, 4, FD); c.hline(1, 13, 5, FH)
    c.vline(0, 3, 14, FD); c.vline(14, 4, 14, FD); c.hline(0, 14, 14, FD)
    c.vline(1, 5, 13, FH)


def page(c, x0, y0, x1, y1, edge=K, fill=W, fold=True):
    c.box(x0, y0, x1, y1, edge, fill)
    if fold:
        for i in range(3):
            c.hline(x1 - 2 + i, x1, y0 + i, None)
        c.line(x1 - 3, y0, x1, y0 + 3, edge)
        c.vline(x1 - 3, y0, y0 + 3, edge)
        c.hline(x1 - 3, x1, y0 + 3, edge)


def text_lines(c, x0, x1, ys, col):
    for i, y in enumerate(ys):
        c.hline(x0, x1 - (2 if i % 2 else 0), y, col)


def contact(c, y=8, x0=0, x1=15, left=4, right=11, col=K, top=3, bottom=13):
    c.hline(x0, left, y, col)
    c.hline(right, x1, y, col)
    c.vline(left, top, bottom, col)
    c.vline(right, top, bottom, col)


def coil(c, y=8, x0=0, x1=15, col=K, r=5, cx=7.5):
    c.hline(x0, int(cx - r), y, col)
    c.hline(int(cx + r) + 1, x1, y, col)
    for dy in range(-3, 4):
        c.px(int(cx - r) + (1 if abs(dy) == 3 else 0) + (0 if abs(dy) < 2 else 0), y + dy, col)
        c.px(int(cx + r) + 1 - (1 if abs(dy) == 3 else 0), y + dy, col)


def small_coil(c, y, col=K):
    # -( )- across 16 pixels, arcs 6 pixels high
    c.hline(0, 4, y, col); c.hline(11, 15, y, col)
    c.stamp(4, y - 2, ['.#', '#.', '#.', '#.', '#.', '.#'], {'#': col})
    c.stamp(10, y - 2, ['#.', '.#', '.#', '.#', '.#', '#.'], {'#': col})
    c.hline(5, 10, y, None)


def small_contact(c, y, col=K, closed=False, slash=None):
    c.hline(0, 4, y, col); c.hline(11, 15, y, col)
    c.vline(5, y - 2, y + 2, col); c.vline(10, y - 2, y + 2, col)
    if closed:
        c.line(6, y + 2, 9, y - 2, slash or col)


def arrow(c, direction, col, x, y, length):
    """Arrow with its point at (x, y)."""
    dx, dy = {'left': (1, 0), 'right': (-1, 0), 'up': (0, 1), 'down': (0, -1)}[direction]
    for i in range(length):
        c.px(x + dx * i, y + dy * i, col)
        if dx:
            c.px(x + dx * i, y + dy * i + 1, col)
        else:
            c.px(x + dx * i + 1, y + dy * i, col)
    for i in range(1, 4):
        if dx:
            c.vline(x + dx * i, y - i, y + i + 1, col)
        else:
            c.hline(x - i, x + i + 1, y + dy * i, col)


def monitor(c, x0, y0, x1, y1, screen=B):
    c.box(x0, y0, x1, y1, K, L)
    c.rect(x0 + 2, y0 + 2, x1 - 2, y1 - 2, screen)
    c.hline(x0 + (x1 - x0) // 2 - 1, x0 + (x1 - x0) // 2 + 1, y1 + 1, K)
    c.hline(x0 + 1, x1 - 1, y1 + 2, K)


def module(c, x0, y0, x1, y1, lamps=(GN, R)):
    c.box(x0, y0, x1, y1, K, L)
    c.hline(x0 + 1, x1 - 1, y0 + 1, W)
    c.vline(x1 - 1, y0 + 2, y1 - 1, G)
    for i, col in enumerate(lamps):
        c.rect(x0 + 2 + i * 3, y0 + 3, x0 + 3 + i * 3, y0 + 4, col)


def chip(c, x0, y0, x1, y1, body=D):
    c.rect(x0, y0, x1, y1, body)
    for x in range(x0 + 1, x1, 2):
        c.px(x, y0 - 1, G)
        c.px(x, y1 + 1, G)


def tag(c, x0, y0, fill=FY, edge=FD):
    # label tag pointing left, 8 wide and 5 high
    c.stamp(x0, y0, ['..######', '.#......#', '#..o.....#', '.#......#', '..######'],
            {'#': edge})
    c.poly([(x0 + 2, y0 + 1), (x0 + 8, y0 + 1), (x0 + 8, y0 + 3), (x0 + 2, y0 + 3), (x0 + 1, y0 + 2)], fill)
    c.px(x0 + 3, y0 + 2, edge)


def grid_dots(c, col=G, step=3):
    for y in range(1, 16, step):
        for x in range(1, 16, step):
            c.px(x, y, col)


def cable(c, plug_l, plug_r, y=8, line=G, dark=DG):
    c.hline(4, 11, y, line); c.hline(4, 11, y + 1, D)
    c.box(0, y - 3, 3, y + 4, dark, plug_l)
    c.box(12, y - 3, 15, y + 4, dark, plug_r)


def small_cable(c, left, right):
    # 16 x 10 link picture
    c.hline(4, 11, 4, G); c.hline(4, 11, 5, D)
    c.box(0, 1, 4, 8, K, left)
    c.box(11, 1, 15, 8, K, right)


def pencil(c, x, y):
    # diagonal pencil from (x, y) down-left, 6 long
    for i in range(6):
        c.px(x - i, y + i, Y)
        c.px(x - i + 1, y + i, FD)
    c.px(x - 6, y + 6, K)


# --- the 95 built-in images ------------------------------------------------------------------

def img_flag(lit):
    c = cv()
    c.frame(2, 11, 13, 14, G)
    c.vline(4, 1, 12, K)
    if lit:
        c.poly([(5, 1), (12, 3), (5, 6)], GN)
    else:
        c.disc(8.5, 5.5, 3.2, R)
    return c


def img_cable(crossed):
    c = cv()
    c.line(3, 12, 12, 3, G); c.line(4, 12, 12, 4, L)
    c.box(0, 10, 4, 15, DG, GN)
    c.box(11, 0, 15, 5, DG, GN)
    if crossed:
        cross(c, 2, 2, 12)
    return c


def img_transfer(to_pc):
    c = cv()
    monitor(c, 0, 0, 8, 6, screen=LB)
    module(c, 9, 7, 15, 15, lamps=(GN,))
    c.rect(11, 11, 13, 13, DG)
    if to_pc:
        c.line(9, 4, 13, 4, R); c.line(13, 4, 13, 6, R)
        c.stamp(9, 2, ['.#', '##', '.#'], {'#': R})
        c.px(12, 5, Y)
    else:
        c.line(4, 10, 7, 10, B); c.line(4, 9, 4, 10, B)
        c.stamp(6, 8, ['#..', '##.', '###', '##.', '#..'], {'#': B})
        c.px(5, 11, Y)
    return c


def img_controller():
    c = cv()
    c.hline(0, 15, 1, D)
    c.box(2, 2, 13, 14, K, L)
    c.hline(3, 12, 3, W)
    c.rect(4, 5, 5, 6, GN); c.rect(7, 5, 8, 6, R); c.rect(10, 5, 11, 6, GN)
    c.rect(4, 9, 11, 11, D)
    for x in range(4, 12, 2):
        c.px(x, 10, W)
    return c


def img_load(word, down):
    c = cv()
    c.text(0 if len(word) > 2 else 5, 0, word, NB)
    for x in (3, 10):
        if down:
            arrow(c, 'down', B, x, 12, 5)
        else:
            arrow(c, 'up', B, x, 6, 5)
    c.stamp(6, 13 if down else 12, ['.#.', '###', '.#.'], {'#': Y})
    return c


def img_compile(two):
    c = cv()
    grid_dots(c)
    xs = (4, 10) if two else (7,)
    for x in xs:
        arrow(c, 'down', B, x, 14, 12)
    c.hline(0, 15, 15, NB)
    return c


def img_link(kind):
    c = Canvas(16, 10)
    colours = {'lit': (GN, GN), 'dark': (G, G), 'left': (GN, G), 'right': (G, GN), 'broken': (G, G)}
    small_cable(c, *colours[kind])
    if kind == 'broken':
        cross(c, 5, 1, 7)
    return c


def img_range():
    c = cv()
    page(c, 1, 0, 11, 14)
    text_lines(c, 3, 9, (4, 6, 8, 10), G)
    pencil(c, 15, 2)
    c.disc(11.5, 11.5, 3.4, B)
    c.disc(11.5, 11.5, 2.0, LB)
    c.px(11, 11, W); c.px(12, 11, W)
    return c


def img_run_stop(run):
    c = cv()
    c.box(0, 0, 15, 15, D, L)
    c.hline(1, 14, 1, W); c.vline(1, 1, 14, W)
    for x, y in ((0, 0), (15, 0), (0, 15), (15, 15)):
        c.px(x, y, None)
    if run:
        c.poly([(5, 3), (12, 8), (5, 12)], GN)
    else:
        c.rect(4, 4, 11, 11, R)
    return c


def ladder_grid(c, col=G, rails=K):
    c.vline(1, 0, 15, rails); c.vline(14, 0, 15, rails)
    for y in (4, 10):
        c.hline(1, 14, y, col)
        c.vline(5, y - 2, y + 2, rails); c.vline(7, y - 2, y + 2, rails)


def img_sheet_over_grid():
    c = cv()
    ladder_grid(c)
    page(c, 6, 5, 15, 15, edge=NB, fill=C)
    text_lines(c, 8, 13, (9, 11, 13), B)
    return c


def img_ladder_pencil():
    c = cv()
    ladder_grid(c)
    pencil(c, 15, 8)
    return c


def img_stl_pencil():
    c = cv()
    page(c, 0, 0, 11, 15)
    for i, y in enumerate((3, 5, 7, 9, 11)):
        c.hline(2, 4, y, B)
        c.hline(6, 9 - i % 2, y, DR if i % 2 else K)
    pencil(c, 15, 7)
    return c


def img_text_page(crossed):
    c = cv()
    page(c, 2, 0, 13, 15, edge=NB)
    text_lines(c, 4, 11, (4, 6, 8, 10, 12), B)
    if crossed:
        cross(c, 5, 5, 10)
    return c


def img_box(crossed):
    c = cv()
    c.box(3, 1, 12, 14, K, W)
    if crossed:
        c.hline(4, 11, 3, B)
        cross(c, 5, 5, 8)
    return c


def img_contact_sym(crossed):
    c = cv()
    contact(c)
    if crossed:
        cross(c, 4, 2, 8, col=R)
        c.px(7, 7, DR)
    return c


def img_coil_sym(crossed):
    c = cv()
    c.hline(0, 3, 8, K); c.hline(12, 15, 8, K)
    c.stamp(3, 3, ['..#', '.#.', '#..', '#..', '#..', '#..', '#..', '.#.', '..#'], {'#': K})
    c.stamp(10, 3, ['#..', '.#.', '..#', '..#', '..#', '..#', '..#', '.#.', '#..'], {'#': K})
    c.hline(0, 2, 8, K); c.hline(13, 15, 8, K)
    if crossed:
        cross(c, 4, 4, 8, col=R)
        c.px(7, 8, DR)
    return c


def folder_with(draw):
    c = cv()
    folder(c)
    draw(c)
    return c


def sym_blue_box(c):
    c.box(5, 6, 12, 12, NB, LB)
    c.hline(6, 11, 7, W)


def sym_contact(c):
    c.hline(3, 6, 9, K); c.hline(10, 12, 9, K)
    c.vline(6, 7, 11, K); c.vline(9, 7, 11, K)


def sym_clock(c):
    c.disc(8, 9.5, 3.8, W)
    c.ring(8, 9.5, 3.9, K)
    c.vline(8, 7, 9, K); c.hline(8, 10, 9, K)


def sym_text(s, col):
    def draw(c):
        c.text(4, 7, s, col)
    return draw


def sym_flash(c):
    c.stamp(5, 6, ['...##', '..##.', '.####', '..##.', '.##..', '##...', '#....'], {'#': R})


def sym_less(c):
    c.stamp(5, 6, ['....##', '..##..', '##....', '..##..', '....##'], {'#': B})


def sym_triangles(c):
    c.poly([(3, 7), (7, 9), (3, 11)], B)
    c.poly([(8, 7), (12, 9), (8, 11)], B)


def sym_star(c):
    c.stamp(4, 6, ['...#...', '...#...', '#######', '.#####.', '..###..', '.##.##.', '##...##'],
            {'#': B})
    c.px(7, 8, LB)


def sym_pm(letter):
    def draw(c):
        c.stamp(3, 7, ['.#.', '###', '.#.', '...', '###'], {'#': B})
        c.text(8, 7, letter, B)
    return draw


def sym_bars(c):
    for i, y in enumerate((7, 9, 11)):
        c.hline(4, 11 - i * 2, y, B)


def sym_curve(c):
    c.stamp(3, 6, ['........##', '......##..', '.....#....', '...##.....', '.##.......', '#.........'],
            {'#': B})


def sym_crossing(c):
    c.line(3, 6, 11, 12, B); c.line(3, 12, 11, 6, DR)
    c.stamp(9, 11, ['..#', '###'], {'#': B}); c.stamp(9, 6, ['###', '..#'], {'#': DR})


def sym_double_arrow(c):
    c.hline(4, 11, 9, B)
    c.stamp(3, 7, ['..#', '.##', '###', '.##', '..#'], {'#': B})
    c.stamp(11, 7, ['#..', '##.', '###', '##.', '#..'], {'#': B})


def sym_grid(c):
    for x in (4, 7, 10, 13):
        c.vline(x, 6, 12, B)
    for y in (6, 9, 12):
        c.hline(4, 13, y, B)


def sym_dial(c):
    c.disc(8, 10, 3.8, W)
    c.ring(8, 10, 3.9, K)
    c.line(8, 10, 10, 8, R)


def sym_down(c):
    arrow(c, 'down', B, 8, 12, 6)


def img_books():
    c = cv()
    cols = [R, GN, B, Y, DR]
    for i, col in enumerate(cols):
        x = 1 + i * 3
        c.box(x, 2 + (i % 2), x + 2, 14, K, col)
    c.hline(0, 15, 15, K)
    return c


def img_block(locked):
    c = cv()
    c.box(1, 2, 12, 13, NB, B)
    c.hline(2, 11, 3, LB); c.vline(2, 3, 12, LB)
    c.rect(4, 6, 9, 9, LB)
    if locked:
        c.box(9, 9, 15, 15, K, Y)
        c.ring(12, 9, 2.6, K)
        c.px(12, 12, K)
    return c


def img_serial_cable():
    c = cv()
    c.line(1, 14, 7, 8, G); c.line(2, 14, 8, 8, K)
    c.poly([(7, 4), (15, 4), (13, 11), (9, 11)], NB)
    for x in (9, 11, 13):
        c.px(x, 6, Y)
    for x in (10, 12):
        c.px(x, 8, Y)
    return c


def img_two_pages():
    c = cv()
    page(c, 0, 0, 7, 10, fold=False)
    page(c, 8, 5, 15, 15, fold=False)
    c.line(3, 13, 6, 13, B); c.stamp(2, 12, ['.#', '##', '.#'], {'#': B})
    c.line(9, 2, 12, 2, B); c.stamp(12, 1, ['#.', '##', '#.'], {'#': B})
    c.hline(2, 5, 3, G); c.hline(10, 13, 9, G)
    return c


def img_chip():
    c = cv()
    chip(c, 3, 3, 12, 12)
    c.px(4, 4, W)
    return c


def img_window_pages():
    c = cv()
    c.box(0, 0, 15, 15, NB, W)
    c.rect(1, 1, 14, 2, B)
    c.px(15, 15, None)
    for i in range(3):
        c.box(3 + i * 2, 5 + i * 2, 10 + i * 2, 11 + i, K, W)
    return c


def img_monitor_sheet():
    c = cv()
    monitor(c, 0, 1, 13, 11, screen=B)
    page(c, 8, 5, 15, 14, edge=FD, fill=Y, fold=False)
    c.hline(10, 13, 8, FD); c.hline(10, 12, 10, FD)
    return c


def img_tags():
    c = cv()
    tag(c, 1, 3, fill=Y, edge=FD)
    tag(c, 5, 9, fill=GN, edge=DG)
    return c


def img_padlock_device():
    c = cv()
    module(c, 0, 1, 12, 14, lamps=(GN, Y, R))
    c.rect(2, 8, 10, 12, G)
    c.rect(3, 9, 9, 11, D)
    c.disc(12, 8.5, 2.8, DR)
    c.disc(12, 8.5, 1.6, L)
    c.box(8, 9, 15, 15, DR, R)
    c.hline(9, 14, 10, '#FF8080')
    c.rect(11, 11, 12, 13, K)
    c.px(12, 14, '#FFC0C0')
    return c


def img_compare_contact(mark):
    c = cv()
    contact(c, y=10, top=6, bottom=14)
    c.stamp(5, 7, mark, {'#': B})
    return c


def img_contact_kind(kind):
    c = cv()
    contact(c, top=3, bottom=13)
    if kind == 'nc':
        c.line(6, 12, 9, 4, K)
        c.line(7, 12, 10, 4, B)
    elif kind == 'p':
        c.stamp(6, 5, ['##..', '#.#.', '##..', '#...', '#...', '#...'], {'#': B})
        c.vline(9, 5, 10, B); c.px(9, 4, B); c.px(8, 5, B); c.px(10, 5, B)
    elif kind == 'n':
        c.stamp(6, 5, ['#..#', '##.#', '#.##', '#..#', '#..#'], {'#': B})
        c.vline(7, 11, 12, B); c.px(6, 11, B); c.px(8, 11, B)
    return c


def img_two_coils():
    c = cv()
    small_coil(c, 3)
    small_coil(c, 11, col=NB)
    return c


def img_no_nc():
    c = cv()
    small_contact(c, 4)
    small_contact(c, 11, col=NB, closed=True)
    return c


def img_function_box():
    c = cv()
    c.box(2, 1, 13, 14, K, W)
    c.rect(3, 2, 12, 4, B)
    c.hline(0, 2, 7, K); c.hline(13, 15, 7, K)
    c.hline(0, 2, 11, K)
    c.hline(5, 10, 8, G); c.hline(5, 9, 11, G)
    return c


def img_wire_arrow(kind, crossed):
    c = cv()
    if kind == 'up':
        c.rect(7, 9, 14, 10, G); c.rect(5, 4, 6, 10, G)
        c.poly([(5.5, 0.5), (9.5, 4.5), (1.5, 4.5)], G)
        c.hline(7, 14, 11, D)
    elif kind == 'down':
        c.rect(7, 5, 14, 6, G); c.rect(5, 5, 6, 11, G)
        c.poly([(5.5, 15.5), (9.5, 11.5), (1.5, 11.5)], G)
        c.hline(7, 14, 4, D)
    elif kind == 'left':
        c.rect(5, 7, 15, 8, G)
        c.poly([(0.5, 8.0), (5.5, 3.5), (5.5, 12.5)], G)
        c.hline(6, 15, 9, D)
    else:
        c.rect(0, 7, 10, 8, G)
        c.poly([(15.5, 8.0), (10.5, 3.5), (10.5, 12.5)], G)
        c.hline(0, 9, 9, D)
    if crossed:
        cross(c, 8 if kind != 'right' else 1, 1 if kind != 'down' else 9, 7, col=R)
        c.px(11 if kind != 'right' else 4, 4 if kind != 'down' else 12, DR)
    else:
        c.px(0, 15, L) if kind != 'left' else c.px(15, 0, L)
    return c


def img_pen_hand():
    """Sheet with a hand holding a pen, shaded in many tones (two characters per pixel)."""
    c = cv()
    for y in range(1, 15):
        for x in range(1, 11):
            t = 255 - (x + y) * 2
            c.px(x, y, '#%02X%02X%02X' % (t, t, min(255, t + 8)))
    c.frame(1, 1, 10, 14, '#606070')
    for i, y in enumerate((4, 6, 8, 10)):
        for x in range(3, 9 - i % 2):
            t = 90 + x * 6
            c.px(x, y, '#%02X%02X%02X' % (t // 2, t // 2, t))
    # pen from the upper right down to the sheet
    for i in range(7):
        t = 60 + i * 18
        c.px(14 - i, 2 + i, '#%02X%02X%02X' % (t, t // 3, 20))
        c.px(15 - i, 2 + i, '#%02X%02X%02X' % (t + 30, t // 2, 40))
    c.px(7, 9, '#101010')
    # hand: skin tones around the pen
    for y in range(7, 16):
        for x in range(8, 16):
            dx, dy = x - 12, y - 11
            if dx * dx + dy * dy * 1.3 <= 13 and c.get(x, y) is None or (dx * dx + dy * dy <= 6):
                t = 40 - (dx * 4 + dy * 5)
                c.px(x, y, '#%02X%02X%02X' % (min(255, 210 + t // 2), min(255, 160 + t // 2),
                                               min(255, 120 + t // 3)))
    c.line(10, 9, 13, 12, '#A06040')
    return c


def img_small_cable_plugs():
    c = cv()
    c.line(2, 13, 13, 2, G); c.line(3, 13, 13, 3, D)
    c.box(0, 11, 4, 15, DG, GN); c.px(2, 13, '#80FF80')
    c.box(11, 0, 15, 4, DG, GN); c.px(13, 2, '#80FF80')
    c.px(8, 7, L)
    return c


def img_big_cable():
    c = Canvas(32, 32)
    for i in range(14):
        c.rect(2 + i, 28 - i, 4 + i, 30 - i, G)
    c.poly([(13, 6), (30, 6), (27, 20), (16, 20)], NB)
    c.poly([(15, 8), (28, 8), (26, 18), (17, 18)], B)
    for x in (17, 20, 23, 26):
        c.rect(x, 11, x + 1, 12, Y)
    for x in (19, 22, 25):
        c.rect(x, 15, x + 1, 16, Y)
    return c


def img_chip_arrow():
    c = cv()
    chip(c, 1, 5, 10, 14)
    c.px(2, 6, W)
    arrow(c, 'right', GN, 15, 3, 6)
    c.px(13, 0, DG)
    return c


def img_monitor_sheet_arrow():
    c = cv()
    monitor(c, 0, 3, 10, 12)
    page(c, 6, 6, 12, 14, edge=FD, fill=Y, fold=False)
    arrow(c, 'right', GN, 15, 1, 5)
    return c


def img_folder_box_arrow():
    c = folder_with(sym_blue_box)
    arrow(c, 'right', GN, 15, 1, 5)
    return c


def img_bubble_tag():
    c = cv()
    c.box(1, 0, 14, 7, NB, W)
    c.poly([(4, 7), (8, 7), (4, 10)], NB)
    c.hline(3, 12, 3, NB); c.hline(3, 9, 5, NB)
    tag(c, 5, 10, fill=Y, edge=FD)
    return c


def img_plus_list():
    c = cv()
    c.box(0, 0, 15, 15, K, W)
    c.px(15, 15, None)
    for y in (3, 7, 11):
        c.stamp(2, y - 1, ['.#.', '###', '.#.'], {'#': B})
        c.hline(6, 13, y, G)
    c.hline(6, 10, 12, L)
    return c


def img_bracket_list():
    c = cv()
    c.stamp(0, 1, ['##', '#.', '#.', '#.', '#.', '#.', '#.', '#.', '#.', '#.', '#.', '#.', '#.', '##'],
            {'#': K})
    c.stamp(14, 1, ['##', '.#', '.#', '.#', '.#', '.#', '.#', '.#', '.#', '.#', '.#', '.#', '.#', '##'],
            {'#': K})
    for y in (3, 7, 11):
        c.hline(3, 12, y, G)
    c.rect(3, 5, 12, 5, GN)
    c.rect(3, 9, 9, 9, DG)
    return c


def img_two_tags():
    c = cv()
    tag(c, 0, 2, fill=Y, edge=FD)
    tag(c, 6, 9, fill=Y, edge=FD)
    return c


def img_tag_wave():
    c = cv()
    tag(c, 2, 1, fill=Y, edge=FD)
    c.stamp(1, 10, ['.##....##....##.', '#..#..#..#..#..#', '....##....##....'], {'#': GN})
    c.px(0, 15, DG)
    return c


def builtin_images():
    imgs = {}
    imgs[0] = img_flag(True)
    imgs[1] = img_flag(False)
    imgs[2] = img_cable(False)
    imgs[3] = img_cable(True)
    imgs[4] = img_transfer(True)
    imgs[5] = img_transfer(False)
    imgs[6] = img_controller()
    imgs[7] = img_load('LOAD', True)
    imgs[8] = img_load('UP', False)
    imgs[9] = img_compile(False)
    imgs[10] = img_compile(True)
    imgs[11] = img_link('lit')
    imgs[12] = img_link('broken')
    imgs[13] = img_link('dark')
    imgs[14] = img_link('left')
    imgs[15] = imgs[11]
    imgs[16] = img_link('right')
    imgs[17] = img_range()
    imgs[18] = img_run_stop(True)
    imgs[19] = img_run_stop(False)
    imgs[20] = img_sheet_over_grid()
    imgs[21] = img_ladder_pencil()
    imgs[22] = img_stl_pencil()
    imgs[23] = img_text_page(False)
    imgs[24] = img_text_page(True)
    imgs[25] = img_box(False)
    imgs[26] = img_box(True)
    imgs[27] = img_contact_sym(False)
    imgs[28] = img_contact_sym(True)
    imgs[29] = img_coil_sym(False)
    imgs[30] = img_coil_sym(True)
    imgs[31] = folder_with(sym_blue_box)
    imgs[32] = folder_with(sym_contact)
    imgs[33] = folder_with(sym_clock)
    imgs[34] = folder_with(sym_text('+1', B))
    imgs[35] = folder_with(sym_flash)
    imgs[36] = folder_with(sym_less)
    imgs[37] = folder_with(sym_triangles)
    imgs[38] = folder_with(sym_star)
    imgs[39] = folder_with(sym_pm('I'))
    imgs[40] = folder_with(sym_pm('R'))
    imgs[41] = folder_with(sym_bars)
    imgs[42] = folder_with(sym_curve)
    imgs[43] = folder_with(sym_crossing)
    imgs[44] = folder_with(sym_double_arrow)
    imgs[45] = folder_with(sym_grid)
    imgs[46] = folder_with(sym_dial)
    imgs[47] = folder_with(sym_text('AB', B))
    imgs[48] = img_books()
    imgs[49] = folder_with(sym_down)
    imgs[50] = folder_with(lambda c: c.hline(3, 12, 7, FH))
    imgs[51] = img_block(False)
    imgs[52] = img_block(True)
    imgs[53] = imgs[31]
    imgs[54] = img_serial_cable()
    imgs[55] = img_two_pages()
    imgs[56] = img_chip()
    imgs[57] = folder_with(lambda c: chip(c, 4, 7, 11, 11))
    imgs[58] = img_window_pages()
    imgs[59] = img_monitor_sheet()
    imgs[60] = folder_with(lambda c: (c.box(2, 6, 9, 11, K, B), c.hline(4, 7, 12, K),
                                      page(c, 8, 8, 12, 13, edge=FD, fill=Y, fold=False)))
    imgs[61] = img_tags()
    imgs[62] = folder_with(lambda c: (tag(c, 3, 6, fill=Y, edge=DR), tag(c, 5, 9, fill=GN, edge=DG)))
    imgs[63] = img_tags_over_folder()
    imgs[64] = img_padlock_device()
    imgs[65] = img_compare_contact(['....#', '###.#', '...#.', '###..', '....#'])  # >=
    imgs[66] = img_two_coils()
    imgs[67] = img_no_nc()
    imgs[68] = img_function_box()
    imgs[69] = img_compare_contact(['.....', '####.', '.....', '####.', '.....'])  # =
    imgs[70] = img_contact_kind('nc')
    imgs[71] = img_contact_kind('no')
    imgs[72] = img_contact_kind('p')
    imgs[73] = img_contact_kind('n')
    imgs[74] = img_wire_arrow('up', False)
    imgs[75] = img_wire_arrow('down', False)
    imgs[76] = img_wire_arrow('left', False)
    imgs[77] = img_wire_arrow('right', False)
    imgs[78] = img_wire_arrow('up', True)
    imgs[79] = img_wire_arrow('down', True)
    imgs[80] = img_wire_arrow('left', True)
    imgs[81] = img_wire_arrow('right', True)
    imgs[82] = img_compare_contact(['...#.', '####.', '..#..', '####.', '.#...'])  # <>
    imgs[83] = img_compare_contact(['...#.', '..#..', '.#...', '..#..', '...#.'])  # <
    imgs[84] = img_pen_hand()
    imgs[85] = img_small_cable_plugs()
    imgs[86] = img_big_cable()
    imgs[87] = img_chip_arrow()
    imgs[88] = img_monitor_sheet_arrow()
    imgs[89] = img_folder_box_arrow()
    imgs[90] = img_bubble_tag()
    imgs[91] = img_plus_list()
    imgs[92] = img_bracket_list()
    imgs[93] = img_two_tags()
    imgs[94] = img_tag_wave()
    return imgs


def img_tags_over_folder():
    c = cv()
    folder(c)
    c.rect(2, 7, 13, 13, FY)
    tag(c, 2, 6, fill=W, edge=NB)
    tag(c, 6, 9, fill=W, edge=NB)
    return c


# Sizes and the most colours each picture may use (the transparent one included).
BUILTIN_LIMITS = {
    0: 4, 1: 4, 2: 5, 3: 6, 4: 11, 5: 11, 6: 7, 7: 5, 8: 5, 9: 5, 10: 5, 11: 5, 12: 6, 13: 5,
    14: 6, 15: 5, 16: 6, 17: 34, 18: 5, 19: 5, 20: 8, 21: 7, 22: 12, 23: 5, 24: 7, 25: 3, 26: 5,
    27: 2, 28: 4, 29: 2, 30: 4, 31: 7, 32: 6, 33: 6, 34: 6, 35: 6, 36: 6, 37: 6, 38: 7, 39: 6,
    40: 6, 41: 6, 42: 6, 43: 6, 44: 6, 45: 6, 46: 7, 47: 6, 48: 7, 49: 6, 50: 6, 51: 6, 52: 7,
    53: 7, 54: 5, 55: 5, 56: 4, 57: 6, 58: 5, 59: 6, 60: 7, 61: 5, 62: 8, 63: 7, 64: 19, 65: 4,
    66: 4, 67: 4, 68: 5, 69: 4, 70: 4, 71: 4, 72: 4, 73: 4, 74: 4, 75: 4, 76: 4, 77: 4, 78: 5,
    79: 5, 80: 5, 81: 5, 82: 4, 83: 4, 84: 101, 85: 7, 86: 5, 87: 6, 88: 7, 89: 8, 90: 5, 91: 6,
    92: 5, 93: 4, 94: 5,
}


# --- layout and tool bitmaps ------------------------------------------------------------------

def lay_tick():
    c = Canvas(12, 11)
    c.stamp(0, 0, ['..........##', '.........##.', '........###.', '.......###..', '##....###...',
                   '###..###....', '.######.....', '..#####.....', '...###......', '....#.......',
                   '............'], {'#': GN})
    c.px(11, 0, DG)
    return c


def lay_cross():
    c = Canvas(12, 11)
    pattern = ['KK.......KK.', 'KRK.....KRK.', '.KRK...KRK..', '..KRK.KRK...', '...KRRRK....',
               '....KRK.....', '...KRRRK....', '..KRK.KRK...', '.KRK...KRK..', 'KRK.....KRK.',
               'KK.......KK.']
    c.stamp(0, 0, pattern, {'K': K, 'R': R})
    return c


def lay_ladder_symbols():
    c = Canvas(12, 11)
    c.stamp(0, 0, ['#.#.', '#.#.', '#.#.', '#.#.'], {'#': B})
    c.stamp(6, 0, ['.#..#.', '#....#', '#....#', '.#..#.'], {'#': R})
    c.frame(2, 6, 9, 10, GN)
    return c


def lay2_insert():
    c = Canvas(16, 15)
    c.box(0, 0, 15, 4, K, L)
    c.box(0, 10, 15, 14, K, L)
    arrow(c, 'right', B, 10, 6, 9)
    return c


def lay2_edit():
    c = Canvas(16, 15)
    c.box(0, 1, 9, 14, K, W)
    text_lines(c, 2, 7, (4, 7, 10), G)
    for i in range(9):
        c.px(14 - i, 1 + i, Y); c.px(15 - i, 1 + i, FD); c.px(13 - i, 1 + i, FD)
    c.px(5, 10, K)
    return c


def lay2_device():
    c = Canvas(16, 15)
    c.rect(0, 0, 15, 1, G)
    c.hline(0, 15, 2, K)
    c.box(2, 3, 13, 14, K, L)
    c.hline(3, 12, 4, W)
    c.rect(4, 6, 5, 7, GN); c.rect(7, 6, 8, 7, R); c.rect(10, 6, 11, 7, B)
    c.rect(4, 10, 11, 12, G)
    c.stamp(12, 8, ['.#', '##', '#.', '#.'], {'#': Y})
    return c


def lay2_delete():
    c = Canvas(16, 15)
    cross(c, 1, 0, 14)
    return c


def lay3_new():
    c = Canvas(16, 15)
    page(c, 2, 0, 13, 14)
    return c


def lay3_open():
    c = Canvas(16, 15)
    c.box(0, 3, 11, 14, OLD, OL)
    c.poly([(2, 7), (15, 7), (12, 14), (0, 14)], '#C0C060')
    c.frame(0, 3, 11, 14, OLD)
    arrow(c, 'right', K, 15, 2, 4)
    return c


def floppy(c, body, edge, label=W):
    c.box(1, 0, 14, 14, edge, body)
    c.rect(4, 1, 11, 5, label)
    c.rect(9, 2, 10, 4, edge)
    c.rect(4, 9, 11, 14, edge)
    c.rect(5, 10, 10, 14, L if body != Y else W)


def lay3_save():
    c = Canvas(16, 15)
    floppy(c, Y, FD)
    return c


def scissors(c, handle):
    c.line(4, 0, 10, 8, K); c.line(11, 0, 5, 8, K)
    c.ring(4, 11, 2.6, handle); c.ring(11, 11, 2.6, handle)


def lay3_cut():
    c = Canvas(16, 15)
    scissors(c, K)
    return c


def two_pages(c, back_fill=W, front_fill=W, lines=None):
    page(c, 0, 0, 8, 10, fold=False, fill=back_fill)
    page(c, 6, 4, 15, 14, fold=False, fill=front_fill)
    if lines:
        text_lines(c, 8, 13, (7, 9, 11), lines)


def lay3_copy():
    c = Canvas(16, 15)
    two_pages(c, lines=B)
    return c


def clipboard(c):
    c.box(1, 1, 12, 14, FD, '#C08040')
    c.rect(4, 0, 9, 2, G)
    c.frame(4, 0, 9, 2, K)
    page(c, 6, 5, 15, 14, fold=False)
    text_lines(c, 8, 13, (8, 10, 12), B)


def lay3_paste():
    c = Canvas(16, 15)
    clipboard(c)
    return c


def lay3_notes():
    c = Canvas(16, 15)
    page(c, 0, 1, 10, 14, fold=False)
    text_lines(c, 2, 8, (4, 6, 8, 10, 12), B)
    c.line(15, 0, 8, 9, NB)
    c.line(14, 0, 15, 1, B)
    c.px(13, 1, B)
    return c


def printer(c, body=L):
    page(c, 4, 0, 11, 5, fold=False)
    c.box(0, 5, 15, 11, K, body)
    c.hline(1, 14, 6, W)
    c.px(13, 8, GN)
    page(c, 3, 10, 12, 14, fold=False)
    c.hline(5, 10, 12, G)


def lay3_print():
    c = Canvas(16, 15)
    printer(c)
    return c


def lay3_question():
    c = Canvas(16, 15)
    c.stamp(3, 0, ['..#####...', '.###.###..', '###...###.', '###...###.', '.....###..',
                   '....###...', '...###....', '...###....', '...###....', '..........',
                   '...###....', '...###....'], {'#': Y})
    c.stamp(3, 0, ['..#####...'], {'#': FD})
    return c


def lay3_ladder():
    c = Canvas(16, 15)
    c.rect(0, 0, 1, 14, G); c.rect(14, 0, 15, 14, G)
    for y in (3, 10):
        c.hline(2, 13, y, K)
        c.vline(5, y - 2, y + 2, K); c.vline(7, y - 2, y + 2, K)
        c.stamp(9, y - 2, ['.#', '#.', '#.', '#.', '.#'], {'#': K})
        c.stamp(11, y - 2, ['#.', '.#', '.#', '.#', '#.'], {'#': K})
        c.rect(6, y - 1, 6, y + 1, L)
    return c


def lay3_stl():
    c = Canvas(16, 15)
    c.box(0, 0, 15, 14, NB, W)
    c.rect(1, 1, 14, 2, B)
    c.px(15, 14, None)
    for i, y in enumerate((5, 7, 9, 11)):
        c.hline(2, 4, y, NB)
        c.hline(6, 12 - (i % 2) * 3, y, G)
    return c


def lay3_hardware():
    c = Canvas(16, 15)
    c.rect(0, 11, 15, 13, '#008000')
    c.hline(0, 15, 14, '#004000')
    for x, col in ((1, R), (4, B), (7, Y), (10, '#FF8000')):
        c.vline(x, 0, 10, col)
        c.vline(x + 1, 2, 10, col)
    c.ring(12, 5, 3.2, FD, width=1.5)
    c.disc(12, 5, 2.0, Y)
    c.px(12, 5, '#00FFFF')
    for dx, dy in ((0, -4), (0, 4), (-4, 0), (4, 0)):
        c.px(12 + dx, 5 + dy, FD)
    return c


def layout3_images():
    return [lay3_new(), lay3_open(), lay3_save(), lay3_cut(), lay3_copy(), lay3_paste(),
            lay3_notes(), lay3_print(), lay3_question(), lay3_ladder(), lay3_stl(),
            lay3_hardware()]


LAYOUT_LIMITS = {'kLayout': [3, 3, 4], 'kLayout2': [5, 6, 9, 3],
                 'kLayout3': [3, 5, 5, 3, 4, 8, 5, 6, 3, 4, 5, 10],
                 'kToolBitmap': [4, 5, 5, 3, 4, 8, 5, 6, 3, 4, 5, 10]}


# --- named bitmaps (no transparency, light-grey background) -----------------------------------

def res(w=16, h=15):
    return Canvas(w, h, L)


def res_new():
    c = res(15, 15)
    page(c, 1, 0, 11, 14)
    c.rect(9, 7, 10, 14, GN)   # green plus at the lower right
    c.rect(6, 10, 13, 11, GN)
    return c


def res_open():
    c = res()
    c.box(0, 3, 11, 14, NB, B)
    c.poly([(2, 7), (15, 7), (12, 14), (0, 14)], LB)
    c.frame(0, 3, 11, 14, NB)
    c.line(8, 1, 14, 1, GN); c.line(8, 2, 14, 2, GN)
    c.stamp(13, 0, ['#..', '##.', '###', '##.'], {'#': GN})
    return c


def res_save():
    c = res()
    floppy(c, B, NB)
    return c


def res_print():
    c = res()
    printer(c, body=G)
    return c


def res_preview():
    c = res()
    page(c, 0, 0, 10, 14)
    text_lines(c, 2, 7, (4, 6, 8), G)
    c.ring(10, 8, 3.6, K, width=1.2)
    c.disc(10, 8, 2.4, C)
    c.line(12, 11, 15, 14, K); c.line(13, 11, 15, 13, K)
    return c


def res_cut():
    c = res()
    scissors(c, R)
    return c


def res_copy():
    c = res()
    two_pages(c, lines=NB)
    return c


def res_paste():
    c = res()
    clipboard(c)
    return c


def res_help():
    c = res()
    page(c, 0, 0, 10, 14)
    text_lines(c, 2, 7, (4, 6), G)
    c.disc(10.5, 9.5, 5.4, B)
    c.stamp(8, 5, ['.###.', '##.##', '...##', '..##.', '..##.', '.....', '..##.'], {'#': W})
    return c


def opaque(c):
    # Resources carry no mask: anything left transparent shows the grey background.
    c.p = [[L if col is None else col for col in row] for row in c.p]
    return c


def named_resources():
    found = {'NEW': res_new(), 'OPEN': res_open(), 'SAVE': res_save(), 'PRINT': res_print(),
            'PAGE': res_preview(), 'PREVIEW': res_preview(), 'CUT': res_cut(), 'COPY': res_copy(),
            'PASTE': res_paste(), 'HELP': res_help()}
    return {name: opaque(img) for name, img in found.items()}


# --- application icon (32 x 32, 9 colours) ---------------------------------------------------

def app_icon():
    c = Canvas(32, 32)
    c.rect(1, 1, 30, 30, NB)
    c.rect(2, 2, 29, 29, B)
    c.hline(2, 29, 2, LB); c.vline(2, 2, 29, LB)
    c.rect(4, 3, 5, 28, W); c.rect(26, 3, 27, 28, W)     # power rails
    for y in (9, 21):
        c.hline(6, 25, y, W)
        c.rect(9, y - 4, 10, y + 4, Y); c.rect(14, y - 4, 15, y + 4, Y)   # contact
        c.rect(11, y - 1, 13, y + 1, B)
        c.rect(18, y - 1, 23, y + 1, B)
        c.stamp(17, y - 4, ['.##', '#..', '#..', '#..', '#..', '#..', '#..', '#..', '.##'], {'#': GN})
        c.stamp(22, y - 4, ['##.', '..#', '..#', '..#', '..#', '..#', '..#', '..#', '##.'], {'#': GN})
    c.vline(8, 9, 21, W)
    c.px(0, 31, K)
    return c


# --- output ------------------------------------------------------------------------------------

HEADER = ("// Generated by gui/ui/images/draw_icons.py: the program's own pictures as XPM data.\n"
          "// Edit the drawing script and run it again rather than this file.\n")


def check(name, canvas, limit, want_none=True):
    n = len(canvas.colours())
    if n > limit:
        print('%s: %d colours, at most %d' % (name, n, limit))
    if want_none and None not in canvas.colours():
        print('%s: no transparent pixel' % name)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    imgs = builtin_images()
    parts = [HEADER]
    for i in range(95):
        check('image %d' % i, imgs[i], BUILTIN_LIMITS[i])
        if i in (15, 53):
            continue
        parts.append(c_array('kImage%d' % i, xpm_lines('image %d' % i, imgs[i], 2 if i == 84 else 1)))
    names = ['kImage%d' % (11 if i == 15 else 31 if i == 53 else i) for i in range(95)]
    parts.append('static const char* const* const kBuiltinXpm[95] = {\n    ' +
                 ',\n    '.join(', '.join(names[j:j + 8]) for j in range(0, 95, 8)) + ',\n};')
    open(os.path.join(here, 'builtin_xpm.inc'), 'w').write('\n'.join(parts) + '\n')

    lay = [lay_tick(), lay_cross(), lay_ladder_symbols()]
    lay2 = [lay2_insert(), lay2_edit(), lay2_device(), lay2_delete()]
    lay3 = layout3_images()
    parts = [HEADER]
    for prefix, group in (('kLayout', lay), ('kLayout2', lay2), ('kLayout3', lay3)):
        for i, img in enumerate(group):
            check('%s %d' % (prefix, i), img, LAYOUT_LIMITS[prefix][i])
            parts.append(c_array('%s_%d' % (prefix, i), xpm_lines(prefix, img)))
        parts.append('static const char* const* const %s[%d] = {%s};' % (
            prefix, len(group), ', '.join('%s_%d' % (prefix, i) for i in range(len(group)))))
    parts.append('static const char* const* const kToolBitmap[12] = {%s};' % ', '.join(
        ['kLayout3_4'] + ['kLayout3_%d' % i for i in range(1, 12)]))
    open(os.path.join(here, 'layout_xpm.inc'), 'w').write('\n'.join(parts) + '\n')

    parts = [HEADER]
    resources = named_resources()
    for name, img in resources.items():
        check(name, img, 256, want_none=False)
        parts.append(c_array('kRes%s' % name.capitalize(), xpm_lines(name, img)))
    parts.append('struct NamedXpm { const char* name; const char* const* xpm; };\n'
                 'static const NamedXpm kNamedXpm[] = {\n' +
                 ''.join('    {"%s", kRes%s},\n' % (n, n.capitalize()) for n in resources) + '};')
    icon = app_icon()
    check('app icon', icon, 9)
    parts.append(c_array('kAppIcon', xpm_lines('app icon', icon)))
    open(os.path.join(here, 'resource_xpm.inc'), 'w').write('\n'.join(parts) + '\n')

    if len(sys.argv) > 1:
        contact_sheet(sys.argv[1], imgs, lay, lay2, lay3, resources, icon)


def contact_sheet(path, imgs, lay, lay2, lay3, resources, icon):
    """A magnified overview of every picture, for looking at them."""
    from raster import png_bytes
    scale, cell = 4, 36
    groups = [[imgs[i] for i in range(95)], lay + lay2 + lay3, list(resources.values()) + [icon]]
    cols = 16
    rows = sum((len(g) + cols - 1) // cols for g in groups) + len(groups)
    w, h = cols * cell * 1 + 4, rows * cell + 4
    pix = [[(255, 0, 255) for _ in range(w)] for _ in range(h)]
    row = 0
    for g in groups:
        for k, img in enumerate(g):
            ox = (k % cols) * cell + 2
            oy = (row + k // cols) * cell + 2
            for y in range(img.h * 2):
                for x in range(img.w * 2):
                    if y // 2 < img.h and x // 2 < img.w:
                        col = img.p[y // 2][x // 2]
                        rgb = (230, 230, 230) if col is None else tuple(int(col[i:i + 2], 16) for i in (1, 3, 5))
                        if oy + y < h and ox + x < w:
                            pix[oy + y][ox + x] = rgb
        row += (len(g) + cols - 1) // cols + 1
    big = [[c for c in r for _ in range(2)] for r in pix for _ in range(2)]
    data = png_bytes(w * 2, h * 2, [[v for c in r for v in c] for r in big])
    open(path, 'wb').write(data)


if __name__ == '__main__':
    main()
