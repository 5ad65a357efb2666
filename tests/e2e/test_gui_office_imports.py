#!/usr/bin/env python3
"""Imports through the real program window into the GUI LibreOffice, as a user does it.

A virtual display (Xvfb) with a window manager (openbox); the program is started from a program
folder of the test's own whose sample files are the texts to import; the window's buttons are
clicked with the mouse and every box is answered and waited for until it is gone. After each part
the office must answer within seconds through a connection of the test's own and hold exactly the
imported text, and no pipe of the program's may be left in it.

  1. The user's office runs (started by the user, Start Center shown); ten imports in a row into it.
  2. The window is closed while an import is under way: what was typed is shown.
  3. A fresh profile, no office running: the program starts the office itself.
  4. The window is closed while the office the program started is typing, and while it is still
     starting: what was typed is shown, or the office ends; no office is left without a window.
  5. A large file: while the office shows it the bar moves and says so, then it is idle again; the
     window closed while the office shows it goes at once, and the program ends afterwards.

  test_gui_office_imports.py PROGRAM READER
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

PROGRAM, READER = sys.argv[1], sys.argv[2]
PROGRAM_DIR = os.path.dirname(PROGRAM)
UID = os.getuid()
ARTIFACTS = os.environ.get("E2E_ARTIFACTS", tempfile.gettempdir())

# Places in the window (pixels from its top-left corner).
LOAD_SAMPLES = (272 + 128, 218 + 13)
START_IMPORTING = (8 + 260, 252 + 13)
WINDOW_SIZE = (536, 321)
BAR = (8, 286, 520, 27)  # left, top, width, height
NEUTRAL = (500, 300)  # bare background, no tooltip

failures = []
root = tempfile.mkdtemp(prefix="quorvane-e2e-")
children = []


def log(text):
    print(text, flush=True)


def check(condition, what):
    if condition:
        log("ok: " + what)
    else:
        log("FAILED: " + what)
        failures.append(what)
        screenshot(what)
        if os.environ.get("E2E_HOLD_ON_FAILURE"):
            log("   holding for inspection: " + root)
            time.sleep(int(os.environ["E2E_HOLD_ON_FAILURE"]))
    return condition


def screenshot(what):
    name = "".join(c if c.isalnum() else "-" for c in what)[:60]
    path = os.path.join(ARTIFACTS, "quorvane-e2e-%s.png" % name)
    subprocess.run(["import", "-window", "root", path], env=display_env, timeout=30,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    log("   screen: " + path)


def start(args, env, log_name):
    out = open(os.path.join(root, log_name), "wb")
    process = subprocess.Popen(args, env=env, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                               start_new_session=True)
    children.append(process)
    return process


def wait_for(what, condition, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    raise TimeoutError(what)


def within(timeout, condition):
    """Whether `condition` holds within `timeout` seconds."""
    try:
        return bool(wait_for("a condition", condition, timeout))
    except TimeoutError:
        return False


# --- the display -----------------------------------------------------------------------------
def start_display():
    """A new virtual display; its server and its name."""
    for number in range(70, 100):
        if os.path.exists("/tmp/.X%d-lock" % number) or os.path.exists("/tmp/.X11-unix/X%d" % number):
            continue
        name = ":%d" % number
        server = subprocess.Popen(["Xvfb", name, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                  stdout=subprocess.DEVNULL, stderr=open(os.path.join(root, "xvfb.log"), "wb"),
                                  start_new_session=True)
        env = dict(os.environ, DISPLAY=name)
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline and server.poll() is None:
            if subprocess.run(["xdpyinfo"], env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0:
                return server, name
            time.sleep(0.1)
        log("display %s did not come up; trying another" % name)
        server.terminate()
        server.wait()
    raise TimeoutError("a virtual display")


xvfb, display = start_display()
display_env = dict(os.environ, DISPLAY=display)
display_env.pop("QT_QPA_PLATFORM", None)
display_env.pop("WAYLAND_DISPLAY", None)


def xdotool(*args, check_output=True):
    result = subprocess.run(["xdotool", *args], env=display_env, capture_output=True, text=True, timeout=30)
    return result.stdout.strip() if check_output else result.returncode


def user_env(home):
    env = dict(display_env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"), XDG_DATA_HOME=os.path.join(home, ".local/share"))
    env.pop("XDG_RUNTIME_DIR", None)
    os.makedirs(env["XDG_CONFIG_HOME"], exist_ok=True)
    return env


# --- texts and what the document must hold ----------------------------------------------------
def make_program_folder(name, files):
    folder = os.path.join(root, name)
    os.makedirs(os.path.join(folder, "Samples"))
    shutil.copy2(PROGRAM, folder)
    for extra in ("HAND-M.CUR", "drag.ico"):
        if os.path.exists(os.path.join(PROGRAM_DIR, extra)):
            shutil.copy2(os.path.join(PROGRAM_DIR, extra), folder)
    for file_name, data in files:
        with open(os.path.join(folder, "Samples", file_name), "wb") as f:
            f.write(data)
    return os.path.join(folder, os.path.basename(PROGRAM))


def document_text(files):
    """The text the office gives for the document: each file's text, one paragraph mark after it."""
    parts = []
    for _, data in sorted(files, key=lambda f: f[0].upper()):
        text = data.decode("utf-8")
        if text.startswith("\ufeff"):
            text = text[1:]
        parts.append(text.replace("\r\n", "\n").replace("\r", "\n") + "\n")
    return "".join(parts)


