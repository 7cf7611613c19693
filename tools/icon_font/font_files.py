"""Writes one glyph set as TrueType, OpenType (CFF), WOFF, WOFF 2.0, EOT and SVG font."""

from __future__ import annotations

import io
import struct
from dataclasses import dataclass
from xml.sax.saxutils import quoteattr

from fontTools.fontBuilder import FontBuilder
from fontTools.misc.timeTools import timestampFromString
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

from geometry import Contour, draw, svg_path

FAMILY = "Marqueton"
UNITS_PER_EM = 1024
ASCENT = 960
DESCENT = -64
VERSION = "1.0"
# A fixed date keeps the generated files identical from one run to the next.
TIMESTAMP = timestampFromString("Mon Jan  6 00:00:00 2025")
# Curves of the TrueType forms stay within this many units of the cubic artwork.
QUADRATIC_TOLERANCE = 1.0


@dataclass(frozen=True)
class Glyph:
    name: str
    code_point: int | None
    advance: int
    contours: tuple[Contour, ...]


@dataclass(frozen=True)
class ColourLayer:
    """Paints `glyph` in `rgba` where colour fonts are supported."""

    glyph: str
    rgba: tuple[float, float, float, float]


def _name_strings() -> dict[str, str]:
    return {
        "copyright": "Quorvale client icon font; original artwork.",
        "familyName": FAMILY,
        "styleName": "Regular",
        "uniqueFontIdentifier": f"{FAMILY}:Version {VERSION}",
        "fullName": FAMILY,
        "version": f"Version {VERSION}",
        "psName": FAMILY,
        "description": "Icon font of the Quorvale client, made by make_icon_font.py.",
    }


def _builder(glyphs: list[Glyph], is_ttf: bool) -> FontBuilder:
    builder = FontBuilder(UNITS_PER_EM, isTTF=is_ttf)
    builder.font.recalcTimestamp = False
    builder.setupHead(
        unitsPerEm=UNITS_PER_EM,
        fontRevision=float(VERSION),
        created=TIMESTAMP,
        modified=TIMESTAMP,
    )
    builder.setupGlyphOrder([g.name for g in glyphs])
    builder.setupCharacterMap({g.code_point: g.name for g in glyphs if g.code_point is not None})
    return builder


def _finish(builder: FontBuilder, glyphs: list[Glyph], lsb: dict[str, int], colour) -> TTFont:
    builder.setupHorizontalMetrics({g.name: (g.advance, lsb[g.name]) for g in glyphs})
    builder.setupHorizontalHeader(ascent=ASCENT, descent=DESCENT, lineGap=0)
    builder.setupNameTable(_name_strings())
    builder.setupOS2(
        usWeightClass=400,
        fsType=0,
        fsSelection=0x40,
        achVendID="QRVL",
        sTypoAscender=ASCENT,
        sTypoDescender=DESCENT,
        sTypoLineGap=0,
        usWinAscent=ASCENT,
        usWinDescent=-DESCENT,
        ulUnicodeRange1=0,
        ulUnicodeRange2=1 << 28,  # bit 60: Private Use Area
        ulUnicodeRange3=0,
        ulUnicodeRange4=0,
        ulCodePageRange1=1,
        ulCodePageRange2=0,
    )
    builder.setupPost()
    if colour is not None:
        builder.setupCPAL([[colour.rgba]])
        builder.setupCOLR({colour.glyph: [(colour.glyph, 0)]})
    return builder.font


def truetype(glyphs: list[Glyph], colour: ColourLayer | None) -> bytes:
    builder = _builder(glyphs, is_ttf=True)
    outlines = {}
    for glyph in glyphs:
        pen = TTGlyphPen(None)
        # The artwork turns the PostScript way; TrueType wants the other sense.
        draw(list(glyph.contours), Cu2QuPen(pen, QUADRATIC_TOLERANCE, reverse_direction=True))
        outlines[glyph.name] = pen.glyph()
    builder.setupGlyf(outlines)
    table = builder.font["glyf"]
    lsb = {g.name: getattr(table[g.name], "xMin", 0) for g in glyphs}
    return _save(_finish(builder, glyphs, lsb, colour))


