"""The table of medians, minima and maxima, and the client's ratios to the others."""

import statistics

METRICS = (
    ("splash_mapped_ms", "start -> splash mapped", "ms", 1.0),
    ("splash_painted_ms", "start -> splash painted", "ms", 1.0),
    ("reveal_mapped_ms", "on_ready -> main mapped", "ms", 1.0),
    ("reveal_painted_ms", "on_ready -> main painted", "ms", 1.0),
    ("pss_kib", "tree PSS after reveal", "MiB", 1 / 1024),
)


def _values(results, key, scale):
    return [getattr(result, key) * scale for result in results if getattr(result, key) is not None]


def _ratio(numerator, denominator):
    if not numerator or not denominator:
        return "n/a"
    return f"{statistics.median(numerator) / statistics.median(denominator):.2f}"


def format_table(results_by_subject, no_reveal_reason):
    """results_by_subject: {name: [RunResult, ...]} in display order."""
    lines = []
    header = f"{'metric':<30} {'program':<9} {'runs':>4} {'median':>9} {'min':>9} {'max':>9}"
    lines += [header, "-" * len(header)]
    others = [name for name in results_by_subject if name != "client"]
    for key, title, unit, scale in METRICS:
        label = f"{title} [{unit}]"
        values = {name: _values(results, key, scale) for name, results in results_by_subject.items()}
        for name in results_by_subject:
            found = values[name]
            if found:
                lines.append(f"{label:<30} {name:<9} {len(found):>4} {statistics.median(found):>9.1f} "
                             f"{min(found):>9.1f} {max(found):>9.1f}")
            else:
                lines.append(f"{label:<30} {name:<9} {0:>4} {'-':>9} {'-':>9} {'-':>9}")
            label = ""
        if "client" in values and others:
            ratios = "   ".join(f"client/{name} {_ratio(values['client'], values[name])}" for name in others)
            lines.append(f"{'':<30} ratios of medians: {ratios}")
        lines.append("")
    for name, reason in no_reveal_reason.items():
        if name in results_by_subject:
            lines.append(f"no reveal figure for {name}: {reason}")
    return "\n".join(lines)


def format_processes(results_by_subject):
    """PSS per process name in each program's last run: where the memory is."""
    lines = []
    for name, results in results_by_subject.items():
        if not results:
            continue
        last = results[-1]
        by_name = {}
        for _pid, command, kib in last.processes:
            count, total = by_name.get(command, (0, 0))
            by_name[command] = (count + 1, total + kib)
        parts = ", ".join(f"{command} x{count} {total / 1024:.1f}"
                          for command, (count, total) in sorted(by_name.items(), key=lambda item: -item[1][1]))
        settled = "" if last.pss_settled else " (not settled at the deadline)"
        lines.append(f"{name}: {parts} MiB{settled}")
    return "\n".join(lines)
