"""One measured start of one program on the benchmark's desktop."""

import os
import time
from dataclasses import dataclass, field

from harness import wait_until

from .probe import COMPANION_PAGE, SPLASH_BLUE, XProbe
from .process_tree import kill_tree, settled_tree_pss, tree_cpu_cores, tree_pids

# Pixels other than the panel's blue inside the panel, on screen, for its content to count as
# drawn: the bottom row's two texts alone stay below it; the product mark and the carousel
# icons (once the icon font has loaded) bring every program well above it.
CONTENT_PIXELS = 3000

# The carousel's CPU use is read after this pause (the page's loads and first layouts are
# over) and averaged over the window below.
CPU_SETTLE_S = 1.0
CPU_WINDOW_S = 3.0

CACHES = ("cold", "warm")


@dataclass
class RunResult:
    splash_mapped_ms: float = None
    panel_ms: float = None
    content_ms: float = None
    reveal_mapped_ms: float = None
    reveal_painted_ms: float = None
    animating_cores: float = None
    pss_kib: int = None
    pss_settled: bool = True
    processes: list = field(default_factory=list)  # (pid, name, KiB)
    trace: list = field(default_factory=list)      # the splash probe's lines


@dataclass
class Bench:
    """What every run shares: the desktop, the companion server and the programs."""

    desktop: object
    companion: object
    probe: str
    setting: object
    work_dir: str
    timeout: float = 60.0
    trace: bool = False
    _count: int = 0

    def home(self, name, caches):
        """cold: a run's own home and XDG folders, so no run finds the caches of an earlier
        one; warm: one home per program, kept across its runs."""
        self._count += 1
        if caches == "warm":
            run_dir = os.path.join(self.work_dir, f"warm-{name}")
        else:
            run_dir = os.path.join(self.work_dir, f"{self._count:03d}-{name}")
        env = {"HOME": os.path.join(run_dir, "home"),
               "XDG_DATA_HOME": os.path.join(run_dir, "home", ".local", "share"),
               "XDG_CACHE_HOME": os.path.join(run_dir, "home", ".cache"),
               "XDG_CONFIG_HOME": os.path.join(run_dir, "home", ".config")}
        for folder in env.values():
            os.makedirs(folder, exist_ok=True)
        return run_dir, env


def _page_loads(companion):
    return sum(1 for report in companion.reports()
               if report.get("kind") == "load" and report.get("url") == companion.url)


def measure_once(bench, subject, caches):
    desktop, companion, display = bench.desktop, bench.companion, bench.desktop.display.name
    run_dir, env = bench.home(subject.name, caches)
    result = RunResult()
    if subject.reveals_main:
        companion.readiness.mode = "hold"
        connections_before = companion.readiness.connection_count
        loads_before = _page_loads(companion)

    argv = subject.command(bench.setting, run_dir)
    started = time.monotonic()
    app = desktop.launch(*argv, env=env, name=f"{os.path.basename(run_dir)}-{bench._count:03d}")
    try:
        with XProbe.splash(bench.probe, display, app.pid, SPLASH_BLUE, CONTENT_PIXELS, bench.timeout,
                           trace=bench.trace) as probe:
            result.splash_mapped_ms = (probe.time_of("mapped") - started) * 1000
            result.panel_ms = (probe.time_of("panel") - started) * 1000
            content = probe.wait_for("content")
            result.content_ms = (float(content[1]) - started) * 1000
            splash = desktop.x.window(int(content[2]))
            result.trace = probe.seen

        if subject.reveals_main:
            # "on_ready" only once the program waits for it and "main" holds its page, so
            # that the figure is the reveal alone.
            companion.readiness.wait_for_connections(connections_before + 1, timeout=bench.timeout)
            wait_until(lambda: _page_loads(companion) > loads_before, bench.timeout,
                       message=f"{subject.name}'s main page to load")
        time.sleep(CPU_SETTLE_S)
        result.animating_cores = tree_cpu_cores(app.pid, CPU_WINDOW_S)

        if subject.reveals_main:
            with XProbe.mapped(bench.probe, display, app.pid, "main", bench.timeout) as mapped, \
                    XProbe.painted(bench.probe, display, app.pid, COMPANION_PAGE, bench.timeout) as page:
                mapped.wait_for("armed")
                page.wait_for("mapped")  # its first look found the splash: it is watching
                sent = time.monotonic()
                companion.readiness.send("on_ready")
                result.reveal_mapped_ms = (mapped.time_of("mapped") - sent) * 1000
                result.reveal_painted_ms = (page.time_of("painted") - sent) * 1000
            splash.wait_gone(timeout=bench.timeout)

        app.assert_running()
        result.pss_kib, result.processes, result.pss_settled = settled_tree_pss(app.pid)
        return result
    finally:
        survivors = tree_pids(app.pid) if app.running else []
        app.kill()
        kill_tree(survivors)
