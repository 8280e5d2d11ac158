#!/usr/bin/env python3
"""Drags playlist rows between two playlist views with a real pointer (xdotool) and checks the
playlists that the scene's window title reports afterwards. Run inside an X server."""
import json
import subprocess
import sys
import time

SCENE = sys.argv[1]
# Long enough to catch a hang, never a limit on a loaded machine's speed.
PATIENCE_S = 60


def xdotool(*args):
    return subprocess.run(["xdotool", *map(str, args)], check=True, capture_output=True, text=True).stdout


def state(window):
    return json.loads(xdotool("getwindowname", window))


def names(state, side):
    return [row["name"] for row in state[side]["rows"]]


def wait_for(window, predicate, what):
    deadline = time.monotonic() + PATIENCE_S
    while time.monotonic() < deadline:
        try:
            current = state(window)
            if predicate(current):
                return current
        except (json.JSONDecodeError, subprocess.CalledProcessError):
            pass
        time.sleep(0.1)
    raise AssertionError(f"timed out waiting for {what}; last title: {xdotool('getwindowname', window)}")


def drag(source, target, copy=False):
    """Presses on the source, moves past the drag threshold in small steps and drops on the target."""
    sx, sy = source
    tx, ty = target
    xdotool("mousemove", sx, sy)
    time.sleep(0.3)
    if copy:
        xdotool("keydown", "ctrl")
    xdotool("mousedown", 1)
    time.sleep(0.2)
    steps = 25
    for i in range(1, steps + 1):
        xdotool("mousemove", round(sx + (tx - sx) * i / steps), round(sy + (ty - sy) * i / steps))
        time.sleep(0.05)
    time.sleep(0.4)
    xdotool("mouseup", 1)
    if copy:
        xdotool("keyup", "ctrl")
    time.sleep(0.3)


def row(state, side, name, half):
    match = next(r for r in state[side]["rows"] if r["name"] == name)
    offset = match["h"] // 4
    return (match["x"], match["y"] - offset if half == "upper" else match["y"] + offset)


def main():
    scene = subprocess.Popen([SCENE])
    try:
        deadline = time.monotonic() + PATIENCE_S
        window = None
        while window is None and time.monotonic() < deadline:
            found = subprocess.run(["xdotool", "search", "--name", "rows"], capture_output=True, text=True)
            if found.returncode == 0 and found.stdout.strip():
                window = found.stdout.split()[0]
            else:
                time.sleep(0.2)
        if window is None:
            raise AssertionError("the scene's window did not appear")
        current = wait_for(window, lambda s: names(s, "A") == ["a", "b", "c"] and names(s, "B") == ["p", "q"],
                           "both playlists")

        # A move to the empty part of the other list appends there and leaves the source.
        drag(row(current, "A", "b", "upper"), (current["B"]["end"]["x"], current["B"]["end"]["y"]))
        current = wait_for(window, lambda s: names(s, "A") == ["a", "c"] and names(s, "B") == ["p", "q", "b"],
                           "b moved to the end of B")

        # A copy (Ctrl held) onto the upper half of B's first row inserts at the top.
        drag(row(current, "A", "a", "upper"), row(current, "B", "p", "upper"), copy=True)
        current = wait_for(window, lambda s: names(s, "A") == ["a", "c"] and names(s, "B") == ["a", "p", "q", "b"],
                           "a copied to the top of B")

        # A move within one list, onto the lower half of the last row.
        drag(row(current, "B", "p", "upper"), row(current, "B", "b", "lower"))
        current = wait_for(window, lambda s: names(s, "B") == ["a", "q", "b", "p"], "p moved to the end of B")
        # Files from another program: inserted where they are dropped, and the program is told
        # that nothing happened to them, so it never deletes them as after a move.
        drag((current["files"]["x"], current["files"]["y"]), row(current, "B", "q", "upper"))
        current = wait_for(window, lambda s: names(s, "B") == ["a", "x", "y", "q", "b", "p"] and s["files"]["action"] >= 0,
                           "two files dropped before q")
        if current["files"]["action"] == 2:
            raise AssertionError("the file source was told that its files were moved")
        print("drags between and within playlists, and of files from outside, behaved")
        return 0
    finally:
        scene.terminate()
        try:
            scene.wait(PATIENCE_S)
        except subprocess.TimeoutExpired:
            scene.kill()


if __name__ == "__main__":
    sys.exit(main())
