#!/usr/bin/env python3
"""Checks that every command the tree runs comes from a package that
scripts/install-deps.sh installs, or from what every Debian 12 machine has
(the essential set and a minimal install with git).

The commands are listed, each with the package that provides it, in
scripts/commands.txt. This check finds the commands that the tree runs:

  - shell scripts (scripts/, .ci/, and any *.sh): each word in command
    position, also inside $(...), `...`, trap and bash -c texts, and the
    command that a wrapper runs (env, timeout, xvfb-run, exec, and the
    script's own functions that run "$@");
  - C++ (tests/, bench/, app/, platform/, tools/): the program given to
    QProcess / PeerProcess start, QProcess::startDetached, std::system, popen,
    exec*, QStandardPaths::findExecutable, and to the functions that pass
    their own parameter on to one of these;
  - Python: subprocess, os.system and os.popen;
  - CMake: COMMAND and find_program.

It fails when a command is not in the list, when the list names a package
that is neither installed by install-deps.sh nor part of the base, or when a
command that another one runs (column 3 on: xvfb-run runs xauth) is not
listed. Where dpkg knows the file (on a machine where it is installed), the
list's package is checked against the package that owns the command.

A command listed as "package/by-hand" comes with no package that
install-deps.sh installs: only the checks run by hand, in tests/manual/
(never by scripts/test.sh), may run it; anywhere else it fails.

It judges by install-deps.sh's list, never by what happens to be installed.

Usage: check-commands.py [--verbose] [ROOT]
ROOT: the tree to check (by default this script's repository); the list is
always the one beside this script. --verbose tells where each command is run.
"""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

# The packages of every Debian 12 machine that hold commands: the essential
# set and what a minimal install (debootstrap --variant=minbase) with git has.
BASE_PACKAGES = set(
    """adduser apt base-passwd bash bsdutils ca-certificates coreutils dash
    debconf debianutils diffutils dpkg e2fsprogs findutils git gpgv grep gzip
    hostname init-system-helpers libc-bin libpam-modules-bin libpam-runtime
    login logsave mawk mount ncurses-bin openssl passwd perl perl-base sed
    sysvinit-utils tar util-linux util-linux-extra""".split()
)
BUILT = "built"
BY_HAND = "by-hand"
BY_HAND_FOLDER = "tests/manual/"

SHELL_BUILTINS = set(
    """. : [ alias bg bind break builtin caller cd command compgen complete
    compopt continue declare dirs disown echo enable eval exec exit export
    false fc fg getopts hash help history jobs kill let local logout mapfile
    popd printf pushd pwd read readarray readonly return set shift shopt
    source suspend test times trap true type typeset ulimit umask unalias
    unset wait""".split()
)
# Words that may come before a command.
SHELL_PREFIXES = {"if", "then", "else", "elif", "do", "while", "until", "!", "time", "fi", "done",
                  "esac", "{", "}"}
# Words that begin a command whose words are no commands.
SHELL_NO_COMMAND = {"for", "case", "select", "function", "coproc", "[[", "in"}
# Variables whose value names a command.
COMMAND_VARIABLES = {"CC", "CXX"}
# Commands that run the command given after their own options: the options
# that take a value, and how many plain arguments come before the command.
WRAPPERS = {
    "env": ({"-u", "--unset", "-C", "--chdir", "-S"}, 0),
    "nice": ({"-n", "--adjustment"}, 0),
    "nohup": (set(), 0),
    "stdbuf": ({"-i", "-o", "-e"}, 0),
    "taskset": (set(), 1),
    "timeout": ({"-s", "--signal", "-k", "--kill-after"}, 1),
    "xvfb-run": ({"-n", "--server-num", "-p", "--xauth-protocol", "-s", "--server-args", "-e",
                  "--error-file", "-f", "--auth-file", "-w", "--wait"}, 0),
    "sudo": ({"-u", "-g"}, 0),
    "exec": ({"-a"}, 0),
}


