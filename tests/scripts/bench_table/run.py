"""Every benchmark has its row in docs/performance.md's table of figures,
references and targets, and every row names benchmarks that exist.

The benchmarks are the programs the CTest tests labelled "bench" run, as
CTest (argv[1]) lists them from the build folder (argv[2]); the table is the
one under the header "| benchmark | figure | reference (same run) | target |"
in the document (argv[3]). A row names its benchmarks in backticks in its first
cell, each by its full name."""
import json
import os
import re
import subprocess
import sys

ctest, build, document = sys.argv[1], sys.argv[2], sys.argv[3]

listing = subprocess.run([ctest, "--show-only=json-v1", "-L", "bench"], cwd=build, capture_output=True, text=True)
if listing.returncode != 0:
    sys.exit(f"ctest could not list the benchmarks:\n{listing.stderr}")
programs = set()
for test in json.loads(listing.stdout).get("tests", []):
    command = test.get("command") or []
    # A benchmark run through a wrapper (the start dialog's, through the
    # script that gives it an X display) is the first program of the build
    # on its command line.
    built = [part for part in command if os.path.realpath(part).startswith(os.path.realpath(build) + os.sep)]
    if built or command:
        programs.add(os.path.basename((built or command)[0]))
if not programs:
    sys.exit("no test carries the label bench")

HEADER = "| benchmark | figure | reference (same run) | target |"
with open(document, encoding="utf-8") as f:
    lines = [line.rstrip("\n") for line in f]
try:
    start = lines.index(HEADER)
except ValueError:
    sys.exit(f"{document}: no table headed {HEADER!r}")
rows = {}
for number, line in enumerate(lines[start + 2:], start + 3):
    if not line.startswith("|"):
        break
    first = line.split("|")[1]
    names = re.findall(r"`([^`]*)`", first)
    if not names:
        sys.exit(f"{document}:{number}: a row names no benchmark")
    for name in names:
        rows[name] = number

problems = [f"{p}: a benchmark without a row in {document}'s table" for p in sorted(programs - rows.keys())]
problems += [
    f"{document}:{rows[name]}: `{name}` is no benchmark (a test labelled bench runs none of that name)"
    for name in sorted(rows.keys() - programs)
]
if problems:
    sys.exit("\n".join(problems))
print(f"{len(programs)} benchmarks, each with its row")
