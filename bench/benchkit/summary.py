"""The table of medians, minima and maxima with cold and warm caches side by side, the
client's ratios of medians to the others, and the goals the client is held to."""

import statistics

from .measure import CACHES

METRICS = (
    ("splash_mapped_ms", "start -> window mapped", "ms", 1.0, "{:.0f}"),
    ("panel_ms", "start -> panel on screen", "ms", 1.0, "{:.0f}"),
    ("content_ms", "start -> content on screen", "ms", 1.0, "{:.0f}"),
    ("reveal_mapped_ms", "on_ready -> main mapped", "ms", 1.0, "{:.0f}"),
    ("reveal_painted_ms", "on_ready -> main painted", "ms", 1.0, "{:.0f}"),
    ("animating_cores", "CPU while animating", "cores", 1.0, "{:.2f}"),
    ("pss_kib", "tree PSS after reveal", "MiB", 1 / 1024, "{:.0f}"),
)


def values(results, key, scale=1.0):
    return [getattr(result, key) * scale for result in results if getattr(result, key) is not None]


def median(results, key, scale=1.0):
    found = values(results, key, scale)
    return statistics.median(found) if found else None


def _ratio(numerator, denominator):
    if numerator is None or not denominator:
        return "n/a"
    return f"{numerator / denominator:.2f}"


def _cell(found, style):
    if not found:
        return f"{'-':>22}"
    spread = f"{style.format(min(found))}-{style.format(max(found))}"
    return f"{style.format(statistics.median(found)):>8} {spread:>13}"


def format_table(results, no_reveal_reason):
    """results: {caches: {name: [RunResult, ...]}}, programs in display order."""
    names = list(next(iter(results.values())))
    width = 36
    header = f"{'metric':<{width}} {'program':<9} {'runs':>4} " + \
        " ".join(f"{caches + ': median  min-max':>22}" for caches in CACHES)
    lines = [header, "-" * len(header)]
    for key, title, unit, scale, style in METRICS:
        label = f"{title} [{unit}]"
        for name in names:
            runs = max(len(values(results[caches][name], key)) for caches in CACHES)
            cells = " ".join(_cell(values(results[caches][name], key, scale), style) for caches in CACHES)
            lines.append(f"{label:<{width}} {name:<9} {runs:>4} {cells}")
            label = ""
        if "client" in names:
            for other in (name for name in names if name != "client"):
                cells = " ".join(f"{_ratio(median(results[caches]['client'], key), median(results[caches][other], key)):>22}"
                                 for caches in CACHES)
                lines.append(f"{'':<{width}} {'client/' + other:<14} {cells}")
        lines.append("")
    for name, reason in no_reveal_reason.items():
        if name in names:
            lines.append(f"no reveal figure for {name}: {reason}")
    return "\n".join(lines)


# (what, the client's median, the reference median times the allowed factor)
GOALS = (
    ("content on screen <= 1.0x chromium's", "content_ms", "chromium", "content_ms", 1.0),
    ("panel on screen <= 1.3x the client's own mapping", "panel_ms", "client", "splash_mapped_ms", 1.3),
    ("CPU while animating <= chromium's", "animating_cores", "chromium", "animating_cores", 1.0),
    ("on_ready -> main painted <= 1.25x the baseline's", "reveal_painted_ms", "baseline", "reveal_painted_ms", 1.25),
    ("PSS after the reveal <= 1.05x the minimal window's", "pss_kib", "minimal", "pss_kib", 1.05),
)


def format_goals(results):
    lines = []
    for caches in CACHES:
        by_name = results[caches]
        if "client" not in by_name:
            return ""
        for what, key, reference, reference_key, factor in GOALS:
            unit, scale = next((unit, scale) for name, _, unit, scale, _ in METRICS if name == key)
            client = median(by_name["client"], key, scale)
            limit = median(by_name.get(reference, []), reference_key, scale)
            if client is None or limit is None:
                lines.append(f"{caches}: {what}: not measured")
                continue
            verdict = "met" if client <= limit * factor else "MISSED"
            lines.append(f"{caches}: {what}: {client:.2f} against {limit * factor:.2f} {unit}: {verdict}")
    return "\n".join(lines)


def format_processes(results):
    """PSS per process name in each program's last run: where the memory is."""
    lines = []
    for caches in CACHES:
        for name, runs in results[caches].items():
            if not runs:
                continue
            last = runs[-1]
            by_name = {}
            for _pid, command, kib in last.processes:
                count, total = by_name.get(command, (0, 0))
                by_name[command] = (count + 1, total + kib)
            parts = ", ".join(f"{command} x{count} {total / 1024:.1f}"
                              for command, (count, total) in sorted(by_name.items(), key=lambda item: -item[1][1]))
            settled = "" if last.pss_settled else " (not settled at the deadline)"
            lines.append(f"{caches} {name}: {parts} MiB{settled}")
    return "\n".join(lines)