class Found:
    def __init__(self):
        self.uses = {}  # command name -> [where]

    def use(self, name, where):
        if name and where not in self.uses.setdefault(name, []):
            self.uses[name].append(where)


# ---------------------------------------------------------------- shell


class Word:
    def __init__(self, line):
        self.line = line
        self.text = ""  # as written, expansions kept as text
        self.value = ""  # the literal value (quotes removed)
        self.dynamic = False  # holds an expansion
        self.quoted = False
        self.redirect = False  # a redirection, or its target


def _matching(text, i, open_, close):
    """The index after the close that matches the open at text[i - 1]."""
    depth = 1
    while i < len(text):
        c = text[i]
        if c == "\\":
            i += 2
            continue
        if c == "'" and open_ != "{":
            j = text.find("'", i + 1)
            i = len(text) if j < 0 else j + 1
            continue
        if c == '"':
            i = _end_of_double(text, i + 1)
            continue
        if c == open_:
            depth += 1
        elif c == close:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return len(text)


def _end_of_double(text, i):
    """The index after the double quote that ends the string begun before i."""
    while i < len(text):
        c = text[i]
        if c == "\\":
            i += 2
            continue
        if c == '"':
            return i + 1
        if text.startswith("$(", i):
            i = _matching(text, i + 2, "(", ")")
            continue
        i += 1
    return len(text)


def _lex(text, first_line, subs):
    """Splits shell text into simple commands (lists of Words). Command
    substitutions are appended to subs as (text, line) for a pass of their
    own."""
    commands, words = [], []
    word = None
    line = first_line
    heredocs = []
    depth = 0
    expect_target = False
    i = 0

    def end_word():
        nonlocal word, expect_target
        if word is not None:
            if expect_target and not word.redirect:
                word.redirect = True
                expect_target = False
            words.append(word)
            word = None

    def end_command():
        nonlocal words
        end_word()
        if words:
            commands.append(words)
        words = []

    def current():
        nonlocal word
        if word is None:
            word = Word(line)
        return word

    def expansion(start, end):
        """Adds text[start:end], an expansion, to the word; the end."""
        nonlocal line
        w = current()
        w.text += text[start:end]
        w.dynamic = True
        line += text.count("\n", start, end)
        return end

    while i < len(text):
        c = text[i]
        if c == "\n":
            end_command()
            line += 1
            i += 1
            for delimiter in heredocs:
                while i < len(text):
                    j = text.find("\n", i)
                    j = len(text) if j < 0 else j
                    body = text[i:j]
                    i = j + 1
                    line += 1
                    if body.strip("\t") == delimiter:
                        break
            heredocs = []
            continue
        if c in " \t":
            end_word()
            i += 1
            continue
        if c == "#" and word is None:
            j = text.find("\n", i)
            i = len(text) if j < 0 else j
            continue
        if c == "\\":
            if text.startswith("\n", i + 1):
                line += 1
            else:
                w = current()
                w.text += text[i:i + 2]
                w.value += text[i + 1:i + 2]
            i += 2
            continue
        if c == "'":
            j = text.find("'", i + 1)
            j = len(text) if j < 0 else j
            w = current()
            w.text += text[i:j + 1]
            w.value += text[i + 1:j]
            w.quoted = True
            line += text.count("\n", i, j)
            i = j + 1
            continue
        if c == '"':
            j = _end_of_double(text, i + 1)
            inner = text[i + 1:j - 1]
            w = current()
            w.text += text[i:j]
            w.quoted = True
            k = 0
            while k < len(inner):
                if inner.startswith("$((", k):
                    k = _matching(inner, k + 3, "(", ")") + 1
                    w.dynamic = True
                elif inner.startswith("$(", k):
                    e = _matching(inner, k + 2, "(", ")")
                    subs.append((inner[k + 2:e - 1], line + inner.count("\n", 0, k)))
                    w.dynamic = True
                    k = e
                elif inner[k] == "$":
                    w.dynamic = True
                    k += 1
                elif inner[k] == "\\":
                    w.value += inner[k + 1:k + 2]
                    k += 2
                else:
                    w.value += inner[k]
                    k += 1
            line += text.count("\n", i, j)
            i = j
            continue
        if text.startswith("$((", i):
            i = expansion(i, _matching(text, i + 3, "(", ")") + 1)
            continue
        if text.startswith("$(", i) or (c in "<>" and text.startswith("(", i + 1) and word is None):
            j = _matching(text, i + 2, "(", ")")
            subs.append((text[i + 2:j - 1], line))
            i = expansion(i, j)
            continue
        if c == "`":
            j = text.find("`", i + 1)
            j = len(text) if j < 0 else j
            subs.append((text[i + 1:j], line))
            i = expansion(i, j + 1)
            continue
        if text.startswith("${", i):
            i = expansion(i, _matching(text, i + 2, "{", "}"))
            continue
        if c == "$":
            i = expansion(i, i + 1)
            continue
        redirect = re.match(r"&>>?|<<<|<<-?|<>|>>|>&|<&|>\||[<>]", text[i:])
        if redirect and (word is None or re.fullmatch(r"\d+", word.text or "")):
            op = redirect.group(0)
            if word is not None:
                word = None
            i += len(op)
            if op.startswith("<<") and op != "<<<":
                m = re.match(r"\s*(['\"]?)([\w-]+)\1", text[i:])
                if m:
                    heredocs.append(m.group(2))
                    i += m.end()
                continue
            if op in (">&", "<&") and re.match(r"\d|-", text[i:]):
                i += 1
                continue
            expect_target = True
            continue
        op = re.match(r"&&|\|\||;;|\|&|[;&|]", text[i:])
        if op:
            end_command()
            i += len(op.group(0))
            continue
        if c == "(" and word is not None and re.fullmatch(r"[A-Za-z_]\w*\+?=", word.text):
            i = expansion(i, _matching(text, i + 1, "(", ")"))  # an array's words
            continue
        if c == "(":
            end_command()
            depth += 1
            i += 1
            continue
        if c == ")":
            if depth == 0:  # a case pattern
                word = None
                words = []
            else:
                depth -= 1
                end_command()
            i += 1
            continue
        if c in "{}" and word is None and (i + 1 >= len(text) or text[i + 1] in " \t\n;"):
            end_command()
            i += 1
            continue
        w = current()
        w.text += c
        w.value += c
        i += 1
    end_command()
    return commands


