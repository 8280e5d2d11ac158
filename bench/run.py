#!/usr/bin/env python3
"""Runs every benchmark next to its anchor in the same run and prints one table.

Usage: run.py <folder of the bench programs> <scratch folder> [figure group ...]

Each of our operations is timed inside its program (bench/*.cpp); anchors are timed from here,
wall clock around the process. Peak memory is the maximum resident set of the process, as GNU time reports it.
Medians of BENCH_RUNS runs (default 5; 3 for the gigabyte and the 200-clip figures).
"""

import json
import os
import shutil
import statistics
import subprocess
import sys
import time

BIN = os.path.abspath(sys.argv[1])
DATA = os.path.abspath(sys.argv[2])
GROUPS = sys.argv[3:] or ["intake", "playlist", "session", "bundle", "scanner"]
RUNS = int(os.environ.get("BENCH_RUNS", "5"))
HEAVY_RUNS = int(os.environ.get("BENCH_HEAVY_RUNS", "3"))
MiB = 1024 * 1024

ROWS = []  # (figure, ours, anchor, ratio, goal, met)
FAILED = []


def measure(cmd, cwd=None, env=None):
    """Runs a command; returns (wall seconds, peak resident KiB, stdout).

    The peak comes from GNU time, a small process of its own: the peak that wait4 reports for a
    child of this script would include this script's memory at the fork.
    """
    out_path = os.path.join(DATA, ".stdout")
    err_path = os.path.join(DATA, ".stderr")
    rss_path = os.path.join(DATA, ".rss")
    full_env = dict(os.environ)
    full_env.update(env or {})
    with open(out_path, "wb") as out, open(err_path, "wb") as err:
        start = time.perf_counter()
        process = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", rss_path, *cmd], cwd=cwd, env=full_env,
                                   stdout=out, stderr=err)
        process.wait()
        wall = time.perf_counter() - start
    with open(rss_path) as rss_file:
        peak = int(rss_file.read().split()[-1])
    with open(out_path, "rb") as out:
        text = out.read().decode(errors="replace")
    if process.returncode != 0:
        with open(err_path, "rb") as err:
            tail = err.read().decode(errors="replace")[-2000:]
        raise RuntimeError(f"{' '.join(cmd)} failed ({process.returncode}):\n{tail}")
    return wall, peak, text


def figures(text):
    """The JSON object on the last line a bench program printed."""
    return json.loads(text.strip().splitlines()[-1])


def ours(program, *args, env=None):
    wall, rss, text = measure([os.path.join(BIN, program), *map(str, args)], env=env)
    return figures(text), rss


def median(values):
    return statistics.median(values)


def row(figure, mine, anchor, unit, goal, met, ratio=None):
    def shown(value):
        if value is None:
            return "-"
        if unit == "s":
            return f"{value:.3f} s"
        if unit == "ms":
            return f"{value:.4f} ms" if value < 1 else f"{value:.1f} ms"
        if unit == "MiB":
            return f"{value:.0f} MiB"
        if unit == "KiB":
            return f"{value:.2f} KiB"
        return f"{value}"
    if ratio is None and anchor:
        ratio = mine / anchor
    ROWS.append((figure, shown(mine), shown(anchor), "-" if ratio is None else f"{ratio:.2f}", goal,
                 "yes" if met else "NO"))


def fresh(path):
    if os.path.isdir(path):
        shutil.rmtree(path)
    elif os.path.exists(path):
        os.remove(path)


# ---------------------------------------------------------------------------------------------
# Intake of a 100,000-line M3U8 of existing files, next to mpv loading the same list.

