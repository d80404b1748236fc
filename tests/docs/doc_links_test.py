#!/usr/bin/env python3
"""The documents' links and pictures: in README.md, every README.md of the tree and the
manual's pages (help/manual/*.html), every relative link and picture names a file that
is there, and a link to a place in a document (#place) names a heading of a Markdown
file or an id or name of an HTML page that is there.

    doc_links_test.py SOURCE_DIR

Links with a scheme (https:, mailto:) are not followed; text in code (`...` and fenced
blocks) holds no links."""
import html.parser
import os
import re
import sys
import tempfile
import unittest

SOURCE = None
# node_modules: the packages the web tests install, with documents of their own.
SKIPPED_FOLDERS = {".git", "build", "node_modules"}

MD_LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
MD_HTML_LINK = re.compile(r"<(?:a|img)\b[^>]*?\b(?:href|src)\s*=\s*\"([^\"]+)\"", re.I)
FENCE = re.compile(r"^(```|~~~).*?^\1[^\n]*$", re.M | re.S)
INLINE_CODE = re.compile(r"(`+)(?:(?!\1).)+?\1", re.S)
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$", re.M)


def documents(root):
    """README.md files of the tree (build trees left out) and the manual's pages."""
    found = []
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(d for d in subfolders
                               if d not in SKIPPED_FOLDERS and not d.startswith("build"))
        found += [os.path.join(folder, f) for f in sorted(files) if f == "README.md"]
    manual = os.path.join(root, "help", "manual")
    if os.path.isdir(manual):
        found += [os.path.join(manual, f) for f in sorted(os.listdir(manual))
                  if f.endswith(".html")]
    return found


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def without_code(markdown):
    return INLINE_CODE.sub("", FENCE.sub("", markdown))


def slug(heading):
    """The anchor a Markdown heading gets: as GitHub makes it."""
    text = re.sub(r"[`*_]|<[^>]*>", "", heading).strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


class _HtmlPlaces(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.links, self.places = [], set()

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        for key in ("id", "name"):
            if attrs.get(key) and (key == "id" or tag == "a"):
                self.places.add(attrs[key])
        if tag == "a" and attrs.get("href"):
            self.links.append(attrs["href"])
        if tag == "img" and attrs.get("src"):
            self.links.append(attrs["src"])


def links_and_places(path):
    """The link targets a document holds and the places (#...) it offers."""
    text = read(path)
    if path.endswith(".html"):
        parser = _HtmlPlaces()
        parser.feed(text)
        return parser.links, parser.places
    plain = without_code(text)
    links = MD_LINK.findall(plain) + MD_HTML_LINK.findall(plain)
    places, seen = set(), {}
    for heading in HEADING.findall(FENCE.sub("", text)):
        base = slug(heading)
        n = seen.get(base, 0)
        seen[base] = n + 1
        places.add(base if n == 0 else "%s-%d" % (base, n))
    places |= set(re.findall(r"<a\s+(?:name|id)=\"([^\"]+)\"", text))
    return links, places


def broken_links(root, paths):
    """Every link of the documents at paths that names no file or no place, as
    "document: target (why)"."""
    problems = []
    places_of = {}
    for path in paths:
        links, _ = links_and_places(path)
        for target in links:
            if re.match(r"^[a-zA-Z][a-zA-Z0-9+.-]*:", target):
                continue  # https:, mailto: ...
            file_part, _, place = target.partition("#")
            if file_part.startswith("/"):
                resolved = os.path.join(root, file_part.lstrip("/"))
            elif file_part:
                resolved = os.path.join(os.path.dirname(path), file_part)
            else:
                resolved = path
            resolved = os.path.normpath(resolved)
            where = "%s: %s" % (os.path.relpath(path, root), target)
            if not os.path.exists(resolved):
                problems.append(where + " (no such file)")
                continue
            if not place or os.path.isdir(resolved) or not resolved.endswith((".md", ".html")):
                continue
            if resolved not in places_of:
                places_of[resolved] = links_and_places(resolved)[1]
            if place not in places_of[resolved]:
                problems.append(where + " (no such place)")
    return problems


class CheckerRules(unittest.TestCase):
    """The checker itself: each case is one document beside an existing picture
    (pic.png), a Markdown file (other.md) and an HTML page (page.html), and the
    problems it must report."""

    CASES = [
        ("a link to a file that is there", "md", "[x](other.md)", 0),
        ("a link to a file that is not", "md", "[x](gone.md)", 1),
        ("a picture that is not there", "md", "![shot](missing.png)", 1),
        ("a picture that is there", "md", "![shot](pic.png)", 0),
        ("a link into a folder above", "md", "[x](../up.md)", 1),
        ("a place that is a heading", "md", "[x](other.md#the-second-part)", 0),
        ("a place that is no heading", "md", "[x](other.md#nowhere)", 1),
        ("a place in the same document", "md", "# Top\n[x](#top)", 0),
        ("a place of an HTML page", "md", "[x](page.html#names)", 0),
        ("a missing place of an HTML page", "md", "[x](page.html#gone)", 1),
        ("an HTML picture in Markdown", "md", '<img src="missing.png">', 1),
        ("a web address is not followed", "md", "[x](https://example.org/gone)", 0),
        ("text in code holds no link", "md", "`[x](gone.md)`\n```\n[x](gone.md)\n```", 0),
        ("a manual page's broken link", "html", '<a href="gone.html">x</a>', 1),
        ("a manual page's missing picture", "html", '<img src="missing.png">', 1),
        ("a manual page's picture", "html", '<img src="pic.png" alt="x">', 0),
        ("a manual page's missing place", "html", '<a href="page.html#gone">x</a>', 1),
    ]

    def test_cases(self):
        for name, kind, text, count in self.CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                with open(os.path.join(root, "pic.png"), "wb") as f:
                    f.write(b"\x89PNG")
                with open(os.path.join(root, "other.md"), "w") as f:
                    f.write("# Other\n\n## The second part\n")
                with open(os.path.join(root, "page.html"), "w") as f:
                    f.write('<html><body><h2 id="names">Names</h2></body></html>')
                doc = os.path.join(root, "doc." + kind)
                with open(doc, "w") as f:
                    f.write(text)
                problems = broken_links(root, [doc])
                self.assertEqual(len(problems), count, problems)


class TheDocuments(unittest.TestCase):
    def test_every_link_and_picture_resolves(self):
        paths = documents(SOURCE)
        self.assertIn(os.path.join(SOURCE, "README.md"), paths)
        self.assertIn(os.path.join(SOURCE, "help", "manual", "index.html"), paths)
        problems = broken_links(SOURCE, paths)
        self.assertEqual(problems, [], "broken links:\n" + "\n".join(problems))


if __name__ == "__main__":
    SOURCE = os.path.abspath(sys.argv.pop(1))
    unittest.main()