def opentype_cff(glyphs: list[Glyph], colour: ColourLayer | None) -> bytes:
    builder = _builder(glyphs, is_ttf=False)
    char_strings = {}
    for glyph in glyphs:
        pen = T2CharStringPen(glyph.advance, None)
        draw(list(glyph.contours), pen)
        char_strings[glyph.name] = pen.getCharString()
    builder.setupCFF(
        FAMILY,
        {"FullName": FAMILY, "FamilyName": FAMILY, "Weight": "Regular", "version": VERSION},
        char_strings,
        {},
    )
    lsb = {}
    for glyph in glyphs:
        bounds = char_strings[glyph.name].calcBounds(None)
        lsb[glyph.name] = bounds[0] if bounds else 0
    return _save(_finish(builder, glyphs, lsb, colour))


def _save(font: TTFont, flavor: str | None = None) -> bytes:
    font.flavor = flavor
    out = io.BytesIO()
    font.save(out)
    return out.getvalue()


def web_font(sfnt: bytes, flavor: str) -> bytes:
    """The same font wrapped as "woff" (zlib) or "woff2" (Brotli)."""
    font = TTFont(io.BytesIO(sfnt), recalcTimestamp=False)
    return _save(font, flavor)


def embedded_opentype(sfnt: bytes) -> bytes:
    """An EOT 2.1 file: the header read from the font's tables, then the font as is
    (neither compressed nor obfuscated)."""
    font = TTFont(io.BytesIO(sfnt))
    os2, head, names = font["OS/2"], font["head"], font["name"]

    def name_bytes(name_id: int) -> bytes:
        record = names.getName(name_id, 3, 1, 0x409)
        return record.toUnicode().encode("utf-16-le") if record else b""

    panose = os2.panose
    panose_bytes = bytes(
        [
            panose.bFamilyType, panose.bSerifStyle, panose.bWeight, panose.bProportion,
            panose.bContrast, panose.bStrokeVariation, panose.bArmStyle,
            panose.bLetterForm, panose.bMidline, panose.bXHeight,
        ]
    )
    default_charset = 1
    italic = 1 if os2.fsSelection & 1 else 0
    fixed = (
        panose_bytes
        + struct.pack("<BBIHH", default_charset, italic, os2.usWeightClass, os2.fsType, 0x504C)
        + struct.pack(
            "<4I", os2.ulUnicodeRange1, os2.ulUnicodeRange2, os2.ulUnicodeRange3,
            os2.ulUnicodeRange4,
        )
        + struct.pack("<2I", os2.ulCodePageRange1, os2.ulCodePageRange2)
        + struct.pack("<I4I", head.checkSumAdjustment, 0, 0, 0, 0)
    )
    strings = b""
    # Family, style, version and full name, each after a zero padding word;
    # then an empty root string: the font is not bound to any site.
    for name_id in (1, 2, 5, 4):
        text = name_bytes(name_id)
        strings += struct.pack("<HH", 0, len(text)) + text
    strings += struct.pack("<HH", 0, 0)

    header_size = 16 + len(fixed) + len(strings)
    version_2_1 = 0x00020001
    prefix = struct.pack("<IIII", header_size + len(sfnt), len(sfnt), version_2_1, 0)
    return prefix + fixed + strings + sfnt


def svg_font(glyphs: list[Glyph]) -> bytes:
    lines = [
        '<?xml version="1.0" standalone="no"?>',
        '<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" '
        '"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd" >',
        '<svg xmlns="http://www.w3.org/2000/svg">',
        "<metadata>Marqueton, the Quorvale client icon font. "
        "Made by make_icon_font.py.</metadata>",
        "<defs>",
        f'<font id="{FAMILY}" horiz-adv-x="{UNITS_PER_EM}">',
        f'<font-face font-family="{FAMILY}" font-weight="400" font-style="normal" '
        f'units-per-em="{UNITS_PER_EM}" ascent="{ASCENT}" descent="{DESCENT}" />',
        f'<missing-glyph horiz-adv-x="{UNITS_PER_EM}" />',
    ]
    for glyph in glyphs:
        # XML cannot carry U+0000 or a bare carriage return as a glyph's text.
        if glyph.code_point is None or glyph.code_point < 0x20:
            continue
        attributes = [f'unicode="&#x{glyph.code_point:x};"', f"glyph-name={quoteattr(glyph.name)}"]
        if glyph.advance != UNITS_PER_EM:
            attributes.append(f'horiz-adv-x="{glyph.advance}"')
        attributes.append(f'd="{svg_path(list(glyph.contours))}"')
        lines.append(f"<glyph {' '.join(attributes)} />")
    lines += ["</font></defs></svg>", ""]
    return "\n".join(lines).encode("utf-8")