def _shell_functions(text):
    """The script's functions, each with the number of its arguments that
    come before a command it runs ("$@" after N shifts), or None."""
    functions = {}
    for m in re.finditer(r"^[ \t]*(?:function[ \t]+)?([\w-]+)[ \t]*\(\)[ \t]*\{?", text, re.M):
        body_start = m.end()
        end = re.compile(r"^\}", re.M).search(text, body_start)
        body = text[body_start:end.start() if end else len(text)]
        runs = re.search(r'(?:^|[;&|({]|\b(?:until|while|if|then|do|exec|!))[ \t]*"\$@"', body, re.M)
        shifts = None
        if runs:
            shifts = 0
            for s in re.finditer(r"\bshift(?:[ \t]+(\d+))?", body[:runs.start()]):
                shifts += int(s.group(1) or 1)
        functions[m.group(1)] = shifts
    return functions


def _skip_options(words, with_value, positional):
    i = 0
    while i < len(words):
        w = words[i]
        if w.dynamic and not w.value:
            break
        v = w.value
        if re.fullmatch(r"[A-Za-z_]\w*=.*", v) and not w.quoted:
            i += 1
        elif v.startswith("-") and len(v) > 1:
            i += 2 if v in with_value else 1
        elif positional > 0:
            positional -= 1
            i += 1
        else:
            break
    return words[i:]


def scan_shell(text, where, found, first_line=1, functions=None):
    if functions is None:
        functions = _shell_functions(text)
    subs = []
    for words in _lex(text, first_line, subs):
        _shell_command([w for w in words if not w.redirect], where, found, functions)
    for sub, line in subs:
        scan_shell(sub, where, found, line, functions)


