"""The catalogue of generated icons: a base shape, a drawing style and a mark.

Names read "mq-<shape>-<style>" or "mq-<shape>-<style>-<mark>". Every shape is
drawn from one size parameter `a` (its apothem, radius or half-height), so an
inset of the same shape is the same function with a smaller `a`; that keeps the
strokes of the outlined styles even.
"""

from __future__ import annotations

import math
from dataclasses import dataclass
from typing import Callable

from geometry import (
    Contour,
    Segment,
    arc_segments,
    as_holes,
    circle,
    place,
    polygon,
    rect,
    regular_polygon,
    rotate,
    rounded_rect,
    star,
    stroke,
)

CX = 512


@dataclass(frozen=True)
class Shape:
    name: str
    build: Callable[[float], list[Contour]]
    size: float  # `a` of the full-size shape
    centre: tuple[float, float]  # where marks sit
    edge_factor: float = 1.0  # how far the edges move per unit of `a`
    room_factor: float = 1.0  # radius of the largest free circle per unit of `a`

    def inset(self, distance: float) -> float:
        """The `a` whose outline lies `distance` inside the full-size one."""
        return self.size - distance / self.edge_factor

    def room(self, a: float) -> float:
        return self.room_factor * a


def _rounded(a: float, size: float, cy: float) -> list[Contour]:
    radius = max(0.0, 0.3 * size - (size - a))
    return [rounded_rect(CX - a, cy - a, CX + a, cy + a, radius)]


def _capsule(a: float, cy: float) -> list[Contour]:
    half_width = a + 200
    return [rounded_rect(CX - half_width, cy - a, CX + half_width, cy + a, a)]


def _drop(a: float, cy: float) -> list[Contour]:
    """A circle of radius a drawn out into a point straight above it."""
    tip_distance = 1.7 * a
    spread = math.degrees(math.acos(a / tip_distance))
    right = 90 - spread
    left = 90 + spread
    start = (CX + a * math.cos(math.radians(left)), cy + a * math.sin(math.radians(left)))
    segments = arc_segments(CX, cy, a, left, right + 360)
    segments.append(Segment((), (CX, cy + tip_distance)))
    segments.append(Segment((), start))
    return [Contour(start, segments)]


def _shapes() -> list[Shape]:
    mid = 448
    return [
        Shape("circle", lambda a: [circle(CX, mid, a)], 430, (CX, mid)),
        Shape(
            "square", lambda a: [rect(CX - a, mid - a, CX + a, mid + a)], 380, (CX, mid)
        ),
        Shape("rounded", lambda a: _rounded(a, 390, mid), 390, (CX, mid)),
        Shape("diamond", lambda a: [regular_polygon(CX, mid, a, 4)], 310, (CX, mid)),
        Shape("triangle", lambda a: [regular_polygon(CX, 318, a, 3)], 260, (CX, 318)),
        Shape("pentagon", lambda a: [regular_polygon(CX, 406, a, 5)], 360, (CX, 406)),
        Shape("hexagon", lambda a: [regular_polygon(CX, mid, a, 6)], 385, (CX, mid)),
        Shape(
            "octagon", lambda a: [regular_polygon(CX, mid, a, 8, 22.5)], 410, (CX, mid)
        ),
        Shape(
            "star",
            lambda a: [star(CX, 404, a, 0.5 * a, 5)],
            460,
            (CX, 404),
            edge_factor=0.4426,
            room_factor=0.5,
        ),
        Shape(
            "seal",
            lambda a: [star(CX, mid, a, 0.84 * a, 12)],
            450,
            (CX, mid),
            edge_factor=0.7554,
            room_factor=0.84,
        ),
        Shape("capsule", lambda a: _capsule(a, mid), 250, (CX, mid)),
        Shape("drop", lambda a: _drop(a, 300), 320, (CX, 300)),
    ]


# ---------------------------------------------------------------- marks
# Drawn around the origin within radius 1; the contours of one mark never
# overlap each other, so flipping them into cuts keeps their shape.


def _plus(arm: float = 0.2, reach: float = 0.85) -> list[Contour]:
    w, r = arm, reach
    return [
        polygon(
            [(-w, r), (w, r), (w, w), (r, w), (r, -w), (w, -w), (w, -r), (-w, -r),
             (-w, -w), (-r, -w), (-r, w), (-w, w)]
        )
    ]


def _arrow() -> list[Contour]:
    return [
        polygon(
            [(0, 0.9), (0.75, 0.1), (0.22, 0.1), (0.22, -0.9), (-0.22, -0.9),
             (-0.22, 0.1), (-0.75, 0.1)]
        )
    ]


def _chevron() -> list[Contour]:
    return [stroke([(-0.75, -0.3), (0, 0.45), (0.75, -0.3)], 0.32)]


def _turned(contours: list[Contour], degrees: float) -> list[Contour]:
    return rotate(contours, degrees, (0, 0))


def _triangle_up() -> list[Contour]:
    return [polygon([(0, 0.75), (0.8, -0.55), (-0.8, -0.55)])]


