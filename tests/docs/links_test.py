#!/usr/bin/env python3
"""Every relative link of an installed document resolves, and an install
leaves no empty folder. Installs the build twice into temporary prefixes:
as `cmake --install` does, and as the Debian package does (its
components).

Usage: links_test.py BUILD_DIR [CMAKE]
"""
import html.parser
import pathlib
import re
import subprocess
import sys
import tempfile
import urllib.parse

BUILD = pathlib.Path(sys.argv[1])
CMAKE = sys.argv[2] if len(sys.argv) > 2 else "cmake"
# What each install is made of: a plain install's default components, and
# the package's.
INSTALLS = {"cmake --install": [None], "the Debian package": ["Unspecified", "debian"]}


class HtmlLinks(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.links, self.anchors = [], set()

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if name in ("href", "src") and value:
                self.links.append(value)
            if name == "id" or (tag == "a" and name == "name"):
                self.anchors.add(value)


def slug(heading):
    """A Markdown heading's anchor, as the usual renderers make it."""
    text = re.sub(r"[`*_]|\[([^\]]*)\]\([^)]*\)", r"\1", heading).strip().lower()
    return re.sub(r"[^\w\- ]", "", text).replace(" ", "-")


def markdown_links(text):
    """The link targets of a Markdown text and its anchors, outside code."""
    text = re.sub(r"^(```|~~~).*?^\1", "", text, flags=re.M | re.S)
    anchors, seen = set(), {}
    for heading in re.findall(r"^#{1,6}\s+(.+?)\s*#*$", text, flags=re.M):
        base = slug(heading)
        n = seen.get(base, 0)
        seen[base] = n + 1
        anchors.add(base if n == 0 else f"{base}-{n}")
    text = re.sub(r"`[^`\n]*`", "", text)
    links = re.findall(r"\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)", text)
    links += re.findall(r"^\s*\[[^\]]+\]:\s*<?(\S+?)>?(?:\s|$)", text, flags=re.M)
    parser = HtmlLinks()
    parser.feed(text)
    return links + parser.links, anchors | parser.anchors


def document_facts(path):
    text = path.read_text(encoding="utf-8")
    if path.suffix == ".md":
        return markdown_links(text)
    parser = HtmlLinks()
    parser.feed(text)
    return parser.links, parser.anchors


def broken_links(prefix):
    documents = [p for p in sorted(prefix.rglob("*"))
                 if p.suffix in (".md", ".html") and p.is_file()]
    facts = {p.resolve(): document_facts(p) for p in documents}
    broken = []
    for doc in documents:
        links, _ = facts[doc.resolve()]
        for link in links:
            parts = urllib.parse.urlsplit(link)
            if parts.scheme or parts.netloc:
                continue  # not relative
            target = doc if not parts.path else \
                doc.parent / urllib.parse.unquote(parts.path)
            where = f"{doc.relative_to(prefix)}: {link}"
            if not target.exists():
                broken.append(where)
                continue
            if parts.fragment and target.suffix in (".md", ".html"):
                resolved = target.resolve()
                if resolved not in facts:
                    facts[resolved] = document_facts(target)
                if parts.fragment not in facts[resolved][1]:
                    broken.append(where + " (no such anchor)")
    return documents, broken


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for name, components in INSTALLS.items():
            prefix = pathlib.Path(tmp) / name.replace(" ", "_")
            for component in components:
                command = [CMAKE, "--install", str(BUILD), "--prefix", str(prefix)]
                if component:
                    command += ["--component", component]
                subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
            documents, broken = broken_links(prefix)
            empty = [str(d.relative_to(prefix)) for d in sorted(prefix.rglob("*"))
                     if d.is_dir() and not any(d.iterdir())]
            print(f"{name}: {len(documents)} documents")
            for problem in [f"broken link: {b}" for b in broken] + \
                           [f"empty folder: {e}" for e in empty]:
                print(f"FAILED: {name}: {problem}")
                failures += 1
            if not documents:
                print(f"FAILED: {name}: no document installed")
                failures += 1
    if failures:
        print(f"{failures} problem(s)", file=sys.stderr)
        return 1
    print("every relative link resolves; no empty folder")
    return 0


if __name__ == "__main__":
    sys.exit(main())