def intake():
    folder = os.path.join(DATA, "intake")
    media = os.path.join(folder, "media")
    count = 100_000
    os.makedirs(media, exist_ok=True)
    paths = [os.path.join(media, f"clip-{i}.mp4") for i in range(count)]
    if not os.path.exists(paths[-1]):
        for path in paths:
            open(path, "wb").close()
    long_list = os.path.join(folder, "long.m3u8")
    short_list = os.path.join(folder, "short.m3u8")
    with open(long_list, "w") as out:
        out.write("#EXTM3U\n" + "".join(path + "\n" for path in paths))
    with open(short_list, "w") as out:
        out.write("#EXTM3U\n" + paths[0] + "\n")
    quit_script = os.path.join(folder, "quit-on-start.lua")
    with open(quit_script, "w") as out:
        out.write('mp.register_event("start-file", function() mp.command("quit") end)\n')

    ours_time = {short_list: [], long_list: []}
    ours_rss = {short_list: [], long_list: []}
    mpv_time = {short_list: [], long_list: []}
    mpv_rss = {short_list: [], long_list: []}
    for _ in range(RUNS):
        for playlist, entries in ((short_list, 1), (long_list, count)):
            result, rss = ours("bench_intake", playlist, entries)
            ours_time[playlist].append(result["seconds"])
            ours_rss[playlist].append(rss)
            wall, rss, _ = measure(["mpv", "--no-config", "--idle=no", "--vo=null", "--ao=null", "--really-quiet",
                                    f"--script={quit_script}", f"--playlist={playlist}"])
            mpv_time[playlist].append(wall)
            mpv_rss[playlist].append(rss)
    mine = median(ours_time[long_list]) - median(ours_time[short_list])
    anchor = median(mpv_time[long_list]) - median(mpv_time[short_list])
    row("intake of 100,000-line M3U8 (time over a 1-line list)", mine, anchor, "s", "<= mpv", mine <= anchor)
    mine_kib = (median(ours_rss[long_list]) - median(ours_rss[short_list])) / count
    anchor_kib = (median(mpv_rss[long_list]) - median(mpv_rss[short_list])) / count
    row("intake memory per entry (peak over a 1-line list)", mine_kib, anchor_kib, "KiB", "<= 1 KiB",
        mine_kib <= 1.0)


# ---------------------------------------------------------------------------------------------
# Single-row edits of a 100,000-entry playlist and removal of many, next to QStandardItemModel.

