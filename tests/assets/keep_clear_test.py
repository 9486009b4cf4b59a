#!/usr/bin/env python3
"""svgtool's fill refuses a pasted picture that reaches into an area its template keeps
clear, and accepts one beside it.  keep_clear_test.py SVGTOOL"""

import os
import subprocess
import sys
import tempfile

TEMPLATE = '<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200" ' \
           'data-keep-clear="0,0,50,50">{ART}</svg>\n'
PICTURE = '<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20">' \
          '<rect width="20" height="20"/></svg>\n'


def fill(tool, folder, box):
    out = os.path.join(folder, "out.svg")
    return subprocess.run([sys.executable, tool, "fill", os.path.join(folder, "t.svg"), out,
                           "ART=@p.svg@" + box], capture_output=True, text=True)


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        for name, text in (("t.svg", TEMPLATE), ("p.svg", PICTURE)):
            with open(os.path.join(folder, name), "w") as f:
                f.write(text)
        cases = [("40,40,30,30", False), ("100,100,30,30", True), ("40,120,30,30", True),
                 ("65,65,30,30", True)]  # the last one touches the corner's edge only
        failed = False
        for box, accepted in cases:
            run = fill(tool, folder, box)
            if (run.returncode == 0) != accepted:
                print("box %s: expected %s, got %d %s" % (
                    box, "accepted" if accepted else "refused", run.returncode, run.stderr))
                failed = True
        sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
