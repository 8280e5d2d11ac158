#!/usr/bin/env python3
"""Memory and CPU of 8 players each playing a 720p clip, next to 8 mpv processes playing the same
clip in windows of the same size, on one private X server, in the same run.

Prints the summed resident memory (RSS) and the CPU used per second of wall time of each side.
The goal is for the program to need at most what the mpv processes need together, while every
player window still shows the clip at its frame rate: in a second run of the program, each
player's video item logs every new picture it hands to its window's scene graph, and the lowest
rate among the player windows is printed beside the clip's.

Run bench/setup-player-windows.sh once first (it installs mpv), and build the program
(build/default/orlamo, or give its path with --program).
"""

import argparse
import collections
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

PLAYERS = 8
WINDOW_W, WINDOW_H = 480, 270
SCREEN_W, SCREEN_H = 1920, 1080
CLIP_FPS = 30
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
PAGE_SIZE = os.sysconf("SC_PAGE_SIZE")


def start_xvfb():
    read_fd, write_fd = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{SCREEN_W}x{SCREEN_H}x24", "-nolisten", "tcp"],
        pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_fd, 16)
        if not chunk:
            raise RuntimeError("Xvfb did not start")
        number += chunk
    os.close(read_fd)
    return server, ":" + number.decode().strip()


def make_clip(folder, seconds):
    clip = os.path.join(folder, "clip720p.mp4")
    subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                    f"testsrc2=s=1280x720:r={CLIP_FPS}:d={seconds}", "-c:v", "libx264", "-pix_fmt", "yuv420p", clip],
                   check=True)
    return clip


