#!/usr/bin/env python3
"""Resident memory of the windowed game over a minute of play.

Starts the game in a window on SDL's offscreen driver (Mesa's GLES, no display
needed) at render scale 1 with a fresh save folder, reads its resident set
(VmRSS) every half second, and prints it at a few moments and the ratio of the
last to the one at 5 s. The game plays on its own: the first visit's tutorial,
the sea, the music. With --script the game first plays that script (on its own
clock, as fast as it can), then the minute live.

    bench/window_memory.py [--game out/release/src/app/quayholm] [--seconds 60]
                           [--window 1280x720] [--script bench/window_memory_town.txt]
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

MOMENTS = (0.5, 1, 2, 5, 10, 20, 30, 45, 60, 90, 120)


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--game", default=os.path.join(here, "..", "out", "release", "src", "app", "quayholm"))
    ap.add_argument("--seconds", type=float, default=60)
    ap.add_argument("--window", default="1280x720")
    ap.add_argument("--script")
    args = ap.parse_args()
    if not os.access(args.game, os.X_OK):
        sys.exit(f"window_memory: no game at {args.game}: cmake --preset release && cmake --build --preset release")
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen")
    env.setdefault("LP_NUM_THREADS", "2")
    with tempfile.TemporaryDirectory() as saves:
        cmd = [args.game, "--window", args.window, "--render-scale", "1", "--save-dir", saves,
               "--after", str(args.seconds + 1), "--stats"]
        if args.script:
            cmd += ["--script", os.path.abspath(args.script)]
        game = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        start = time.monotonic()
        samples = []
        try:
            while game.poll() is None:
                t = time.monotonic() - start
                if t > args.seconds:
                    break
                try:
                    samples.append((t, rss_mb(game.pid)))
                except OSError:
                    break
                time.sleep(0.5)
        finally:
            out, _ = game.communicate(timeout=60)
    if not samples or samples[-1][0] < min(args.seconds, 5) - 1:
        sys.exit("window_memory: the game ended early:\n" + out)

    def at(s):
        return min(samples, key=lambda x: abs(x[0] - s))[1]

    for m in MOMENTS:
        if m <= samples[-1][0] + 0.5:
            print(f"resident after {m:>4} s: {at(m):7.1f} MB")
    peak = max(r for _, r in samples)
    last = samples[-1]
    print(f"resident at the end ({last[0]:.0f} s): {last[1]:.1f} MB, peak {peak:.1f} MB")
    print(f"end against 5 s: {last[1] / at(5):.2f}x")
    frames = [line for line in out.splitlines() if line.startswith("frames")]
    if frames:
        print(frames[0])


if __name__ == "__main__":
    main()
