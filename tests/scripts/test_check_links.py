#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""check_links.py on small trees made for each case: the broken links it
must report, line by line, and the good ones it must let pass."""
import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_links  # noqa: E402

# The pages every case shares: a second page with headings that test
# GitHub's anchor rules, a directory and a file that is not Markdown.
TREE = {
    "docs/guide.md": "\n".join([
        "# Guide",
        "## The `x25519` tool",
        "## Linking beside libsodium, or NaCl!",
        "## Notes",
        "## Notes",
        "## _Emphasis_ and curve25519_basic_*",
        "Setext heading",
        "--------------",
        "```sh",
        "# not a heading",
        "```",
        '<a name="kept-by-hand"></a>',
    ]),
    "src/code.cpp": "int main() {}\n",
}

# name, README.md, the (line, target, reason) that must be reported.
CASES = [
    ("a file, a directory, a page and an image resolve",
     "[c](src/code.cpp) [d](src/) [g](docs/guide.md) ![i](src/code.cpp 'title')\n"
     "[ref]: docs/guide.md\n<img src=\"src/code.cpp\">\n", []),
    ("anchors by GitHub's rules resolve",
     "[a](docs/guide.md#the-x25519-tool) [b](docs/guide.md#linking-beside-libsodium-or-nacl)\n"
     "[c](docs/guide.md#notes) [d](docs/guide.md#notes-1) [e](docs/guide.md#setext-heading)\n"
     "[f](docs/guide.md#emphasis-and-curve25519_basic_) [g](docs/guide.md#kept-by-hand)\n", []),
    ("an anchor within the page resolves",
     "# Top\n\n## Two words\n\n[up](#top) [here](#two-words)\n", []),
    ("a missing file or directory is reported",
     "intro\n[gone](docs/gone.md) [dir](missing/)\n",
     [(2, "docs/gone.md", "no such file or directory"),
      (2, "missing/", "no such file or directory")]),
    ("a missing anchor is reported, on the page and across pages",
     "# Top\n[x](#bottom)\n[y](docs/guide.md#notes-2)\n[z](docs/guide.md#not-a-heading)\n",
     [(2, "#bottom", "no such anchor"),
      (3, "docs/guide.md#notes-2", "no such anchor"),
      (4, "docs/guide.md#not-a-heading", "no such anchor")]),
    ("an anchor keeps GitHub's case and punctuation rules",
     "[a](docs/guide.md#The-x25519-tool) [b](docs/guide.md#linking-beside-libsodium,-or-nacl)\n",
     [(1, "docs/guide.md#The-x25519-tool", "no such anchor"),
      (1, "docs/guide.md#linking-beside-libsodium,-or-nacl", "no such anchor")]),
    ("a broken image, reference and HTML link are reported",
     "![chart](chart.png)\n[ref]: nowhere.md\n<a href=\"gone/\">x</a>\n",
     [(1, "chart.png", "no such file or directory"),
      (2, "nowhere.md", "no such file or directory"),
      (3, "gone/", "no such file or directory")]),
    ("a link out of the tree is reported",
     "[up](../outside.md)\n", [(1, "../outside.md", "outside the tree")]),
    ("code, comments and external links are not checked",
     "`[a](gone.md)` and ``[b](`gone.md`)``\n```md\n[c](gone.md)\n```\n"
     "<!-- [d](gone.md) -->\n[e](https://example.org/gone.md) [f](mailto:someone@example.org)\n"
     "[g](src/code.cpp#L1)\n", []),
    ("an image inside a link is checked too",
     "[![badge](gone.png)](src/code.cpp)\n", [(1, "gone.png", "no such file or directory")]),
]


class CheckLinks(unittest.TestCase):
    def test_cases(self):
        for name, readme, want in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                for path, text in {**TREE, "README.md": readme}.items():
                    os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                    with open(os.path.join(root, path), "w", encoding="utf-8") as page:
                        page.write(text)
                got = check_links.check(root)
                self.assertEqual(got, [("README.md",) + problem for problem in want])

    def test_exit_status(self):
        with tempfile.TemporaryDirectory() as root:
            with open(os.path.join(root, "README.md"), "w", encoding="utf-8") as page:
                page.write("[ok](README.md)\n")
            with contextlib.redirect_stdout(io.StringIO()) as out:
                self.assertEqual(check_links.main([root]), 0)
            with open(os.path.join(root, "docs.md"), "w", encoding="utf-8") as page:
                page.write("[broken](README.md#nothing)\n")
            with contextlib.redirect_stdout(io.StringIO()) as out:
                self.assertEqual(check_links.main([root]), 1)
            self.assertEqual(out.getvalue(), "docs.md:1: (README.md#nothing): no such anchor\n")


if __name__ == "__main__":
    unittest.main()
