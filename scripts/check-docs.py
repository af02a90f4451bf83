#!/usr/bin/env python3
"""Checks that the docs name only what exists.

Every backticked span in README.md, ARCHITECTURE.md, CONTRIBUTING.md and docs/*.md, every
command of their indented code blocks and every relative link is read as what it looks like:
a path or file name must exist in the tree, an identifier must appear in the sources as a
whole word (C++ comments do not count, so a stale comment cannot keep a renamed function
alive), a command's own parts (scripts, programs, presets, targets, test labels, CMake
variables, our programs' options) must exist, and a quoted program text must occur in the
sources. Prints each one that does not, with its place, and exits 1.
Usage: scripts/check-docs.py [root], default the tree it sits in.
"""
import json
import os
import re
import shlex
import sys
from pathlib import Path

ROOT = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent)
DOCS = [ROOT / "README.md", ROOT / "ARCHITECTURE.md", ROOT / "CONTRIBUTING.md"] + sorted(
    (ROOT / "docs").glob("*.md")
)

# Words the docs use that are neither ours nor caught by a rule below.
EXCEPTIONS = {
    "share/doc/mandelbrot/",  # where CMake's GNUInstallDirs put the docs under the prefix
}

SKIPPED_DIRS = {".git", "build"}
# Data: its files are inputs, not names.
DATA_DIRS = {ROOT / "tests" / "fuzz" / "corpus"}
FILE_SUFFIXES = (".sh", ".cpp", ".h", ".md", ".txt", ".cmake", ".json", ".py", ".png", ".deb",
                 ".in", ".xml", ".desktop", ".1")
IDENTIFIER = r"[A-Za-z_][A-Za-z0-9_]*"
PLACEHOLDER = re.compile(r"<[^<>]+>")


