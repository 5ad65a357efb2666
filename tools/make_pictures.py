#!/usr/bin/env python3
"""Draws Quorvane's pictures and writes its sample text files.

    python3 tools/make_pictures.py

Everything is written below resources/ (icons, the hand pointer, the drag cursor, the sample
texts and two broken pointer files for the start-up tests). Only the Python standard library is
used and every "random" choice comes from a fixed-seed generator, so the output is the same on
every machine. The generated files are committed; the build copies them and never runs this.

The pictures share one palette: dark slate ink, a teal for the typed text, white paper and an
orange arrow. The program icon is a stack of written sheets with an arrow into one document.
"""

import math
import os
import struct
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
RES = os.path.join(ROOT, "resources")

# ---------------------------------------------------------------------------------------------
# Palette
# ---------------------------------------------------------------------------------------------
INK = (0x1D, 0x3D, 0x52)  # outlines
TEAL = (0x28, 0x78, 0xA0)  # typed text in the document
PAPER = (0xFF, 0xFF, 0xFF)
PAPER_BACK = (0xD3, 0xE1, 0xEA)  # sheets further back in the stack
PAPER_MID = (0xE8, 0xF0, 0xF5)
RULE = (0x9A, 0xB4, 0xC6)  # written lines on the loose sheets
ORANGE = (0xF0, 0x8A, 0x24)
ORANGE_LIGHT = (0xF8, 0xB0, 0x5A)
ORANGE_DARK = (0xB4, 0x58, 0x0A)
BLACK = (0, 0, 0)


def hex_colour(c):
    return "#%02x%02x%02x" % c


# ---------------------------------------------------------------------------------------------
# Shapes. Each shape gives a signed distance (negative inside) in design units, a bounding box
# and its SVG form, so the PNGs and the SVG are drawn from the same geometry.
# ---------------------------------------------------------------------------------------------
class RRect:
    def __init__(self, x0, y0, x1, y1, r=0.0):
        self.x0, self.y0, self.x1, self.y1, self.r = x0, y0, x1, y1, r
        self.cx, self.cy = (x0 + x1) / 2, (y0 + y1) / 2
        self.hx, self.hy = (x1 - x0) / 2, (y1 - y0) / 2

    def sdf(self, x, y):
        r = self.r
        qx = abs(x - self.cx) - self.hx + r
        qy = abs(y - self.cy) - self.hy + r
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r

    def bbox(self):
        return self.x0, self.y0, self.x1, self.y1

    def svg(self, attrs):
        rx = ' rx="%g"' % self.r if self.r else ""
        return '<rect x="%g" y="%g" width="%g" height="%g"%s %s/>' % (
            self.x0, self.y0, self.x1 - self.x0, self.y1 - self.y0, rx, attrs)


def _segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


class Poly:
    def __init__(self, points):
        self.points = points
        self.edges = list(zip(points, points[1:] + points[:1]))

    def sdf(self, x, y):
        d = min(_segment_distance(x, y, a[0], a[1], b[0], b[1]) for a, b in self.edges)
        inside = False
        for (ax, ay), (bx, by) in self.edges:
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                inside = not inside
        return -d if inside else d

    def bbox(self):
        xs = [p[0] for p in self.points]
        ys = [p[1] for p in self.points]
        return min(xs), min(ys), max(xs), max(ys)

    def svg(self, attrs):
        pts = " ".join("%g,%g" % p for p in self.points)
        return '<polygon points="%s" %s/>' % (pts, attrs)


class Bar:
    """A straight line with round ends (a written line of text on a sheet)."""

    def __init__(self, x0, y0, x1, y1, width):
        self.a, self.b, self.w = (x0, y0), (x1, y1), width

    def sdf(self, x, y):
        return _segment_distance(x, y, self.a[0], self.a[1], self.b[0], self.b[1]) - self.w / 2

    def bbox(self):
        h = self.w / 2
        return (min(self.a[0], self.b[0]) - h, min(self.a[1], self.b[1]) - h,
                max(self.a[0], self.b[0]) + h, max(self.a[1], self.b[1]) + h)

    def svg(self, attrs):
        # A bar is drawn in SVG as a stroked line; its fill colour becomes the stroke colour.
        colour = attrs.split('fill="')[1].split('"')[0]
        opacity = ' stroke-opacity="%s"' % attrs.split('fill-opacity="')[1].split('"')[0] \
            if "fill-opacity" in attrs else ""
        return ('<line x1="%g" y1="%g" x2="%g" y2="%g" stroke="%s" stroke-width="%g" '
                'stroke-linecap="round"%s/>' % (self.a + self.b + (colour, self.w, opacity)))