MARKS: list[tuple[str, Callable[[], list[Contour]]]] = [
    ("", lambda: []),
    ("dot", lambda: [circle(0, 0, 0.45)]),
    ("plus", _plus),
    ("minus", lambda: [rect(-0.85, -0.2, 0.85, 0.2)]),
    ("cross", lambda: _turned(_plus(0.2, 0.95), 45)),
    ("ring", lambda: [circle(0, 0, 0.75), circle(0, 0, 0.42, hole=True)]),
    ("arrow-up", _arrow),
    ("arrow-down", lambda: _turned(_arrow(), 180)),
    ("arrow-left", lambda: _turned(_arrow(), 90)),
    ("arrow-right", lambda: _turned(_arrow(), -90)),
    ("chevron-up", _chevron),
    ("chevron-down", lambda: _turned(_chevron(), 180)),
    ("chevron-left", lambda: _turned(_chevron(), 90)),
    ("chevron-right", lambda: _turned(_chevron(), -90)),
    ("check", lambda: [stroke([(-0.75, 0.0), (-0.25, -0.5), (0.8, 0.55)], 0.3)]),
    ("dots-2", lambda: [circle(-0.45, 0, 0.3), circle(0.45, 0, 0.3)]),
    ("dots-3", lambda: [circle(x, 0, 0.24) for x in (-0.62, 0, 0.62)]),
    (
        "bars",
        lambda: [
            rect(-0.8, -0.8, -0.34, 0.1),
            rect(-0.23, -0.8, 0.23, 0.8),
            rect(0.34, -0.8, 0.8, -0.3),
        ],
    ),
    (
        "grid",
        lambda: [
            rect(x, y, x + 0.7, y + 0.7) for x in (-0.8, 0.1) for y in (-0.8, 0.1)
        ],
    ),
    ("slash", lambda: [stroke([(-0.55, -0.75), (0.55, 0.75)], 0.3)]),
    ("equals", lambda: [rect(-0.8, 0.12, 0.8, 0.42), rect(-0.8, -0.42, 0.8, -0.12)]),
    ("triangle-up", _triangle_up),
    ("triangle-down", lambda: _turned(_triangle_up(), 180)),
    ("square", lambda: [rect(-0.6, -0.6, 0.6, 0.6)]),
    ("diamond", lambda: [polygon([(0, 0.85), (0.85, 0), (0, -0.85), (-0.85, 0)])]),
    ("star", lambda: [star(0, 0.05, 0.9, 0.38, 5)]),
    ("frame", lambda: [rect(-0.75, -0.75, 0.75, 0.75), rect(-0.45, -0.45, 0.45, 0.45, True)]),
    ("menu", lambda: [rect(-0.8, y - 0.14, 0.8, y + 0.14) for y in (0.55, 0, -0.55)]),
    ("pause", lambda: [rect(-0.6, -0.75, -0.18, 0.75), rect(0.18, -0.75, 0.6, 0.75)]),
    ("play", lambda: [polygon([(-0.45, 0.8), (0.9, 0), (-0.45, -0.8)])]),
]

# ---------------------------------------------------------------- styles
# Each style gives the shape's contours and the room left for a mark, and says
# whether the mark lands on ink (and so must be cut out of it).


def _solid(shape: Shape):
    return shape.build(shape.size), 0.5 * shape.room(shape.size), True


def _outlined(thickness: float):
    def style(shape: Shape):
        inner = shape.inset(thickness)
        contours = shape.build(shape.size) + as_holes(shape.build(inner))
        room = min(0.5 * shape.room(shape.size), shape.room(inner) - 50)
        return contours, room, False

    return style


def _double(shape: Shape):
    steps = [shape.inset(d) for d in (45, 95, 140)]
    contours = (
        shape.build(shape.size)
        + as_holes(shape.build(steps[0]))
        + shape.build(steps[1])
        + as_holes(shape.build(steps[2]))
    )
    room = min(0.5 * shape.room(shape.size), shape.room(steps[2]) - 40)
    return contours, room, False


def _inset(shape: Shape):
    gap_start, core = shape.inset(60), shape.inset(110)
    contours = (
        shape.build(shape.size)
        + as_holes(shape.build(gap_start))
        + shape.build(core)
    )
    room = min(0.5 * shape.room(shape.size), shape.room(core) - 45)
    return contours, room, True


STYLES = [
    ("solid", _solid),
    ("outline", _outlined(80)),
    ("thin", _outlined(40)),
    ("double", _double),
    ("inset", _inset),
]

# A mark squeezed into less room than this would be a smudge at icon sizes.
SMALLEST_MARK = 60


@dataclass(frozen=True)
class GenericIcon:
    name: str
    draw: Callable[[], list[Contour]]


def _icon(shape: Shape, style, mark) -> Callable[[], list[Contour]]:
    def draw() -> list[Contour]:
        contours, room, on_ink = style(shape)
        marked = place(mark(), room, shape.centre)
        return contours + (as_holes(marked) if on_ink else marked)

    return draw


def generic_icons(count: int) -> list[GenericIcon]:
    """The first `count` icons of the catalogue, in a fixed order."""
    icons = []
    for shape in _shapes():
        for style_name, style in STYLES:
            _, room, _ = style(shape)
            for mark_name, mark in MARKS:
                if mark_name and room < SMALLEST_MARK:
                    continue
                name = f"mq-{shape.name}-{style_name}" + (f"-{mark_name}" if mark_name else "")
                icons.append(GenericIcon(name, _icon(shape, style, mark)))
    if len(icons) < count:
        raise ValueError(f"the catalogue holds {len(icons)} icons, {count} wanted")
    return _spread(icons, count)


def _spread(icons: list[GenericIcon], count: int) -> list[GenericIcon]:
    """Keep `count` icons, dropping evenly over the catalogue rather than its tail."""
    surplus = len(icons) - count
    if surplus == 0:
        return icons
    dropped = {round((i + 0.5) * len(icons) / surplus) for i in range(surplus)}
    kept = [icon for index, icon in enumerate(icons) if index not in dropped]
    return kept[:count]
