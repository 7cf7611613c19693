"""Closed outlines made of straight and cubic segments, in font units (y up).

Every glyph of the icon font is a list of `Contour`s. A contour knows whether it
fills ("solid") or cuts ("hole"); `oriented()` turns it the way the non-zero
fill rule needs: solids counter-clockwise, holes clockwise (the PostScript
convention; the TrueType writer reverses all of them).
"""

from __future__ import annotations

import math
from dataclasses import dataclass, field

Point = tuple[float, float]

# Distance of the cubic control points that approximates a quarter circle.
KAPPA = 0.5522847498


@dataclass
class Segment:
    """One step of a contour: a line (no controls) or a cubic (two controls)."""

    controls: tuple[Point, ...]
    end: Point


@dataclass
class Contour:
    start: Point
    segments: list[Segment] = field(default_factory=list)
    hole: bool = False

    def points(self) -> list[Point]:
        pts = [self.start]
        for seg in self.segments:
            pts.extend(seg.controls)
            pts.append(seg.end)
        return pts

    def signed_area(self) -> float:
        """Area of the control polygon: its sign is the contour's turning sense."""
        pts = self.points()
        return 0.5 * sum(
            x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1])
        )

    def reversed(self) -> Contour:
        ends = [self.start] + [seg.end for seg in self.segments]
        segments = []
        for index in range(len(self.segments) - 1, -1, -1):
            seg = self.segments[index]
            segments.append(Segment(tuple(reversed(seg.controls)), ends[index]))
        return Contour(ends[-1], segments, self.hole)

    def oriented(self) -> Contour:
        counter_clockwise = self.signed_area() > 0
        return self if counter_clockwise != self.hole else self.reversed()

    def mapped(self, transform) -> Contour:
        return Contour(
            transform(self.start),
            [
                Segment(tuple(transform(c) for c in seg.controls), transform(seg.end))
                for seg in self.segments
            ],
            self.hole,
        )

    def as_hole(self, hole: bool = True) -> Contour:
        return Contour(self.start, list(self.segments), hole)


def draw(contours: list[Contour], pen) -> None:
    """Draw oriented contours with integer coordinates on a fontTools pen."""

    def rounded(p: Point) -> tuple[int, int]:
        return (round(p[0]), round(p[1]))

    for contour in contours:
        contour = contour.oriented()
        start = rounded(contour.start)
        pen.moveTo(start)
        for index, seg in enumerate(contour.segments):
            end = rounded(seg.end)
            if seg.controls:
                pen.curveTo(*(rounded(c) for c in seg.controls), end)
            elif not (index == len(contour.segments) - 1 and end == start):
                pen.lineTo(end)
        pen.closePath()


def svg_path(contours: list[Contour]) -> str:
    """Path data in font coordinates (y up), as an SVG font's glyph wants it."""

    def fmt(p: Point) -> str:
        return f"{round(p[0])} {round(p[1])}"

    parts = []
    for contour in contours:
        contour = contour.oriented()
        parts.append("M" + fmt(contour.start))
        for index, seg in enumerate(contour.segments):
            if seg.controls:
                parts.append("C" + " ".join(fmt(p) for p in (*seg.controls, seg.end)))
            elif not (index == len(contour.segments) - 1 and fmt(seg.end) == fmt(contour.start)):
                parts.append("L" + fmt(seg.end))
        parts.append("Z")
    return "".join(parts)


# ---------------------------------------------------------------- transforms


def rotate(contours: list[Contour], degrees: float, centre: Point) -> list[Contour]:
    angle = math.radians(degrees)
    cos_a, sin_a = math.cos(angle), math.sin(angle)
    cx, cy = centre

    def turn(p: Point) -> Point:
        dx, dy = p[0] - cx, p[1] - cy
        return (cx + dx * cos_a - dy * sin_a, cy + dx * sin_a + dy * cos_a)

    return [c.mapped(turn) for c in contours]


def place(contours: list[Contour], scale: float, centre: Point) -> list[Contour]:
    """Scale contours drawn around the origin and move them to `centre`."""
    cx, cy = centre
    return [c.mapped(lambda p: (cx + p[0] * scale, cy + p[1] * scale)) for c in contours]


def as_holes(contours: list[Contour], hole: bool = True) -> list[Contour]:
    """Flip fill and cut: a mark drawn on a filled shape must cut it."""
    return [c.as_hole(c.hole != hole) for c in contours]


# ---------------------------------------------------------------- primitives


def polygon(points: list[Point], hole: bool = False) -> Contour:
    return Contour(points[0], [Segment((), p) for p in points[1:] + points[:1]], hole)


def rect(x0: float, y0: float, x1: float, y1: float, hole: bool = False) -> Contour:
    return polygon([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], hole)