class Item:
    """One painted element: a shape with an optional fill and an optional centred stroke."""

    def __init__(self, shape, fill=None, stroke=None, width=0.0, opacity=1.0):
        self.shape, self.fill, self.stroke, self.width, self.opacity = shape, fill, stroke, width, opacity

    def svg(self):
        attrs = 'fill="%s"' % (hex_colour(self.fill) if self.fill else "none")
        if self.stroke:
            attrs += ' stroke="%s" stroke-width="%g" stroke-linejoin="round"' % (
                hex_colour(self.stroke), self.width)
        if self.opacity != 1.0:
            attrs += ' fill-opacity="%g"' % self.opacity
        return self.shape.svg(attrs)


# ---------------------------------------------------------------------------------------------
# Rasteriser: distance-based coverage (one pixel wide ramp) composited "over", premultiplied.
# ---------------------------------------------------------------------------------------------
class Canvas:
    def __init__(self, width, height):
        self.w, self.h = width, height
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def paint(self, sdf, box, colour, scale, opacity=1.0, grow=0.0):
        x0 = max(0, int(math.floor((box[0] - grow) * scale)) - 1)
        y0 = max(0, int(math.floor((box[1] - grow) * scale)) - 1)
        x1 = min(self.w, int(math.ceil((box[2] + grow) * scale)) + 1)
        y1 = min(self.h, int(math.ceil((box[3] + grow) * scale)) + 1)
        for py in range(y0, y1):
            fy = (py + 0.5) / scale
            row = py * self.w
            for px in range(x0, x1):
                cov = 0.5 - sdf((px + 0.5) / scale, fy) * scale
                if cov <= 0.0:
                    continue
                a = opacity * min(cov, 1.0)
                c = colour(px / scale, py / scale) if callable(colour) else colour
                p = self.px[row + px]
                keep = 1.0 - a
                p[0] = c[0] / 255.0 * a + p[0] * keep
                p[1] = c[1] / 255.0 * a + p[1] * keep
                p[2] = c[2] / 255.0 * a + p[2] * keep
                p[3] = a + p[3] * keep

    def draw(self, items, scale):
        for it in items:
            shape = it.shape
            if it.fill:
                self.paint(shape.sdf, shape.bbox(), it.fill, scale, it.opacity)
            if it.stroke:
                half = it.width / 2
                self.paint(lambda x, y, s=shape.sdf, h=half: abs(s(x, y)) - h,
                           shape.bbox(), it.stroke, scale, it.opacity, grow=half)

    def rgba(self):
        """Rows of (r, g, b, a) byte tuples, straight (not premultiplied) alpha."""
        rows = []
        for y in range(self.h):
            row = []
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                if a <= 0.0:
                    row.append((0, 0, 0, 0))
                    continue
                row.append((round(min(1.0, r / a) * 255), round(min(1.0, g / a) * 255),
                            round(min(1.0, b / a) * 255), round(min(1.0, a) * 255)))
            rows.append(row)
        return rows


# ---------------------------------------------------------------------------------------------
# File writers
# ---------------------------------------------------------------------------------------------
def write_png(path, rows):
    height, width = len(rows), len(rows[0])
    raw = bytearray()
    for row in rows:
        raw.append(0)  # filter: none
        for pixel in row:
            raw.extend(pixel)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    write_bytes(path, png)