def playlist():
    results = [ours("bench_playlist")[0] for _ in range(max(1, RUNS // 2))]
    value = {key: median([r[key] for r in results]) for key in results[0]}
    for where in ("top", "middle", "end"):
        for edit in ("insert", "remove"):
            key = f"{edit}_{where}"
            row(f"one {edit} at the {where} of 100,000 entries (QStandardItemModel)", value[key],
                value[key + "_anchor"], "ms", "<= 1 ms", value[key] <= 1.0)
    for count in ("1k", "10k"):
        row(f"remove {count.replace('k', ',000')} one by one from the top (QStandardItemModel)", value[f"remove_{count}"],
            value[f"remove_{count}_anchor"], "ms", "linear", True)
    growth = (value["remove_10k"] / 10) / value["remove_1k"]
    anchor_growth = (value["remove_10k_anchor"] / 10) / value["remove_1k_anchor"]
    ROWS.append(("removal cost per entry, 10,000 over 1,000 (QStandardItemModel)", f"{growth:.2f}",
                 f"{anchor_growth:.2f}", "-", "<= 1.5 (linear)", "yes" if growth <= 1.5 else "NO"))


# ---------------------------------------------------------------------------------------------
# Opening a 20 x 5,000 session into the live state and saving it, next to jq.

def session():
    folder = os.path.join(DATA, "intake")  # the media of the intake figures, 100,000 files
    if not os.path.isdir(os.path.join(folder, "media")):
        intake_media_only(folder)
    document = os.path.join(folder, "big.orlamo")
    players = []
    for p in range(20):
        players.append({
            "autoPlay": False, "loopForever": True, "muted": False, "name": f"Player {p + 1}",
            "playlist": [{"loops": i % 3, "url": f"media/clip-{p * 5000 + i}.mp4"} for i in range(5000)],
            "shuffle": p % 2 == 0, "volume": 0.5,
            "window": {"aspectRatioMode": "Scale", "displayIndex": 0, "height": 0.5, "opacity": 1.0, "width": 0.5,
                       "x": 0.0, "y": 0.0},
        })
    with open(document, "w") as out:
        json.dump({"globalOpacity": 1.0, "globalVolume": 0.5, "globallyMuted": False, "players": players}, out,
                  indent=2)
    saved = os.path.join(folder, "saved.orlamo")
    jq_out = os.path.join(folder, "jq.json")
    opens, saves, anchors = [], [], []
    for _ in range(RUNS):
        fresh(saved)
        result, _ = ours("bench_session_state", document, saved, 100_000)
        opens.append(result["open"])
        saves.append(result["save"])
        fresh(jq_out)
        wall, _, _ = measure(["sh", "-c", f"jq . '{document}' > '{jq_out}'"])
        anchors.append(wall)
    mine = median(opens) + median(saves)
    anchor = median(anchors)
    row(f"open + save 20 x 5,000 session (open {median(opens):.3f} s, save {median(saves):.3f} s; jq)", mine, anchor,
        "s", "<= 1.5 x jq", mine <= 1.5 * anchor)


def intake_media_only(folder):
    media = os.path.join(folder, "media")
    os.makedirs(media, exist_ok=True)
    for i in range(100_000):
        open(os.path.join(media, f"clip-{i}.mp4"), "wb").close()


# ---------------------------------------------------------------------------------------------
# Bundle export and open of 1 GiB, next to a plain copy, Info-ZIP and Python's zipfile.

PY_ZIP = """
import os, sys, zipfile
media, bundle = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(bundle, "w", zipfile.ZIP_STORED) as archive:
    for name in sorted(os.listdir(media)):
        archive.write(os.path.join(media, name), name)
"""
PY_UNZIP = "import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])"


def bundle():
    folder = os.path.join(DATA, "bundle")
    media = os.path.join(folder, "media")
    files, size = 9, 120 * MiB  # 1080 MiB
    os.makedirs(media, exist_ok=True)
    for i in range(files):
        path = os.path.join(media, f"clip{i}.mp4")
        if not os.path.exists(path) or os.path.getsize(path) != size:
            with open(path, "wb") as out:
                for _ in range(size // (8 * MiB)):
                    out.write(os.urandom(8 * MiB))
    bundle_file = os.path.join(folder, "Bench.orbundle")
    out_copy = os.path.join(folder, "copy")
    out_zip = os.path.join(folder, "other.zip")
    out_dir = os.path.join(folder, "open")

    def timed(steps):
        times = {name: [] for name in steps}
        rss = {name: [] for name in steps}
        for _ in range(HEAVY_RUNS):
            for name, (prepare, command) in steps.items():
                prepare()
                os.sync()
                if command[0] == "ours":
                    result, peak = ours("bench_bundle", *command[1:])
                    seconds = result["seconds"]
                else:
                    seconds, peak, _ = measure(command)
                times[name].append(seconds)
                rss[name].append(peak)
        return {name: median(values) for name, values in times.items()}, {name: max(values) for name, values in rss.items()}

    def clean_outputs():
        for path in (out_copy, out_zip, out_dir):
            fresh(path)

    export_times, export_rss = timed({
        "ours": (lambda: (clean_outputs(), fresh(bundle_file)), ["ours", "export", media, bundle_file]),
        "cp": (clean_outputs, ["cp", "-r", media, out_copy]),
        # The bundle is only put in place once it is on the disk (an atomic save that syncs the file
        # first), so the fair copy syncs its files too.
        "cp+sync": (clean_outputs, ["sh", "-c", f"cp -r '{media}' '{out_copy}' && sync '{out_copy}'/*"]),
        "zip": (clean_outputs, ["sh", "-c", f"cd '{media}' && zip -q -0 '{out_zip}' *"]),
        "python": (clean_outputs, ["python3", "-c", PY_ZIP, media, out_zip]),
    })
    mine = export_times["ours"]
    row("bundle export of 1080 MiB, synced to disk (copy then sync, cp -r && sync)", mine, export_times["cp+sync"], "s",
        "<= 1.25 x copy+sync", mine <= 1.25 * export_times["cp+sync"])
    row("bundle export of 1080 MiB, synced to disk (plain copy, cp -r)", mine, export_times["cp"], "s",
        "<= 1.25 x copy", mine <= 1.25 * export_times["cp"])
    row("bundle export (Info-ZIP zip -0)", mine, export_times["zip"], "s", "< zip", mine < export_times["zip"])
    row("bundle export (Python zipfile, stored)", mine, export_times["python"], "s", "< zipfile",
        mine < export_times["python"])
    row("bundle export peak memory (cp -r)", export_rss["ours"] / 1024, export_rss["cp"] / 1024, "MiB", "bounded",
        export_rss["ours"] / 1024 < 100)

    open_times, open_rss = timed({
        "ours": (clean_outputs, ["ours", "open", bundle_file, out_dir]),
        "cp": (clean_outputs, ["cp", bundle_file, out_zip]),
        "unzip": (clean_outputs, ["unzip", "-q", "-o", bundle_file, "-d", out_dir]),
        "python": (clean_outputs, ["python3", "-c", PY_UNZIP, bundle_file, out_dir]),
    })
    mine = open_times["ours"]
    row("bundle open of 1080 MiB (plain copy of the bundle, cp)", mine, open_times["cp"], "s", "<= 1.25 x copy",
        mine <= 1.25 * open_times["cp"])
    row("bundle open (Info-ZIP unzip)", mine, open_times["unzip"], "s", "< unzip", mine < open_times["unzip"])
    row("bundle open (Python zipfile)", mine, open_times["python"], "s", "< zipfile", mine < open_times["python"])
    row("bundle open peak memory (cp)", open_rss["ours"] / 1024, open_rss["cp"] / 1024, "MiB", "bounded",
        open_rss["ours"] / 1024 < 100)
    clean_outputs()


# ---------------------------------------------------------------------------------------------
# The metadata scanner: 200 one-second clips at once, next to ffprobe one file after another.

def scanner():
    folder = os.path.join(DATA, "scanner")
    count = 200
    os.makedirs(folder, exist_ok=True)
    plain = os.path.join(folder, "plain.mp4")
    titled = os.path.join(folder, "titled.mp4")
    clip = ["-f", "lavfi", "-i", "testsrc=duration=1:size=320x240:rate=25", "-f", "lavfi", "-i",
            "sine=duration=1", "-pix_fmt", "yuv420p", "-shortest"]
    if not os.path.exists(titled):
        measure(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", *clip, plain])
        measure(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", *clip, "-metadata", "title=A title", titled])
    for i in range(count):
        path = os.path.join(folder, f"clip-{i}.mp4")
        if not os.path.exists(path):
            shutil.copyfile(plain, path)
    warm = os.path.join(folder, "warm-up.mp4")
    if not os.path.exists(warm):
        shutil.copyfile(titled, warm)

    times, peaks, probe_times, probe_peaks = [], [], [], []
    for _ in range(HEAVY_RUNS):
        result, rss = ours("bench_scanner", "all", folder, count)
        times.append(result["seconds"])
        peaks.append(rss)
        start = time.perf_counter()
        peak = 0
        for i in range(count):
            _, rss, _ = measure(["ffprobe", "-v", "error", "-show_entries", "format=duration:format_tags=title",
                                 "-of", "json", os.path.join(folder, f"clip-{i}.mp4")])
            peak = max(peak, rss)
        probe_times.append(time.perf_counter() - start)
        probe_peaks.append(peak)
    mine, anchor = median(times), median(probe_times)
    row("metadata of 200 clips at once (sequential ffprobe)", mine, anchor, "s", "<= 0.25 x ffprobe",
        mine <= 0.25 * anchor)
    row("metadata of 200 clips, peak memory (ffprobe)", max(peaks) / 1024, max(probe_peaks) / 1024, "MiB",
        "< 300 MiB", max(peaks) / 1024 < 300)

    untitled, with_title = [], []
    for _ in range(RUNS):
        untitled.append(ours("bench_scanner", "one", warm, plain)[0]["seconds"])
        with_title.append(ours("bench_scanner", "one", warm, titled)[0]["seconds"])
    mine, anchor = median(untitled) * 1000, median(with_title) * 1000
    row("one clip without a title (one with a title)", mine, anchor, "ms", "no fixed wait: <= 1.25 x titled",
        mine <= 1.25 * anchor)


def main():
    os.makedirs(DATA, exist_ok=True)
    for group in GROUPS:
        print(f"running {group} ...", file=sys.stderr, flush=True)
        try:
            globals()[group]()
        except Exception as error:  # a failed figure is reported, the others still run
            FAILED.append(f"{group}: {error}")
    header = ("figure (anchor)", "ours", "anchor", "ratio", "goal", "met")
    widths = [max(len(str(r[i])) for r in ROWS + [header]) for i in range(len(header))]
    line = " | ".join(h.ljust(w) for h, w in zip(header, widths))
    print(line)
    print("-|-".join("-" * w for w in widths))
    for r in ROWS:
        print(" | ".join(str(c).ljust(w) for c, w in zip(r, widths)))
    for failure in FAILED:
        print(f"FAILED {failure}")
    return 1 if FAILED else 0


if __name__ == "__main__":
    sys.exit(main())
