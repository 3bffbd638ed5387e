#!/usr/bin/env python3
"""The desktop game's reminders, read back from a real user service manager.

    reminder_timers_live.py GAME [RENDER_TESTS]

Runs as root. It makes its own mount and PID namespaces and starts a private
`systemd --user` there; a tmpfs over /run/systemd inside them tells the manager
the machine runs systemd, while the machine's own /run/systemd stays untouched.
The game itself plays in an offscreen window on a live clock, as a player's
would, and the timers it leaves are read back from the manager. Everything
started here lives in the PID namespace and ends with it, and every file in a
fresh folder of the test's own with a tmpfs of the namespace's over it
(TMPDIR points there); every other path, the checkout and the build among
them, stays as it is.

Exits 77 (skipped) only where the namespaces or the tmpfs cannot be made.
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
PREFIX = "quayholm-reminder-"
DELAYS = {PREFIX + "1": 3 * 3600, PREFIX + "2": 86400}
# The player's language, kept by the town from its first start on.
LANG = "de_DE.UTF-8"
TEXTS = ("Gold!", "Sammle die Steuern deiner Stadt ein")
WAIT = 60.0  # seconds; the sanitizer build starts slowly on a busy machine
# Where the game looks for its icon file, in order, as the build tells; without
# them only an icon file will do.
ICON_FILES = [p for p in os.environ.get("QH_ICON_FILES", "").split(":") if p]
STUB = os.path.join(os.path.dirname(os.path.abspath(__file__)), "notification_service_stub.py")


class Failure(Exception):
    pass


def run(argv, env, check=True):
    p = subprocess.run(argv, env=env, capture_output=True, text=True, timeout=30)
    if check and p.returncode != 0:
        raise Failure(f"{' '.join(argv)} gave {p.returncode}: {p.stderr.strip()}")
    return p


def outside(args):
    if os.geteuid() != 0:
        print("skipped: a private user service manager needs root (unshare, mount)")
        return SKIP
    if not shutil.which("unshare"):
        raise Failure("unshare is missing (package util-linux)")
    probe = subprocess.run(["unshare", "-m", "-p", "-f", "--mount-proc", "true"], capture_output=True, text=True)
    if probe.returncode != 0:
        print(f"skipped: namespaces are not permitted here: {probe.stderr.strip()}")
        return SKIP
    # This process becomes unshare, and the namespace's first process dies with
    # it: a test killed on its timeout takes the manager and the game along.
    sys.stdout.flush()
    os.execvp("unshare", ["unshare", "-m", "-p", "-f", "--mount-proc", "--kill-child", "--",
                          sys.executable, os.path.abspath(__file__), "--inside", *args])


def private_mounts(keep):
    """Mounts the namespace's own tmpfs over /run/systemd, where the manager looks
    to learn that systemd runs the machine, and over a fresh folder of the test's
    own, which becomes TMPDIR; both go with the namespace, however the test ends.
    Nothing in `keep` (the checkout, the build, the programs) may be under them."""
    run_dir = "/run/systemd" if os.path.isdir("/run/systemd") else "/run"
    own = tempfile.mkdtemp(prefix=CGROUP_PREFIX)
    for path in keep:
        if os.path.commonpath([run_dir, os.path.realpath(path)]) == run_dir:
            os.rmdir(own)
            raise Failure(f"{path} is under {run_dir}, which the test mounts over")
    for target in (run_dir, own):
        p = subprocess.run(["mount", "-t", "tmpfs", "tmpfs", target], capture_output=True, text=True)
        if p.returncode != 0:
            os.rmdir(own)
            print(f"skipped: cannot mount a tmpfs over {target}: {p.stderr.strip()}")
            sys.exit(SKIP)
    os.makedirs("/run/systemd/system", exist_ok=True)
    os.environ["TMPDIR"] = own
    tempfile.tempdir = own
    return own


def leave_private_tmp(own):
    """The fresh folder is in the machine's own temporary folder: once its tmpfs
    is gone it is empty, and goes too."""
    tempfile.tempdir = None
    p = subprocess.run(["umount", own], capture_output=True, text=True)
    try:
        os.rmdir(own)
    except OSError as e:
        print(f"FAILED: the test's folder {own} stays ({p.stderr.strip()}): {e}", file=sys.stderr)
        return 1
    return 0


CGROUP_PREFIX = "quayholm-timers-"


def cgroup_parents():
    """The cgroup this process is in, in every hierarchy: (parent, fstype, opts)."""
    mounts = []
    with open("/proc/self/mountinfo") as f:
        for line in f:
            fields, fs = line.split(" - ", 1)
            fields, (fstype, _, opts) = fields.split(), fs.split()[:3]
            if fstype in ("cgroup", "cgroup2"):
                mounts.append((fstype, set(opts.split(",")), fields[3], fields[4]))
    parents = []
    with open("/proc/self/cgroup") as f:
        lines = [line.rstrip("\n").split(":", 2) for line in f]
    for _, controllers, path in lines:
        for fstype, opts, root, point in mounts:
            if controllers == "" if fstype == "cgroup2" else set(controllers.split(",")) <= opts:
                parents.append((os.path.normpath(os.path.join(point, os.path.relpath(path, root))), fstype, opts))
                break
    return parents


def remove_tree(own):
    """Removes an empty cgroup and those under it; one that still holds a process stays."""
    for d, _, _ in sorted(os.walk(own), key=lambda w: -len(w[0])):
        try:
            os.rmdir(d)
        except FileNotFoundError:
            pass


def busy(own):
    for d, _, _ in os.walk(own):
        try:
            with open(os.path.join(d, "cgroup.procs")) as procs:
                if procs.read().strip():
                    return True
        except FileNotFoundError:
            pass
    return False


def remove_left_cgroups(parent):
    """The cgroups of earlier runs killed before they could remove their own (on
    a timeout): their processes went with their namespaces, the folders stayed.
    A run that is going holds its own process in its cgroup, so it is left alone."""
    for name in os.listdir(parent):
        own = os.path.join(parent, name)
        if name.startswith(CGROUP_PREFIX) and os.path.isdir(own) and not busy(own):
            try:
                remove_tree(own)
            except OSError as e:
                print(f"FAILED: the cgroup {own} an earlier run left stays: {e}", file=sys.stderr)


def own_cgroups(name):
    """Moves this process into a cgroup of its own in every hierarchy it is in.

    A user manager takes the cgroup it starts in as its root (the parent, when
    that is an init.scope) and stops a unit by killing all in the unit's cgroup
    under it. Two managers started from one cgroup would share app.slice and
    session.slice, and each would kill the other's bus and timers' services.
    Returns (parent, own) pairs for `leave_cgroups`."""
    moved = []
    try:
        for parent, fstype, opts in cgroup_parents():
            remove_left_cgroups(parent)
            own = os.path.join(parent, name)
            # Another run clearing what killed runs left may take an empty one
            # just made: made again, then.
            for attempt in range(3):
                try:
                    os.mkdir(own)
                    for knob in ("cpuset.cpus", "cpuset.mems") if "cpuset" in opts and fstype == "cgroup" else ():
                        with open(os.path.join(parent, knob)) as a, open(os.path.join(own, knob), "w") as b:
                            b.write(a.read())
                    with open(os.path.join(own, "cgroup.procs"), "w") as procs:
                        procs.write(str(os.getpid()))
                    break
                except FileNotFoundError:
                    if attempt == 2:
                        raise
            moved.append((parent, own))
    except OSError as e:
        leave_cgroups(moved)
        print(f"skipped: cannot make a cgroup of the test's own: {e}")
        sys.exit(SKIP)
    return moved


def leave_cgroups(moved):
    for parent, own in reversed(moved):
        try:
            with open(os.path.join(parent, "cgroup.procs"), "w") as procs:
                procs.write(str(os.getpid()))
            remove_tree(own)
        except OSError as e:
            print(f"FAILED: the cgroup {own} is left: {e}", file=sys.stderr)


def manager_program():
    for p in ("/lib/systemd/systemd", "/usr/lib/systemd/systemd"):
        if os.access(p, os.X_OK):
            return p
    raise Failure("systemd is not installed (package systemd)")


def timers(env):
    """The game's timers the manager lists: name -> when it fires (Unix seconds),
    0 for one that is not armed yet (a start caught half-way)."""
    out = run(["systemctl", "--user", "list-timers", "--all", "--output=json", "--no-pager"], env).stdout
    return {t["unit"].removesuffix(".timer"): (t["next"] or 0) / 1e6
            for t in json.loads(out or "[]") if t["unit"].startswith("quayholm")}


def units(env):
    out = run(["systemctl", "--user", "list-units", "--all", "--plain", "--no-legend", "--no-pager",
               "quayholm*"], env).stdout
    return sorted(line.split()[0] for line in out.splitlines() if line.strip())


def bus_property(env, unit, iface, name):
    path = "/org/freedesktop/systemd1/unit/" + "".join(
        c if c.isalnum() else f"_{ord(c):02x}" for c in unit)
    out = run(["busctl", "--user", "--json=short", "get-property", "org.freedesktop.systemd1", path,
               "org.freedesktop.systemd1." + iface, name], env).stdout
    return json.loads(out)["data"]


def poll(what, ready, log=None):
    end = time.time() + WAIT
    while not ready():
        if time.time() > end:
            tail = ""
            if log:
                with open(log) as f:
                    tail = ":\n" + f.read()[-2000:]
            raise Failure(f"no {what} after {WAIT:.0f} s{tail}")
        time.sleep(0.05)


class NotificationService:
    """The session's notification service, standing in for the desktop's."""

    def __init__(self, env, log):
        python = next((py for py in (sys.executable, "/usr/bin/python3")
                       if subprocess.run([py, "-c", "import gi"], capture_output=True).returncode == 0), None)
        if not python:
            raise Failure("no Python with GObject introspection for the notification service (python3-gi)")
        self.log = log
        self.out = open(log, "w")
        self.proc = subprocess.Popen([python, STUB], env=env, stdout=self.out, stderr=subprocess.STDOUT)
        poll("notification service on the bus", lambda: self.lines()[:1] == ["ready"] or self.proc.poll() is not None,
             log)
        if self.proc.poll() is not None:
            raise Failure(f"the notification service ended:\n{open(log).read()}")

    def lines(self):
        with open(self.log) as f:
            return f.read().splitlines()

    def shown(self):
        return [json.loads(line) for line in self.lines()[1:]]

    def close(self):
        self.proc.terminate()
        self.proc.wait(timeout=WAIT)
        self.out.close()


def wrong_icon(icon):
    """Why `icon` is not the game's icon, or None: a file, or the theme's name
    only where the game finds no icon file anywhere it looks."""
    if os.path.isfile(icon):
        return None
    there = [p for p in ICON_FILES if os.path.isfile(p)]
    if icon == "quayholm" and ICON_FILES and not there:
        return None
    return f"the icon {icon!r}, which is no file" + (f", though {there[0]} is" if there else "")


def check_fired(env, service):
    """What each timer runs when it fires reaches the session's notification service."""
    for unit in DELAYS:
        run(["systemctl", "--user", "start", unit + ".service"], env)
    try:
        poll("notification from both reminders", lambda: len(service.shown()) >= len(DELAYS))
    except Failure as f:
        ran = {u: run(["systemctl", "--user", "show", "-p", "Result", "-p", "ExecMainStatus", "--value",
                       u + ".service"], env).stdout.split() for u in DELAYS}
        raise Failure(f"{f}; shown {service.shown()}, the services ended {ran}")
    for n in service.shown():
        if (n["app"], n["title"], n["message"]) != ("Quayholm", *TEXTS) or wrong_icon(n["icon"]):
            raise Failure(f"a reminder showed {n}")


