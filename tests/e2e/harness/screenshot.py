"""Screenshots of a whole display with ImageMagick."""

import subprocess


def take_screenshot(display, path):
    """Saves the root window of the display as an image file (PNG by its extension)."""
    subprocess.run(["import", "-display", display, "-window", "root", str(path)],
                   check=True, capture_output=True, timeout=60)
    return path


def colour_share(path, geometry, colour):
    """The share (0 to 1) of the pixels inside geometry's area of the screenshot that show
    exactly colour ("rrggbb")."""
    crop = f"{geometry.width}x{geometry.height}+{geometry.x}+{geometry.y}"
    # Everything else black, the colour white: the mean brightness is the colour's share.
    result = subprocess.run(["convert", str(path), "-crop", crop, "+repage", "-fill", "black",
                             "+opaque", f"#{colour}", "-fill", "white", "-opaque", f"#{colour}",
                             "-format", "%[fx:mean]", "info:"],
                            capture_output=True, text=True, check=True, timeout=60)
    return float(result.stdout.strip())
