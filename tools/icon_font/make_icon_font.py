#!/usr/bin/python3
"""Generates the Marqueton icon font and its folder web/mq-icons/.

Run by hand after changing the artwork, with Debian's interpreter and its
python3-fonttools and python3-brotli:

    /usr/bin/python3 tools/icon_font/make_icon_font.py [web/mq-icons]

The outputs are committed, so building the client needs neither package.
"""

from __future__ import annotations

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from font_files import (  # noqa: E402
    FAMILY,
    UNITS_PER_EM,
    ColourLayer,
    Glyph,
    embedded_opentype,
    opentype_cff,
    svg_font,
    truetype,
    web_font,
)
from generic_glyphs import generic_icons  # noqa: E402
from geometry import rect  # noqa: E402
from splash_glyphs import SPLASH_GLYPHS  # noqa: E402
from web_files import demo_html, fonts_css  # noqa: E402

FIRST_CODE_POINT = 0xE900
LAST_CODE_POINT = 0xF00B
ICON_COUNT = 1759
# The range holds 45 more code points than there are icons; these stay unused,
# spread through the range so no block of it is left empty.
UNUSED_CODE_POINTS = frozenset(FIRST_CODE_POINT + 20 + 40 * i for i in range(45))
# The one glyph the colour tables paint; the splash page uses none of them.
COLOURED_ICON = "mq-star-solid"
COLOUR = (0.96, 0.70, 0.0, 1.0)


def glyph_name(class_name: str) -> str:
    return class_name.removeprefix("mq-").replace("-", "_")


def icon_code_points() -> list[int]:
    points = [
        cp
        for cp in range(FIRST_CODE_POINT, LAST_CODE_POINT + 1)
        if cp not in UNUSED_CODE_POINTS
    ]
    assert len(points) == ICON_COUNT, len(points)
    return points


def icons() -> list[tuple[str, int, list]]:
    """(class name, code point, contours) of every icon, by code point."""
    fixed = {cp: (name, draw) for name, cp, draw in SPLASH_GLYPHS}
    free = [cp for cp in icon_code_points() if cp not in fixed]
    missing = set(fixed) - set(icon_code_points())
    assert not missing, f"fixed code points outside the used set: {missing}"
    generated = generic_icons(len(free))
    table = dict(fixed)
    for cp, icon in zip(free, generated):
        table[cp] = (icon.name, icon.draw)
    names = [name for name, _ in table.values()]
    assert len(set(names)) == len(names), "icon class names must be unique"
    return [(table[cp][0], cp, table[cp][1]()) for cp in sorted(table)]


def all_glyphs(icon_list) -> list[Glyph]:
    notdef = (rect(128, 0, 896, 896), rect(192, 64, 832, 832, hole=True))
    glyphs = [
        Glyph(".notdef", None, UNITS_PER_EM, notdef),
        Glyph(".null", 0x0000, 0, ()),
        Glyph("nonmarkingreturn", 0x000D, 0, ()),
        Glyph("space", 0x0020, UNITS_PER_EM // 2, ()),
    ]
    for name, cp, contours in icon_list:
        glyphs.append(Glyph(glyph_name(name), cp, UNITS_PER_EM, tuple(contours)))
    return glyphs


def main() -> None:
    root = Path(__file__).resolve().parents[2]
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else root / "web" / "mq-icons"
    icon_list = icons()
    glyphs = all_glyphs(icon_list)
    names = {name for name, _, _ in icon_list}
    assert COLOURED_ICON in names, f"{COLOURED_ICON} is not in the catalogue"
    colour = ColourLayer(glyph_name(COLOURED_ICON), COLOUR)

    ttf = truetype(glyphs, colour)
    files = {
        f"fonts/{FAMILY}.ttf": ttf,
        f"fonts/{FAMILY}.otf": opentype_cff(glyphs, colour),
        f"fonts/{FAMILY}.woff": web_font(ttf, "woff"),
        f"fonts/{FAMILY}.woff2": web_font(ttf, "woff2"),
        f"fonts/{FAMILY}.eot": embedded_opentype(ttf),
        f"fonts/{FAMILY}.svg": svg_font(glyphs),
    }
    classes = [(name, cp) for name, cp, _ in icon_list]
    files["fonts.css"] = fonts_css(classes).encode("utf-8")
    files["demo.html"] = demo_html(classes).encode("utf-8")

    for relative, data in files.items():
        path = out / relative
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
        print(f"{path}: {len(data):,} bytes")


if __name__ == "__main__":
    main()
