#!/usr/bin/python3
"""Start-up benchmark of the client against a minimal WebKitGTK window and chromium --app.

Run by hand (it is no test): bash bench/run [--runs N] ... ; see bench/README.md.
Needs Debian's /usr/bin/python3 (python3-websockets) and the programs built in build/.
"""

import argparse
import os
import shutil
import sys
import tempfile
import time
import traceback

BENCH_DIR = os.path.dirname(os.path.abspath(__file__))
REPO_DIR = os.path.dirname(BENCH_DIR)
sys.path.insert(0, os.path.join(REPO_DIR, "tests", "e2e"))
sys.path.insert(0, BENCH_DIR)

from companion_server import CompanionServer  # noqa: E402
from harness import Desktop  # noqa: E402

from benchkit.measure import CACHES, Bench, measure_once  # noqa: E402
from benchkit.static_site import StaticSite  # noqa: E402
from benchkit.subjects import NO_REVEAL_REASON, SUBJECTS, Setting  # noqa: E402
from benchkit.summary import format_goals, format_processes, format_table  # noqa: E402


def parse_arguments():
    build_dir = os.path.join(REPO_DIR, "build")
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", "-n", type=int, default=5, help="measured runs of each program (default 5)")
    parser.add_argument("--warmup", type=int, default=1,
                        help="unmeasured runs of each program first, to fill the disk cache and the "
                             "warm homes (default 1, at least 1)")
    parser.add_argument("--only", default="client,baseline,minimal,chromium",
                        help="comma-separated programs to run (default client,baseline,minimal,chromium; "
                             "baseline only with --baseline)")
    parser.add_argument("--baseline", default="",
                        help="an earlier build of the client, measured beside it (e.g. the one before a change)")
    parser.add_argument("--build-dir", default=build_dir)
    parser.add_argument("--client", help="the client executable (default BUILD/app/quorvale-client)")
    parser.add_argument("--chromium", default="/usr/bin/chromium")
    parser.add_argument("--timeout", type=float, default=60.0, help="seconds for any one wait (default 60)")
    parser.add_argument("--keep", action="store_true", help="keep the work folder (logs, homes) afterwards")
    parser.add_argument("--trace", action="store_true",
                        help="write the splash probe's pixel counts of every run to the work folder")
    return parser.parse_args()


def available_subjects(names, setting):
    chosen = []
    for name in names:
        subject = SUBJECTS.get(name)
        if subject is None:
            sys.exit(f"unknown program {name!r}; choose from {', '.join(SUBJECTS)}")
        executable = subject.executable(setting)
        if name == "baseline" and not executable:
            continue
        if os.access(executable, os.X_OK):
            chosen.append(subject)
        else:
            hint = " (apt-get install chromium)" if name == "chromium" else " (cmake --build build)"
            print(f"skipping {name}: {executable} is missing{hint}", file=sys.stderr)
    return chosen


def private_copy(executable, work_dir, name):
    """A copy of the client with its resource folder, so that a rebuild during the run
    (others share build/) cannot pull the executable away between two starts."""
    if not executable or not os.access(executable, os.X_OK):
        return executable
    folder = os.path.join(work_dir, name)
    os.makedirs(os.path.join(folder, "bin"))
    copy = shutil.copy2(executable, os.path.join(folder, os.path.basename(executable)))
    config = os.path.join(os.path.dirname(executable), "bin", "config.json")
    if os.path.exists(config):
        shutil.copy2(config, os.path.join(folder, "bin", "config.json"))
    return copy


def machine_load():
    with open("/proc/loadavg") as handle:
        one, five, fifteen = handle.read().split()[:3]
    return f"load average {one} {five} {fifteen} on {os.cpu_count()} CPUs"


class BusyMeter:
    """The share of all CPUs' time that was not idle since it was made (/proc/stat)."""

    def __init__(self):
        self._start = self._read()

    @staticmethod
    def _read():
        with open("/proc/stat") as handle:
            fields = [int(value) for value in handle.readline().split()[1:]]
        idle = fields[3] + fields[4]  # idle, iowait
        return sum(fields[:8]), idle

    def share(self):
        total, idle = self._read()
        total -= self._start[0]
        idle -= self._start[1]
        return (total - idle) / total if total else 0.0