SMALL = [
    ("01 lines.txt", b"First line\nsecond line\nthird line"),
    ("02 windows.txt", b"Written on another system\r\nwith CR LF line ends\r\n"),
    ("03 empty.txt", b""),
    ("04 letters.txt", "Grüße, naïve café — “quoted” ½ €\n".encode("utf-8")),
    ("05 marked.txt", "\ufeffA file that starts with a byte-order mark".encode("utf-8")),
    ("06 longer.txt", b"".join(b"Paragraph %d of a longer text, with some words in it.\n" % i for i in range(3000))),
]
SMALL_TEXT = document_text(SMALL)
# Enough files that the window can be closed while they are typed (the window takes events between
# files).
LARGE = [("%04d part.txt" % i, b"".join(b"Line %d of part %d, filled up with words.\n" % (j, i) for j in range(60)))
         for i in range(4000)]
LARGE_TEXT = document_text(LARGE)
# Fewer files of the same kind, larger: typed for seconds, and recorded as samples in no time.
LONGER = [("%03d part.txt" % i, b"".join(b"Line %d of part %d, filled up with words.\n" % (j, i) for j in range(2000)))
          for i in range(200)]
LONGER_TEXT = document_text(LONGER)
# One file that the office takes several seconds to show (it lays the document out as it shows it,
# and one long paragraph takes it longer than many short ones of the same size).
BIG = [("big.txt", b"".join(b"Word %d of one long paragraph, " % i for i in range(150000)))]


# --- the office, through the test's own pipe -------------------------------------------------
def read_documents(pipe, env):
    """The texts of the office's documents; None when the office does not answer within seconds."""
    try:
        result = subprocess.run([READER, pipe, "20"], env=dict(env, ASAN_OPTIONS="detect_leaks=0"),
                                capture_output=True, text=True, timeout=40)
    except subprocess.TimeoutExpired:
        return None
    if result.returncode != 0:
        log("   reader: " + result.stderr.strip())
        return None
    return json.loads(result.stdout)


