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

from benchkit.measure import Bench, measure_once  # noqa: E402
from benchkit.static_site import StaticSite  # noqa: E402
from benchkit.subjects import NO_REVEAL_REASON, SUBJECTS, Setting  # noqa: E402
from benchkit.summary import format_processes, format_table  # noqa: E402


def parse_arguments():
    build_dir = os.path.join(REPO_DIR, "build")
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", "-n", type=int, default=5, help="measured runs of each program (default 5)")
    parser.add_argument("--warmup", type=int, default=1,
                        help="unmeasured runs of each program first, to fill the disk cache (default 1)")
    parser.add_argument("--only", default="client,minimal,chromium",
                        help="comma-separated programs to run (default client,minimal,chromium)")
    parser.add_argument("--build-dir", default=build_dir)
    parser.add_argument("--client", help="the client executable (default BUILD/app/quorvale-client)")
    parser.add_argument("--chromium", default="/usr/bin/chromium")
    parser.add_argument("--timeout", type=float, default=60.0, help="seconds for any one wait (default 60)")
    parser.add_argument("--keep", action="store_true", help="keep the work folder (logs, homes) afterwards")
    return parser.parse_args()


def available_subjects(names, setting):
    chosen = []
    for name in names:
        subject = SUBJECTS.get(name)
        if subject is None:
            sys.exit(f"unknown program {name!r}; choose from {', '.join(SUBJECTS)}")
        executable = subject.executable(setting)
        if os.access(executable, os.X_OK):
            chosen.append(subject)
        else:
            hint = " (apt-get install chromium)" if name == "chromium" else " (cmake --build build)"
            print(f"skipping {name}: {executable} is missing{hint}", file=sys.stderr)
    return chosen


def private_copy(executable, work_dir):
    """A copy of the client with its resource folder, so that a rebuild during the run
    (others share build/) cannot pull the executable away between two starts."""
    if not os.access(executable, os.X_OK):
        return executable
    folder = os.path.join(work_dir, "client")
    os.makedirs(os.path.join(folder, "bin"))
    copy = shutil.copy2(executable, os.path.join(folder, os.path.basename(executable)))
    config = os.path.join(os.path.dirname(executable), "bin", "config.json")
    if os.path.exists(config):
        shutil.copy2(config, os.path.join(folder, "bin", "config.json"))
    return copy


def main():
    options = parse_arguments()
    build_dir = os.path.abspath(options.build_dir)
    probe = os.path.join(build_dir, "bench", "bench-x-probe")
    if not os.access(probe, os.X_OK):
        sys.exit(f"{probe} is missing: cmake --build build --target bench-x-probe bench-minimal-webview")
    work_dir = tempfile.mkdtemp(prefix="quorvale-bench-")
    results = {}
    try:
        with StaticSite(os.path.join(REPO_DIR, "web"), os.path.join(work_dir, "web")) as site, \
                CompanionServer(readiness="hold") as companion, \
                Desktop(os.path.join(work_dir, "desktop")) as desktop:
            setting = Setting(
                client=private_copy(options.client or os.path.join(build_dir, "app", "quorvale-client"),
                                    work_dir),
                minimal=os.path.join(build_dir, "bench", "bench-minimal-webview"),
                chromium=options.chromium, splash_url=site.splash_url, companion_url=companion.url)
            subjects = available_subjects([name.strip() for name in options.only.split(",") if name.strip()],
                                          setting)
            if not subjects:
                sys.exit("nothing to measure")
            bench = Bench(desktop, companion, probe, setting, work_dir, options.timeout)
            results = {subject.name: [] for subject in subjects}
            total = options.warmup + options.runs
            print(f"display {desktop.display.name} 1920x1080x24 with openbox; {options.runs} runs "
                  f"(+{options.warmup} warm-up) of {', '.join(results)}, interleaved", flush=True)
            for round_number in range(total):
                warming = round_number < options.warmup
                for subject in subjects:
                    began = time.monotonic()
                    try:
                        result = measure_once(bench, subject)
                    except Exception as error:  # noqa: BLE001 - one failed run must not end the rest
                        print(f"  {subject.name} run {round_number + 1} failed: {error}", flush=True)
                        traceback.print_exc(limit=3)
                        continue
                    tag = "warm-up" if warming else f"run {round_number - options.warmup + 1}"
                    print(f"  {subject.name:<9} {tag:<8} splash painted {result.splash_painted_ms:7.1f} ms"
                          + (f", main mapped {result.reveal_mapped_ms:6.1f} ms after on_ready"
                             if result.reveal_mapped_ms is not None else "")
                          + f", PSS {result.pss_kib / 1024:6.1f} MiB ({time.monotonic() - began:.1f} s)",
                          flush=True)
                    if not warming:
                        results[subject.name].append(result)
    finally:
        if options.keep:
            print(f"work folder kept: {work_dir}")
        else:
            shutil.rmtree(work_dir, ignore_errors=True)

    print()
    print(format_table(results, NO_REVEAL_REASON))
    print()
    print("PSS by process (last run):")
    print(format_processes(results))


if __name__ == "__main__":
    main()
