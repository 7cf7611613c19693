"""The ten hand-drawn glyphs that the splash page shows.

Each is a single-colour outline in the icon box x 64..960, y 0..896 (the em
runs from -64 to 960, so the box's centre, (512, 448), is the centre of a
line of height 1).
"""

from __future__ import annotations

import math

from geometry import (
    Contour,
    Segment,
    circle,
    ellipse,
    polygon,
    rect,
    rounded_rect,
    stroke,
)

CX, CY = 512, 448


def _polar(r: float, degrees: float) -> tuple[float, float]:
    angle = math.radians(degrees)
    return (CX + r * math.cos(angle), CY + r * math.sin(angle))


def _path(start, *steps, hole: bool = False) -> Contour:
    """A contour from points (lines) and triples of points (cubics)."""
    segments = []
    for step in steps:
        if isinstance(step[0], tuple):
            segments.append(Segment(tuple(step[:2]), step[2]))
        else:
            segments.append(Segment((), step))
    if segments[-1].end != start:
        segments.append(Segment((), start))
    return Contour(start, segments, hole)


def gear() -> list[Contour]:
    outer, base = 430, 330
    points = []
    for tooth in range(8):
        centre = 90 + tooth * 45
        for offset, radius in ((-11, base), (-7, outer), (7, outer), (11, base)):
            points.append(_polar(radius, centre + offset))
        points.append(_polar(base, centre + 22.5))
    return [polygon(points), circle(CX, CY, 140, hole=True)]


def chart() -> list[Contour]:
    axes = polygon([(64, 0), (960, 0), (960, 60), (124, 60), (124, 896), (64, 896)])
    bars = [
        rect(200, 110, 340, 500),
        rect(400, 110, 540, 800),
        rect(600, 110, 740, 380),
        rect(800, 110, 940, 640),
    ]
    return [axes, *bars]


def cloud() -> list[Contour]:
    lift = -42
    return [
        _pill(140, 180 + lift, 960, 440 + lift),
        circle(330, 430 + lift, 180),
        circle(580, 540 + lift, 260),
        circle(790, 440 + lift, 170),
    ]


def _pill(x0: float, y0: float, x1: float, y1: float) -> Contour:
    return rounded_rect(x0, y0, x1, y1, (y1 - y0) / 2)


def shield() -> list[Contour]:
    def outline(scale: float, hole: bool) -> Contour:
        def s(p):
            return (CX + (p[0] - CX) * scale, 450 + (p[1] - 450) * scale)

        return _path(
            s((512, 900)),
            (s((620, 840)), s((760, 790)), s((870, 780))),
            s((870, 500)),
            (s((870, 250)), s((700, 80)), s((512, -10))),
            (s((324, 80)), s((154, 250)), s((154, 500))),
            s((154, 780)),
            (s((264, 790)), s((404, 840)), s((512, 900))),
            hole=hole,
        )

    check = stroke([(360, 450), (470, 330), (680, 560)], 70)
    return [outline(1.0, False), outline(0.8, True), check]


def document() -> list[Contour]:
    page = polygon([(190, 0), (834, 0), (834, 640), (578, 896), (190, 896)])
    inside = polygon(
        [(260, 70), (764, 70), (764, 570), (508, 570), (508, 826), (260, 826)], hole=True
    )
    lines = [rect(330, y, 694, y + 50) for y in (170, 300, 430)]
    return [page, inside, *lines]


def bolt() -> list[Contour]:
    return [polygon([(610, 896), (200, 390), (470, 390), (400, 0), (820, 520), (550, 520)])]


def globe() -> list[Contour]:
    outer, inner = 440, 385
    latitude = 200
    chord = math.sqrt(inner**2 - latitude**2) + 30
    return [
        circle(CX, CY, outer),
        circle(CX, CY, inner, hole=True),
        ellipse(CX, CY, 190, outer),
        ellipse(CX, CY, 140, inner, hole=True),
        rect(CX - 25, CY - inner, CX + 25, CY + inner),
        rect(CX - inner - 30, CY - 25, CX + inner + 30, CY + 25),
        rect(CX - chord, CY + latitude - 25, CX + chord, CY + latitude + 25),
        rect(CX - chord, CY - latitude - 25, CX + chord, CY - latitude + 25),
    ]


def user() -> list[Contour]:
    body = _path(
        (100, 0),
        (924, 0),
        (924, 90),
        ((924, 300), (760, 430), (512, 430)),
        ((264, 430), (100, 300), (100, 90)),
    )
    return [circle(512, 690, 190), body]


def bell() -> list[Contour]:
    body = _path(
        (512, 820),
        ((690, 820), (760, 670), (760, 520)),
        (760, 360),
        ((760, 290), (820, 250), (880, 230)),
        (880, 170),
        (144, 170),
        (144, 230),
        ((204, 250), (264, 290), (264, 360)),
        (264, 520),
        ((264, 670), (334, 820), (512, 820)),
    )
    return [body, circle(512, 840, 56), circle(512, 75, 75)]


def quorvale_mark() -> list[Contour]:
    """The product mark: a round "Q" with a bold diagonal tail."""
    return [
        circle(512, 470, 400),
        circle(512, 470, 260, hole=True),
        stroke([(610, 300), (870, 10)], 130),
    ]


# Class name, code point, drawing: the splash page names these code points.
SPLASH_GLYPHS = [
    ("mq-carousel-1", 0xF006, gear),
    ("mq-carousel-2", 0xF003, chart),
    ("mq-carousel-3", 0xF007, cloud),
    ("mq-carousel-4", 0xF004, shield),
    ("mq-carousel-5", 0xF005, document),
    ("mq-carousel-6", 0xF00B, bolt),
    ("mq-carousel-7", 0xF008, globe),
    ("mq-carousel-8", 0xF001, user),
    ("mq-carousel-9", 0xF002, bell),
    ("mq-quorvale", 0xEFCE, quorvale_mark),
]