def windows_icon_file(rows, kind, hotspot=None):
    """An .ico (kind 1) or .cur (kind 2) file holding one 32-bit BGRA image with its AND mask.

    In a cursor the directory entry's two 16-bit fields that an icon uses for planes and bit
    count hold the hotspot's x and y instead.
    """
    height, width = len(rows), len(rows[0])
    xor = bytearray()
    mask = bytearray()
    mask_stride = ((width + 31) // 32) * 4
    for row in reversed(rows):  # DIBs are stored bottom-up
        bits = bytearray(mask_stride)
        for x, (r, g, b, a) in enumerate(row):
            xor.extend((b, g, r, a) if a else (0, 0, 0, 0))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask.extend(bits)
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0,
                         len(xor) + len(mask), 0, 0, 0, 0)
    image = header + bytes(xor) + bytes(mask)
    field1, field2 = hotspot if kind == 2 else (1, 32)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, field1, field2,
                        len(image), 6 + 16)
    return struct.pack("<HHH", 0, kind, 1) + entry + image


def write_bytes(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def render(items, size, design=256):
    canvas = Canvas(size, size)
    canvas.draw(items, size / design)
    return canvas.rgba()


# ---------------------------------------------------------------------------------------------
# The program icon: three written sheets, an orange arrow, and the one document they go into.
# Drawn on a 256-unit square.
# ---------------------------------------------------------------------------------------------
def icon_items():
    items = []
    sheet_w, sheet_h, step = 92, 116, 14
    fills = [PAPER_BACK, PAPER_MID, PAPER]
    for i, fill in enumerate(fills):
        x, y = 14 + i * step, 12 + i * step
        items.append(Item(RRect(x, y, x + sheet_w, y + sheet_h, 6), fill, INK, 6))
    fx, fy = 14 + 2 * step, 12 + 2 * step  # the front sheet
    for j, length in enumerate((64, 56, 64, 44)):
        ly = fy + 26 + j * 20
        items.append(Item(Bar(fx + 14, ly, fx + 14 + length, ly, 8), RULE))

    # The document, with its corner folded, and a soft shadow under it.
    x0, y0, x1, y1, fold = 110, 84, 240, 244, 34
    outline = [(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)]
    items.append(Item(Poly([(x + 5, y + 5) for x, y in outline]), BLACK, opacity=0.18))
    items.append(Item(Poly(outline), PAPER, INK, 8))
    items.append(Item(Poly([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)]),
                      PAPER_BACK, INK, 8))
    for j, length in enumerate((66, 100, 100, 100, 70)):
        ly = y0 + 34 + j * 24 + (0 if j else 0)
        left = x0 + 20
        items.append(Item(Bar(left, ly, left + length, ly, 10), TEAL))

    # The arrow from the sheets into the document, with a white halo to lift it off both.
    arrow = [(18, 176), (92, 176), (92, 150), (150, 196), (92, 242), (92, 216), (18, 216)]
    items.append(Item(Poly(arrow), None, PAPER, 16))
    items.append(Item(Poly(arrow), ORANGE, ORANGE_DARK, 6))
    return items


def icon_svg(items):
    body = "\n  ".join(it.svg() for it in items)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">\n'
            '  <title>Quorvane</title>\n  %s\n</svg>\n' % body)


# ---------------------------------------------------------------------------------------------
# Move Up / Move Down button pictures: a bold orange arrow on a 32-pixel square.
# ---------------------------------------------------------------------------------------------
def arrow_items(up=True):
    pts = [(16, 2.5), (29.5, 16), (21, 16), (21, 29.5), (11, 29.5), (11, 16), (2.5, 16)]
    if not up:
        pts = [(x, 32 - y) for x, y in pts]

    def shade(x, y):
        # lighter towards the point of the arrow, deeper towards its tail
        t = max(0.0, min(1.0, (y / 32.0) if up else (1.0 - y / 32.0)))
        return tuple(round(a + (b - a) * t) for a, b in zip(ORANGE_LIGHT, ORANGE))

    return [Item(Poly([(x + 0.8, y + 0.8) for x, y in pts]), BLACK, opacity=0.22),
            Item(Poly(pts), shade, ORANGE_DARK, 1.6)]