def window_origin(index):
    columns = SCREEN_W // WINDOW_W
    return (index % columns) * WINDOW_W, (index // columns) * WINDOW_H


def make_session(folder, clip):
    players = []
    for i in range(PLAYERS):
        x, y = window_origin(i)
        players.append({
            "name": f"Bench {i + 1}", "autoPlay": True, "loopForever": True,
            "playlist": [{"url": clip, "loops": 0}],
            "window": {"x": x / SCREEN_W, "y": y / SCREEN_H, "width": WINDOW_W / SCREEN_W,
                       "height": WINDOW_H / SCREEN_H, "opacity": 1.0, "displayIndex": 0},
        })
    session = os.path.join(folder, "bench.orlamo")
    with open(session, "w", encoding="utf-8") as file:
        json.dump({"players": players}, file, indent=2)
    return session


def descendants(pid):
    """The process and all its children, found through /proc."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat", encoding="utf-8") as file:
                    fields = file.read().rsplit(")", 1)[1].split()
                children.setdefault(int(fields[1]), []).append(int(entry))
            except (OSError, IndexError):
                pass
    found, pending = [], [pid]
    while pending:
        current = pending.pop()
        found.append(current)
        pending.extend(children.get(current, []))
    return found


def sample(pids):
    """Summed CPU ticks (user + system) and resident bytes of the processes."""
    ticks = rss = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat", encoding="utf-8") as file:
                fields = file.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        ticks += int(fields[11]) + int(fields[12])
        rss += int(fields[21]) * PAGE_SIZE
    return ticks, rss


# One line per frame a window draws, from Qt's render loop timing category.
FRAME_LINE = re.compile(r"Item (0x[0-9a-f]+) shows picture")


def frames_per_window(log_path, offset):
    """Pictures each player window showed since offset in the program's log."""
    counts = collections.Counter()
    with open(log_path, encoding="utf-8", errors="replace") as log:
        log.seek(offset)
        for line in log:
            match = FRAME_LINE.search(line)
            if match:
                counts[match.group(1)] += 1
    return counts


def measure(roots, warmup, seconds, log_path=None):
    time.sleep(warmup)
    pids = [p for root in roots for p in descendants(root)]
    log_offset = os.path.getsize(log_path) if log_path else 0
    ticks_before, _ = sample(pids)
    started = time.monotonic()
    peak_rss = rss_total = samples = 0
    while time.monotonic() - started < seconds:
        time.sleep(0.5)
        _, rss = sample(pids)
        peak_rss = max(peak_rss, rss)
        rss_total += rss
        samples += 1
    ticks_after, _ = sample(pids)
    elapsed = time.monotonic() - started
    cpu = (ticks_after - ticks_before) / CLOCK_TICKS / elapsed
    figures = {"cpu": cpu, "rss_mean": rss_total / max(samples, 1), "rss_peak": peak_rss}
    if log_path:
        # The player windows draw the most; the dashboard draws only when its controls change.
        counts = sorted(frames_per_window(log_path, log_offset).values(), reverse=True)[:PLAYERS]
        counts += [0] * (PLAYERS - len(counts))
        figures["fps_min"] = min(counts) / elapsed
    return figures


def stop(processes):
    for process in processes:
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
    for process in processes:
        try:
            process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", default=os.path.join(here, "..", "build", "default", "orlamo"))
    parser.add_argument("--seconds", type=float, default=20.0, help="measuring time of each side")
    parser.add_argument("--warmup", type=float, default=8.0, help="time to settle before measuring")
    parser.add_argument("--env", action="append", default=[], metavar="NAME=VALUE",
                        help="extra environment for the program, to compare settings")
    args = parser.parse_args()
    for tool in ("Xvfb", "ffmpeg", "mpv"):
        if shutil.which(tool) is None:
            sys.exit(f"{tool} is missing: run bench/setup-player-windows.sh")

    with tempfile.TemporaryDirectory(prefix="orlamo-bench-") as folder:
        clip = make_clip(folder, 10)
        session = make_session(folder, clip)
        server, display = start_xvfb()
        try:
            environment = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", QT_MEDIA_BACKEND="gstreamer",
                               XDG_CONFIG_HOME=os.path.join(folder, "config"), QT_LOGGING_RULES="*.debug=false")
            environment.update(item.split("=", 1) for item in args.env)
            program = subprocess.Popen([args.program, session], env=environment,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                ours = measure([program.pid], args.warmup, args.seconds)
            finally:
                stop([program])

            # The frame log costs CPU of its own, so the frame rate is taken in a run of its own.
            environment["QT_LOGGING_RULES"] = "*.debug=false;orlamo.ui.VideoFrameItem.debug=true"
            log_path = os.path.join(folder, "orlamo.log")
            with open(log_path, "wb") as log:
                program = subprocess.Popen([args.program, session], env=environment,
                                           stdout=log, stderr=subprocess.DEVNULL)
            try:
                ours["fps_min"] = measure([program.pid], args.warmup, args.seconds, log_path)["fps_min"]
            finally:
                stop([program])

            mpvs = []
            try:
                for i in range(PLAYERS):
                    x, y = window_origin(i)
                    mpvs.append(subprocess.Popen(
                        ["mpv", "--vo=x11", "--ao=null", "--loop-file=inf", "--no-terminal", "--no-config",
                         "--hwdec=no", f"--geometry={WINDOW_W}x{WINDOW_H}+{x}+{y}", "--no-border", clip],
                        env=dict(os.environ, DISPLAY=display), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
                theirs = measure([p.pid for p in mpvs], args.warmup, args.seconds)
            finally:
                stop(mpvs)
        finally:
            stop([server])

    mib = 1024 * 1024
    print(f"{PLAYERS} players, 1280x720 H.264 at 30 fps, windows of {WINDOW_W}x{WINDOW_H}, "
          f"{args.seconds:.0f} s measured after {args.warmup:.0f} s")
    print(f"{'':24}{'CPU (cores)':>12}{'RSS mean MiB':>14}{'RSS peak MiB':>14}")
    for name, figures in (("orlamo (one process)", ours), (f"mpv --vo=x11 (x{PLAYERS})", theirs)):
        print(f"{name:24}{figures['cpu']:12.2f}{figures['rss_mean'] / mib:14.1f}{figures['rss_peak'] / mib:14.1f}")
    print(f"slowest player window: {ours['fps_min']:.1f} frames/s drawn (clip: {CLIP_FPS})")
    print(f"ratio orlamo / mpv: CPU {ours['cpu'] / max(theirs['cpu'], 1e-9):.2f}, "
          f"RSS {ours['rss_mean'] / max(theirs['rss_mean'], 1):.2f}")


if __name__ == "__main__":
    main()