def processes_of(folder):
    """The ids of the processes whose home is below `folder`."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/environ" % entry, "rb") as f:
                environment = f.read().split(b"\0")
        except OSError:
            continue
        if any(v.startswith(b"HOME=" + folder.encode()) for v in environment):
            found.append(int(entry))
    return found


def socket_inodes(pids):
    inodes = set()
    for pid in pids:
        try:
            for fd in os.listdir("/proc/%d/fd" % pid):
                target = os.readlink("/proc/%d/fd/%s" % (pid, fd))
                if target.startswith("socket:["):
                    inodes.add(target[8:-1])
        except OSError:
            pass
    return inodes


PIPE_PREFIX = "OSL_PIPE_%d_quorvane_" % UID
FILES_BEFORE = {name for name in os.listdir("/tmp") if name.startswith(PIPE_PREFIX)}


def program_pipes():
    """The program's pipes that the test's offices still listen on, and pipe files of the program's
    left behind with nothing listening (other programs' pipes are not looked at)."""
    ours = socket_inodes(processes_of(root))
    listening, listened_anywhere = [], set()
    with open("/proc/net/unix") as table:
        next(table)
        for line in table:
            fields = line.split()
            if len(fields) >= 8 and int(fields[3], 16) & 0x10000 and fields[7].startswith("/tmp/" + PIPE_PREFIX):
                listened_anywhere.add(fields[7][5:])
                if fields[6] in ours:
                    listening.append(fields[7])
    stale = [name for name in os.listdir("/tmp")
             if name.startswith(PIPE_PREFIX) and name not in FILES_BEFORE and name not in listened_anywhere]
    return listening, stale


def no_program_pipes_soon():
    try:
        wait_for("pipes", lambda: program_pipes() == ([], []), 10)
        return True
    except TimeoutError:
        log("   left: %s" % (program_pipes(),))
        return False


def start_user_office(env, pipe, *extra):
    return start(["soffice", "--norestore", "--nologo", *extra, "--accept=pipe,name=%s;urp;" % pipe],
                 env, "office-%s.log" % pipe)


# --- the program's window --------------------------------------------------------------------
def window_type(window):
    result = subprocess.run(["xprop", "-id", window, "_NET_WM_WINDOW_TYPE"], env=display_env, capture_output=True,
                            text=True, timeout=30)
    return result.stdout


def visible_windows(pid):
    found = xdotool("search", "--all", "--onlyvisible", "--pid", str(pid), "--name", ".*")
    return [w for w in found.split() if w]


class Program:
    def __init__(self, path, env):
        self.process = start([path], dict(env, LC_ALL="C.UTF-8"), "program-%d.log" % len(children))
        self.env = env
        self.window = wait_for("the main window", self._main_window, 120)
        xdotool("windowmove", "--sync", self.window, "40", "40")

    def _main_window(self):
        for window in visible_windows(self.process.pid):
            if "NORMAL" in window_type(window):
                return window
        return None

    def boxes(self):
        return [w for w in visible_windows(self.process.pid) if "DIALOG" in window_type(w)]

    def click(self, place):
        xdotool("windowactivate", "--sync", self.window, check_output=False)
        xdotool("mousemove", "--window", self.window, str(place[0]), str(place[1]), "click", "1")
        xdotool("mousemove", "--window", self.window, str(NEUTRAL[0]), str(NEUTRAL[1]))

    def next_box(self, timeout):
        """The next box shown, and its width."""
        box = wait_for("a box", lambda: (self.boxes() or [None])[0], timeout)
        geometry = xdotool("getwindowgeometry", "--shell", box)
        width = int(dict(line.split("=") for line in geometry.splitlines())["WIDTH"])
        return box, width

    def answer(self, key, timeout, box=None):
        """Answers the next box (or `box`) with `key` and waits until it has gone."""
        if box is None:
            box, _ = self.next_box(timeout)
        xdotool("windowactivate", "--sync", box, check_output=False)
        xdotool("key", "--clearmodifiers", key)
        wait_for("the box to go", lambda: box not in self.boxes(), 30)

    def close_window(self):
        subprocess.run(["wmctrl", "-i", "-c", self.window], env=display_env, timeout=30)

    def window_gone(self, timeout):
        """True when the main window is no longer shown within `timeout` seconds."""
        return within(timeout, lambda: self.window not in visible_windows(self.process.pid))

    def bar_rows(self):
        """Two rows of pixels of the progress bar: one clear of its caption, one through it."""
        result = subprocess.run(["import", "-window", self.window, "-depth", "8", "rgb:-"], env=display_env,
                                capture_output=True, timeout=30)
        width = WINDOW_SIZE[0]
        if result.returncode != 0 or len(result.stdout) != width * WINDOW_SIZE[1] * 3:
            return None
        def row(y):
            start = (y * width + BAR[0]) * 3
            return result.stdout[start:start + BAR[2] * 3]
        return row(BAR[1] + 4), row(BAR[1] + BAR[3] // 2)

    def bar_filled_at(self, x):
        """Whether the bar shows its highlight `x` pixels from its left end."""
        rows = self.bar_rows()
        if rows is None:
            return False
        r, g, b = rows[0][x * 3:x * 3 + 3]
        return b > r + 40  # the highlight is blue; the empty bar is grey or white

    def ended(self, timeout):
        try:
            self.process.wait(timeout)
            return True
        except subprocess.TimeoutExpired:
            return False

    def import_list(self, office_running):
        self.click(START_IMPORTING)
        box, width = self.next_box(300)
        # The question about an office that may be open is the wide box; "Done." a narrow one.
        check((width > 250) == office_running, "the program asks about a running office only when one runs")
        if width > 250:
            self.answer("y", 60, box)  # "… may be open … Would you like to proceed anyway?"
            box, width = self.next_box(300)
        check(width <= 250, "the import ends with its narrow box")
        self.answer("Return", 300, box)  # "Done."


def load_samples(program):
    program.click(LOAD_SAMPLES)
    program.answer("n", 30)  # no, the sample folder need not be opened


def main():
    start(["openbox", "--sm-disable"], dict(display_env, HOME=os.path.join(root, "wm")), "openbox.log")
    time.sleep(1)

    # 1. Ten imports in a row into the office the user keeps open.
    home = os.path.join(root, "user")
    env = user_env(home)
    test_pipe = "e2etest_%d" % os.getpid()
    start_user_office(env, test_pipe)
    check(read_documents(test_pipe, env) == [], "the user's office runs with no document")
    program = Program(make_program_folder("small", SMALL), env)
    load_samples(program)
    for run in range(1, 11):
        program.import_list(office_running=True)
        texts = read_documents(test_pipe, env)
        if not check(texts is not None, "import %d: the office answers" % run):
            break
        check(texts.count(SMALL_TEXT) == run and len(texts) == run,
              "import %d: the office holds %d documents with exactly the imported text" % (run, run))
        check(no_program_pipes_soon(), "import %d: no pipe of the program's is left" % run)
    program.close_window()
    check(program.ended(30), "the idle window closes and the program ends")

    # 2. The window closed while an import is under way: the unfinished document goes, nothing else.
    os.remove(os.path.join(env["XDG_CONFIG_HOME"], "Tavistrel", "Tavistrel.ini"))  # record the new samples
    program = Program(make_program_folder("large", LARGE), env)
    load_samples(program)
    program.click(START_IMPORTING)
    program.answer("y", 60)
    wait_for("the import to reach the office", lambda: program_pipe_accepts(home), 60)
    time.sleep(1.5)
    check(not program.boxes() and program.process.poll() is None, "the import is still under way")
    program.close_window()
    check(program.ended(60), "closing the window mid-run ends the program")
    texts = read_documents(test_pipe, env)
    check(texts is not None, "after the window closed mid-run: the office answers")
    check(texts is not None and len(texts) == 11 and texts.count(SMALL_TEXT) == 10,
          "after the window closed mid-run: the ten documents are as they were, and one more is shown")
    partial = [text for text in texts or [] if text != SMALL_TEXT]
    check(len(partial) == 1 and 0 < len(partial[0]) < len(LARGE_TEXT) and LARGE_TEXT.startswith(partial[0]),
          "after the window closed mid-run: the document shown holds what was typed, from the start")
    check(no_program_pipes_soon(), "after the window closed mid-run: no pipe of the program's is left")
    kill_offices_of(home)

    # 3. A fresh profile and no office running: the program starts the office itself.
    home = os.path.join(root, "fresh")
    env = user_env(home)
    program = Program(make_program_folder("small-fresh", SMALL), env)
    load_samples(program)
    program.import_list(office_running=False)
    check(no_program_pipes_soon(), "fresh profile: no pipe of the program's is left")
    fresh_pipe = test_pipe + "_fresh"
    # Handing an accept request to the running office, as a user's second start would.
    start_user_office(env, fresh_pipe, "--nodefault")
    texts = read_documents(fresh_pipe, env)
    check(texts is not None, "fresh profile: the office the program started answers")
    check(texts == [SMALL_TEXT], "fresh profile: it holds the one document with exactly the imported text")
    program.close_window()
    check(program.ended(30), "fresh profile: the program ends when its window closes")
    kill_offices_of(home)

    closing_while_typing_into_a_started_office()
    closing_while_the_started_office_starts()
    a_long_show()


def office_processes(home):
    found = []
    for pid in processes_of(home):
        try:
            with open("/proc/%d/comm" % pid) as f:
                if f.read().strip() == "soffice.bin":
                    found.append(pid)
        except OSError:
            pass
    return found


def office_windows(home):
    return [w for pid in office_processes(home) for w in visible_windows(pid)]


def program_pipe_accepts(home):
    """Whether an office below `home` listens on a pipe of the program's (it has taken the start)."""
    ours = socket_inodes(processes_of(home))
    with open("/proc/net/unix") as table:
        next(table)
        return any(len(f) >= 8 and int(f[3], 16) & 0x10000 and f[6] in ours
                   and f[7].startswith("/tmp/" + PIPE_PREFIX) for f in (line.split() for line in table))


def program_of_a_fresh_user(name, files):
    """A user of their own with no office running, the program's window showing `files` loaded."""
    home = os.path.join(root, name)
    env = user_env(home)
    program = Program(make_program_folder(name, files), env)
    load_samples(program)
    return home, env, program


def closing_while_typing_into_a_started_office():
    """4a. The office the program started (hidden) types when the window closes: what was typed is
    shown in a window of its own, and no office is left without one."""
    home, env, program = program_of_a_fresh_user("closed-while-typing", LONGER)
    program.click(START_IMPORTING)
    wait_for("the started office to connect", lambda: program_pipe_accepts(home), 120)
    time.sleep(1)
    check(not program.boxes() and program.process.poll() is None, "started office: the import is typing")
    program.close_window()
    check(program.window_gone(3), "started office, closed while typing: the window goes at once")
    check(program.ended(60), "started office, closed while typing: the program ends")
    check(office_processes(home) != [], "started office, closed while typing: the office stays, with the text")
    check(within(30, lambda: office_windows(home)), "started office, closed while typing: the office shows a window")
    pipe = "e2etest_%d_typing" % os.getpid()
    start_user_office(env, pipe, "--nodefault")
    texts = read_documents(pipe, env)
    check(texts is not None and len(texts) == 1 and 0 < len(texts[0]) < len(LONGER_TEXT)
          and LONGER_TEXT.startswith(texts[0]),
          "started office, closed while typing: its one document holds what was typed, from the start")
    check(no_program_pipes_soon(), "started office, closed while typing: no pipe of the program's is left")
    kill_offices_of(home)


def closing_while_the_started_office_starts():
    """4b. The window closes while the office the program started is still starting: nothing was
    typed, so that office ends."""
    home, _, program = program_of_a_fresh_user("closed-while-starting", SMALL)
    program.click(START_IMPORTING)
    wait_for("the office to start", lambda: office_processes(home), 60)
    program.close_window()
    check(program.window_gone(3), "closed while the office starts: the window goes at once")
    check(program.ended(90), "closed while the office starts: the program ends")
    check(within(30, lambda: not office_processes(home)),
          "closed while the office starts: the office the program started ends")
    check(no_program_pipes_soon(), "closed while the office starts: no pipe of the program's is left")
    kill_offices_of(home)


def a_long_show():
    """5. A large file that the office takes seconds to show."""
    home, env, program = program_of_a_fresh_user("long-show", BIG)
    idle = program.bar_rows()
    check(idle is not None, "long show: the bar can be read")

    # The bar while the office shows the document: it moves instead of standing at 100 %.
    started = time.monotonic()
    program.click(START_IMPORTING)
    wait_for("the bar to reach its end", lambda: program.bar_filled_at(BAR[2] - 6), 300)
    typed = time.monotonic()
    rows = []
    while not program.boxes() and len(rows) < 15:
        rows.append(program.bar_rows())
        time.sleep(0.2)
    box, width = program.next_box(300)
    done = time.monotonic()
    log("   typed in %.1f s, shown in %.1f s" % (typed - started, done - typed))
    check(done - typed > 3, "long show: the office takes seconds to show the document")
    # Only while the office works: the bar is idle again before "Done." shows.
    rows = [r for r in rows if r is not None and r != idle]
    check(len(rows) > 5 and len(set(rows)) > 1,
          "long show: while the office shows the document, the bar moves instead of standing still")
    check(width <= 250, "long show: the import ends with its narrow box")
    program.answer("Return", 60, box)  # "Done."
    check(program.bar_rows() == idle, "long show: after \"Done.\" the bar is idle again, as the window opened")

    # The window closed while the office shows the document: it goes at once, the program ends
    # once the office has shown it.
    program.click(START_IMPORTING)
    program.answer("y", 60)  # the office the first run left open
    wait_for("the bar to reach its end", lambda: program.bar_filled_at(BAR[2] - 6), 300)
    time.sleep(0.5)
    check(not program.boxes() and program.process.poll() is None, "long show: the office is showing the document")
    program.close_window()
    check(program.window_gone(2), "long show, closed while shown: the window goes at once")
    check(program.ended(300), "long show, closed while shown: the program ends")
    pipe = "e2etest_%d_show" % os.getpid()
    start_user_office(env, pipe, "--nodefault")
    texts = read_documents(pipe, env)
    big_text = document_text(BIG)
    check(texts is not None and texts == [big_text, big_text],
          "long show, closed while shown: the office holds both documents, whole")
    check(office_windows(home) != [], "long show, closed while shown: the office shows its windows")
    check(no_program_pipes_soon(), "long show, closed while shown: no pipe of the program's is left")
    kill_offices_of(home)


def kill_offices_of(folder):
    """Kills every process whose home is below `folder` (offices started in a session of their own)."""
    for pid in processes_of(folder):
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


try:
    main()
except TimeoutError as error:
    check(False, "waiting for %s" % error)
finally:
    for child in children:
        try:
            os.killpg(child.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    for child in children:
        child.wait()
    xvfb.terminate()
    xvfb.wait()
    kill_offices_of(root)
    if failures:
        for name in os.listdir(root):
            if name.endswith(".log"):
                with open(os.path.join(root, name), errors="replace") as f:
                    tail = f.read()[-3000:]
                log("--- %s\n%s" % (name, tail))
    shutil.rmtree(root, ignore_errors=True)
    for name in os.listdir("/tmp"):
        if name.startswith("OSL_PIPE_%d_e2etest_%d" % (UID, os.getpid())):
            os.remove(os.path.join("/tmp", name))

log("e2e: %s" % ("%d checks failed" % len(failures) if failures else "every check passed"))
sys.exit(1 if failures else 0)