def _format_run(result):
    parts = [f"mapped {result.splash_mapped_ms:6.0f}", f"panel {result.panel_ms:6.0f}",
             f"content {result.content_ms:6.0f} ms"]
    if result.reveal_painted_ms is not None:
        parts.append(f"main painted {result.reveal_painted_ms:5.0f} ms after on_ready")
    parts.append(f"CPU {result.animating_cores:.2f}")
    parts.append(f"PSS {result.pss_kib / 1024:5.0f} MiB")
    return ", ".join(parts)


def run_one(bench, subject, caches, round_number, warmup, results, work_dir):
    began = time.monotonic()
    tag = "warm-up" if round_number < warmup else f"run {round_number - warmup + 1}"
    try:
        result = measure_once(bench, subject, caches)
    except Exception as error:  # noqa: BLE001 - one failed run must not end the rest
        print(f"  {subject.name} {caches} {tag} failed: {error}", flush=True)
        traceback.print_exc(limit=3)
        return
    print(f"  {subject.name:<9} {caches} {tag:<8} {_format_run(result)} "
          f"({time.monotonic() - began:.1f} s, load {os.getloadavg()[0]:.2f})", flush=True)
    if bench.trace:
        with open(os.path.join(work_dir, f"trace-{subject.name}-{caches}-{round_number}.txt"), "w") as out:
            out.writelines(" ".join(fields) + "\n" for fields in result.trace)
    if round_number >= warmup:
        results[caches][subject.name].append(result)


def main():
    options = parse_arguments()
    build_dir = os.path.abspath(options.build_dir)
    probe = os.path.join(build_dir, "bench", "bench-x-probe")
    if not os.access(probe, os.X_OK):
        sys.exit(f"{probe} is missing: cmake --build build --target bench-x-probe bench-minimal-webview")
    work_dir = tempfile.mkdtemp(prefix="quorvale-bench-")
    results = {}
    load_lines = []
    try:
        with StaticSite(os.path.join(REPO_DIR, "web"), os.path.join(work_dir, "web")) as site, \
                CompanionServer(readiness="hold") as companion, \
                Desktop(os.path.join(work_dir, "desktop")) as desktop:
            setting = Setting(
                client=private_copy(options.client or os.path.join(build_dir, "app", "quorvale-client"),
                                    work_dir, "client"),
                baseline=private_copy(options.baseline, work_dir, "baseline"),
                minimal=os.path.join(build_dir, "bench", "bench-minimal-webview"),
                chromium=options.chromium, splash_url=site.splash_url, companion_url=companion.url)
            subjects = available_subjects([name.strip() for name in options.only.split(",") if name.strip()],
                                          setting)
            if not subjects:
                sys.exit("nothing to measure")
            bench = Bench(desktop, companion, probe, setting, work_dir, options.timeout, options.trace)
            results = {caches: {subject.name: [] for subject in subjects} for caches in CACHES}
            warmup = max(options.warmup, 1)
            total = warmup + options.runs
            print(f"display {desktop.display.name} 1920x1080x24 with openbox; {options.runs} runs "
                  f"(+{warmup} warm-up) of {', '.join(results['cold'])}, cold and warm caches, interleaved",
                  flush=True)
            load_before = machine_load()
            print(f"machine before: {load_before}", flush=True)
            busy = BusyMeter()
            for round_number in range(total):
                for subject in subjects:
                    for caches in CACHES:
                        run_one(bench, subject, caches, round_number, warmup, results, work_dir)
            load_lines = [f"machine before: {load_before}",
                          f"machine after: {machine_load()}; all CPUs {busy.share():.0%} busy during the runs "
                          "(the programs measured included)"]
            print(load_lines[-1], flush=True)
    finally:
        if options.keep:
            print(f"work folder kept: {work_dir}")
        else:
            shutil.rmtree(work_dir, ignore_errors=True)

    if not results:
        return
    print()
    print(format_table(results, NO_REVEAL_REASON))
    goals = format_goals(results)
    if goals:
        print()
        print("Goals (medians of this run):")
        print(goals)
    print()
    print("PSS by process (last run):")
    print(format_processes(results))
    print()
    print("\n".join(load_lines))


if __name__ == "__main__":
    main()
