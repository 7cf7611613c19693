"""Pieces of the start-up benchmark (bench/startup_bench.py): the X probe, process-tree
memory, the local copy of the splash page, the programs compared, and the summary table."""