# ---------------------------------------------------------------------------------------------
# Pointer pictures, drawn pixel by pixel on a 32-pixel square: "#" outline, "o" white,
# "." transparent. Crisp one-pixel outlines read better at pointer size than smoothed edges.
# ---------------------------------------------------------------------------------------------
HAND = """
................................
.........###....................
........#ooo#...................
........#ooo#...................
........#ooo#...................
........#ooo#...................
........#ooo#...................
........#ooo#...................
........#ooo####................
........#ooo#ooo####............
........#ooo#ooo#ooo#...........
........#ooo#ooo#ooo###.........
..##....#ooo#ooo#ooo#oo#........
.#oo#...#ooo#ooo#ooo#oo#........
.#ooo#..#ooo#ooo#ooo#oo#........
..#ooo#.#oooooooooooooo#........
...#ooooooooooooooooooo#........
....#oooooooooooooooooo#........
.....#ooooooooooooooooo#........
......#oooooooooooooooo#........
.......#ooooooooooooooo#........
.......#oooooooooooooo#.........
........#ooooooooooooo#.........
........#ooooooooooooo#.........
........###############.........
"""
# The pointing fingertip: the middle of the index finger's top edge.
HAND_HOTSPOT = (10, 1)

ARROW = """
#...........
##..........
#o#.........
#oo#........
#ooo#.......
#oooo#......
#ooooo#.....
#oooooo#....
#ooooooo#...
#oooooooo#..
#ooooo#####.
#oo#oo#.....
#o#.#oo#....
##..#oo#....
#....#oo#...
.....#oo#...
......##....
"""


def pixel_art(text):
    palette = {"#": INK + (255,), "o": PAPER + (255,)}
    rows = [[(0, 0, 0, 0)] * 32 for _ in range(32)]
    for y, line in enumerate(text.strip("\n").split("\n")):
        for x, ch in enumerate(line[:32]):
            if ch != ".":
                rows[y][x] = palette[ch]
    return rows


def fill_rect(rows, x0, y0, x1, y1, colour):
    """Fills the pixels x0..x1, y0..y1 (inclusive) with an opaque colour."""
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            rows[y][x] = colour + (255,)


def add_shadow(rows):
    """A soft one-pixel shadow down and to the right, only where the picture is transparent."""
    solid = [[p[3] == 255 for p in row] for row in rows]
    for y in range(1, 32):
        for x in range(1, 32):
            if rows[y][x][3] == 0 and solid[y - 1][x - 1]:
                rows[y][x] = (0, 0, 0, 72)
    return rows


def hand_rows():
    return add_shadow(pixel_art(HAND))


def drag_rows():
    """The arrow carrying one line of the list: a small list card with its selected row."""
    rows = pixel_art(ARROW)
    fill_rect(rows, 10, 18, 30, 29, INK)
    fill_rect(rows, 11, 19, 29, 28, PAPER)
    fill_rect(rows, 13, 21, 25, 21, RULE)
    fill_rect(rows, 11, 23, 29, 25, TEAL)
    fill_rect(rows, 13, 24, 27, 24, PAPER)
    fill_rect(rows, 13, 27, 22, 27, RULE)
    return add_shadow(rows)


# ---------------------------------------------------------------------------------------------
# Sample texts
# ---------------------------------------------------------------------------------------------
WELCOME = "Welcome to Quorvane.\nEvery file in this list becomes part of one document.\n"

NOTES_ON_WRITING = """Notes on Writing in Small Pieces

Long documents are rarely written in one sitting. They grow out of scraps: a paragraph typed on a train, a list jotted down before a meeting, a page of thoughts saved under a name that made sense at the time. Sooner or later the scraps have to become one thing.

Gathering comes first. Put every piece you might use into one folder, even the ones you doubt. It is easier to cut a paragraph from a finished draft than to remember, weeks later, that it ever existed.

Order comes second, and it matters more than it seems. Read the first line of each piece and ask where a reader would need it. An introduction that arrives after the details is not an introduction any more; it is a summary, and it should be moved or rewritten.

Joining comes third. When the pieces sit one after another in a single document, the seams show. That is useful. A seam tells you where a transition is missing, where two pieces say the same thing twice, or where the tone changes from a letter to a lecture between one paragraph and the next.

Only then comes polishing. Resist the urge to polish early. A sentence you have spent an hour on is hard to delete, even when the document no longer needs it.

A few habits help:

- Name the pieces so they sort in the order you intend, for example with a number in front.
- Keep one idea per file. A file that holds two ideas will want to be in two places.
- Write the ending early. Knowing where a document lands makes every middle part easier to place.
- Keep the raw pieces after joining them. They are the cheapest backup you will ever make.

Finally, print the joined draft or read it on a different screen. A change of surface is a change of eyes, and you will notice things that were invisible an hour before.
"""

HARBOUR = """The Harbour at Dusk

The boats come in with their lamps still off,
trusting the last of the light;
gulls argue over a coil of rope
as if it were theirs by right.

A woman in boots counts crates on the quay,
her breath a small grey flag;
a boy on the wall throws stones at the tide
and keeps the best one in his bag.

The water is pewter, then ink, then glass,
then nothing you can name;
the lighthouse clears its throat of dark
and says its one word again.

Somewhere a radio plays to no one,
a kettle begins to sing,
and the harbour folds the day away
like a letter, like a wing.
"""

TRAVEL_LOG = """Travel Log \u2014 Autumn by Train

Day 1, Lyon. Arrived at Part-Dieu a little after noon. Lunch at a small caf\u00e9 near the Sa\u00f4ne: a salade lyonnaise, bread, and a glass of something the waiter called \u201csimply red\u201d. Walked up to Fourvi\u00e8re before the rain; the view was grey and enormous.

Day 2, Gen\u00e8ve to Z\u00fcrich. The train ran along the lake for an hour. A retired teacher across the aisle explained the difference between R\u00f6sti and fried potatoes at great length \u2014 it is, apparently, \u201ca matter of honour\u201d. In Z\u00fcrich I bought a notebook, a pen and far too much chocolate.

Day 4, M\u00fcnchen. Wei\u00dfwurst before noon, as the rules require. The market smelled of pretzels and wet leaves, and a brass band played the same three tunes until I knew them by heart.

Day 6, K\u00f8benhavn. Bicycles everywhere, and nobody rings a bell unless they mean it. A sm\u00f8rrebr\u00f8d of rye bread, egg and shrimp; a walk along the canal in the blue hour, when the painted houses go quiet.

Day 8, Oslo to Bergen. Seven hours of snow, lakes and tiny red stations. At Finse the platform was white and the air tasted of metal. Bergen greeted me with rain, of course \u2014 people here say it rains \u201conly on days that end in y\u201d.

Day 12, Logro\u00f1o. Small plates along a narrow street: champi\u00f1ones with garlic, a slice of tortilla, and a se\u00f1or who insisted that we try the local crianza. \u201cMa\u00f1ana,\u201d he said, about everything, and smiled.

Day 14, Lisboa. Past\u00e9is de nata, still warm. The tram to the castle groaned on every corner. I wrote postcards at a table in the sun: \u00c7a va? Tr\u00e8s bien. Alles gut. Vi ses!

Notes to self:
\u2022 Train tickets bought early cost half as much.
\u2022 Carry coins for the lockers (\u20ac1 and \u20ac2).
\u2022 Always write the date \u2014 memory is a poor archivist\u2026
Distances: Lyon\u2013Z\u00fcrich \u2248 400 km; Oslo\u2013Bergen \u2248 496 km.
"""

RECIPE = """Red Lentil Soup with Lemon
Serves 4 \u00b7 about 40 minutes

Ingredients
  Quantity   Unit     Ingredient
  --------   ------   ------------------------------
  250        g        red lentils, rinsed
  1          large    onion, finely chopped
  2          cloves   garlic, crushed
  1          medium   carrot, grated
  2          tbsp     olive oil
  1\u00bd         tsp      ground cumin
  \u00bd          tsp      sweet paprika
  1.2        l        vegetable stock
  1          \u2014        lemon, juice only
  to taste   \u2014        salt and black pepper

Method
1. Warm the oil in a heavy pot over a medium heat. Soften the onion for 8 minutes, stirring now and then, until it is golden at the edges.
2. Add the garlic, carrot, cumin and paprika; stir for one minute, until the spices smell toasted.
3. Tip in the lentils and the stock. Bring to the boil, then lower the heat and simmer for 20\u201325 minutes, until the lentils have collapsed.
4. Blend half of the soup and stir it back into the pot \u2014 this keeps some texture.
5. Season, add the lemon juice, and serve with warm flatbread.

Notes
\u2022 Keeps for 3 days in the fridge (below 5 \u00b0C) and freezes well.
\u2022 For a richer soup, stir in 100 ml of coconut milk at step 5.
\u2022 Oven for the flatbread: 220 \u00b0C, or 200 \u00b0C with a fan.
"""