def _shell_command(words, where, found, functions):
    while words:
        w = words[0]
        at = f"{where}:{w.line}"
        if not w.quoted and w.value in SHELL_PREFIXES:
            words = words[1:]
            continue
        if not w.quoted and w.value in SHELL_NO_COMMAND:
            return
        m = re.fullmatch(r"([A-Za-z_]\w*)(\[[^]]*\])?\+?=(.*)", w.text)
        if m and not w.text.startswith(("'", '"')):
            if m.group(1) in COMMAND_VARIABLES and not w.dynamic:
                found.use(os.path.basename(w.value.split("=", 1)[1]), at)
            words = words[1:]
            continue
        if w.dynamic and not w.value.startswith("/"):
            return  # a program named by a variable: one the build made
        name = os.path.basename(w.value)
        rest = words[1:]
        if name in functions:
            shifts = functions[name]
            if shifts is None or len(rest) <= shifts:
                return
            words = rest[shifts:]
            continue
        if name == "command" and rest and rest[0].value in ("-v", "-V"):
            return
        if name in ("command", "builtin"):
            words = rest
            continue
        if name == "trap":
            if rest and rest[0].value and rest[0].value != "-":
                scan_shell(rest[0].value, where, found, w.line, functions)
            return
        if name in SHELL_BUILTINS and name not in WRAPPERS:
            return
        if name not in SHELL_BUILTINS:
            found.use(name, at)
        if name in ("bash", "sh"):
            for k, arg in enumerate(rest[:-1]):
                if arg.value == "-c":
                    scan_shell(rest[k + 1].value, where, found, w.line, functions)
            return
        if name in WRAPPERS:
            with_value, positional = WRAPPERS[name]
            words = _skip_options(rest, with_value, positional)
            continue
        return


# ---------------------------------------------------------------- C++

CPP_LITERAL = r'(?:u8|u|U|L|R)?"(?:[^"\\\n]|\\.)*"'


def _cpp_strip_comments(text):
    out, i = [], 0
    pattern = re.compile(r'//[^\n]*|/\*.*?\*/|' + CPP_LITERAL + r"|'(?:[^'\\\n]|\\.)*'", re.S)
    for m in pattern.finditer(text):
        out.append(text[i:m.start()])
        s = m.group(0)
        out.append(re.sub(r"[^\n]", " ", s) if s.startswith("/") else s)
        i = m.end()
    out.append(text[i:])
    return "".join(out)


def _cpp_arguments(text, i):
    """The top-level arguments of the call whose "(" is at text[i - 1]."""
    end = _matching(text, i, "(", ")")
    inner = text[i:end - 1]
    args, depth, start, k = [], 0, 0, 0
    while k < len(inner):
        c = inner[k]
        if c == '"':
            m = re.compile(CPP_LITERAL).match(inner, k)
            k = m.end() if m else k + 1
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "," and depth == 0:
            args.append(inner[start:k])
            start = k + 1
        k += 1
    args.append(inner[start:])
    return [a.strip() for a in args]


def _literal_value(literal):
    body = literal[literal.index('"') + 1:-1]
    return bytes(body, "utf-8").decode("unicode_escape")


