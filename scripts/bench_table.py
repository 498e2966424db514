#!/usr/bin/env python3
"""Prints the benchmarks' figures as one table: each against its yardstick (ratio: figure over yardstick), a
measure to read the figure by, and against the project's goal where it has one, from the JSON reports that
scripts/bench.sh leaves in the directory given, one per benchmark program.
Exits 1, after the table, when a benchmark failed, is missing or counted failed requests."""

import json
import sys
from pathlib import Path

MICROSECONDS = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}


def real_us(run):
    return run["real_time"] * MICROSECONDS[run["time_unit"]]


def duration(us):
    return f"{us / 1000:.2f} ms" if us >= 1000 else f"{us:.1f} us"


def rate(per_second):
    return f"{per_second:,.0f} requests/s"


def ambilight_row(leds):
    name = f"BM_AmbilightRound/{leds.replace('x', '/')}"
    return (f"ambilight round, {leds} LEDs", "ambilight_round_benchmark", "refresh period",
            lambda runs: (real_us(runs[name]), runs[name]["period_us"]), duration, None)


def at_most_times(limit, what):
    """A goal on the ratio to the yardstick."""
    def goal(figure, yardstick, reports):
        verdict = "met" if figure <= limit * yardstick else "missed"
        return f"at most {limit:g} x the {what}: {verdict}"
    return goal


def lvgl_goal(name):
    """The render's goal: no slower than LVGL 9.2.2 itself, measured when bench.sh found that library."""
    def goal(figure, yardstick, reports):
        runs = reports.get(LVGL_922)
        if not isinstance(runs, dict) or name not in runs:
            return "at most LVGL 9.2.2's time: no LVGL 9.2 installed to compare"
        theirs = runs[name]["render_us"]
        verdict = "met" if figure <= theirs else "missed"
        return f"at most LVGL 9.2.2's {duration(theirs)}: {verdict} ({figure / theirs:#.3g})"
    return goal


def lvgl_row(label, name):
    return (f"LVGL render, {label}", "lvgl_render_benchmark", "hot frame copy",
            lambda runs: (runs[name]["render_us"], runs[name]["render_us"] / runs[name]["ratio"]), duration,
            lvgl_goal(name))


# The render benchmark built on an installed LVGL 9.2.2, when there is one.
LVGL_922 = "lvgl_render_benchmark.lvgl-9.2"

# label, program, yardstick's label, (figure, yardstick) from the program's runs by name, format, goal (None, or
# its verdict from the figure, the yardstick and every report)
ROWS = [
    ("API get, 16 clients", "http_api_benchmark", "bare cpp-httplib",
     lambda runs: (runs["BM_GetSixteenClients"]["requests_per_s"],
                   runs["BM_GetSixteenClients"]["bare_requests_per_s"]), rate, None),
    ("frame in a consumer process", "ax_frame_copy_benchmark", "cold copy",
     lambda runs: (runs["BM_FrameInAConsumerProcess"]["frame_us"],
                   runs["BM_FrameInAConsumerProcess"]["cold_copy_us"]), duration, at_most_times(2, "cold copy")),
    ambilight_row("5x3"),
    ambilight_row("20x12"),
    ambilight_row("45x30"),
    ("USB-screen preview decode", "usb_screen_decode_benchmark", "full-size decode",
     lambda runs: (real_us(runs["BM_PreviewFrame"]), real_us(runs["BM_FullSizeDecode"])), duration, None),
    ("USB-screen scan-bomb refusal", "usb_screen_decode_benchmark", "preview decode",
     lambda runs: (real_us(runs["BM_ScanBombRefused"]), real_us(runs["BM_PreviewFrame"])), duration, None),
    lvgl_row("overview screen", "BM_OverviewScreen"),
    lvgl_row("RGB565 image", "BM_Rgb565Image"),
]

FAILURE_COUNTERS = ("failed", "bare_failed")


def plain_name(name):
    """The benchmark's name and arguments, without the options that Google Benchmark appends."""
    return "/".join(part for part in name.split("/") if ":" not in part and not part.endswith("_time"))


def load(directory, program):
    try:
        with open(Path(directory) / f"{program}.json", encoding="utf-8") as report:
            return {plain_name(run["name"]): run for run in json.load(report)["benchmarks"]}
    except (OSError, ValueError, KeyError) as error:
        return error


def problems_of(program, runs):
    if not isinstance(runs, dict):
        return [f"{program}: no report ({runs})"]
    found = []
    for name, run in runs.items():
        if run.get("error_occurred"):
            found.append(f"{program} {name}: {run.get('error_message', 'failed')}")
        for counter in FAILURE_COUNTERS:
            if run.get(counter, 0) > 0:
                found.append(f"{program} {name}: {counter} = {run[counter]:.0f}")
    return found


def main(directory):
    reports = {program: load(directory, program) for program in dict.fromkeys(row[1] for row in ROWS)}
    problems = [problem for program, runs in reports.items() for problem in problems_of(program, runs)]
    if (Path(directory) / f"{LVGL_922}.json").exists():
        reports[LVGL_922] = load(directory, LVGL_922)
        problems += problems_of(LVGL_922, reports[LVGL_922])
    table = [("benchmark", "figure", "yardstick", "ratio", "goal")]
    for label, program, yardstick_label, values, show, goal in ROWS:
        runs = reports[program]
        try:
            figure, yardstick = values(runs)
            table.append((label, show(figure), f"{show(yardstick)} ({yardstick_label})",
                          f"{figure / yardstick:#.3g}", goal(figure, yardstick, reports) if goal else "-"))
        except (TypeError, KeyError, ZeroDivisionError) as error:
            table.append((label, "-", f"- ({yardstick_label})", "-", "-"))
            if isinstance(runs, dict):
                problems.append(f"{program}: no figure for {label} ({error!r})")
    widths = [max(len(row[column]) for row in table) for column in range(len(table[0]))]
    aligned_left = (0, len(widths) - 1)
    for index, row in enumerate(table):
        cells = [cell.ljust(width) if column in aligned_left else cell.rjust(width)
                 for column, (cell, width) in enumerate(zip(row, widths))]
        print("| " + " | ".join(cells) + " |")
        if index == 0:
            print("|" + "|".join("-" * width + ("--" if column in aligned_left else "-:")
                                 for column, width in enumerate(widths)) + "|")
    for problem in problems:
        print(f"problem: {problem}")
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: bench_table.py REPORT_DIRECTORY")
    sys.exit(main(sys.argv[1]))
