"""The text files of the icon folder: the font's style sheet and its reference page."""

from __future__ import annotations

from html import escape

from font_files import FAMILY


def css_escape(code_point: int) -> str:
    return f"\\{code_point:x}"


def fonts_css(icons: list[tuple[str, int]]) -> str:
    """@font-face, the shared class rule and one ::before rule per icon."""
    parts = [
        "@font-face {\n"
        f'  font-family: "{FAMILY}";\n'
        f'  src: url("fonts/{FAMILY}.woff2") format("woff2"),\n'
        f'    url("fonts/{FAMILY}.ttf") format("truetype"),\n'
        f'    url("fonts/{FAMILY}.woff") format("woff");\n'
        "  font-weight: normal;\n"
        "  font-style: normal;\n"
        "  font-display: block;\n"
        "}\n",
        ".mq,\n"
        '[class^="mq-"],\n'
        '[class*=" mq-"] {\n'
        "  /* !important: a page style that swaps fonts must not turn icons into text. */\n"
        f'  font-family: "{FAMILY}" !important;\n'
        "  font-style: normal;\n"
        "  font-weight: normal;\n"
        "  font-variant: normal;\n"
        "  text-transform: none;\n"
        "  line-height: 1;\n"
        "  -webkit-font-smoothing: antialiased;\n"
        "  -moz-osx-font-smoothing: grayscale;\n"
        "}\n",
    ]
    for name, code_point in icons:
        parts.append(f'.{name}::before {{\n  content: "{css_escape(code_point)}";\n}}\n')
    return "\n".join(parts)


def demo_html(icons: list[tuple[str, int]]) -> str:
    cells = "\n".join(
        f'<div class="glyph" data-char="{code_point:x}"><span class="{name}"></span>'
        f"<code>{escape(name)}</code><small>{code_point:x}</small></div>"
        for name, code_point in icons
    )
    return f"""<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="UTF-8">
<meta name="viewport" content="width=device-width, initial-scale=1.0">
<title>{FAMILY} icon font</title>
<link rel="stylesheet" href="demo-files/demo.css">
<link rel="stylesheet" href="fonts.css">
</head>
<body>
<header class="bar">
<h1>{FAMILY} <small>{len(icons):,} icons</small></h1>
<label>Size <input id="glyph-size" type="range" min="16" max="112" step="4" value="32">
<output id="glyph-size-value">32px</output></label>
</header>
<section class="sample">
<label for="sample-input">Sample text</label>
<input id="sample-input" type="text" placeholder="Type, or click icons to add them">
<button id="sample-clear" type="button">Clear</button>
<p id="sample-output" class="mq"></p>
</section>
<main class="glyphs">
{cells}
</main>
<script src="demo-files/demo.js"></script>
</body>
</html>
"""
