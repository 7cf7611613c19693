"""Screenshots of a whole display with ImageMagick."""

import subprocess


def take_screenshot(display, path):
    """Saves the root window of the display as an image file (PNG by its extension)."""
    subprocess.run(["import", "-display", display, "-window", "root", str(path)],
                   check=True, capture_output=True, timeout=60)
    return path
