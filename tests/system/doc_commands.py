"""Runs the commands of Markdown pages as a reader would type them, and checks their links.

    doc_commands.py --source TREE --build BUILD PAGE.md [PAGE.md ...]

Every fenced block of sh, console, bash, shell or python must follow a comment that says
what to do with it: <!-- run --> or <!-- not run: REASON -->. The run blocks of a page run in
order in one temporary folder holding a link `build` to BUILD and copies of examples/ and
benchmarks/, so that `build/gep-lab run --settings examples/...` works as at the top of the
tree. A console block's `$ ` lines are commands; the lines after one are its expected output
(standard output and error together). A plain block marked <!-- output --> right after a run
block is that block's expected output. A python block runs with /usr/bin/python3 and
PYTHONPATH=build/python; other commands get no PYTHONPATH but their own. In expected output
a line `...` stands for any number of lines and `...` inside a line for any text. Every
command must end with status 0.

A block marked <!-- not run: CI runs ... --> is not run here, but each of its lines must be a
line of CI's script, .ci/run. Links to files must name files of TREE, links to headings
headings of their page.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field
from pathlib import Path

COMMAND_LANGUAGES = {"sh", "console", "bash", "shell", "python"}
COPIED_FOLDERS = ("examples", "benchmarks")
COMMAND_TIMEOUT_SECONDS = 120


@dataclass
class Block:
    page: Path
    line: int  # of the opening fence, from 1
    language: str
    text: str
    marker: str  # "run", "not run", "output" or ""
    expected_output: list = field(default_factory=list)

    def where(self):
        return f"{self.page}:{self.line}"


def marker_of(comment_line):
    comment = comment_line.strip()
    if re.fullmatch(r"<!-- not run: CI runs \S.*-->", comment):
        return "run by CI"
    if comment == "<!-- run -->":
        return "run"
    if comment == "<!-- output -->":
        return "output"
    if re.fullmatch(r"<!-- not run: \S.*-->", comment):
        return "not run"
    return ""


def read_blocks(page, text):
    """The fenced blocks of a page, each with the marker on the last non-blank line before it."""
    blocks = []
    lines = text.split("\n")
    index = 0
    last_text_line = ""
    while index < len(lines):
        opening = re.fullmatch(r"```(\w*)\s*", lines[index])
        if not opening:
            if lines[index].strip():
                last_text_line = lines[index]
            index += 1
            continue
        start = index
        index += 1
        body = []
        while index < len(lines) and lines[index].rstrip() != "```":
            body.append(lines[index])
            index += 1
        if index == len(lines):
            raise ValueError(f"{page}:{start + 1}: a fenced block that is never closed")
        blocks.append(Block(page, start + 1, opening.group(1), "\n".join(body) + "\n", marker_of(last_text_line)))
        last_text_line = ""
        index += 1
    return blocks


def heading_anchors(text):
    """The anchors a Markdown renderer gives the page's headings (GitHub's rule)."""
    anchors = set()
    seen = {}
    in_fence = False
    for line in text.split("\n"):
        if line.startswith("```"):
            in_fence = not in_fence
            continue
        heading = re.match(r"#{1,6} (.*)", line)
        if in_fence or not heading:
            continue
        slug = re.sub(r"[^\w\- ]", "", heading.group(1).strip().lower()).replace(" ", "-")
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        anchors.add(slug if count == 0 else f"{slug}-{count}")
    return anchors


def link_problems(page, text, source):
    problems = []
    prose = re.sub(r"```.*?\n```", "", text, flags=re.S)
    prose = re.sub(r"`[^`\n]*`", "", prose)
    for target in re.findall(r"\]\(([^)\s]+)\)", prose):
        if re.match(r"[a-z]+:", target):
            continue
        path_text, _, anchor = target.partition("#")
        linked = (page.parent / path_text).resolve() if path_text else page.resolve()
        if not linked.exists():
            problems.append(f"{page}: link to {target}: no such file")
            continue
        if source.resolve() not in (linked, *linked.parents):
            problems.append(f"{page}: link to {target}: outside the tree")
            continue
        if anchor and linked.suffix == ".md":
            if anchor not in heading_anchors(linked.read_text(encoding="utf-8")):
                problems.append(f"{page}: link to {target}: {linked.name} has no heading #{anchor}")
    return problems


def ci_problems(block, source):
    ci_lines = {line.strip() for line in (source / ".ci" / "run").read_text(encoding="utf-8").split("\n")}
    return [f"{block.where()}: {line.strip()}: not a command of .ci/run" for line in block.text.split("\n")
            if line.strip() and line.strip() not in ci_lines]


def output_pattern(expected_lines):
    parts = []
    for line in expected_lines:
        if line.strip() == "...":
            parts.append(r"(?:[^\n]*\n)*?")
        else:
            parts.append(".*".join(re.escape(piece) for piece in line.rstrip().split("...")) + r"[ \t]*\n")
    return re.compile("".join(parts))


def tidy(output):
    lines = [line.rstrip() for line in output.split("\n")]
    while lines and not lines[-1]:
        lines.pop()
    return "".join(line + "\n" for line in lines)


def output_problem(block, command, expected_lines, output):
    while expected_lines and not expected_lines[-1].strip():
        expected_lines = expected_lines[:-1]
    if output_pattern(expected_lines).fullmatch(tidy(output)):
        return None
    shown = "\n".join(expected_lines) if expected_lines else "(nothing)"
    return f"{block.where()}: {command}\n--- the page shows:\n{shown}\n--- the command printed:\n{tidy(output) or '(nothing)'}"


def run(command_line, folder, environment):
    try:
        done = subprocess.run(command_line, cwd=folder, env=environment, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=COMMAND_TIMEOUT_SECONDS)
    except subprocess.TimeoutExpired:
        return None, f"did not end within {COMMAND_TIMEOUT_SECONDS} s"
    return done.returncode, done.stdout.decode("utf-8", "replace")


def console_commands(block):
    """(command, expected output lines) of each `$ ` line of a console block."""
    commands = []
    for line in block.text.rstrip("\n").split("\n"):
        if line.startswith("$ "):
            commands.append([line[2:], []])
        elif commands and commands[-1][0].endswith("\\") and not commands[-1][1]:
            commands[-1][0] += "\n" + line
        elif commands:
            commands[-1][1].append(line)
        else:
            raise ValueError(f"{block.where()}: a console block starts with output, not a `$ ` command")
    return commands


def run_block(block, folder, environment):
    """The problems of one run block: a failed command or an output that differs."""
    if block.language == "console":
        problems = []
        for command, expected in console_commands(block):
            status, output = run(["bash", "-o", "pipefail", "-c", command], folder, environment)
            if status != 0:
                return problems + [f"{block.where()}: {command}\nended with status {status}:\n{output}"]
            problem = output_problem(block, command, expected, output)
            if problem:
                problems.append(problem)
        return problems
    script = folder / "block"
    script.write_text(block.text, encoding="utf-8")
    if block.language == "python":
        status, output = run(["/usr/bin/python3", str(script)], folder, dict(environment, PYTHONPATH="build/python"))
    else:
        status, output = run(["bash", "-e", "-o", "pipefail", str(script)], folder, environment)
    script.unlink()
    if status != 0:
        return [f"{block.where()}: the {block.language} block ended with status {status}:\n{output}"]
    if block.expected_output is not None:
        problem = output_problem(block, f"the {block.language} block", block.expected_output, output)
        if problem:
            return [problem]
    return []


def check_page(page, source, build):
    text = page.read_text(encoding="utf-8")
    problems = link_problems(page, text, source)
    blocks = read_blocks(page, text)
    runnable = []
    for previous, block in zip([None] + blocks, blocks):
        if block.marker == "output":
            if previous is None or previous.marker != "run" or previous.language == "console":
                problems.append(f"{block.where()}: an output block that follows no sh or python run block")
            continue
        if block.language in COMMAND_LANGUAGES and not block.marker:
            problems.append(f"{block.where()}: a {block.language} block without <!-- run --> or <!-- not run: REASON -->")
        if block.marker == "run by CI":
            problems += ci_problems(block, source)
        if block.marker == "run":
            if block.language not in {"sh", "console", "python"}:
                problems.append(f"{block.where()}: only sh, console and python blocks can run")
                continue
            block.expected_output = None
            runnable.append(block)
    for block, following in zip(blocks, blocks[1:]):
        if block in runnable and following.marker == "output":
            block.expected_output = following.text.rstrip("\n").split("\n")
    if problems:
        return problems, 0
    with tempfile.TemporaryDirectory(prefix="doc-commands-") as folder_name:
        folder = Path(folder_name)
        (folder / "build").symlink_to(build.resolve(), target_is_directory=True)
        for name in COPIED_FOLDERS:
            shutil.copytree(source / name, folder / name)
        # What a reader's shell holds: no PYTHONPATH unless a command sets it.
        environment = {key: value for key, value in os.environ.items() if key != "PYTHONPATH"}
        for block in runnable:
            problems += run_block(block, folder, environment)
    return problems, len(runnable)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--source", type=Path, required=True, help="the top of the source tree")
    parser.add_argument("--build", type=Path, required=True, help="the build folder")
    parser.add_argument("pages", nargs="+", type=Path, help="Markdown pages, relative to --source")
    arguments = parser.parse_args()
    problems = []
    blocks_run = 0
    for name in arguments.pages:
        try:
            page_problems, count = check_page(arguments.source / name, arguments.source, arguments.build)
        except ValueError as error:
            page_problems, count = [str(error)], 0
        problems += page_problems
        blocks_run += count
        print(f"{name}: {count} blocks run, {len(page_problems)} problems")
    if blocks_run == 0:
        problems.append("no block was run: mark the commands to run with <!-- run -->")
    for problem in problems:
        print(f"\n{problem}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
