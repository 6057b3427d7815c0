"""The layer check's kind rule over two files of its own: every line of
refused.txt marked "refused" (a kind compared with a number, reached through
a member, a bit of a mask of kinds, a filter box compared, a family
question, a row's family compared) is reported, and no other line; nothing
in accepted.txt is."""
import os
import re
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
script = sys.argv[1]


def reported(name):
    path = os.path.join(here, name)
    run = subprocess.run(["bash", script, "--kind-rule", path], capture_output=True, text=True)
    lines = set()
    for out in run.stdout.splitlines():
        m = re.match(re.escape(path) + r":(\d+): ", out)
        if not m:
            sys.exit(f"unexpected output: {out}\n{run.stderr}")
        lines.add(int(m.group(1)))
    if (run.returncode != 0) != bool(lines):
        sys.exit(f"{name}: exit {run.returncode} with {len(lines)} findings\n{run.stderr}")
    return lines


with open(os.path.join(here, "refused.txt"), encoding="utf-8") as f:
    marked = {n for n, line in enumerate(f, 1) if line.rstrip().endswith("// refused")}
failed = False
found = reported("refused.txt")
for n in sorted(marked - found):
    print(f"refused.txt:{n}: not reported")
    failed = True
for n in sorted(found - marked):
    print(f"refused.txt:{n}: reported but not marked")
    failed = True
for n in sorted(reported("accepted.txt")):
    print(f"accepted.txt:{n}: reported")
    failed = True
print("kind rule: %d forms refused, none of the accepted" % len(marked) if not failed else "kind rule: FAILED")
sys.exit(1 if failed else 0)