class Rng:
    """A small fixed generator (64-bit LCG) so the long sample never changes between runs."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFFFFFFFFFF

    def below(self, n):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) & 0xFFFFFFFFFFFFFFFF
        return (self.state >> 33) % n

    def pick(self, seq):
        return seq[self.below(len(seq))]


MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August",
          "September", "October", "November", "December"]

SEASON_OF_MONTH = ["winter", "winter", "spring", "spring", "spring", "summer", "summer", "summer",
                   "autumn", "autumn", "autumn", "winter"]

THINGS = {
    "winter": ["the bare apple tree", "the compost heap", "the robin", "the old water butt",
               "the rhubarb crowns", "the garlic rows", "the frozen path", "the leeks",
               "the holly by the gate", "the empty cold frame"],
    "spring": ["the broad beans", "the first lettuces", "the blackbird", "the potato shoots",
               "the cherry blossom", "the onion sets", "the seed trays", "the pea sticks",
               "the young chard", "the primroses under the hedge"],
    "summer": ["the runner beans", "the tomatoes", "the courgettes", "the sweet peas",
               "the bees", "the raspberry canes", "the sunflowers", "the beetroot",
               "the strawberry bed", "the marigolds along the path"],
    "autumn": ["the apples", "the pumpkins", "the last of the beans", "the fallen leaves",
               "the parsnips", "the spiders' webs", "the late raspberries", "the green manure",
               "the quince", "the cabbages"],
}

STATES = ["looked tired but alive", "had grown a hand's width since Sunday",
          "seemed to be sulking in the cold", "caught the low light beautifully",
          "had been nibbled by something small and determined", "needed water more than attention",
          "stood quite still in the wind", "looked better than I had any right to expect",
          "had leaned over towards the shed", "seemed entirely pleased with the world",
          "had doubled overnight, or so it felt", "looked a little ragged at the edges",
          "smelled faintly of earth and rain", "drew a pair of sparrows within minutes"]

WEATHER = {
    "winter": ["A hard frost overnight left every leaf outlined in white.",
               "The wind came from the east and found every gap in my coat.",
               "It rained sideways for most of the morning, then stopped as if embarrassed.",
               "The sun never climbed above the hedge, and the ground stayed iron-hard.",
               "A thin fog sat over the plots until noon."],
    "spring": ["Showers came and went all day, each one followed by a burst of birdsong.",
               "The first properly warm afternoon arrived without warning.",
               "A cold snap at night undid some of the week's optimism.",
               "The light is longer now; it was still bright at seven.",
               "A soft, steady rain fell that did more good than any watering can."],
    "summer": ["It was hot enough by ten that the shade by the shed became the best seat in town.",
               "A thunderstorm rolled through in the evening and rinsed the dust off everything.",
               "The ground cracked in long lines between the rows.",
               "A dry, bright week, with a breeze that never quite cooled anything.",
               "Warm rain at dawn, then sun; the whole allotment steamed gently."],
    "autumn": ["Mist in the morning, clear blue by lunch, and a chill as soon as the sun dipped.",
               "The wind stripped half the leaves from the plum tree in a single afternoon.",
               "A long grey drizzle that seemed to have no beginning and no end.",
               "The first frost is surely close; the air had that thin, bright smell.",
               "Golden light all afternoon, the kind that makes everything look finished."],
}

DURATIONS = ["an hour", "most of the morning", "twenty minutes", "the whole afternoon",
             "a quiet half hour", "longer than I meant to", "the last hour of daylight"]

TASKS = ["weeding between the onions", "turning the compost", "mending the fence by the gate",
         "sorting seed packets into months", "sharpening the hoe", "tying in the canes",
         "clearing moss from the path", "writing labels that the rain will wash off",
         "digging over the north bed", "washing pots in the trough", "repairing the netting",
         "cutting back the brambles along the ditch", "moving the water butt closer to the beds"]

NEIGHBOURS = ["Mrs Ardley from plot nine", "old Tomasz", "the beekeeper two plots down", "Priya",
              "the man with the blue shed", "Hollis", "the twins from the corner plot"]

NEIGHBOUR_ACTS = ["brought over a bag of spare seedlings", "swears by coffee grounds for everything",
                  "warned me about slugs again", "lent me a fork with a loose handle",
                  "has started keeping a rain diary of their own",
                  "said the soil here is the best in the county, which it is not",
                  "laughed at my scarecrow, kindly", "left a jar of honey on my bench",
                  "asked whether I was growing anything on purpose",
                  "showed me how to pinch out the side shoots properly"]

ADVICE = ["sow half as much and sow it twice", "put the beans where the sun stays longest",
          "buy more string than seems reasonable", "label everything, even the obvious",
          "water in the evening, not at noon", "net the berries before the birds notice them",
          "leave one corner wild for the insects", "start the tomatoes a fortnight later",
          "keep a spare pair of gloves in the shed", "write down what failed as well as what worked"]

REFLECTIONS = ["a single warm day changes the whole mood of the place",
               "the same path looks different every week",
               "the weeds always seem to know the forecast before I do",
               "little of this work shows, and all of it matters",
               "patience turns out to be a kind of tool",
               "a quiet hour out here is worth more than it costs",
               "the plot remembers every shortcut I take",
               "the smallest jobs are the ones that make the season"]

PLACES = ["the path", "the greenhouse", "the bench by the shed", "the north bed", "the water trough",
          "the wild corner", "the gate", "the compost bays"]

CREATURES = ["sparrows", "snails", "bumblebees", "starlings", "ladybirds", "worms", "wood pigeons",
             "hoverflies", "blue tits", "frogs"]

COUNTS = ["two", "three", "a dozen", "at least twenty", "five", "more than I could count"]

NEEDS = ["a proper feed", "staking", "thinning", "a second sowing", "shelter from the wind",
         "a good soak", "a mulch of leaf mould", "a close look for greenfly"]

DEADLINES = ["the end of the month", "the next frost", "the weekend", "the school holidays",
             "the next full moon", "the rain comes back"]

SPELLS = ["an hour", "twenty minutes", "a long morning", "a whole afternoon", "half an hour"]

SEATS = ["the bench by the shed", "an upturned bucket", "the edge of the raised bed",
         "the step of the shed", "the low wall by the gate"]

BIRDS = ["robin", "blackbird", "wren", "magpie", "jackdaw", "song thrush"]

HARVESTS = {
    "winter": ["three leeks and a handful of sprouts", "a few parsnips, sweeter after the frost",
               "kale, and not much else", "the last stored onions, some of them sprouting"],
    "spring": ["a bunch of rhubarb, pink to the tips", "the first radishes, too hot to eat raw",
               "a bowl of salad leaves", "a handful of asparagus, barely enough for two"],
    "summer": ["a colander of beans", "six courgettes, two of them far too big",
               "a punnet of strawberries, half eaten on the way home",
               "the first ripe tomato, shared with nobody"],
    "autumn": ["a wheelbarrow of apples", "two pumpkins and a marrow nobody asked for",
               "the last handful of raspberries", "a sack of potatoes, dried on the path first"],
}

TIMES = ["early morning", "late afternoon", "grey hour before the rain", "first warm hour of the day",
         "evening", "middle of the day", "last light"]


def sentence(rng, season):
    thing = rng.pick(THINGS[season])
    other = rng.pick([t for t in THINGS[season] if t != thing])
    forms = [
        lambda: "In the %s, %s %s." % (rng.pick(TIMES), thing, rng.pick(STATES)),
        lambda: "%s %s, and %s %s." % (thing, rng.pick(STATES), other, rng.pick(STATES)),
        lambda: "I spent %s %s." % (rng.pick(DURATIONS), rng.pick(TASKS)),
        lambda: "%s %s." % (rng.pick(NEIGHBOURS), rng.pick(NEIGHBOUR_ACTS)),
        lambda: rng.pick(WEATHER[season]),
        lambda: "Note for next year: %s." % rng.pick(ADVICE),
        lambda: "It is strange how %s." % rng.pick(REFLECTIONS),
        lambda: "There were %s %s around %s in the %s." % (
            rng.pick(COUNTS), rng.pick(CREATURES), rng.pick(PLACES), rng.pick(TIMES)),
        lambda: "%s will need %s before %s." % (thing, rng.pick(NEEDS), rng.pick(DEADLINES)),
        lambda: "While %s I noticed that %s %s." % (rng.pick(TASKS), thing, rng.pick(STATES)),
        lambda: "After %s spent %s, I sat on %s and did nothing at all." % (
            rng.pick(SPELLS), rng.pick(TASKS), rng.pick(SEATS)),
        lambda: "A %s landed on %s and watched me for a while." % (rng.pick(BIRDS), rng.pick(PLACES)),
        lambda: "Picked today: %s." % rng.pick(HARVESTS[season]),
        lambda: "%s and I agreed that %s." % (rng.pick(NEIGHBOURS), rng.pick(REFLECTIONS)),
    ]
    text = rng.pick(forms)()
    return text[0].upper() + text[1:]


def garden_year():
    rng = Rng(20210831)
    out = ["A Garden Year",
           "Notes from a small allotment, kept week by week.",
           ""]
    for week in range(1, 53):
        month = min(11, (week - 1) * 12 // 52)
        season = SEASON_OF_MONTH[month]
        # a smooth year of weather with a little noise, in whole tenths
        phase = math.cos((week - 29) / 52.0 * 2 * math.pi)
        low = 4.0 + 7.0 * phase + (rng.below(21) - 10) / 10.0
        high = low + 6.0 + rng.below(41) / 10.0
        rain = rng.below(420) / 10.0
        sun = max(0.0, 28.0 + 18.0 * phase + (rng.below(61) - 30) / 10.0)
        out.append("Week %d (%s)" % (week, MONTHS[month]))
        out.append("")
        out.append("  Rain     Lowest    Highest   Sunshine")
        out.append("  %4.1f mm  %5.1f C   %5.1f C   %4.1f h" % (rain, low, high, sun))
        out.append("")
        for _ in range(10 + rng.below(4)):
            used = set()
            parts = []
            while len(parts) < 3 + rng.below(4):
                s = sentence(rng, season)
                if s not in used:
                    used.add(s)
                    parts.append(s)
            out.append(" ".join(parts))
            out.append("")
    return "\n".join(out)


def write_text(name, text, newline="\n", bom=False):
    data = text.replace("\n", newline).encode("utf-8")
    if bom:
        data = b"\xef\xbb\xbf" + data
    write_bytes(os.path.join(RES, "Samples", name), data)


def make_samples():
    write_text("01 Welcome.txt", WELCOME)
    write_text("02 Notes on Writing.txt", NOTES_ON_WRITING, newline="\r\n")
    write_text("03 The Harbour at Dusk.txt", HARBOUR, newline="\r")
    write_text("04 Travel Log.txt", TRAVEL_LOG)
    write_text("05 Lentil Soup.txt", RECIPE, newline="\r\n", bom=True)
    write_text("06 A Garden Year.txt", garden_year())


# ---------------------------------------------------------------------------------------------
# Broken pointer files for the start-up tests
# ---------------------------------------------------------------------------------------------
def make_test_fixtures():
    rng = Rng(0x51CE)
    garbage = bytearray(rng.below(256) for _ in range(1024))
    garbage[0:4] = b"\x7fQV!"  # never a valid icon or cursor directory
    write_bytes(os.path.join(RES, "test", "garbage.cur"), bytes(garbage))
    write_bytes(os.path.join(RES, "test", "empty.cur"), b"")


def main():
    items = icon_items()
    write_png(os.path.join(RES, "icons", "quorvane.png"), render(items, 256))
    write_png(os.path.join(RES, "icons", "quorvane-48.png"), render(items, 48))
    write_bytes(os.path.join(RES, "icons", "quorvane.svg"), icon_svg(items).encode("utf-8"))
    write_png(os.path.join(RES, "icons", "move-up.png"), render(arrow_items(True), 32, 32))
    write_png(os.path.join(RES, "icons", "move-down.png"), render(arrow_items(False), 32, 32))
    write_bytes(os.path.join(RES, "HAND-M.CUR"),
                windows_icon_file(hand_rows(), 2, HAND_HOTSPOT))
    write_bytes(os.path.join(RES, "drag.ico"), windows_icon_file(drag_rows(), 1))
    make_samples()
    make_test_fixtures()


if __name__ == "__main__":
    main()