def strip_cpp_comments(text):
    # String and character literals are kept whole, so a "//" inside one is not a comment.
    pattern = re.compile(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|//[^\n]*|/\*.*?\*/', re.S)
    return pattern.sub(lambda m: m.group(0) if m.group(0)[0] in "\"'" else " ", text)


def read_tree():
    paths, sources = set(), []
    doc_set = set(DOCS)
    for folder, dirs, files in os.walk(ROOT):
        here = Path(folder)
        dirs[:] = sorted(d for d in dirs if d not in SKIPPED_DIRS and not d.startswith("build"))
        relative = here.relative_to(ROOT)
        if relative != Path("."):
            paths.add(relative.as_posix())
        in_data = any(here == d or d in here.parents for d in DATA_DIRS)
        for name in files:
            path = here / name
            paths.add(path.relative_to(ROOT).as_posix())
            if in_data or path in doc_set:
                continue
            try:
                text = path.read_text(encoding="utf-8")
            except (UnicodeDecodeError, OSError):
                continue
            if path.suffix in (".cpp", ".h"):
                text = strip_cpp_comments(text)
            sources.append(text)
    return paths, "\n".join(sources)


PATHS, SOURCE = read_tree()
BASENAMES = {p.rsplit("/", 1)[-1] for p in PATHS}
CMAKE_TEXT = "\n".join(
    (ROOT / p).read_text(encoding="utf-8")
    for p in sorted(PATHS)
    if p == "CMakeLists.txt" or p.endswith(".cmake")
)
PRESETS = {
    p["name"]
    for p in json.loads((ROOT / "CMakePresets.json").read_text())["configurePresets"]
    if not p.get("hidden")
}
LABELS = set(re.findall(r"LABELS\s+([\w-]+)", CMAKE_TEXT))
# Target names; a generated one (mandel-fuzz-${target}) matches any word in place of the
# variable.
TARGETS = [
    re.compile(re.sub(r"\\\$\\\{\w+\\\}", r"[\\w-]+", re.escape(name)) + "$")
    for name in re.findall(
        r"(?:add_executable|add_library|mandel_module)\(\s*([^\s)]+)", CMAKE_TEXT)
    if not re.fullmatch(r"\$\{\w+\}", name)  # the helper's own definition
]
SCRIPTS = {p.rsplit("/", 1)[-1] for p in PATHS if p.startswith("scripts/")}
# Every program this tree builds is called mandel...; a command named otherwise is the
# system's.
OWN_PREFIX = "mandel"

_found = {}


def in_source(pattern):
    if pattern not in _found:
        _found[pattern] = re.search(pattern, SOURCE) is not None
    return _found[pattern]


WORDS = set(re.findall(r"[\w-]+", SOURCE))


def word_in_source(word):
    if re.fullmatch(r"[\w-]+", word):
        return word in WORDS
    return in_source(r"(?<![\w-])" + re.escape(word) + r"(?![\w-])")


def in_string(text):
    # A name the program itself writes or reads, such as its default picture file.
    return in_source(r'"[^"\n]*' + re.escape(text) + r'[^"\n]*"')


def is_target(name):
    return any(t.match(name) for t in TARGETS)


def glob_regex(path):
    # <name> and * stand for one path component or part of one.
    parts = [re.escape(p) for p in PLACEHOLDER.sub("\0", path).split("\0")]
    return re.compile(r"[^/]+".join(parts).replace(r"\*", r"[^/]*") + "/?$")


def check_path(path):
    if path in EXCEPTIONS or path.startswith("/"):  # the system's own files
        return None
    if path.startswith("./"):
        path = path[2:]
    if path.startswith("build/"):
        return check_build_path(path)
    stripped = path.rstrip("/")
    if PLACEHOLDER.search(stripped) or "*" in stripped:
        pattern = glob_regex(stripped)
        return None if any(pattern.match(p) for p in PATHS) else "no such path"
    if stripped in PATHS or any(p.endswith("/" + stripped) for p in PATHS):
        return None  # also a path inside the folder the text speaks of (tests/: `e2e/`)
    return None if in_string(path) else "no such path"


def check_build_path(path):
    # build/<preset>/<target or file>: the preset must exist, and a program named there too.
    parts = path.rstrip("/").split("/")
    if len(parts) >= 2 and not PLACEHOLDER.fullmatch(parts[1]) and parts[1] not in PRESETS:
        return "no preset " + parts[1]
    last = parts[-1]
    if len(parts) >= 3 and "." not in last and "*" not in last and not is_target(last):
        return "no target " + last
    return None


def check_file_name(name):
    if "/" in name:
        return check_path(name)
    if name in BASENAMES:
        return None
    return None if in_string(name) else "no such file"


def check_identifier(token):
    token = re.sub(r"^(struct|class|enum|namespace)\s+", "", token)
    call = re.fullmatch(r"([\w:.<>]+)\((.*)\)", token, re.S)
    if call:
        token = call.group(1)
    if is_target(token):
        return None
    if PLACEHOLDER.search(token) or "*" in token:
        pieces = PLACEHOLDER.sub("\0", token).replace("*", "\0").split("\0")
        pattern = r"[\w]*".join(re.escape(p) for p in pieces)
        return None if in_source(r"(?<![\w])" + pattern + r"(?![\w])") else "no such name"
    parts = [p for p in re.split(r"::|\.", token) if p]
    if parts and parts[0] == "std":  # the standard library's names: only the member matters
        parts = parts[-1:]
    missing = [p for p in parts if not word_in_source(p)]
    if not missing:
        return None
    return "no such name" + (" " + ", ".join(missing) if len(parts) > 1 else "")


def check_option(option, ours):
    define = re.fullmatch(r"-D(\w+)(=.*)?", option)
    if define:
        found = word_in_source(define.group(1)) or in_source(re.escape("-D" + define.group(1)))
        return None if found else "no CMake variable " + define.group(1)
    name, _, value = option.partition("=")
    if name in ("--benchmark_filter", "--gtest_filter", "--toggle-collect") or name == "":
        # Filters are patterns over names: each literal piece must occur somewhere.
        pieces = [p for p in re.split(r"[|*.\\'\"]+", value) if len(p) > 2]
        missing = [p for p in pieces if not in_source(re.escape(p))]
        return "filter matches nothing: " + ", ".join(missing) if missing else None
    if ours and name.startswith("--") and not in_source(re.escape(name) + r"(?![\w-])"):
        return "no option " + name
    return None


def check_command(command):
    for segment in command.split("&&"):
        try:
            words = shlex.split(segment)
        except ValueError:
            words = segment.split()
        while words and re.fullmatch(r"[A-Z_][A-Z0-9_]*=.*", words[0]):
            variable = words.pop(0).split("=", 1)[0]
            if not word_in_source(variable):
                return "no variable " + variable
        if words and words[0] == "sudo":
            words.pop(0)
        if not words:
            continue
        program, args = words[0], words[1:]
        ours = False
        if "/" in program:
            problem = check_path(program)
            if problem:
                return problem + ": " + program
            ours = True
        elif is_target(program) or program in SCRIPTS:
            ours = True
        elif program.startswith(OWN_PREFIX):
            return "no target " + program
        i = 0
        while i < len(args):
            arg = args[i]
            following = args[i + 1] if i + 1 < len(args) else None
            if arg == "--preset" and following is not None:
                if following not in PRESETS:
                    return "no preset " + following
                i += 1
            elif arg == "--target":
                while following is not None and not following.startswith("-"):
                    if not is_target(following):
                        return "no target " + following
                    i += 1
                    following = args[i + 1] if i + 1 < len(args) else None
            elif arg in ("-L", "-LE") and following is not None:
                if following not in LABELS:
                    return "no test label " + following
                i += 1
            elif arg.startswith("-"):
                problem = check_option(arg, ours)
                if problem:
                    return problem
            elif "/" in arg and not arg.startswith("/"):
                problem = check_path(arg)
                if problem:
                    return problem + ": " + arg
            i += 1
    return None


def looks_like_command(span):
    words = span.split()
    first = words[0]
    return (
        "&&" in span
        or re.fullmatch(r"[A-Z_][A-Z0-9_]*=\S*", first) is not None
        or first == "sudo"
        or ("/" in first and len(words) > 1)
        or any(w.startswith("-") for w in words[1:])
        or is_target(first)
        or first in SCRIPTS
    )


def check_phrase(span, placeholders):
    # A program text: its words in order, placeholders standing for any word.
    pieces = []
    for word in span.split():
        upper = re.fullmatch(r"[A-Z]+", word) is not None
        placeholder = word in placeholders or (upper and not word_in_source(word))
        pieces.append(r"\S+" if placeholder else re.escape(word))
    return None if in_source(r"\s+".join(pieces)) else "no such text"


def check_span(span, placeholders, programs):
    span = span.replace("\\|", "|").strip()
    if not span or span in EXCEPTIONS:
        return None
    if re.fullmatch(r"[0-9][0-9a-fA-Fx.,]*", span):
        return None
    if re.fullmatch(r"(struct|class|enum|namespace)\s+" + IDENTIFIER, span) or re.fullmatch(
        r"[\w:.<>]+\(.*\)", span, re.S
    ):
        return check_identifier(span)
    if " " in span:
        if span.startswith("-"):
            return check_option(span.split()[0], False)
        if looks_like_command(span):
            return check_command(span)
        return check_phrase(span, placeholders)
    if span.startswith("-") or span.startswith("="):
        return check_option(span, False)
    if re.fullmatch(r"[A-Z_][A-Z0-9_]*=.*", span):
        variable = span.split("=", 1)[0]
        return None if word_in_source(variable) else "no variable " + variable
    if span in placeholders or span in programs:
        return None
    if span[0] in "_." and len(span) > 1:
        # A shortened name: the end of a longer one (`_picture.sh`, `_main_pct`, `.example`).
        found = any(b.endswith(span) for b in BASENAMES)
        found = found or in_source(re.escape(span) + r"(?![\w-])")
        return None if found else "nothing ends with it"
    if "/" in span:
        return check_path(span)
    if span.endswith(FILE_SUFFIXES):
        return check_file_name(span)
    problem = check_identifier(span)
    # A file or folder named without its place (`LICENSE`).
    return None if problem and span in BASENAMES else problem


CODE_SPAN = re.compile(r"(`+)(.+?)\1", re.S)
LINK = re.compile(r"\]\(([^)\s]+)\)")


def blocks(path):
    """Paragraphs of prose as (first line number, text), the lines of indented code blocks
    (commands) as (line number, text), and the lines of fenced blocks (code examples)."""
    prose, commands, code = [], [], []
    lines = path.read_text(encoding="utf-8").split("\n")
    fence, paragraph, start, previous_blank = None, [], 0, True
    for number, line in enumerate(lines, 1):
        if fence:
            if line.strip().startswith(fence):
                fence = None
            else:
                code.append(line)
            continue
        if line.strip().startswith(("```", "~~~")):
            fence = line.strip()[:3]
            if paragraph:
                prose.append((start, "\n".join(paragraph)))
            paragraph = []
            continue
        if not line.strip():
            if paragraph:
                prose.append((start, "\n".join(paragraph)))
            paragraph, previous_blank = [], True
            continue
        if previous_blank and not paragraph and line.startswith("    "):
            commands.append((number, line.strip()))
            continue
        if not paragraph:
            start = number
        paragraph.append(line)
        previous_blank = False
    if paragraph:
        prose.append((start, "\n".join(paragraph)))
    return prose, commands, code


def main():
    failures, checked = [], 0
    parsed = {doc: blocks(doc) for doc in DOCS}
    # Upper-case words given as arguments in the docs' own commands are placeholders
    # (OUT.png, NEW_DIR) wherever they appear.
    command_text = []
    for prose, commands, code in parsed.values():
        command_text += code + [line for _, line in commands]
        for _, text in prose:
            command_text += [m.group(2) for m in CODE_SPAN.finditer(text) if " " in m.group(2)]
    placeholders = {
        w
        for line in command_text
        for w in line.split()[1:]
        if re.fullmatch(r"[A-Z][A-Z_]*(\.\w+)?", w)
    }
    # So are the system's programs those commands run (`apt`, `cpack`).
    programs = {
        words[1] if words[0] == "sudo" and len(words) > 1 else words[0]
        for words in (line.split() for line in command_text)
        if words and not words[0].startswith(OWN_PREFIX)
    }
    for doc, (prose, commands, _) in parsed.items():
        name = doc.relative_to(ROOT).as_posix()
        for line, command in commands:
            checked += 1
            problem = check_command(command.split(" #", 1)[0])
            if problem:
                failures.append(f"{name}:{line}: {command}: {problem}")
        for start, text in prose:
            for match in CODE_SPAN.finditer(text):
                span = re.sub(r"\s*\n\s*", " ", match.group(2))
                checked += 1
                problem = check_span(span, placeholders, programs)
                if problem:
                    line = start + text[: match.start()].count("\n")
                    failures.append(f"{name}:{line}: `{span}`: {problem}")
            # Links inside code spans are not links; blanking keeps the offsets.
            blanked = CODE_SPAN.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)
            for match in LINK.finditer(blanked):
                target = match.group(1).split("#", 1)[0]
                if not target or re.match(r"[a-z]+:", target):
                    continue
                checked += 1
                linked = (doc.parent / target).resolve()
                if not linked.exists():
                    line = start + text[: match.start()].count("\n")
                    failures.append(f"{name}:{line}: link {match.group(1)}: no such file")
    for failure in failures:
        print(failure)
    print(f"docs: {checked} names and links checked in {len(DOCS)} files, "
          f"{len(failures)} not found")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
