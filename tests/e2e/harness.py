"""Runs the program as a user does and reads its screen as a screen reader does.

A Session starts, for one case, its own X server (Xvfb), its own D-Bus session bus with the
accessibility bus (at-spi) on it, and the program in a temporary working directory holding the
case's data files. Input goes in through xdotool as real X input events; what the program shows
is read back through AT-SPI (pyatspi). On leaving the session, whether the case passed or not,
every process it started is ended with all of its descendants, and the temporary directory is
removed. Nothing else on the machine is touched.

pyatspi binds to the D-Bus session of the process when it is first imported, so a process runs
one Session at most: run_case.py runs one case per process.
"""

import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
from cases import Skip  # noqa: E402  (the machine lacks something the cases need)

# How long to wait for the program to react to one action. Generous, for a loaded machine; a
# passing case never waits that long.
REACTION_TIMEOUT = 15.0
POLL_INTERVAL = 0.03


@dataclass
class Symlink:
    """A data file that is a symbolic link to `target`."""
    target: str


def _find_libexec(name):
    for folder in ("/usr/libexec", "/usr/lib/at-spi2-core", "/usr/lib/at-spi2"):
        path = os.path.join(folder, name)
        if os.access(path, os.X_OK):
            return path
    return None


def check_tools():
    """Raises Skip naming what is missing (and the Debian package that has it)."""
    import importlib.util
    missing = []
    for tool, package in (("Xvfb", "xvfb"), ("xdotool", "xdotool"),
                          ("dbus-daemon", "dbus"), ("setxkbmap", "x11-xkb-utils")):
        if shutil.which(tool) is None:
            missing.append(package)
    if _find_libexec("at-spi-bus-launcher") is None:
        missing.append("at-spi2-core")
    if importlib.util.find_spec("Xlib") is None:
        missing.append("python3-xlib")
    # (Importing pyatspi itself would connect to a bus.)
    if importlib.util.find_spec("gi") is None or importlib.util.find_spec("pyatspi") is None:
        if os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3"):
            raise Skip(f"{sys.executable} has no pyatspi: run the cases with Debian's "
                       f"/usr/bin/python3")
        missing.append("python3-pyatspi")
    if missing:
        raise Skip("missing Debian packages: " + " ".join(missing))


SKIP = 77  # the exit code ctest takes for a skipped case


def report_missing_tools():
    """Says, and returns True, when the machine lacks a tool the cases need."""
    try:
        check_tools()
    except Skip as skip:
        print(f"skipped: {skip}")
        return True
    return False


# Roles that newer releases of the accessibility bus call by another name (Debian 13's
# at-spi2-core says "button" for a push button), as the cases name them.
RENAMED_ROLES = {"button": "push button"}


@dataclass
class Node:
    """One accessible object, read at one moment."""
    role: str
    name: str
    text: str  # the Text interface's content, "" without one
    states: set
    x: int
    y: int
    width: int
    height: int
    children: list = field(default_factory=list)
    acc: object = field(default=None, repr=False, compare=False)  # the live object
    description: str = ""

    def walk(self):
        yield self
        for child in self.children:
            yield from child.walk()

    def find_all(self, role=None, name=None):
        return [n for n in self.walk()
                if (role is None or n.role == role) and (name is None or n.name == name)]

    def find(self, role=None, name=None):
        found = self.find_all(role, name)
        if len(found) != 1:
            raise LookupError(f"{len(found)} objects with role {role!r} and name {name!r}")
        return found[0]

    @property
    def showing(self):
        return "showing" in self.states

    @property
    def enabled(self):
        return "enabled" in self.states and "sensitive" in self.states

    @property
    def focused(self):
        return "focused" in self.states

    @property
    def center(self):
        return self.x + self.width // 2, self.y + self.height // 2

    def dump(self, depth=0):
        line = (f"{'  ' * depth}{self.role} {self.name!r}"
                + (f" text={self.text!r}" if self.text else "")
                + f" @{self.x},{self.y} {self.width}x{self.height}"
                + f" [{' '.join(sorted(self.states))}]")
        return "\n".join([line] + [c.dump(depth + 1) for c in self.children])


@dataclass
class ComboView:
    """A drop-down list as a screen reader gives it."""
    name: str
    current: str  # the text in its edit field
    entries: list
    focused: bool  # the list or its edit field has the keyboard focus
    enabled: bool
    node: Node


