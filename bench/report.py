#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints the benchmark results as a Markdown table, with the ratios against their targets, in the
form docs/performance.md keeps them.

Usage: report.py RESULTS.json STARTUP.json COPY.json A11Y.json [LOAD_START LOAD_END]

LOAD_START and LOAD_END are the load averages (/proc/loadavg's first three fields) when the
benchmarks began and ended; the report names them and says when the machine was busy.
"""

import json
import re
import statistics
import sys

UNIT = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def milliseconds(run):
    return run["real_time"] * UNIT[run["time_unit"]]


def benchmark_runs(results):
    """The runs by name: a single run as it is, a repeated one as its median with its spread."""
    runs = {}
    spreads = {}
    for run in results["benchmarks"]:
        if run.get("error_occurred"):
            continue
        name = re.sub(r"/repeats:\d+$", "", run.get("run_name", run["name"]))
        if run.get("run_type") == "iteration":
            runs[name] = run
        if run.get("aggregate_name") == "median":
            runs[name] = dict(run, name=name)
        if run.get("aggregate_name") == "cv":
            spreads[name] = (run["real_time"], run["repetitions"])
    for name, (cv, repetitions) in spreads.items():
        if name in runs:
            runs[name]["cv"] = cv
            runs[name]["repetitions"] = repetitions
    return runs


def load_note(load_start, load_end, cores):
    """A line naming the load averages, and a warning when they exceed the cores less a half."""
    if load_start is None:
        return "Load average not recorded."
    busiest = max(float(load_start.split()[0]), float(load_end.split()[0]))
    note = (f"Load average (1, 5, 15 minutes) at start {load_start}, at end {load_end}, "
            f"on {cores} cores.")
    if busiest > cores - 0.5:
        note += (f" **The machine was busy** (load {busiest:.2f} above {cores - 0.5:g}): "
                 "these are not an idle machine's figures.")
    return note


def main():
    results = json.load(open(sys.argv[1]))
    startup = json.load(open(sys.argv[2]))
    copy = json.load(open(sys.argv[3]))
    a11y = json.load(open(sys.argv[4]))
    runs = benchmark_runs(results)
    skipped = {r["name"]: r["error_message"] for r in results["benchmarks"]
               if r.get("error_occurred")}
    context = results["context"]

    load = load_note(sys.argv[5] if len(sys.argv) > 6 else None,
                     sys.argv[6] if len(sys.argv) > 6 else None, context["num_cpus"])
    print(f"Machine: {context['num_cpus']} cores at {context['mhz_per_cpu']} MHz "
          f"({context.get('host_name', '')}); times are wall-clock means of many iterations, "
          f"for a repeated benchmark the median of its repetitions with their spread (cv). "
          f"{load}\n")
    print("| Benchmark | What | Time (ms) |")
    print("|---|---|---:|")
    for name, run in runs.items():
        extra = ""
        if "bytes_per_line" in run:
            extra = f" ({run['bytes_per_line']:.2f} bytes per line)"
        if "peak_mib_above_list" in run:
            extra = f" ({run['peak_mib_above_list']:.1f} MiB)"
        if "slowest_over_median" in run:
            extra = (f" ({int(run['clicks'])} clicks: median {run['median_ms']:.3f} ms, "
                     f"slowest {run['slowest_ms']:.3f} ms)")
        if "cv" in run:
            extra += f" (median of {run['repetitions']}, cv {run['cv'] * 100:.1f} %)"
        print(f"| `{name}` | {run.get('label', '')}{extra} | {milliseconds(run):.3f} |")
    for name, message in skipped.items():
        print(f"| `{name}` | {message} | – |")
    for label, times in startup.items():
        print(f"| start-up `{label}` | exec to first paint, median of {len(times)} "
              f"(min {min(times) * 1e3:.1f}, max {max(times) * 1e3:.1f}) | "
              f"{statistics.median(times) * 1e3:.1f} |")
    for run in copy:
        lines = run["clicks"] * 65535
        print(f"| copy `Ctrl+C` | {lines:,} selected lines read by xclip at once: slowest of "
              f"{run['answers']} pings answered | {run['slowest_answer_s'] * 1e3:.1f} |")
        print(f"| copy read | until xclip holds all {lines:,} lines, each checked "
              f"({'all right' if run['lines'] == lines else 'WRONG'}) | {run['read_s'] * 1e3:.1f} |")
    print(f"| AT-SPI selected count | {a11y['lines']:,} selected lines, median of 20 "
          f"(max {a11y['count_max_s'] * 1e3:.2f}) | {a11y['count_median_s'] * 1e3:.2f} |")
    print(f"| AT-SPI selected rows | listing the selected rows of {a11y['lines']:,}: the first "
          f"{a11y['listed']:,} | {a11y['list_s'] * 1e3:.1f} |")
    questions = a11y["questions"]
    children = questions["GetChildren"]
    slowest_name, slowest = max(questions.items(), key=lambda item: item[1]["max_s"])
    growth = max(question["growth_mib"] for question in questions.values())
    walks = a11y["walks"]
    walks_ms = (walks["count_items_s"] + walks["find_focused_s"]) * 1e3
    print(f"| AT-SPI GetChildren | {a11y['long_lines']:,} lines: {children['children']} children, "
          f"median of 20 (max {children['max_s'] * 1e3:.2f}) | {children['median_s'] * 1e3:.2f} |")
    print(f"| AT-SPI slowest question | {slowest_name}, slowest of 20, the slowest of "
          f"{len(questions)} questions on {a11y['long_lines']:,} lines (largest growth "
          f"{growth:.2f} MiB) | {slowest['max_s'] * 1e3:.2f} |")
    print(f"| AT-SPI Orca's walks | on entering the list of {a11y['long_lines']:,} lines: counting "
          f"its {walks['items']} items and finding the focused one, through pyatspi | "
          f"{walks_ms:.1f} |")

    floor = milliseconds(runs["BM_Floor"])
    # Each counted button against the draws it cannot avoid: "a bis b" draws the 64-bit Random,
    # two outputs and a remainder a line, the others one output a line.
    floor64 = milliseconds(runs["BM_Floor64"])
    clicks = [r for n, r in runs.items() if n.startswith("BM_Click/")]
    counted = [r for r in clicks if not r["name"].startswith("BM_Click/4/")]

    def over_floor(run):
        return milliseconds(run) / (floor64 if run["name"].startswith("BM_Click/3/") else floor)

    handler = max(over_floor(r) for r in counted if r["name"].endswith("/0"))
    painted = max(over_floor(r) for r in counted if r["name"].endswith("/1"))
    dice_painted = milliseconds(runs["BM_Click/1/0/1"])
    distinct = max(milliseconds(runs[f"BM_ClickWithoutRepetition/{p}/1"])
                   / milliseconds(runs[f"BM_Click/3/{p}/1"]) for p in (0, 5000000))
    reference = milliseconds(runs["BM_QListWidgetReference/iterations:5"])
    memory = runs["BM_MemoryPerLine/10000000/iterations:1"]["bytes_per_line"]
    memory_100m = runs["BM_MemoryPerLine/100000000/iterations:1"]["bytes_per_line"]
    growing = runs.get("BM_ClicksWhileGrowing/300000000/iterations:1")
    scroll = milliseconds(runs["BM_ScrollToEnd/10000000"]) / milliseconds(runs["BM_ScrollToEnd/65535"])
    start = statistics.median(startup["trimbalo"]) / statistics.median(startup["hello"])
    charts = statistics.median(startup["hello_charts"]) / statistics.median(startup["hello"])
    german = statistics.median(startup["hello_german"]) / statistics.median(startup["hello"])
    shuf = milliseconds(runs["BM_ShufReference/real_time"])
    save_text = milliseconds(runs["BM_Save/0/real_time"]) / shuf
    save_csv = milliseconds(runs["BM_Save/1/real_time"]) / shuf
    save_memory = runs["BM_SaveMemory/iterations:1"]["peak_mib_above_list"]
    read_text = milliseconds(runs["BM_Read/0/real_time"]) / milliseconds(runs["BM_Save/0/real_time"])
    read_csv = milliseconds(runs["BM_Read/1/real_time"]) / milliseconds(runs["BM_Save/1/real_time"])
    open_text = milliseconds(runs["BM_Open/0/real_time"]) / milliseconds(runs["BM_Save/0/real_time"])
    open_csv = milliseconds(runs["BM_Open/1/real_time"]) / milliseconds(runs["BM_Save/1/real_time"])
    open_answer = max(runs["BM_Open/0/real_time"]["slowest_answer_ms"],
                      runs["BM_Open/1/real_time"]["slowest_answer_ms"])
    selected_count = milliseconds(runs["BM_SelectedCount"])
    a11y_count = a11y["count_max_s"] * 1e3
    with_statistics = (milliseconds(runs["BM_ClickWithStatistics/1"])
                       / milliseconds(runs["BM_ClickWithStatistics/0"]))
    with_display = (milliseconds(runs["BM_ClickWithBigDisplay/1/iterations:100"])
                    / milliseconds(runs["BM_ClickWithBigDisplay/0/iterations:100"]))
    open_statistics = milliseconds(runs["BM_OpenStatistics"])
    open_verlauf = milliseconds(runs["BM_OpenStatisticsOnVerlauf"])
    clear_statistics = milliseconds(runs["BM_ClearWithStatistics"])
    print_list = milliseconds(runs["BM_PrintList/iterations:3/real_time"])

    print(f"\n{load}\n")
    print("| Target | Measured | Goal | Met |")
    print("|---|---:|---:|:---:|")
    rows = [
        ("slowest counted click handler / its floor", handler, "<= 1.2", handler <= 1.2),
        ("slowest counted click to painted / its floor", painted, "<= 2.5", painted <= 2.5),
        ("a bis b's floor (64-bit draws) / the floor", floor64 / floor, "<= 2",
         floor64 / floor <= 2),
        ("a bis b without / with repetition, to painted", distinct, "<= 1.2", distinct <= 1.2),
        ("QListWidget reference / dice click to painted", reference / dice_painted, ">= 20",
         reference / dice_painted >= 20),
        ("resident bytes per line at 10 million lines", memory, "<= 2.2", memory <= 2.2),
        ("resident bytes per line at 100 million lines", memory_100m, "<= 2.2",
         memory_100m <= 2.2),
        ("scroll to end: 10 million / 65,535 lines", scroll, "<= 2", scroll <= 2),
        ("start-up: trimbalo / bare Qt window", start, "<= 1.15", start <= 1.15),
        ("start-up: bare window with Qt Charts / without", charts, "<= 1.1", charts <= 1.1),
        ("start-up: bare window with German translation / without", german, "<= 1.05",
         german <= 1.05),
        ("save 10 million lines as text / shuf", save_text, "<= 0.5", save_text <= 0.5),
        ("save 10 million lines as CSV / shuf", save_csv, "<= 1", save_csv <= 1),
        ("peak MiB above the list while saving", save_memory, "<= 16", save_memory <= 16),
        ("read 10 million lines of text / save them", read_text, "<= 1", read_text <= 1),
        ("read 10 million lines of CSV / save them", read_csv, "<= 1", read_csv <= 1),
        ("open 10 million lines of text / save them", open_text, "<= 1", open_text <= 1),
        ("open 10 million lines of CSV / save them", open_csv, "<= 1", open_csv <= 1),
        ("slowest answer (ms) while opening 10 million lines", open_answer, "<= 100",
         open_answer <= 100),
        *[row for run in copy for row in [
            (f"slowest answer (ms) while copying {run['clicks'] * 65535:,} lines",
             run["slowest_answer_s"] * 1e3, "<= 100", run["slowest_answer_s"] * 1e3 <= 100),
            (f"copy lines correct ({run['clicks'] * 65535:,} read)", run["lines"],
             f"= {run['clicks'] * 65535}", run["lines"] == run["clicks"] * 65535)]],
        ("selected count, 10 million selected, in process (ms)", selected_count, "<= 1",
         selected_count <= 1),
        ("AT-SPI selected count, 1,310,700 selected, slowest (ms)", a11y_count, "<= 50",
         a11y_count <= 50),
        ("AT-SPI GetChildren, 10 million lines, slowest (ms)", children["max_s"] * 1e3, "<= 100",
         children["max_s"] * 1e3 <= 100),
        ("AT-SPI slowest question, 10 million lines (ms)", slowest["max_s"] * 1e3, "<= 100",
         slowest["max_s"] * 1e3 <= 100),
        ("AT-SPI largest memory growth of one question (MiB)", growth, "<= 16", growth <= 16),
        ("Orca's walks on entering a list of 10 million lines (ms)", walks_ms, "<= 500",
         walks_ms <= 500),
        ("dice click with statistics open / without", with_statistics, "<= 1.1",
         with_statistics <= 1.1),
        ("dice click with Großanzeige open / without", with_display, "<= 1.1",
         with_display <= 1.1),
        ("open statistics on 10 million lines (ms)", open_statistics, "<= 50",
         open_statistics <= 50),
        ("open statistics on the Verlauf, 10 million lines (ms)", open_verlauf, "<= 50",
         open_verlauf <= 50),
        ("alle löschen with statistics open (ms)", clear_statistics, "<= 16",
         clear_statistics <= 16),
        ("print 65,535 lines to PDF (ms)", print_list, "<= 5000", print_list <= 5000),
    ]
    if growing:
        ratio = growing["slowest_over_median"]
        rows.insert(0, ("slowest click / median click, growing to 300 million lines", ratio,
                        "<= 10", ratio <= 10))
    for redo, step in ((0, "undo"), (1, "redo")):
        run = runs.get(f"BM_UndoClear/100000000/{redo}")
        if run:
            rows.append((f"{step} alle löschen of 100 million lines, to painted (ms)",
                         milliseconds(run), "<= 10", milliseconds(run) <= 10))
    for what, value, goal, met in rows:
        print(f"| {what} | {value:.2f} | {goal} | {'yes' if met else 'no'} |")


if __name__ == "__main__":
    main()