class Cpp:
    def __init__(self, root, files, found, definitions):
        self.root = root
        self.files = {f: _cpp_strip_comments(f.read_text(errors="replace")) for f in files}
        self.found = found
        self.definitions = definitions  # compile definitions: name -> value
        names = set()
        for text in self.files.values():
            for m in re.finditer(r"\b(?:QProcess|PeerProcess)\s+(\w+)\s*[;({]", text):
                names.add(m.group(1))
        self.process_names = names
        # function name -> index of the argument that names the program
        self.wrappers = {"system": 0, "popen": 0, "findExecutable": 0, "execl": 0, "execlp": 0,
                         "execv": 0, "execvp": 0, "execve": 0, "execvpe": 0, "startDetached": 0,
                         "execute": 0, "posix_spawn": 1, "posix_spawnp": 1}

    def scan(self):
        known = -1
        while known != len(self.wrappers):
            known = len(self.wrappers)
            for path, text in self.files.items():
                self._scan_file(path, text)

    def _calls(self, text):
        """Yields (name, argument index, position after "(")."""
        for m in re.finditer(r"(?:\b(\w+)\s*(?:\.|->)\s*)?\b(\w+)\s*\(", text):
            receiver, name = m.group(1), m.group(2)
            if name in ("start", "Start") and receiver in self.process_names:
                yield name, 0, m.end()
            elif name in ("startDetached", "execute"):
                if receiver in self.process_names or text[max(0, m.start() - 10):m.start()].endswith("QProcess::"):
                    yield name, 0, m.end()
            elif name in self.wrappers and name not in ("start", "Start"):
                yield name, self.wrappers[name], m.end()

    def _scan_file(self, path, text):
        rel = path.relative_to(self.root)
        for name, index, pos in self._calls(text):
            args = _cpp_arguments(text, pos)
            if index >= len(args) or not args[index]:
                continue
            if any(re.fullmatch(r"(?:const\s+)?[\w:<>]+[\s&*]+\w+(?:\s*=.*)?", a, re.S) for a in args):
                continue  # a declaration, not a call
            line = text.count("\n", 0, pos) + 1
            self._resolve(args[index], text, pos, f"{rel}:{line}", set())

    def _resolve(self, expression, text, pos, where, seen):
        # A program the build makes, found through the build's folder.
        if re.search(r"KESTRUM_BIN_DIR|applicationDirPath", expression):
            m = re.search(r'"/([\w.+-]+)"', expression)
            if m:
                self.found.use(m.group(1), where)
            return
        for token in re.finditer(CPP_LITERAL + r"|\b[A-Za-z_][\w:]*\b", expression):
            t = token.group(0)
            if t.endswith('"'):
                value = _literal_value(t).strip().lstrip("'\"").strip()
                if not value:
                    continue
                self.found.use(os.path.basename(value.split()[0].rstrip("'\"")), where)
                return
            if t in ("QString", "QStringLiteral", "QLatin1String", "QString::fromStdString",
                     "QString::fromUtf8", "QString::fromLatin1", "std::string", "c_str", "toStdString",
                     "data", "const", "char", "auto", "std", "string"):
                continue
            if t in self.definitions:
                m = re.search(r"\$<TARGET_FILE:([\w-]+)>", self.definitions[t])
                if m:
                    self.found.use(m.group(1), where)
                elif "${" not in self.definitions[t]:  # else a file of the tree
                    self._resolve('"' + self.definitions[t] + '"', text, pos, where, seen)
                return
            if t in seen:
                return
            seen.add(t)
            # The nearest definition of the name before its use.
            before = text[:pos]
            defs = list(re.finditer(r"(?:[\w:>]+[\s&*]+)" + re.escape(t) + r"\s*([=,){])", before))
            if not defs:
                return
            d = defs[-1]
            if d.group(1) in ",)":  # a parameter: the callers name the program
                self._wrapper(before, d.start(), where)
                return
            start = d.end()
            end = before.find(";", start)
            self._resolve(before[start:end if end >= 0 else len(before)], text, pos, where, seen)
            return

    def _wrapper(self, before, param_at, where):
        open_ = before.rfind("(", 0, param_at)
        m = re.search(r"(\w+)\s*$", before[:open_])
        if not m:
            return
        index = before[open_ + 1:param_at].count(",")
        if m.group(1) not in self.wrappers:
            self.wrappers[m.group(1)] = index


# ---------------------------------------------------------------- the tree


def install_packages(root):
    text = (root / "scripts/install-deps.sh").read_text()
    m = re.search(r"^packages=\((.*?)^\)", text, re.S | re.M)
    if not m:
        sys.exit("check-commands: no packages=( ... ) list in scripts/install-deps.sh")
    return set(re.sub(r"#[^\n]*", "", m.group(1)).split())


