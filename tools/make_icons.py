#!/usr/bin/python3
"""Draws the Quorvale mark and writes every icon file into client/icons/.

The mark: a rounded square in the product blue with a white, geometric "Q" (a ring and a
slanted tail). It is drawn once at 1024 x 1024 and scaled down, so every size is smoothed
from the same outline. Needs ImageMagick's `convert`.

Run from anywhere: /usr/bin/python3 tools/make_icons.py
"""

import pathlib
import struct
import subprocess
import tempfile

ICONS = pathlib.Path(__file__).resolve().parent.parent / "client" / "icons"
BLUE = "#1790f4"
MASTER = 1024

# The sizes of the Windows icon group, in the order it lists them.
ICO_SIZES = [32, 16, 24, 48, 64, 256]

# Apple icon types holding PNG data, with the pixel size each one carries.
ICNS_TYPES = [
    (b"icp4", 16),
    (b"icp5", 32),
    (b"ic11", 32),  # 16 @2x
    (b"icp6", 64),
    (b"ic12", 64),  # 32 @2x
    (b"ic07", 128),
    (b"ic13", 256),  # 128 @2x
    (b"ic08", 256),
    (b"ic14", 512),  # 256 @2x
    (b"ic09", 512),
    (b"ic10", 1024),  # 512 @2x
]


def run(*args):
    subprocess.run(["convert", *map(str, args)], check=True)


def draw_master(path):
    margin = 40
    radius = 220
    ring_center = (512, 492)
    ring_radius = 262
    stroke = 112
    tail_from = (600, 600)
    tail_to = (790, 808)
    run(
        "-size", f"{MASTER}x{MASTER}", "xc:none",
        "-fill", BLUE,
        "-draw", f"roundrectangle {margin},{margin} {MASTER - 1 - margin},{MASTER - 1 - margin} {radius},{radius}",
        "-fill", "none", "-stroke", "white", "-strokewidth", stroke,
        "-draw", f"circle {ring_center[0]},{ring_center[1]} {ring_center[0] + ring_radius},{ring_center[1]}",
        "-draw", f"stroke-linecap round line {tail_from[0]},{tail_from[1]} {tail_to[0]},{tail_to[1]}",
        "-strip", f"PNG32:{path}",
    )


def scaled(master, size, path):
    run(master, "-filter", "Lanczos", "-resize", f"{size}x{size}", "-strip", f"PNG32:{path}")


def write_icns(pngs_by_size, path):
    chunks = b""
    for kind, size in ICNS_TYPES:
        data = pngs_by_size[size].read_bytes()
        chunks += kind + struct.pack(">I", 8 + len(data)) + data
    path.write_bytes(b"icns" + struct.pack(">I", 8 + len(chunks)) + chunks)


def main():
    ICONS.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        scratch = pathlib.Path(scratch)
        master = scratch / "master.png"
        draw_master(master)
        sizes = sorted({size for _, size in ICNS_TYPES} | set(ICO_SIZES) | {128, 512})
        pngs = {}
        for size in sizes:
            pngs[size] = scratch / f"{size}.png"
            if size == MASTER:
                pngs[size].write_bytes(master.read_bytes())
            else:
                scaled(master, size, pngs[size])

        (ICONS / "icon.png").write_bytes(pngs[512].read_bytes())
        (ICONS / "32x32.png").write_bytes(pngs[32].read_bytes())
        (ICONS / "128x128.png").write_bytes(pngs[128].read_bytes())
        (ICONS / "128x128@2x.png").write_bytes(pngs[256].read_bytes())
        run(*[pngs[size] for size in ICO_SIZES], ICONS / "icon.ico")
        write_icns(pngs, ICONS / "icon.icns")


if __name__ == "__main__":
    main()
