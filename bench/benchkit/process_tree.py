"""A process and all its descendants, and their proportional set size (PSS)."""

import os
import re
import time


def _parent_pids():
    parents = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", "rb") as handle:
                stat = handle.read().decode("utf-8", "replace")
        except OSError:
            continue
        # The command name may hold spaces and parentheses; the fields after it do not.
        fields = stat.rsplit(")", 1)[1].split()
        parents[int(entry)] = int(fields[1])
    return parents


def tree_pids(root):
    """root and every descendant that is alive now."""
    children = {}
    for pid, parent in _parent_pids().items():
        children.setdefault(parent, []).append(pid)
    found, pending = [], [root]
    while pending:
        pid = pending.pop()
        found.append(pid)
        pending.extend(children.get(pid, []))
    return found


def _pss_kib(pid):
    try:
        with open(f"/proc/{pid}/smaps_rollup") as handle:
            for line in handle:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0  # ended meanwhile, or a kernel thread


def command_name(pid):
    """The executable's name, with the process type of multi-process browsers (chromium
    rewrites its command line, so its --type= is looked for anywhere in it)."""
    try:
        name = os.path.basename(os.readlink(f"/proc/{pid}/exe"))
        with open(f"/proc/{pid}/cmdline", "rb") as handle:
            command_line = handle.read().decode("utf-8", "replace").replace("\0", " ")
    except OSError:
        return "?"
    kind = re.search(r"--type=([\w-]+)", command_line)
    return f"{name}:{kind.group(1)}" if kind else name


def tree_pss(root):
    """(total PSS in KiB, [(pid, name, KiB), ...]) of the whole tree."""
    parts = [(pid, command_name(pid), _pss_kib(pid)) for pid in tree_pids(root)]
    return sum(kib for _, _, kib in parts), parts


def tree_cpu_seconds(root):
    """User and system CPU time used so far by root and its living descendants."""
    ticks = 0
    for pid in tree_pids(root):
        try:
            with open(f"/proc/{pid}/stat", "rb") as handle:
                fields = handle.read().decode("utf-8", "replace").rsplit(")", 1)[1].split()
        except OSError:
            continue
        ticks += int(fields[11]) + int(fields[12])  # utime, stime
    return ticks / os.sysconf("SC_CLK_TCK")


def tree_cpu_cores(root, duration):
    """The tree's average CPU use over duration seconds, in cores."""
    began_cpu, began = tree_cpu_seconds(root), time.monotonic()
    time.sleep(duration)
    return (tree_cpu_seconds(root) - began_cpu) / (time.monotonic() - began)


def settled_tree_pss(root, interval=0.25, samples=4, tolerance=0.02, timeout=20.0):
    """The tree's PSS once samples consecutive readings lie within tolerance of each other
    (processes still start, load and free memory for a while after a window shows). At the
    deadline the last reading counts, marked as not settled."""
    readings = []
    deadline = time.monotonic() + timeout
    while True:
        total, parts = tree_pss(root)
        readings.append(total)
        recent = readings[-samples:]
        if len(recent) == samples and max(recent) - min(recent) <= tolerance * max(recent):
            return total, parts, True
        if time.monotonic() >= deadline:
            return total, parts, False
        time.sleep(interval)


def kill_tree(pids):
    """Ends the given processes, all started by the benchmark, one by one by id."""
    import signal

    for pid in pids:
        try:
            os.kill(pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass
