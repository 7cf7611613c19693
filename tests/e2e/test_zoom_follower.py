"""The zoom follower on a real window: every resize of "main" reaches its web view's zoom,
in order; moving it, moving the focus away and back, or minimizing it changes no zoom; a
resize to 0 x 0 leaves the zoom as it was and the next real size brings a new one.

The probe (tests/e2e/programs/zoom_follower_probe.cpp) sets the follower up as the client
does and prints every event of "main" and every change of the web view's zoom. Each test
ends with a resize whose zoom must come next: anything applied in between would show up in
the sequence of zooms before it.
"""

import errno
import math
import os

import pytest

from harness import wait_until

DESIGN = (1800, 1020)


def fit_zoom(scale, width, height):
    rw = width / DESIGN[0]
    rh = height / DESIGN[1]
    ratio = rh if math.isnan(rw) else (rh if rh < rw else rw)
    if scale == 1.0 and ratio > 1.0:
        ratio = 1.0
    return ratio * (1.0 / scale)


class ZoomProbe:
    def __init__(self, desktop, program, fifo_path):
        os.mkfifo(fifo_path)
        self.desktop = desktop
        self.fifo_path = str(fifo_path)
        self.process = desktop.launch(program, self.fifo_path, name="zoom-probe")
        self.process.wait_for_stdout(lambda line: line == "ready", timeout=30)
        self.scale = float(self._values("scale")[0][0])
        self.start_size = tuple(int(v) for v in self._values("start")[0])
        self.window = self._window("Zoom probe main")
        self.other = self._window("Zoom probe other")
        self._fifo = None

    def _window(self, title):
        found = wait_until(lambda: self.desktop.windows.by_title(self.process.pid, title), 30,
                           message=f"the window {title!r}")
        return found[0].wait_mapped()

    def _values(self, tag):
        return [line.split()[1:] for line in self.process.stdout_lines() if line.split()[:1] == [tag]]

    def zooms(self):
        return [float(values[0]) for values in self._values("zoom")]

    def reported_sizes(self):
        """Every client size that "main" reported, in order; a handed-over 0 x 0 included."""
        return [(int(v[1]), int(v[2])) for v in self._values("event") if v[0] == "resized"]

    def events(self):
        return [" ".join(values) for values in self._values("event")]

    def expected_zooms(self):
        """The zoom changes that the reported sizes call for: the start zoom first, then one
        per size, where a zoom that is not above 0 or equals the current one changes nothing."""
        expected = []
        current = 1.0  # a new web view's zoom
        for width, height in [self.start_size] + self.reported_sizes():
            zoom = fit_zoom(self.scale, width, height)
            if zoom > 0 and zoom != current:
                expected.append(zoom)
                current = zoom
        return expected

    def send(self, command):
        if self._fifo is None:
            def open_writer():
                try:
                    return os.open(self.fifo_path, os.O_WRONLY | os.O_NONBLOCK)
                except OSError as error:
                    if error.errno == errno.ENXIO:  # the probe has not opened it yet
                        return None
                    raise
            self._fifo = wait_until(open_writer, 20, message="the probe's command fifo")
        os.write(self._fifo, (command + "\n").encode())

    def query_zoom(self):
        before = len(self._values("current-zoom"))
        self.send("query")
        answers = wait_until(lambda: self._values("current-zoom")[before:], 20, message="the current zoom")
        return float(answers[0][0])

    def resize(self, width, height):
        self.desktop.x.run(["xdotool", "windowsize", str(self.window.id), str(width), str(height)])

    def wait_for_zoom_of(self, size):
        """Waits until "main" has reported `size` and the zooms applied so far are exactly
        those its reported sizes call for; returns the zoom of `size`."""
        zoom = fit_zoom(self.scale, *size)

        def settled():
            self.process.assert_running()
            return size in self.reported_sizes() and self.zooms() == self.expected_zooms() \
                and self.zooms()[-1] == zoom

        try:
            wait_until(settled, 20, message=f"the zoom of {size}")
        except AssertionError:
            raise AssertionError(f"zooms {self.zooms()} for sizes {self.reported_sizes()}, expected "
                                 f"{self.expected_zooms()}; events {self.events()}") from None
        return zoom

    def close(self):
        if self._fifo is not None:
            os.close(self._fifo)


@pytest.fixture
def probe(desktop, e2e_program, tmp_path):
    started = ZoomProbe(desktop, e2e_program("zoom_follower_probe"), tmp_path / "commands")
    yield started
    started.close()


def test_the_start_zoom_fits_the_first_client_size(probe):
    assert probe.scale == 1.0
    wait_until(lambda: probe.zooms(), 20, message="the start zoom")
    assert probe.zooms()[0] == fit_zoom(probe.scale, *probe.start_size)
    assert probe.query_zoom() == probe.zooms()[-1]


def test_every_resize_reaches_the_zoom_in_order(probe):
    sizes = [(1200, 680), (1500, 850), (600, 340), (1800, 1020), (1000, 900), (1600, 600)]
    for size in sizes:  # one after the other, without waiting in between
        probe.resize(*size)

    final = probe.wait_for_zoom_of(sizes[-1])

    assert probe.reported_sizes()[-1] == sizes[-1]
    assert probe.query_zoom() == final
    # A client area larger than the design size at scale 1.0 shows the page at its size.
    probe.resize(1900, 1060)
    assert probe.wait_for_zoom_of((1900, 1060)) == 1.0


def test_moving_focusing_and_minimizing_change_no_zoom(probe):
    probe.resize(1200, 680)
    zoom = probe.wait_for_zoom_of((1200, 680))
    x = probe.desktop.x
    events_before = len(probe.events())

    x.run(["xdotool", "windowmove", str(probe.window.id), "140", "90"])
    wait_until(lambda: any(e.startswith("moved") for e in probe.events()[events_before:]), 20,
               message="a move of \"main\"")
    def focus_events():
        return [e for e in probe.events()[events_before:] if e in ("focused", "unfocused")]

    for window, expected in ((probe.window, ["focused"]), (probe.other, ["focused", "unfocused"]),
                             (probe.window, ["focused", "unfocused", "focused"])):
        window.activate()
        wait_until(lambda: focus_events() == expected, 20, message=f"focus events {expected}")
    x.run(["xdotool", "windowminimize", "--sync", str(probe.window.id)])
    probe.window.activate()
    probe.window.wait_mapped()

    assert probe.query_zoom() == zoom
    # Whatever the move, the focus changes and the minimizing sent on, it came before this.
    probe.resize(1500, 850)
    probe.wait_for_zoom_of((1500, 850))
    assert (1200, 680) == probe.reported_sizes()[-2], probe.events()


def test_a_resize_to_zero_leaves_the_zoom_as_it_was(probe):
    probe.resize(1200, 680)
    zoom = probe.wait_for_zoom_of((1200, 680))

    probe.send("minimized")
    wait_until(lambda: (0, 0) in probe.reported_sizes(), 20, message="the 0 x 0 resize")
    assert probe.query_zoom() == zoom

    # The follower is still there: the next real size brings its zoom, and nothing came
    # between the two.
    probe.resize(1500, 850)
    second = probe.wait_for_zoom_of((1500, 850))
    assert probe.zooms()[-2:] == [zoom, second]
    assert probe.query_zoom() == second