class Game:
    """The real game in an offscreen window, on the wall clock like a player's."""

    def __init__(self, program, env, save, log):
        self.log = log
        self.err = open(log, "w")
        self.proc = subprocess.Popen([program, "--save-dir", save, "--window", "320x180"], env=env,
                                     stdout=subprocess.DEVNULL, stderr=self.err)

    def stderr(self):
        with open(self.log) as f:
            return f.read()

    def wait_for(self, what, ready, seen=lambda: ""):
        def done():
            if "could not be scheduled" in self.stderr():
                raise Failure("the manager refused a reminder")
            if self.proc.poll() is not None:
                raise Failure(f"the game ended ({self.proc.returncode}) before {what}")
            return ready()
        try:
            poll(what, done)
        except Failure as f:
            self.close(check=False)
            raise Failure(f"{f}{seen()}:\n{self.stderr()}")
        except BaseException:
            self.close(check=False)
            raise

    def close(self, check=True):
        # As a player closing the window: the game quits on SIGTERM and runs
        # what it still had queued for the manager.
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
        try:
            rc = self.proc.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            raise Failure("the game did not quit on SIGTERM")
        self.err.close()
        if check and rc != 0:
            raise Failure(f"the game quit with {rc}:\n{self.stderr()}")


def check_start(program, env, save, log, earlier, bus, carries=None):
    """One start of the game, its session's bus at `bus`: exactly the two timers,
    timed from this start, carrying the bus `carries` or none."""
    which = "second start" if earlier else "first start"
    genv = dict(env, LANGUAGE=LANG, LANG=LANG, DBUS_SESSION_BUS_ADDRESS=bus)
    begun = time.time()
    game = Game(program, genv, save, log)
    game.wait_for("two reminder timers",
                  lambda: all(timers(env).get(u, 0) >= begun + d for u, d in DELAYS.items()),
                  lambda: f" (the manager lists {timers(env)}, the start was at {begun:.1f})")
    seen = time.time()
    game.close()
    listed = timers(env)
    if sorted(listed) != sorted(DELAYS):
        raise Failure(f"{which}: the manager lists {sorted(listed)}, not the game's two timers")
    for unit, delay in DELAYS.items():
        due = listed[unit]
        if not begun + delay <= due <= seen + delay:
            raise Failure(f"{which}: {unit} fires {due - begun:.1f} s after the start, not {delay} s")
        if unit in earlier and due <= earlier[unit]:
            raise Failure(f"{which}: {unit} still fires when the earlier start set it")
        argv = bus_property(env, unit + ".service", "Service", "ExecStart")[0][1]
        title, message = TEXTS
        if argv[0] != shutil.which("notify-send") or argv[-3:] != ["--", title, message]:
            raise Failure(f"{which}: {unit} runs {argv}")
        icon = next((a.removeprefix("--icon=") for a in argv if a.startswith("--icon=")), "")
        wrong = wrong_icon(icon)
        if wrong:
            raise Failure(f"{which}: {unit} shows {wrong}")
        # The user's own bus lives as long as the manager: what the timer runs
        # finds it from the manager's environment when it fires. Another bus
        # (dbus-launch's) has the desktop's notification service on it.
        carried = [e for e in bus_property(env, unit + ".service", "Service", "Environment")
                   if e.startswith("DBUS_SESSION_BUS_ADDRESS=")]
        wanted = [f"DBUS_SESSION_BUS_ADDRESS={carries}"] if carries else []
        if carried != wanted:
            raise Failure(f"{which}: {unit} carries {carried or 'no bus'}, not {wanted or 'no bus'}")
    return listed