def read_list(path):
    entries = {}
    for number, raw in enumerate(path.read_text().splitlines(), 1):
        line = raw.split("#", 1)[0].split()
        if not line:
            continue
        if len(line) < 2:
            sys.exit(f"check-commands: {path.name}:{number}: a command needs its package")
        entries[line[0]] = (line[1], line[2:], number)
    return entries


def tree_files(root):
    try:
        out = subprocess.run(["git", "-C", str(root), "ls-files", "-z", "--cached", "--others",
                              "--exclude-standard"], capture_output=True,
                             check=True).stdout.decode().split("\0")
        files = [root / f for f in out if f]
    except (OSError, subprocess.CalledProcessError):
        files = [p for p in root.rglob("*") if ".git" not in p.parts and
                 not p.parts[len(root.parts)].startswith("build")]
    return [f for f in files if f.is_file()]


def is_shell(path):
    if path.suffix == ".sh":
        return True
    if path.suffix:
        return False
    try:
        with open(path, "rb") as f:
            first = f.readline(200)
    except OSError:
        return False
    return re.match(rb"#!\s*\S*(?:/|env\s+)(?:ba)?sh\b", first) is not None


def owners(commands):
    """The package that owns each command's file, as dpkg tells it (where it
    is installed and known to dpkg)."""
    if not shutil.which("dpkg-query"):
        return {}
    paths = {}
    for c in commands:
        found = shutil.which(c)
        if not found:
            continue
        p = Path(found)
        candidates = {str(p)}
        for a, b in (("/usr/bin/", "/bin/"), ("/usr/sbin/", "/sbin/")):
            if str(p).startswith(a):
                candidates.add(b + p.name)
            elif str(p).startswith(b):
                candidates.add(a + p.name)
        paths[c] = candidates
    if not paths:
        return {}
    every = sorted({x for v in paths.values() for x in v})
    out = subprocess.run(["dpkg-query", "-S"] + every, capture_output=True, text=True).stdout
    owner = {}
    for line in out.splitlines():
        if line.startswith("diversion ") or ": " not in line:
            continue
        packages, path = line.split(": ", 1)
        owner[path] = [p.split(":")[0] for p in packages.split(", ")]
    result = {}
    for c, candidates in paths.items():
        for x in candidates:
            if x in owner:
                result[c] = owner[x]
                break
    return result


def depends_on(package, needed):
    """False only where dpkg knows the package and it does not depend on
    the needed one."""
    if not shutil.which("dpkg-query"):
        return True
    out = subprocess.run(["dpkg-query", "-W", "-f=${Status}|${Pre-Depends}, ${Depends}", package],
                         capture_output=True, text=True)
    status, _, depends = out.stdout.partition("|")
    if out.returncode != 0 or "ok installed" not in status:
        return True
    names = {re.split(r"[\s:(]", alternative.strip())[0] for group in depends.split(",")
             for alternative in group.split("|")}
    return needed in names


