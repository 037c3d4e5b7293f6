#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The report of bench/run: medians and ratios against the floors measured in the same run, read
from the results folder it is given. Usage: bench/report.py RESULTS"""
import json, statistics, sys
results = sys.argv[1]

def goal(ratio, limit):
    return f"{ratio:5.2f}x  (goal <= {limit}x: {'met' if ratio <= limit else 'MISSED'})"

bench = json.load(open(f"{results}/file_bench.json"))["benchmarks"]
median = {b["run_name"]: b["real_time"] for b in bench if b.get("aggregate_name") == "median"}
sizes = sorted({int(n.split("/")[1]) for n in median if "/" in n})
print("\nWriteBootIni and reader, median microseconds per call (each of the 8 texts N bytes;")
print("N = 0: the window's start values)")
print(f"{'N':>6} {'write':>9} {'checked':>9} {'plain':>9} {'durable':>9} {'ratio':>7} {'ratio':>7}   {'read':>8} {'plain':>8} {'ratio':>6}")
for n in sizes:
    w, c, p, d = (median[f"BM_{k}/{n}"] for k in ("WriteBootIni", "CheckedSave", "FloorPlainWrite", "FloorDurableAtomicWrite"))
    r, pr = median[f"BM_ReadBootIni/{n}"], median[f"BM_FloorPlainRead/{n}"]
    print(f"{n:>6} {w:9.1f} {c:9.1f} {p:9.1f} {d:9.1f} {w/d:6.2f}x {c/d:6.2f}x   {r:8.2f} {pr:8.2f} {r/pr:5.2f}x")
print("write vs durable floor, start values:        ", goal(median["BM_WriteBootIni/0"] / median["BM_FloorDurableAtomicWrite/0"], 1.5))
print("write vs durable floor, 4 KiB texts:        ", goal(median["BM_WriteBootIni/4096"] / median["BM_FloorDurableAtomicWrite/4096"], 1.5))
print("checked save vs durable floor, start values: ", goal(median["BM_CheckedSave/0"] / median["BM_FloorDurableAtomicWrite/0"], 1.5))
print("checked save vs durable floor, 4 KiB texts: ", goal(median["BM_CheckedSave/4096"] / median["BM_FloorDurableAtomicWrite/4096"], 1.5))
print("read vs plain read, 4 KiB texts:            ", goal(median["BM_ReadBootIni/4096"] / median["BM_FloorPlainRead/4096"], 2))
print("\nThe save keeping the file it replaces as an earlier version, median microseconds")
for n in (0, 4096):
    k, d = median[f"BM_SaveKeepingVersion/{n}"], median[f"BM_FloorDurableAtomicWrite/{n}"]
    print(f"{n:>6} {k:9.1f}  durable floor {d:9.1f}  {goal(k / d, 1.5)}")
print(f"listing 20 versions: {median['BM_ListVersions']:9.1f}  (goal <= 5000: {'met' if median['BM_ListVersions'] <= 5000 else 'MISSED'})")

card = {b["run_name"]: b["real_time"] for b in json.load(open(f"{results}/card_bench.json"))["benchmarks"] if b.get("aggregate_name") == "median"}
print("\nFour entry paths against a card of 10,000 files in 500 folders, median microseconds")
floor = card["BM_FloorFourStats"]
print(f"cold {card['BM_CardCheckCold']:9.1f}  warm {card['BM_CardCheckWarm']:7.2f}  four stat calls {floor:7.2f}")
print("warm check vs four stat calls:              ", goal(card["BM_CardCheckWarm"] / floor, 2))

cli = {r["command"]: statistics.median(r["times"]) for r in json.load(open(f"{results}/cli.json"))["results"]}
floor = cli["printf floor"]
print("\nCommand-line tool, median milliseconds per process")
for name in ("veltrane-cli write", "veltrane-cli show"):
    print(f"{name:20} {cli[name]*1000:7.2f}  floor {floor*1000:6.2f}  {goal(cli[name]/floor, 2)}")
synced = cli["printf and sync floor"]
print(f"{'  (write, durable)':20} {cli['veltrane-cli write']*1000:7.2f}  printf and sync {synced*1000:6.2f}  {cli['veltrane-cli write']/synced:5.2f}x")

start = {r["command"]: statistics.median(r["times"]) for r in json.load(open(f"{results}/startup.json"))["results"]}
programs = ("startup_veltrane", "startup_empty_window", "startup_text_window", "startup_plain_controls")
rss = {p: statistics.median(int(x) for x in open(f"{results}/{p}.rss").read().split()) for p in programs}
ins = {p: int(open(f"{results}/{p}.instructions").read().split()[0]) for p in programs}
print("\nWindow, process start to first frame, offscreen")
print("against one line of text in the window's font (the goal for memory):")
print(f"time   veltrane {start['veltrane']*1000:7.2f} ms  floor {start['text window floor']*1000:7.2f} ms  {start['veltrane']/start['text window floor']:5.2f}x")
print(f"memory veltrane {rss['startup_veltrane']:7d} KiB floor {rss['startup_text_window']:7d} KiB {goal(rss['startup_veltrane']/rss['startup_text_window'], 1.2)}")
print(f"instr. veltrane {ins['startup_veltrane']/1e6:7.1f} M   floor {ins['startup_text_window']/1e6:7.1f} M   {ins['startup_veltrane']/ins['startup_text_window']:5.2f}x")
print("against the same controls as Qt's plain classes, same font and style (the goal for time")
print("and instructions; wall-clock time is only as steady as the machine is idle):")
print(f"time   veltrane {start['veltrane']*1000:7.2f} ms  floor {start['plain controls floor']*1000:7.2f} ms  {goal(start['veltrane']/start['plain controls floor'], 1.1)}")
print(f"instr. veltrane {ins['startup_veltrane']/1e6:7.1f} M   floor {ins['startup_plain_controls']/1e6:7.1f} M   {goal(ins['startup_veltrane']/ins['startup_plain_controls'], 1.1)}")
print(f"memory veltrane {rss['startup_veltrane']:7d} KiB floor {rss['startup_plain_controls']:7d} KiB {rss['startup_veltrane']/rss['startup_plain_controls']:5.2f}x")
print("against an empty window (for comparison):")
print(f"time   veltrane {start['veltrane']*1000:7.2f} ms  floor {start['empty window floor']*1000:7.2f} ms  {start['veltrane']/start['empty window floor']:5.2f}x")
print(f"memory veltrane {rss['startup_veltrane']:7d} KiB floor {rss['startup_empty_window']:7d} KiB {rss['startup_veltrane']/rss['startup_empty_window']:5.2f}x")

# The page's readiness, from bench/page_ready.mjs: both ratios for each engine and way of
# loading, with the machine's load average while it was measured.
try:
    ready = json.load(open(f"{results}/page_ready.json"))
except FileNotFoundError:
    ready = None
if ready:
    print(f"\nThe page, ready after navigation, median of {ready['runs']} loads, ms ({ready['cores']} cores)")
    print(f"{'':22} {'word seen':>9} {'no script':>9} {'ready':>7} {'core':>7}   {'vs word (<= 1.3x)':>22} {'vs no script (<= 1.1x)':>25}  load average")
    for engine, ways in ready["engines"].items():
        for way, m in ways.items():
            print(f"{engine + ', ' + way:22} {m['word']:9.1f} {m['noscript']:9.1f} {m['page']:7.1f} {m['core']:7.1f}   "
                  f"{goal(m['page'] / m['word'], 1.3):>22} {goal(m['page'] / m['noscript'], 1.1):>25}  "
                  f"{m['load'][0]:.2f} to {m['load'][1]:.2f}")
