#!/usr/bin/python3
"""Every relative link of every Markdown file below ROOT resolves inside ROOT.

Usage: check_links.py ROOT

Checks inline links and images ([text](target), ![alt](target)), reference definitions
([name]: target) and the href and src of HTML tags, outside code blocks and code spans. A
target must name a file or folder that exists below ROOT (never one outside it, as a link
to the sources would be in an unpacked archive); an anchor (#part) must name a heading of
the Markdown file it points into, as the heading's anchor is formed on the usual hosting
sites. Links with a scheme (https:, mailto:) are not followed. Prints what it checked;
exit status 1 names every broken link.
"""

import os
import re
import sys
import unicodedata
from urllib.parse import unquote

FENCE = re.compile(r"^\s{0,3}(```|~~~)")
CODE_SPAN = re.compile(r"(`+).*?\1")
INLINE_LINK = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(\s*(<[^>]*>|[^)\s]+)(?:\s+[\"'(][^)]*)?\s*\)")
REFERENCE = re.compile(r"^\s{0,3}\[[^\]]+\]:\s*(<[^>]*>|\S+)")
HTML_ATTRIBUTE = re.compile(r"<[a-zA-Z][^>]*?\s(?:href|src)\s*=\s*[\"']([^\"']*)[\"']")
ATX_HEADING = re.compile(r"^\s{0,3}#{1,6}\s+(.*?)\s*#*\s*$")
SETEXT_UNDERLINE = re.compile(r"^\s{0,3}(=+|-+)\s*$")
SCHEME = re.compile(r"^[a-zA-Z][a-zA-Z0-9+.-]*:|^//")


def prose_lines(path):
    """The lines of a Markdown file outside fenced code blocks, with their numbers."""
    with open(path, encoding="utf-8") as file:
        lines = file.read().splitlines()
    fence = None
    for number, line in enumerate(lines, 1):
        match = FENCE.match(line)
        if match:
            if fence is None:
                fence = match.group(1)
            elif match.group(1) == fence:
                fence = None
            continue
        if fence is None and not line.startswith(("    ", "\t")):
            yield number, line


def anchor_of(heading):
    """The anchor of a heading: plain text, lower case, letters, digits, '-' and '_' kept,
    blanks turned into '-'."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading)  # a link's text only
    text = text.replace("`", "").lower()
    kept = []
    for char in text:
        if char in " -_" or unicodedata.category(char)[0] in "LNM":
            kept.append("-" if char == " " else char)
    return "".join(kept)


def anchors(path, cache={}):
    if path not in cache:
        found = set()
        previous = None
        for _, line in prose_lines(path):
            heading = ATX_HEADING.match(line)
            if heading:
                text = heading.group(1)
            elif previous and previous.strip() and SETEXT_UNDERLINE.match(line):
                text = previous
            else:
                previous = line
                continue
            previous = None
            anchor = base = anchor_of(text)
            count = 0
            while anchor in found:  # a repeated heading gets -1, -2, ...
                count += 1
                anchor = f"{base}-{count}"
            found.add(anchor)
        cache[path] = found
    return cache[path]


def targets(path):
    for number, line in prose_lines(path):
        line = CODE_SPAN.sub("", line)
        for pattern in (INLINE_LINK, REFERENCE, HTML_ATTRIBUTE):
            for match in pattern.finditer(line):
                yield number, match.group(1).strip("<>")


def broken(root, path, target):
    """Why TARGET, linked from PATH, does not resolve inside ROOT; None when it does."""
    name, _, anchor = target.partition("#")
    name = unquote(name)
    resolved = os.path.realpath(os.path.join(os.path.dirname(path), name)) if name else path
    if os.path.commonpath([root, resolved]) != root:
        return "points outside the folder"
    if not os.path.exists(resolved):
        return "no such file"
    if anchor and resolved.endswith(".md") and unquote(anchor).lower() not in anchors(resolved):
        return f"no heading for #{anchor}"
    return None


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    root = os.path.realpath(sys.argv[1])
    files = links = 0
    faults = []
    for folder, _, names in sorted(os.walk(root)):
        for name in sorted(names):
            if not name.endswith(".md"):
                continue
            path = os.path.join(folder, name)
            files += 1
            for number, target in targets(path):
                if SCHEME.match(target):
                    continue
                links += 1
                reason = broken(root, path, target)
                if reason:
                    faults.append(f"{os.path.relpath(path, root)}:{number}: {target}: {reason}")
    for fault in faults:
        print(fault, file=sys.stderr)
    print(f"{links} relative links in {files} Markdown files, {len(faults)} broken")
    return 1 if faults or files == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
