#!/usr/bin/env python3
"""Prints deb-src lines for the Debian suites this machine already uses, one-line format.

The mirror comes from the machine's own apt sources, so no host name is kept in the repo."""
import glob
import os
import re
import sys


def codename():
    try:
        with open("/etc/os-release") as f:
            for line in f:
                if line.startswith("VERSION_CODENAME="):
                    return line.split("=", 1)[1].strip().strip('"')
    except OSError:
        pass
    return ""


def deb822_entries(text):
    for stanza in re.split(r"\n\s*\n", text):
        fields = {}
        key = None
        for line in stanza.splitlines():
            if line.startswith("#") or not line.strip():
                continue
            if line[0].isspace() and key:
                fields[key] += " " + line.strip()
                continue
            key, _, value = line.partition(":")
            key = key.strip().lower()
            fields[key] = value.strip()
        if "deb" not in fields.get("types", "").split():
            continue
        if fields.get("enabled", "yes").lower() == "no":
            continue
        for uri in fields.get("uris", "").split():
            for suite in fields.get("suites", "").split():
                yield uri, suite, fields.get("components", ""), fields.get("signed-by", "")


def list_entries(text):
    for line in text.splitlines():
        line = line.split("#", 1)[0].strip()
        if not line.startswith("deb "):
            continue
        parts = line.split()[1:]
        signed = ""
        if parts and parts[0].startswith("["):
            opts = []
            while parts:
                opts.append(parts.pop(0))
                if opts[-1].endswith("]"):
                    break
            for opt in " ".join(opts).strip("[]").split():
                if opt.startswith("signed-by="):
                    signed = opt.split("=", 1)[1]
        if len(parts) >= 2:
            yield parts[0], parts[1], " ".join(parts[2:]), signed


def main():
    release = codename()
    root = os.environ.get("APT_ETC", "/etc/apt")
    entries = []
    for path in sorted(glob.glob(os.path.join(root, "sources.list.d", "*.sources"))):
        entries += deb822_entries(open(path).read())
    for path in [os.path.join(root, "sources.list")] + sorted(
        glob.glob(os.path.join(root, "sources.list.d", "*.list"))
    ):
        if os.path.exists(path):
            entries += list_entries(open(path).read())
    seen = set()
    for uri, suite, comps, signed in entries:
        # Only the release's own suites: other repositories carry no Debian sources.
        if release and suite.split("-")[0].split("/")[0] != release:
            continue
        line = "deb-src "
        if signed and not signed.startswith("-----"):
            line += f"[signed-by={signed}] "
        line += f"{uri} {suite} {comps}"
        if line not in seen:
            seen.add(line)
            print(line)
    if not seen:
        sys.exit("no Debian suite found in the machine's apt sources")


main()
