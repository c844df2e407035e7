#!/usr/bin/env python3
"""scripts/run.sh without a display, on the program this build made: the demo
ends well, its program's kestrum.ini sends the LAN search to the port camsim
answers on, and its clean-up ends the program while the screen is still
there: the program is told to end before the screen (the script's trace
shows the order) and is gone when the screen is told (Xvfb is a stand-in here
that starts the real one and notes its process and, when it is told to end,
whether the program still runs)."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]

# Started by run.sh as "Xvfb"; the real screen inherits the display pipe.
SCREEN = r"""#!/usr/bin/env python3
import os, signal, subprocess, sys
demo = os.environ["RUN_DEMO_TEST_DEMO"]
record = os.environ["RUN_DEMO_TEST_RECORD"]
with open(record, "a") as f:
    f.write("screen %d\n" % os.getpid())
screen = subprocess.Popen([os.environ["RUN_DEMO_TEST_XVFB"]] + sys.argv[1:], pass_fds=(3,))

def program_runs():
    program = os.path.realpath(os.path.join(demo, "kestrums"))
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if os.readlink(f"/proc/{entry}/exe") == program:
                    return True
            except OSError:
                pass
    return False

def end(signum, frame):
    with open(record, "a") as f:
        f.write("program running at the screen's end: %s\n" % ("yes" if program_runs() else "no"))
    screen.terminate()

signal.signal(signal.SIGTERM, end)
os.waitpid(screen.pid, 0)
"""


def main():
    bin_dir = Path(os.environ["KESTRUM_BIN_DIR"])
    xvfb = shutil.which("Xvfb")
    if xvfb is None:
        print("Xvfb is missing; scripts/install-deps.sh installs it")
        return 1
    with tempfile.TemporaryDirectory() as tmp:
        build = Path(tmp) / "build"
        build.mkdir()
        (build / "bin").symlink_to(bin_dir)
        fake = Path(tmp) / "fake"
        fake.mkdir()
        (fake / "Xvfb").write_text(SCREEN)
        (fake / "Xvfb").chmod(0o755)
        record = Path(tmp) / "record"
        demo = build / "demo"
        env = dict(os.environ,
                   KESTRUM_SKIP_BUILD="1", KESTRUM_HEADLESS="1", KESTRUM_BUILD_DIR=str(build),
                   PATH=f"{fake}:{os.environ['PATH']}", RUN_DEMO_TEST_XVFB=xvfb,
                   RUN_DEMO_TEST_DEMO=str(demo), RUN_DEMO_TEST_RECORD=str(record))
        # The demo's own screen, whatever the test run uses.
        for name in ("DISPLAY", "QT_QPA_PLATFORM"):
            env.pop(name, None)
        run = subprocess.Popen(["bash", "-x", str(SOURCE / "scripts/run.sh")], env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                               start_new_session=True)
        try:
            output, _ = run.communicate(timeout=180)
        except subprocess.TimeoutExpired:
            os.killpg(run.pid, signal.SIGKILL)
            output, _ = run.communicate()
            print(output)
            print("run.sh did not end within 180 s")
            return 1

        failures = []
        if run.returncode != 0:
            screen_log = demo / "xvfb.log"
            failures.append(f"run.sh ended with {run.returncode}:\n" +
                            "\n".join(output.splitlines()[-30:]) + "\n" +
                            (screen_log.read_text() if screen_log.exists() else ""))
        log = (demo / "kestrums.log").read_text(errors="replace") \
            if (demo / "kestrums.log").exists() else ""
        if "X11 connection" in log:
            failures.append("the program lost its screen:\n" + log)
        noted = record.read_text().splitlines() if record.exists() else []
        screen = [line.split()[1] for line in noted if line.startswith("screen ")]
        program = [line.split("=")[1] for line in output.splitlines()
                   if line.startswith("+ kestrums=")]
        ends = [line for line in output.splitlines() if line.startswith("+ kill ")]
        if len(screen) != 1 or len(program) != 1:
            failures.append(f"no screen ({screen}) or program ({program}) was started")
        elif f"+ kill {program[0]}" not in ends or f"+ kill {screen[0]}" not in ends:
            failures.append(f"the clean-up did not end both:\n{ends}")
        elif ends.index(f"+ kill {screen[0]}") < ends.index(f"+ kill {program[0]}"):
            failures.append(f"the screen was told to end before the program:\n{ends}")
        if "program running at the screen's end: no" not in noted:
            failures.append(f"the program still ran when the screen was told to end: {noted}")

        # The search port camsim answers on is the one the program is given.
        camsim_log = (demo / "camsim.log").read_text()
        search = [line.split()[1] for line in camsim_log.splitlines()
                  if line.startswith("search ")]
        ini = (demo / "kestrum.ini").read_bytes()
        if not search or f"\tSearchPort = n{search[0]}\r\n".encode() not in ini:
            failures.append(f"kestrum.ini's search port is not camsim's ({search}):\n{ini!r}")
        if b"\n" in ini.replace(b"\r\n", b""):
            failures.append(f"kestrum.ini lost its CR LF line ends:\n{ini!r}")

    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