def main():
    args = [a for a in sys.argv[1:] if a != "--verbose"]
    verbose = len(args) < len(sys.argv) - 1
    root = Path(args[0] if args else Path(__file__).resolve().parent.parent).resolve()
    here = Path(__file__).resolve().parent
    entries = read_list(here / "commands.txt")
    installed = install_packages(root)
    found = Found()
    files = tree_files(root)

    built = set()
    definitions = {}
    for f in files:
        if f.name == "CMakeLists.txt" or f.suffix == ".cmake":
            text = re.sub(r"#[^\n]*", "", f.read_text(errors="replace"))
            rel = f.relative_to(root)
            for m in re.finditer(r"\b(?:add_executable|kestrum_test|kestrum_fuzz)\s*\(\s*([\w-]+)", text):
                built.add(m.group(1))
            for m in re.finditer(r"\bCOMMAND\s+(\S+)", text):
                word = m.group(1)
                line = f"{rel}:{text.count(chr(10), 0, m.start()) + 1}"
                if word == "${CMAKE_COMMAND}":
                    found.use("cmake", line)
                elif (t := re.match(r"\$<TARGET_FILE:([\w-]+)>", word)):
                    found.use(t.group(1), line)
                elif (v := re.fullmatch(r"\$\{Python3?_EXECUTABLE\}", word)):
                    found.use("python3", line)
                elif not word.startswith("$"):
                    found.use(os.path.basename(word), line)
            for m in re.finditer(r"\bfind_program\s*\(\s*\w+\s+(?:NAMES\s+)?([\w.+-]+)", text):
                found.use(m.group(1), f"{rel}:{text.count(chr(10), 0, m.start()) + 1}")
            for m in re.finditer(r'\b([A-Z][A-Z0-9_]+)="([^"]*)"', text):
                definitions[m.group(1)] = m.group(2)

    cpp = []
    for f in files:
        rel = f.relative_to(root)
        if rel.parts[0] in ("build", ".git"):
            continue
        if is_shell(f):
            scan_shell(f.read_text(errors="replace"), str(rel), found)
        elif f.suffix in (".cpp", ".h", ".cc", ".hpp"):
            cpp.append(f)
        elif f.suffix == ".py":
            text = f.read_text(errors="replace")
            for m in re.finditer(r"\b(?:subprocess\.\w+|os\.system|os\.popen|os\.exec\w+)\s*\(\s*\[?\s*[rbf]?[\"']([^\"'\s]+)", text):
                found.use(os.path.basename(m.group(1)), f"{rel}:{text.count(chr(10), 0, m.start()) + 1}")
    Cpp(root, cpp, found, definitions).scan()

    if verbose:
        for name, where in sorted(found.uses.items()):
            print(f"{name}: {' '.join(where)}")
    problems = []
    for name, where in sorted(found.uses.items()):
        if name in entries and entries[name][0].endswith("/" + BY_HAND):
            for w in where:
                if not w.startswith(BY_HAND_FOLDER):
                    problems.append(f"{w}: runs {name}, which only the checks run by hand "
                                    f"({BY_HAND_FOLDER}) may run: scripts/install-deps.sh "
                                    f"does not install it")
            continue
        if name in entries or name in built:
            continue
        problems.append(f"{where[0]}: runs {name}, which scripts/commands.txt does not list "
                        f"(add it with the package that provides it, and have scripts/install-deps.sh "
                        f"install that package)")
    owner = owners([c for c, (p, _, _) in entries.items() if p != BUILT])
    for name, (package, runs, number) in sorted(entries.items(), key=lambda e: e[1][2]):
        at = f"scripts/commands.txt:{number}"
        if package == BUILT:
            if name not in built:
                problems.append(f"{at}: {name} is listed as built, but the build makes no {name}")
            continue
        holder, _, through = package.partition("/")
        if through == BY_HAND:
            if name in owner and holder not in owner[name]:
                problems.append(f"{at}: {name} comes from {', '.join(owner[name])} (dpkg), not {holder}")
            continue
        through = through or holder
        if through not in installed and through not in BASE_PACKAGES:
            problems.append(f"{at}: {name} comes from {through}, which scripts/install-deps.sh "
                            f"does not install")
        if name in owner and holder not in owner[name]:
            problems.append(f"{at}: {name} comes from {', '.join(owner[name])} (dpkg), not {holder}")
        if holder != through and not depends_on(through, holder):
            problems.append(f"{at}: {through} does not bring {holder} (dpkg)")
        for needed in runs:
            if needed not in entries:
                problems.append(f"{at}: {name} runs {needed}, which scripts/commands.txt does not list")
    if problems:
        print("check-commands: commands that a fresh machine lacks after scripts/install-deps.sh:",
              file=sys.stderr)
        for p in problems:
            print("  " + p, file=sys.stderr)
        return 1
    print(f"check-commands: {len(found.uses)} commands, each from a package that "
          f"scripts/install-deps.sh installs or every machine has")
    return 0


if __name__ == "__main__":
    sys.exit(main())