class Session:
    """One run of the program under its own X server and buses; use it as a context manager.

    program: path of the executable. files: {file name: bytes or Symlink} put into the
    working directory. env: extra environment variables for the program. layout: an XKB
    layout set on the X server before the program starts (e.g. "ru"). program_name: run a
    copy of the program under this file name, from a folder of the session's own.
    wrapper: a command that runs the program, as ["strace", "-o", "log"]; the program is then
    that command's child. outside_session: the program gets no session bus address and no
    XDG_RUNTIME_DIR, a temporary folder of the session's own (tmpdir) and, first on PATH, a
    dbus-launch that only records that it ran (dbus_launch_record); it is then not read
    through AT-SPI, and the session waits for its window (window) instead.
    home: "private" (a folder of the session's own, mode 0700), "shared" (the same, mode 0755)
    or "missing" (HOME unset). user: run the program as this user and group id (with setpriv,
    as root), the owner of the home and temporary folders, with no other groups.
    window_manager: a window manager run on the X server before the program (e.g. "openbox"),
    which then frames, decorates and focuses the windows; the case is skipped without it.
    """

    def __init__(self, program, files, env=None, screen=(1600, 1000), layout=None,
                 program_name=None, wrapper=None, outside_session=False, home="private",
                 user=None, window_manager=None):
        self.program = os.path.abspath(program)
        self.program_name = program_name
        self.files = files
        self.extra_env = dict(env or {})
        self.screen = screen
        self.layout = layout
        self.wrapper = list(wrapper or [])
        self.outside_session = outside_session
        self.home = home
        self.user = user
        self.window_manager = window_manager
        self.program_pid = None  # the program's own process, once it is on the bus
        self._processes = []  # every Popen started, the program last
        self._known_pids = set()  # the started processes and the descendants seen of them
        self._atspi = None
        self._app = None
        self.root = None
        self.workdir = None
        self.log_path = None

    # --- start and stop ---------------------------------------------------------------

    def __enter__(self):
        self.root = tempfile.mkdtemp(prefix="matchtest-e2e-")
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _spawn(self, argv, env, **kwargs):
        process = subprocess.Popen(argv, env=env, start_new_session=True, **kwargs)
        self._processes.append(process)
        self._known_pids.add(process.pid)
        return process

    def _read_line_from(self, fd, what, timeout=10.0):
        data = b""
        deadline = time.monotonic() + timeout
        while not data.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                raise RuntimeError(f"{what} did not start in time")
            chunk = os.read(fd, 4096)
            if not chunk:
                raise RuntimeError(f"{what} exited at start")
            data += chunk
        return data.decode().strip()

    def _start(self):
        self.workdir = os.path.join(self.root, "work")
        runtime = os.path.join(self.root, "runtime")
        home = os.path.join(self.root, "home")
        for folder in (self.workdir, runtime, home):
            os.mkdir(folder, 0o700)
        for name, content in self.files.items():
            path = os.path.join(self.workdir, name)
            if isinstance(content, Symlink):
                os.symlink(content.target, path)
            else:
                with open(path, "wb") as f:
                    f.write(content)

        base = {k: v for k, v in os.environ.items()
                if not k.startswith(("QT_", "DBUS_", "AT_SPI", "XDG_", "DISPLAY", "WAYLAND"))}
        base.update(HOME=home, XDG_RUNTIME_DIR=runtime, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        if self.home == "shared":
            os.chmod(home, 0o755)
        if self.user is not None:
            # The program's own folders are the user's; the working directory it may read.
            os.chmod(self.root, 0o755)
            os.chmod(self.workdir, 0o755)
            os.chown(home, self.user, self.user)
            self.wrapper += ["setpriv", f"--reuid={self.user}", f"--regid={self.user}",
                             "--clear-groups"]

        # X server: it writes its display number to the pipe once it accepts clients.
        read_end, write_end = os.pipe()
        self._spawn(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset",
                     "-screen", "0", f"{self.screen[0]}x{self.screen[1]}x24"],
                    base, pass_fds=[write_end], stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL)
        os.close(write_end)
        try:
            display = ":" + self._read_line_from(read_end, "Xvfb")
        finally:
            os.close(read_end)

        read_end, write_end = os.pipe()
        self._spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                     f"--print-address={write_end}"], base, pass_fds=[write_end],
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        try:
            bus = self._read_line_from(read_end, "dbus-daemon")
        finally:
            os.close(read_end)

        self.env = dict(base, DISPLAY=display, DBUS_SESSION_BUS_ADDRESS=bus)
        # The accessibility bus; its daemon starts at-spi2-registryd when first asked.
        self._spawn([_find_libexec("at-spi-bus-launcher"), "--launch-immediately"], self.env,
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if self.layout:
            subprocess.run(["setxkbmap", "-layout", self.layout], env=self.env, check=True)
        if self.window_manager:
            self._start_window_manager()

        # pyatspi reads these at import.
        os.environ.update(DISPLAY=display, DBUS_SESSION_BUS_ADDRESS=bus,
                          XDG_RUNTIME_DIR=runtime)
        import pyatspi
        from gi.repository import Atspi
        self._atspi = pyatspi
        self._Atspi = Atspi

        # The marker tells the program's processes, and any it started, from all others.
        program_env = dict(self.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                           QT_QPA_PLATFORM="xcb", MATCHTEST_E2E_SESSION=self.root,
                           **self.extra_env)
        if self.wrapper:
            # LeakSanitizer stops with a fatal error under ptrace (strace): a traced run of a
            # sanitizer build checks what the program touches, not its leaks. (Other builds
            # ignore the variable.)
            options = program_env.get("ASAN_OPTIONS", "")
            program_env["ASAN_OPTIONS"] = options + ":detect_leaks=0"
        self.tmpdir = self.dbus_launch_record = None
        if self.outside_session:
            for name in ("DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
                program_env.pop(name, None)
            self.tmpdir = os.path.join(self.root, "tmp")
            tools = os.path.join(self.root, "bin")
            for folder in (self.tmpdir, tools):
                os.mkdir(folder, 0o700)
            self.dbus_launch_record = os.path.join(self.root, "dbus-launch.called")
            fake = os.path.join(tools, "dbus-launch")
            with open(fake, "w") as f:
                f.write(f'#!/bin/sh\necho "$@" >> "{self.dbus_launch_record}"\nexit 1\n')
            os.chmod(fake, 0o755)
            program_env.update(TMPDIR=self.tmpdir,
                               PATH=tools + os.pathsep + program_env.get("PATH", os.defpath))
            if self.user is not None:
                os.chown(self.root, self.user, self.user)  # where dbus-launch would record
                os.chmod(tools, 0o755)
                os.chown(self.tmpdir, self.user, self.user)
        if self.home == "missing":
            program_env.pop("HOME", None)
        if self.program_name:
            folder = os.path.join(self.root, "program")
            os.mkdir(folder)
            copy = os.path.join(folder, self.program_name)
            shutil.copy2(self.program, copy)
            self.program = copy
        self.log_path = os.path.join(self.root, "program.log")
        with open(self.log_path, "wb") as log:
            self.process = self._spawn(self.wrapper + [self.program], program_env,
                                       cwd=self.workdir,
                                       stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        if self.outside_session:
            self._wait_for_window()  # Qt reaches no accessibility bus without a session bus
        else:
            self._app = self._wait_for_app()

    def _start_window_manager(self):
        """Starts the window manager and waits until it has taken the screen (it names itself
        on the root window, _NET_SUPPORTING_WM_CHECK)."""
        if shutil.which(self.window_manager) is None:
            raise Skip(f"missing Debian packages: {self.window_manager}")
        self._spawn([self.window_manager], self.env, stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL)
        from Xlib import X, display
        connection = display.Display(self.env["DISPLAY"])
        try:
            check = connection.intern_atom("_NET_SUPPORTING_WM_CHECK")
            deadline = time.monotonic() + REACTION_TIMEOUT
            while connection.screen().root.get_full_property(check, X.AnyPropertyType) is None:
                if time.monotonic() > deadline:
                    raise RuntimeError(f"{self.window_manager} did not start in time")
                time.sleep(0.05)
        finally:
            connection.close()

    def _wait_for_window(self):
        deadline = time.monotonic() + REACTION_TIMEOUT
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise AssertionError(f"the program exited at start with {self.process.returncode}"
                                     f"\n{self.program_log()}")
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Form1$"],
                                   env=self.env, capture_output=True, text=True)
            if found.stdout.split():
                self.window = found.stdout.split()[-1]
                return
            time.sleep(0.05)
        raise AssertionError("the program showed no window\n" + self.program_log())

    def _wait_for_app(self):
        desktop = self._atspi.Registry.getDesktop(0)
        desktop.set_cache_mask(self._Atspi.Cache.NONE)
        deadline = time.monotonic() + REACTION_TIMEOUT
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise AssertionError(f"the program exited at start with {self.process.returncode}"
                                     f"\n{self.program_log()}")
            desktop.clear_cache()
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                try:
                    pids = {self.process.pid} | (self._descendants() if self.wrapper else set())
                    if app is not None and app.get_process_id() in pids:
                        self.program_pid = app.get_process_id()
                        app.set_cache_mask(self._Atspi.Cache.NONE)
                        if app.childCount > 0:
                            return app
                except Exception:
                    pass
            time.sleep(0.05)
        raise AssertionError("the program did not appear on the accessibility bus\n"
                             + self.program_log())

    def _descendants(self):
        children = {}
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/stat") as f:
                    stat = f.read()
            except OSError:
                continue
            fields = stat[stat.rindex(")") + 2:].split()
            children.setdefault(int(fields[1]), []).append(int(entry))
        found, todo = set(), [p.pid for p in self._processes]
        while todo:
            pid = todo.pop()
            for child in children.get(pid, []):
                if child not in found:
                    found.add(child)
                    todo.append(child)
        return found

    def close(self):
        """Ends every process this session started, with their descendants, and removes the
        temporary directory. Safe to call twice."""
        pids = self._descendants() | {p.pid for p in self._processes if p.poll() is None}
        self._known_pids |= pids
        # The program first, so it does not see its buses vanish; the X server last.
        for sig in (signal.SIGTERM, signal.SIGKILL):
            for process in reversed(self._processes):
                if process.poll() is None:
                    _signal(process.pid, sig)
            for pid in pids:
                _signal(pid, sig)
            deadline = time.monotonic() + 3
            while time.monotonic() < deadline and any(_alive(p) for p in pids):
                for process in self._processes:
                    process.poll()
                time.sleep(0.02)
            if not any(_alive(p) for p in pids):
                break
        for process in self._processes:
            try:
                process.wait(timeout=1)
            except subprocess.TimeoutExpired:
                pass
        if self.root and os.path.isdir(self.root):
            shutil.rmtree(self.root, ignore_errors=True)

    def program_processes(self):
        """The processes, the program's and any it started, still running: found by the
        marker in their environment, so that a daemon that left the process tree counts."""
        marker = f"MATCHTEST_E2E_SESSION={self.root}".encode()
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/environ", "rb") as f:
                    environ = f.read().split(b"\0")
            except OSError:
                continue
            if marker in environ and _alive(int(entry)):
                found.append(int(entry))
        return sorted(found)

    def leftover_processes(self):
        """The processes this session started or saw that still run (after close: none)."""
        return sorted(p for p in self._known_pids if _alive(p))

    def program_log(self):
        try:
            with open(self.log_path, encoding="utf-8", errors="replace") as f:
                return "program output:\n" + f.read()
        except (OSError, TypeError):
            return "(no program output)"

    # --- reading the screen -------------------------------------------------------------

    def tree(self):
        """The program's accessible objects as they are now: one Node per top-level window."""
        self._app.clear_cache()
        return [self._read(self._app.getChildAtIndex(i)) for i in range(self._app.childCount)]

    def _read(self, acc):
        pyatspi = self._atspi
        text = ""
        try:
            t = acc.queryText()
            text = t.getText(0, t.characterCount)
        except NotImplementedError:
            pass
        try:
            e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            box = (e.x, e.y, e.width, e.height)
        except NotImplementedError:
            box = (0, 0, 0, 0)
        states = {pyatspi.stateToString(s) for s in acc.getState().getStates()}
        role = acc.getRoleName()
        node = Node(RENAMED_ROLES.get(role, role), acc.name or "", text, states, *box, acc=acc,
                    description=acc.description or "")
        for i in range(acc.childCount):
            child = acc.getChildAtIndex(i)
            if child is not None:
                node.children.append(self._read(child))
        return node

    def reread(self, node):
        """The same object and its descendants read afresh: cheaper than tree()."""
        return self._read(node.acc)

    def windows(self):
        return [w for w in self.tree() if w.showing]

    def main_window(self, tree=None):
        for window in tree if tree is not None else self.tree():
            if window.name == "Form1":
                return window
        raise LookupError("no window titled Form1")

    def boxes(self):
        """The message boxes that are open: (caption, text, node) with the text of all their
        non-empty labels joined by line feeds."""
        result = []
        for window in self.windows():
            if window.name == "Form1":
                continue
            labels = [n.name or n.text for n in window.find_all("label") if n.name or n.text]
            result.append((window.name, "\n".join(labels), window))
        return result

    @staticmethod
    def combos(window):
        views = []
        for node in sorted(window.find_all("combo box"), key=lambda n: (n.y, n.x)):
            edits = node.find_all("text")
            current = edits[0].text if edits else node.name
            views.append(ComboView(
                name=node.name, current=current,
                entries=[item.name for item in node.find_all("list item")],
                focused=any(n.focused for n in node.walk()),
                enabled=node.enabled, node=node))
        return views

    @staticmethod
    def labels(window):
        """The window's labels, top to bottom."""
        return sorted(window.find_all("label"), key=lambda n: (n.y, n.x))

    def wait_for(self, what, predicate, timeout=REACTION_TIMEOUT):
        """Polls predicate() until it returns a true value, and returns that value. Fails with
        `what` and what the screen showed last if it does not within the timeout. Exceptions
        from predicate count as not yet."""
        deadline = time.monotonic() + timeout
        last_error = None
        while True:
            try:
                value = predicate()
                if value:
                    return value
            except (LookupError, IndexError, AssertionError) as error:
                last_error = error
            if self.process.poll() is not None:
                raise AssertionError(f"the program exited ({self.process.returncode}) while "
                                     f"waiting for {what}\n{self.program_log()}")
            if time.monotonic() > deadline:
                raise AssertionError(f"timed out waiting for {what}"
                                     + (f" ({last_error})" if last_error else "")
                                     + "\nscreen:\n" + self.describe())
            time.sleep(POLL_INTERVAL)

    def describe(self):
        try:
            return "\n".join(w.dump() for w in self.tree())
        except Exception as error:  # the tree is only for the failure message
            return f"(unreadable: {error})"

    # --- input ----------------------------------------------------------------------------

    def xdotool(self, *args):
        result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True,
                                text=True, timeout=30)
        if result.returncode != 0:
            raise RuntimeError(f"xdotool {' '.join(args)}: {result.stderr.strip()}")
        return result.stdout

    def window_id(self, title):
        out = self.xdotool("search", "--all", "--onlyvisible", "--pid", str(self.program_pid),
                           "--name", f"^{title}$")
        ids = out.split()
        if not ids:
            raise LookupError(f"no X window titled {title!r}")
        return ids[-1]

    def focus(self, title):
        """Gives the X input focus to the program's window with this title. There is no
        window manager to do it on a click or when a window opens."""
        wid = self.wait_for(f"an X window titled {title!r}", lambda: self.window_id(title))
        self.xdotool("windowfocus", "--sync", wid)
        return wid

    def geometry(self, wid):
        """(width, height) of an X window, in the screen's pixels."""
        out = self.xdotool("getwindowgeometry", "--shell", wid)
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["WIDTH"]), int(values["HEIGHT"])

    def close_window(self, wid):
        """Asks the window to close, as a window manager does when the user clicks its close
        button: a WM_DELETE_WINDOW message (python3-xlib)."""
        from Xlib import X, display, protocol
        connection = display.Display(self.env["DISPLAY"])
        try:
            window = connection.create_resource_object("window", int(wid))
            protocols = connection.intern_atom("WM_PROTOCOLS")
            delete = connection.intern_atom("WM_DELETE_WINDOW")
            event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                                 data=(32, [delete, X.CurrentTime, 0, 0, 0]))
            window.send_event(event, event_mask=X.NoEventMask)
            connection.sync()  # the server has taken it when this returns
        finally:
            connection.close()

    def end_x_server(self):
        """Ends the session's X server, as when the display goes away under the program."""
        server = self._processes[0]
        server.terminate()
        server.wait(timeout=10)

    def kill_client(self, wid):
        """Closes the X connection of the client that owns the window, as a window manager's
        "kill" does (XKillClient)."""
        from Xlib import display
        connection = display.Display(self.env["DISPLAY"])
        try:
            connection.create_resource_object("window", int(wid)).kill_client()
            connection.sync()
        finally:
            connection.close()

    def key(self, *keys):
        self.xdotool("key", "--delay", "12", *keys)

    def type(self, text, delay_ms=60):
        self.xdotool("type", "--delay", str(delay_ms), text)

    def click(self, node):
        x, y = node.center
        self.xdotool("mousemove", str(x), str(y), "click", "--delay", "0", "1")

    def screenshot(self, path, crop=None):
        """Saves the screen (or the rectangle crop = (x, y, w, h)) as a PNG (ImageMagick)."""
        argv = ["import", "-window", "root"]
        if crop:
            x, y, w, h = crop
            argv += ["-crop", f"{w}x{h}+{x}+{y}", "+repage"]
        subprocess.run(argv + [path], env=self.env, check=True, timeout=30)


def _signal(pid, sig):
    try:
        os.kill(pid, sig)
    except ProcessLookupError:
        pass


def _alive(pid):
    """True while the process runs (a zombie no longer does)."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            stat = f.read()
    except OSError:
        return False
    return stat[stat.rindex(")") + 2] not in "ZX"
