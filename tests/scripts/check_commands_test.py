#!/usr/bin/env python3
"""scripts/check-commands.py on small trees: a command that the tree runs
and a fresh machine lacks after install-deps.sh fails the check, wherever it
is run from (a script, a command substitution, a wrapper, a C++ helper that
hands its parameter to popen), and a complete tree passes."""

import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]

INSTALL = """#!/usr/bin/env bash
packages=(
  # the demo
  python3 xvfb ffmpeg {extra}
)
apt-get install -y "${{packages[@]}}"
"""

LIST = """apt-get  apt
bash     bash
dpkg-query dpkg
git      git
sleep    coreutils
python3  python3-minimal/python3
Xvfb     xvfb
xvfb-run xvfb  Xvfb xauth
xauth    xauth
curl     curl
ffprobe  ffmpeg
camsim   built
"""

RUN = """#!/usr/bin/env bash
set -euo pipefail
frames() { curl -sf "http://127.0.0.1:$1/cameras" | python3 -c 'print(1)'; }
poll() {
  local limit=$1
  shift
  until "$@"; do sleep 0.1; done
}
"$bin/camsim" --cameras 4 &
"""

HELPER = """#include <cstdio>
#include <string>
std::string RunCommand(const std::string& command)
{
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    return pipe ? "ok" : "";
}
int Frames() { return RunCommand("ffprobe -v error x.avi").size(); }
"""


def check(files, extra_packages, extra_list=""):
    with tempfile.TemporaryDirectory() as tmp:
        root = Path(tmp)
        (root / "scripts").mkdir()
        shutil.copy(SOURCE / "scripts/check-commands.py", root / "scripts")
        (root / "scripts/commands.txt").write_text(LIST + extra_list)
        (root / "scripts/install-deps.sh").write_text(INSTALL.format(extra=extra_packages))
        (root / "CMakeLists.txt").write_text("add_executable(camsim main.cpp)\n")
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        out = subprocess.run([sys.executable, str(root / "scripts/check-commands.py")],
                             capture_output=True, text=True)
        return out.returncode, out.stdout + out.stderr


CASES = [
    # name, files, packages install-deps.sh adds, list lines added, failure expected in output
    ("complete", {"scripts/run.sh": RUN + "poll 5 frames 80\n"}, "curl xauth", "", None),
    ("curl not installed", {"scripts/run.sh": RUN}, "xauth", "",
     "curl comes from curl, which scripts/install-deps.sh does not install"),
    ("xauth not installed (xvfb-run runs it)",
     {"scripts/bench.sh": "xvfb-run -a -s '-screen 0 1x1x24' env A=1 \"$b\"\n"}, "curl", "",
     "xauth comes from xauth, which scripts/install-deps.sh does not install"),
    ("a command the list lacks, in a command substitution",
     {"scripts/run.sh": RUN + 'x=$(jq -r .a "$f")\n'}, "curl xauth", "",
     f"scripts/run.sh:{RUN.count(chr(10)) + 1}: runs jq, which scripts/commands.txt does not list"),
    ("a command the list lacks, run by a wrapper and by the script's own function",
     {"scripts/run.sh": RUN + "timeout 5 poll 10 nc -z 127.0.0.1 80\n"}, "curl xauth", "",
     "runs nc, which"),
    ("a command a C++ helper hands to popen",
     {"tests/Helper.cpp": HELPER}, "curl xauth", "", None),
    ("a command a C++ helper hands to popen that the list lacks",
     {"tests/Helper.cpp": HELPER.replace("ffprobe", "ffplay")}, "curl xauth", "",
     "tests/Helper.cpp:8: runs ffplay, which"),
    ("a C++ test that starts a process the list lacks",
     {"tests/ProxyTest.cpp": '#include <QProcess>\nvoid F() { QProcess proxy; proxy.start("tinyproxy", {}); }\n'},
     "curl xauth", "", "tests/ProxyTest.cpp:2: runs tinyproxy, which"),
    ("a command no installed package brings, in a check run by hand",
     {"tests/manual/root_test.sh": "debootstrap --variant=minbase bookworm \"$w\"\n"},
     "curl xauth", "debootstrap debootstrap/by-hand\n", None),
    ("a command only checks run by hand may run, in a script the tests run",
     {"scripts/run.sh": RUN + "debootstrap --variant=minbase bookworm \"$w\"\n"},
     "curl xauth", "debootstrap debootstrap/by-hand\n",
     f"scripts/run.sh:{RUN.count(chr(10)) + 1}: runs debootstrap, which only the checks run by hand"),
]


def main():
    failed = 0
    for name, files, packages, extra_list, expected in CASES:
        rc, output = check(files, packages, extra_list)
        ok = rc == 0 if expected is None else rc != 0 and expected in output
        if not ok:
            failed += 1
            print(f"FAILED: {name}: exit {rc}, expected {expected or 'a pass'}\n{output}")
        else:
            print(f"ok: {name}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