def ellipse(cx: float, cy: float, rx: float, ry: float, hole: bool = False) -> Contour:
    kx, ky = rx * KAPPA, ry * KAPPA
    return Contour(
        (cx + rx, cy),
        [
            Segment(((cx + rx, cy + ky), (cx + kx, cy + ry)), (cx, cy + ry)),
            Segment(((cx - kx, cy + ry), (cx - rx, cy + ky)), (cx - rx, cy)),
            Segment(((cx - rx, cy - ky), (cx - kx, cy - ry)), (cx, cy - ry)),
            Segment(((cx + kx, cy - ry), (cx + rx, cy - ky)), (cx + rx, cy)),
        ],
        hole,
    )


def circle(cx: float, cy: float, r: float, hole: bool = False) -> Contour:
    return ellipse(cx, cy, r, r, hole)


def arc_segments(cx: float, cy: float, r: float, start_deg: float, end_deg: float):
    """Cubic segments along a circle from one angle to another (any sense)."""
    sweep = end_deg - start_deg
    steps = max(1, math.ceil(abs(sweep) / 90 - 1e-9))
    step = math.radians(sweep / steps)
    handle = 4 / 3 * math.tan(step / 4) * r
    segments = []
    angle = math.radians(start_deg)
    for _ in range(steps):
        a0, a1 = angle, angle + step
        p0 = (cx + r * math.cos(a0), cy + r * math.sin(a0))
        p1 = (cx + r * math.cos(a1), cy + r * math.sin(a1))
        c0 = (p0[0] - handle * math.sin(a0), p0[1] + handle * math.cos(a0))
        c1 = (p1[0] + handle * math.sin(a1), p1[1] - handle * math.cos(a1))
        segments.append(Segment((c0, c1), p1))
        angle = a1
    return segments


def rounded_rect(
    x0: float, y0: float, x1: float, y1: float, r: float, hole: bool = False
) -> Contour:
    r = max(0.0, min(r, (x1 - x0) / 2, (y1 - y0) / 2))
    if r < 1:
        return rect(x0, y0, x1, y1, hole)
    segments = [Segment((), (x1 - r, y0))]
    segments += arc_segments(x1 - r, y0 + r, r, -90, 0)
    segments.append(Segment((), (x1, y1 - r)))
    segments += arc_segments(x1 - r, y1 - r, r, 0, 90)
    segments.append(Segment((), (x0 + r, y1)))
    segments += arc_segments(x0 + r, y1 - r, r, 90, 180)
    segments.append(Segment((), (x0, y0 + r)))
    segments += arc_segments(x0 + r, y0 + r, r, 180, 270)
    return Contour((x0 + r, y0), segments, hole)


def regular_polygon(
    cx: float, cy: float, apothem: float, sides: int, first_vertex_deg: float = 90
) -> Contour:
    radius = apothem / math.cos(math.pi / sides)
    return polygon(
        [
            (
                cx + radius * math.cos(math.radians(first_vertex_deg + 360 * i / sides)),
                cy + radius * math.sin(math.radians(first_vertex_deg + 360 * i / sides)),
            )
            for i in range(sides)
        ]
    )


def star(
    cx: float, cy: float, outer: float, inner: float, tips: int, first_tip_deg: float = 90
) -> Contour:
    points = []
    for i in range(2 * tips):
        radius = outer if i % 2 == 0 else inner
        angle = math.radians(first_tip_deg + 180 * i / tips)
        points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    return polygon(points)


def _line_intersection(p: Point, d: Point, q: Point, e: Point) -> Point:
    cross = d[0] * e[1] - d[1] * e[0]
    if abs(cross) < 1e-9:
        return q
    t = ((q[0] - p[0]) * e[1] - (q[1] - p[1]) * e[0]) / cross
    return (p[0] + t * d[0], p[1] + t * d[1])


def stroke(points: list[Point], width: float) -> Contour:
    """Outline of an open polyline of the given width: butt ends, mitred joins."""
    half = width / 2
    left, right = [], []
    directions = []
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        length = math.hypot(x1 - x0, y1 - y0)
        directions.append(((x1 - x0) / length, (y1 - y0) / length))

    def offset(p: Point, d: Point, side: float) -> Point:
        return (p[0] - d[1] * half * side, p[1] + d[0] * half * side)

    for side, out in ((1, left), (-1, right)):
        out.append(offset(points[0], directions[0], side))
        for index in range(1, len(points) - 1):
            d0, d1 = directions[index - 1], directions[index]
            out.append(
                _line_intersection(
                    offset(points[index], d0, side), d0, offset(points[index], d1, side), d1
                )
            )
        out.append(offset(points[-1], directions[-1], side))
    return polygon(left + right[::-1])
