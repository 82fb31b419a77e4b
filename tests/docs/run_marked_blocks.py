"""Runs every code block of the documents that is marked as runnable, so that an example
does what its text says.

    run_marked_blocks.py TOVREK_CLI SAMPLE DOCUMENT.md ...

A block is marked by an HTML comment on the line before its opening fence:

    <!-- runnable: calls -->            a calls document: tovrek-cli answer carries it
                                        out on SAMPLE, and check --answer finds nothing
    <!-- runnable: calls adds line=4 --> the same, and the answer adds exactly these
                                        entities (kind=count, as check --json counts)
    <!-- runnable: sh -->               a shell script, run by bash -e in a fresh folder
                                        holding SAMPLE as JWC_TEMP.TXT, with tovrek-cli on
                                        PATH

Fails when a block fails, a marker names an unknown kind, or no document has one."""

import json
import os
import pathlib
import re
import subprocess
import sys
import tempfile

MARKER = re.compile(r"^<!-- runnable: (\w+)((?: \S+)*) -->$")
FENCE = re.compile(r"^```")


def marked_blocks(path):
    """(line of the marker, kind, arguments, text) of every marked block."""
    lines = path.read_text(encoding="utf-8").split("\n")
    for i, line in enumerate(lines):
        m = MARKER.match(line)
        if not m:
            continue
        if i + 1 >= len(lines) or not FENCE.match(lines[i + 1]):
            yield i + 1, "no-block", [], ""
            continue
        end = next((k for k in range(i + 2, len(lines)) if FENCE.match(lines[k])), None)
        if end is None:
            yield i + 1, "no-block", [], ""
            continue
        yield i + 1, m.group(1), m.group(2).split(), "\n".join(lines[i + 2:end]) + "\n"


def run_calls(cli, sample, arguments, text, folder):
    calls = folder / "calls.json"
    calls.write_text(text, encoding="utf-8")
    answer = folder / "answer.txt"
    done = subprocess.run([cli, "answer", str(sample), str(calls), "-o", str(answer)],
                          capture_output=True, text=True)
    if done.returncode != 0:
        return f"answer exited with {done.returncode}: {done.stderr.strip()}"
    check = subprocess.run([cli, "check", "--json", str(sample), "--answer", str(answer)],
                           capture_output=True, text=True)
    report = json.loads(check.stdout)
    if report["answer"]["findings"]:
        return f"check finds lines the output interface could not have written: " \
               f"{report['answer']['findings']}"
    if arguments[:1] == ["adds"]:
        expected = {k: int(v) for k, v in (a.split("=") for a in arguments[1:])}
        if report["answer"]["adds"] != expected:
            return f"the answer adds {report['answer']['adds']}, the text says {expected}"
    return None


def run_sh(cli, sample, _arguments, text, folder):
    (folder / "JWC_TEMP.TXT").write_bytes(pathlib.Path(sample).read_bytes())
    env = dict(os.environ, PATH=str(pathlib.Path(cli).parent) + os.pathsep + os.environ["PATH"])
    done = subprocess.run(["bash", "-e", "-c", text], cwd=folder, env=env, capture_output=True,
                          text=True)
    if done.returncode != 0:
        return f"exited with {done.returncode}: {done.stderr.strip()}"
    return None


RUNNERS = {"calls": run_calls, "sh": run_sh}


def main():
    cli, sample, *documents = sys.argv[1:]
    failures, ran = 0, 0
    for document in map(pathlib.Path, documents):
        for line, kind, arguments, text in marked_blocks(document):
            where = f"{document.name}:{line}"
            runner = RUNNERS.get(kind)
            if runner is None:
                print(f"{where}: the marker names no block or no known kind ({kind})")
                failures += 1
                continue
            with tempfile.TemporaryDirectory() as folder:
                problem = runner(cli, sample, arguments, text, pathlib.Path(folder))
            ran += 1
            if problem:
                print(f"{where}: {problem}")
                failures += 1
            else:
                print(f"{where}: {kind} ok")
    if ran == 0:
        print("no runnable block in the documents")
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
