#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks that every relative link of the project's Markdown files resolves.

A link to a file or a directory of the tree must name one that exists,
inside the tree; a link with an #anchor into a Markdown page (the same page
or another) must name one of that page's headings as GitHub makes anchors of
them. Links with a scheme (https:, mailto:, ...) are not followed, links in
code blocks and code spans are not links, and an anchor into a file that is
not Markdown (a source file's #L10) is not checked.

usage: check_links.py ROOT
Prints one line per broken link and exits 1 if there is one.
"""
import os
import re
import sys
import unicodedata
import urllib.parse

# Fences are recognised at any indentation, so that a code block inside a
# list item counts as one too.
FENCE = re.compile(r"^[ \t]*(`{3,}|~{3,})")
ATX_HEADING = re.compile(r"^ {0,3}#{1,6}(?:[ \t]+(.*?))?(?:[ \t]+#+)?[ \t]*$")
SETEXT_UNDERLINE = re.compile(r"^ {0,3}(=+|-+)[ \t]*$")
# [text](target "title"), also as an image; the text may hold one level of
# brackets, the target one level of parentheses or be written <like this>.
INLINE_LINK = re.compile(
    r"\[((?:[^\[\]]|\[[^\[\]]*\])*)\]\(\s*"
    r"(<[^<>\n]*>|(?:[^\s()]|\([^\s()]*\))*)"
    r"(?:\s+(?:\"[^\"]*\"|'[^']*'|\([^()]*\)))?\s*\)")
REFERENCE_DEFINITION = re.compile(r"^ {0,3}\[(?!\^)[^\]]+\]:[ \t]*(<[^<>\n]*>|\S+)", re.MULTILINE)
HTML_LINK = re.compile(r"<(?:a|img)\b[^>]*?\b(?:href|src)=\"([^\"]*)\"", re.IGNORECASE)
HTML_ANCHOR = re.compile(r"<a\b[^>]*?\b(?:name|id)=\"([^\"]*)\"", re.IGNORECASE)
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:|^//")
# Directories that are not part of the tree's pages.
SKIPPED_DIRECTORIES = {".git", "build"}


def blank(text):
    """The text with its characters but the line ends turned into spaces."""
    return re.sub(r"[^\n]", " ", text)


def without_code(text):
    """The text with fenced code blocks, code spans and HTML comments
    blanked out, so that every other character keeps its offset (and so its
    line number)."""
    lines, fence = [], None
    for line in text.split("\n"):
        match = FENCE.match(line)
        if fence is None and match:
            fence = match.group(1)
            lines.append(blank(line))
        elif fence is not None:
            closing = match and match.group(1)[0] == fence[0] and len(match.group(1)) >= len(fence)
            if closing and not line.strip().strip(fence[0]):
                fence = None
            lines.append(blank(line))
        else:
            lines.append(line)
    text = "\n".join(lines)
    # A code span opens with a run of backticks and closes at the next run
    # of the same length within its paragraph.
    out, position = [], 0
    for run in re.finditer(r"`+", text):
        if run.start() < position:
            continue
        closing = re.compile(r"(?<!`)" + run.group() + r"(?!`)")
        end = closing.search(text, run.end())
        if end is None or "\n\n" in text[run.end():end.start()]:
            continue
        out.append(text[position:run.start()])
        out.append(blank(text[run.start():end.end()]))
        position = end.end()
    out.append(text[position:])
    return re.sub(r"<!--.*?-->", lambda comment: blank(comment.group()), "".join(out), flags=re.DOTALL)


def heading_text(raw):
    """A heading as GitHub renders it into text: code spans keep their
    content without the backticks, links and images their text, and
    emphasis loses its markers."""
    text = re.sub(r"!?\[((?:[^\[\]]|\[[^\[\]]*\])*)\]\([^)]*\)", r"\1", raw)
    text = re.sub(r"<[^>]+>", "", text)
    parts = re.split(r"(`+[^`]*`+)", text)
    for i in range(0, len(parts), 2):
        parts[i] = re.sub(r"(?<![\w_])(_+)(?=[^\s_])(.+?)(?<=[^\s_])\1(?![\w_])", r"\2", parts[i])
    for i in range(1, len(parts), 2):
        parts[i] = parts[i].strip("`").strip()
    return "".join(parts).strip()


def slug(text):
    """GitHub's anchor of a heading's text: lower case, every character but
    letters, digits, marks, '-' and '_' removed, each space a '-'."""
    kept = []
    for character in text.lower():
        category = unicodedata.category(character)
        if character in "-_ " or category[0] in "LNM":
            kept.append(character)
    return "".join(kept).replace(" ", "-")


def anchors(text):
    """The anchors of a page: one per heading, a repeated one suffixed -1,
    -2, ... in the order of the page, and those of HTML <a name/id>."""
    seen = {}
    found = set()
    plain = without_code(text)
    lines = text.split("\n")
    plain_lines = plain.split("\n")
    for number, line in enumerate(plain_lines):
        raw = None
        match = ATX_HEADING.match(line)
        if match and line.strip():
            raw = lines[number]
            raw = ATX_HEADING.match(raw).group(1) or ""
        elif (number > 0 and SETEXT_UNDERLINE.match(line) and plain_lines[number - 1].strip()
              and not plain_lines[number - 1].lstrip().startswith(("|", "#", ">", "-", "*"))):
            raw = lines[number - 1].strip()
        if raw is None:
            continue
        anchor = original = slug(heading_text(raw))
        while anchor in seen:
            seen[original] += 1
            anchor = f"{original}-{seen[original]}"
        seen[anchor] = 0
        found.add(anchor)
    found.update(HTML_ANCHOR.findall(plain))
    return found


def links(text):
    """(line number, target) of every link of a page, outside code."""
    plain = without_code(text)
    found = []
    for pattern in (REFERENCE_DEFINITION, HTML_LINK):
        found += [(match.start(), match.group(1)) for match in pattern.finditer(plain)]
    # An inline link's text may hold another one, an image that links.
    spans = [(0, len(plain))]
    while spans:
        start, end = spans.pop()
        for match in INLINE_LINK.finditer(plain, start, end):
            found.append((match.start(), match.group(2)))
            spans.append(match.span(1))
    for offset, target in sorted(found):
        if target.startswith("<") and target.endswith(">"):
            target = target[1:-1]
        yield plain.count("\n", 0, offset) + 1, target


def markdown_files(root):
    """The Markdown pages under root, build trees and .git left out."""
    for directory, subdirectories, files in os.walk(root):
        subdirectories[:] = sorted(
            d for d in subdirectories
            if d not in SKIPPED_DIRECTORIES
            and not os.path.exists(os.path.join(directory, d, "CMakeCache.txt")))
        for name in sorted(files):
            if name.endswith(".md"):
                yield os.path.join(directory, name)


def check(root):
    """The broken links under root, as (page, line, target, reason), the
    page relative to root."""
    root = os.path.abspath(root)
    page_anchors = {}

    def anchors_of(path):
        if path not in page_anchors:
            with open(path, encoding="utf-8") as page:
                page_anchors[path] = anchors(page.read())
        return page_anchors[path]

    problems = []
    for page in markdown_files(root):
        with open(page, encoding="utf-8") as source:
            text = source.read()
        name = os.path.relpath(page, root)
        for line, target in links(text):
            if not target or SCHEME.match(target):
                continue
            path, _, fragment = target.partition("#")
            path = urllib.parse.unquote(path.partition("?")[0])
            fragment = urllib.parse.unquote(fragment)
            if not path:
                resolved = page
            elif path.startswith("/"):
                resolved = os.path.normpath(os.path.join(root, path.lstrip("/")))
            else:
                resolved = os.path.normpath(os.path.join(os.path.dirname(page), path))
            if os.path.commonpath([root, resolved]) != root:
                problems.append((name, line, target, "outside the tree"))
            elif not os.path.exists(resolved):
                problems.append((name, line, target, "no such file or directory"))
            elif fragment and resolved.endswith(".md") and os.path.isfile(resolved):
                if fragment not in anchors_of(resolved):
                    problems.append((name, line, target, "no such anchor"))
    return problems


def main(arguments):
    if len(arguments) != 1:
        sys.stderr.write(__doc__.split("\n\n")[2] + "\n")
        return 2
    root = arguments[0]
    problems = check(root)
    for name, line, target, reason in problems:
        print(f"{name}:{line}: ({target}): {reason}")
    if problems:
        return 1
    pages = sum(1 for _ in markdown_files(root))
    print(f"links: every relative link and anchor of {pages} Markdown pages resolves")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