def check_off(program, env, save, log):
    """A session without a user service manager: one line, and no timer anywhere."""
    empty = tempfile.mkdtemp(dir=os.path.dirname(save))
    genv = dict(env, XDG_RUNTIME_DIR=empty)
    genv.pop("DBUS_SESSION_BUS_ADDRESS")
    game = Game(program, genv, save, log)
    game.wait_for("'reminders are off' line", lambda: "reminders are off" in game.stderr())
    game.close()
    lines = [line for line in game.stderr().splitlines() if "remind" in line]
    if len(lines) != 1:
        raise Failure(f"without a manager the game says {lines}, not one line")
    if units(env):
        raise Failure(f"without a manager in its session the game still made {units(env)}")


def inside(args):
    program, tests = args[0], args[1] if len(args) > 1 else None
    own = private_mounts([program, STUB, *([tests] if tests else [])])
    status = 1
    try:
        status = in_private_tmp(program, tests)
    finally:
        if leave_private_tmp(own):
            status = 1
    return status


def in_private_tmp(program, tests):
    root = tempfile.mkdtemp(prefix=CGROUP_PREFIX)
    # As a run killed on its timeout leaves its cgroups: empty, with the
    # manager's own under them. This run clears them as it starts.
    killed = [os.path.join(parent, CGROUP_PREFIX + "killed-" + os.path.basename(root), "app.slice")
              for parent, _, _ in cgroup_parents()]
    try:
        for k in killed:
            os.makedirs(k)
    except OSError as e:
        print(f"skipped: cannot make a cgroup of the test's own: {e}")
        sys.exit(SKIP)
    cgroups = own_cgroups(os.path.basename(root))
    runtime, home, save, other = (os.path.join(root, d) for d in ("runtime", "home", "save", "other"))
    for d in (runtime, home, save, other):
        os.mkdir(d, 0o700)
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("XDG_", "DBUS_", "LC_", "LANG", "DISPLAY", "WAYLAND"))}
    env.update(XDG_RUNTIME_DIR=runtime, HOME=home, DBUS_SESSION_BUS_ADDRESS=f"unix:path={runtime}/bus",
               SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy", ALSOFT_DRIVERS="null")
    env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
    mlog = open(os.path.join(root, "manager.log"), "w")
    # Its log stays with the test, never in the machine's kernel log. No session
    # told it a bus: the user's own is found beside it, at XDG_RUNTIME_DIR/bus.
    menv = {k: v for k, v in env.items() if k != "DBUS_SESSION_BUS_ADDRESS"}
    manager = subprocess.Popen([manager_program(), "--user", "--log-target=console"], env=menv,
                               stdout=mlog, stderr=mlog)
    service = launched_service = launched = None
    status = 0
    try:
        end = time.time() + WAIT
        state = ""
        while state not in ("running", "degraded"):
            if manager.poll() is not None or time.time() > end:
                with open(mlog.name) as f:
                    raise Failure(f"the user service manager did not come up ({state!r}):\n{f.read()[-2000:]}")
            state = run(["systemctl", "--user", "is-system-running"], env, check=False).stdout.strip()
            time.sleep(0.05)
        left = [os.path.dirname(k) for k in killed if os.path.exists(os.path.dirname(k))]
        if left:
            raise Failure(f"the cgroups a killed run left are still there: {left}")
        service = NotificationService(env, os.path.join(root, "shown.log"))

        check_off(program, env, other, os.path.join(root, "off.log"))
        first = check_start(program, env, save, os.path.join(root, "first.log"), {},
                            env["DBUS_SESSION_BUS_ADDRESS"])
        # A desktop session started with dbus-launch: its notification service
        # is on that bus, not on the user's.
        address = f"unix:path={root}/dbus-launched"
        launched = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                     f"--address={address}"], env=env, stdout=subprocess.DEVNULL)
        poll("the session's own bus", lambda: os.path.exists(f"{root}/dbus-launched") or launched.poll() is not None)
        launched_service = NotificationService(dict(env, DBUS_SESSION_BUS_ADDRESS=address),
                                               os.path.join(root, "shown-launched.log"))
        check_start(program, env, save, os.path.join(root, "second.log"), first, address, carries=address)
        check_fired(env, launched_service)
        if service.shown():
            raise Failure(f"the user's bus showed {service.shown()}, not the session's")
        if tests:
            p = run([tests, "--gtest_filter=DesktopReminders.TheUserServiceManager*"], env, check=False)
            if p.returncode != 0 or "[  SKIPPED ]" in p.stdout:
                raise Failure(f"the timers test in {tests} did not pass:\n{p.stdout[-2000:]}")
        print("ok: two timers after each start, replaced by the second, each showing its reminder")
    except Failure as f:
        print(f"FAILED: {f}", file=sys.stderr)
        status = 1
    finally:
        for s in (service, launched_service):
            if s:
                s.close()
        if launched:
            launched.terminate()
            launched.wait(timeout=WAIT)
        run(["systemctl", "--user", "exit"], env, check=False)
        try:
            manager.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            manager.kill()
            manager.wait()
            print("FAILED: the user service manager did not exit", file=sys.stderr)
            status = 1
        mlog.close()
        # Orphans come to this process, the namespace's first: reap them, then
        # nothing but this process may be left.
        while True:
            try:
                if os.waitpid(-1, os.WNOHANG) == (0, 0):
                    break
            except ChildProcessError:
                break
        left = [p for p in os.listdir("/proc") if p.isdigit() and int(p) != os.getpid()]
        if left:
            names = [open(f"/proc/{p}/cmdline").read().replace("\0", " ") for p in left]
            print(f"FAILED: still running after the manager's exit: {names}", file=sys.stderr)
            status = 1
        else:
            leave_cgroups(cgroups)
    return status


if __name__ == "__main__":
    try:
        if len(sys.argv) > 2 and sys.argv[1] == "--inside":
            sys.exit(inside(sys.argv[2:]))
        if len(sys.argv) < 2:
            sys.exit(__doc__)
        sys.exit(outside(sys.argv[1:]))
    except Failure as f:
        print(f"FAILED: {f}", file=sys.stderr)
        sys.exit(1)
