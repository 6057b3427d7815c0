"""The layer check's circle rule over small trees of its own: each tree is
laid out as src/ and the rule must report exactly the circles named
(by their members), and nothing in a tree that has none."""
import os
import re
import subprocess
import sys
import tempfile

script = sys.argv[1]

# (what the tree shows, its files, the circles reported: each by its members)
CASES = [
    ("two headers of a folder include each other",
     {"views/A.h": '#include "views/B.h"\n', "views/B.h": '#include "views/A.h"\n'},
     [{"views/A.h", "views/B.h"}]),
    ("a header circle across two folders and through a third header",
     {"core/A.h": '#include "base/B.h"\n', "base/B.h": '#include "base/C.h"\n',
      "base/C.h": '#include "core/A.h"\n', "base/D.h": '#include "base/C.h"\n'},
     [{"core/A.h", "base/B.h", "base/C.h"}]),
    ("a header includes one beside it by its bare name",
     {"views/A.h": '#include "B.h"\n', "views/B.h": '#include "views/A.h"\n'},
     [{"views/A.h", "views/B.h"}]),
    ("a panel and its dialog: each source includes the other's header",
     {"panels/range/Panel.h": "class Panel {};\n",
      "panels/range/Panel.cpp": '#include "panels/range/Panel.h"\n#include "panels/range/Dialog.h"\n',
      "panels/range/Dialog.h": "class Panel;\n",
      "panels/range/Dialog.cpp": '#include "panels/range/Dialog.h"\n#include "panels/range/Panel.h"\n'},
     [{"panels/range/Panel", "panels/range/Dialog"}]),
    ("the kit and the panel base through two subfolders",
     {"panels/kit/Kit.h": '#include "panels/host/Base.h"\n',
      "panels/kit/Kit.cpp": '#include "panels/kit/Kit.h"\n',
      "panels/host/Base.h": "class Base {};\n",
      "panels/host/Base.cpp": '#include "panels/host/Base.h"\n#include "panels/kit/Kit.h"\n',
      "panels/host/Main.cpp": '#include "panels/kit/Kit.h"\n'},
     [{"panels/kit/Kit", "panels/host/Base"}]),
    ("a header of helpers with no source of its own, and the panel's source",
     {"panels/a/Shared.h": '#include "panels/a/Panel.h"\n',
      "panels/a/Panel.h": "class Panel {};\n",
      "panels/a/Panel.cpp": '#include "panels/a/Panel.h"\n#include "panels/a/Shared.h"\n'},
     [{"panels/a/Shared", "panels/a/Panel"}]),
    ("the same panel and dialog outside the panels: sources may meet",
     {"views/Panel.h": "class Panel {};\n",
      "views/Panel.cpp": '#include "views/Panel.h"\n#include "views/Dialog.h"\n',
      "views/Dialog.h": "class Panel;\n",
      "views/Dialog.cpp": '#include "views/Dialog.h"\n#include "views/Panel.h"\n'},
     []),
    ("the dialog takes an interface the panel answers: no circle",
     {"panels/filter/Owner.h": "class Owner {};\n",
      "panels/filter/Panel.h": '#include "panels/filter/Owner.h"\n',
      "panels/filter/Panel.cpp": '#include "panels/filter/Panel.h"\n#include "panels/filter/Dialog.h"\n',
      "panels/filter/Dialog.h": "class Owner;\n",
      "panels/filter/Dialog.cpp": '#include "panels/filter/Dialog.h"\n#include "panels/filter/Owner.h"\n',
      "panels/filter/Notes.txt": '#include "panels/filter/Panel.h"\n'},
     []),
    ("an include in a comment, a system include, a header of another tree",
     {"panels/a/A.h": '// #include "panels/a/B.h"\n#include <vector>\n#include "gtest/gtest.h"\n',
      "panels/a/B.h": '#include "panels/a/A.h"\n'},
     []),
]

failed = False
for title, files, expected in CASES:
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "src")
        for rel, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(src, rel)), exist_ok=True)
            with open(os.path.join(src, rel), "w", encoding="utf-8") as f:
                f.write(text)
        run = subprocess.run(["bash", script, "--circle-rule", src], capture_output=True, text=True)
    found = []
    for line in run.stdout.splitlines():
        m = re.search(r": an include circle of (\d+): .*; members: (.*)\)$", line)
        if not m:
            print(f"{title}: unexpected output: {line}\n{run.stderr}")
            failed = True
            continue
        members = set(m.group(2).split())
        if len(members) != int(m.group(1)):
            print(f"{title}: {line}: the count is not the members'")
            failed = True
        found.append(members)
    if (run.returncode != 0) != bool(found):
        print(f"{title}: exit {run.returncode} with {len(found)} circles\n{run.stderr}")
        failed = True
    if sorted(map(sorted, found)) != sorted(map(sorted, expected)):
        print(f"{title}: reported {found}, expected {expected}")
        failed = True
print("circle rule: FAILED" if failed else "circle rule: %d trees as expected" % len(CASES))
sys.exit(1 if failed else 0)
