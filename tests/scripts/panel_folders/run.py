"""The layer check's order of the panels' folders over small trees of its
own: each tree is laid out as src/ and the rule must report exactly the
includes named (file and line), and nothing in a tree that keeps the
order."""
import os
import re
import subprocess
import sys
import tempfile

script = sys.argv[1]

# (what the tree shows, its files, the places reported as file:line)
CASES = [
    ("the kit includes the host",
     {"panels/kit/Kit.cpp": '#include "panels/kit/Kit.h"\n#include "panels/host/Main.h"\n',
      "panels/kit/Kit.h": "", "panels/host/Main.h": ""},
     {"panels/kit/Kit.cpp:2"}),
    ("the panel base includes the kit, the tree's window and a panel",
     {"panels/base/Base.h": '#include "panels/kit/Kit.h"\n',
      "panels/base/Base.cpp": '#include "panels/base/Base.h"\n#include "panels/tree/View.h"\n'
                              '#include "panels/range/Range.h"\n',
      "panels/kit/Kit.h": "", "panels/tree/View.h": "", "panels/range/Range.h": ""},
     {"panels/base/Base.h:1", "panels/base/Base.cpp:2", "panels/base/Base.cpp:3"}),
    ("the tree's window includes the host; the selectors include the kit",
     {"panels/tree/View.h": '#include "panels/base/Tree.h"\n#include "panels/host/Main.h"\n',
      "panels/selectors/Target.cpp": '#include "panels/kit/Kit.h"\n',
      "panels/base/Tree.h": "", "panels/host/Main.h": "", "panels/kit/Kit.h": ""},
     {"panels/tree/View.h:2", "panels/selectors/Target.cpp:1"}),
    ("a panel includes a panel of another folder of its step, and the host",
     {"panels/range/Range.cpp": '#include "panels/filter/Filter.h"\n#include "panels/host/Main.h"\n',
      "panels/filter/Filter.h": "", "panels/host/Main.h": ""},
     {"panels/range/Range.cpp:1", "panels/range/Range.cpp:2"}),
    ("a folder the order does not name, and a file straight in the library",
     {"panels/extra/Extra.h": '#include "panels/base/Base.h"\n', "panels/Loose.cpp": "",
      "panels/base/Base.h": ""},
     {"panels/extra/Extra.h", "panels/Loose.cpp"}),
    ("every include downward or within a folder, other libraries, headers beside",
     {"panels/host/Main.cpp": '#include "panels/host/Main.h"\n#include "panels/settings/Avg.h"\n'
                              '#include "panels/tree/View.h"\n#include "panels/kit/Kit.h"\n',
      "panels/host/Main.h": '#include "panels/base/Base.h"\n#include "views/Graph.h"\n',
      "panels/settings/Avg.h": '#include "panels/kit/Kit.h"\n#include "panels/selectors/Target.h"\n#include "Rows.h"\n',
      "panels/tree/View.h": '#include "panels/kit/Kit.h"\n#include <vector>\n',
      "panels/kit/Kit.h": '#include "panels/selectors/Target.h"\n#include "panels/base/Base.h"\n',
      "panels/selectors/Target.h": '#include "panels/base/Base.h"\n// #include "panels/host/Main.h"\n',
      "panels/base/Base.h": '#include "controls/List.h"\n', "views/Graph.h": ""},
     set()),
]

failed = False
for title, files, expected in CASES:
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "src")
        for rel, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(src, rel)), exist_ok=True)
            with open(os.path.join(src, rel), "w", encoding="utf-8") as f:
                f.write(text)
        run = subprocess.run(["bash", script, "--folder-rule", src], capture_output=True, text=True)
    found = set()
    for line in run.stdout.splitlines():
        m = re.match(r"src/(\S+?)(?::(\d+))?: ", line)
        if not m:
            print(f"{title}: unexpected output: {line}\n{run.stderr}")
            failed = True
            continue
        found.add(m.group(1) + (f":{m.group(2)}" if m.group(2) else ""))
    if (run.returncode != 0) != bool(found):
        print(f"{title}: exit {run.returncode} with {len(found)} findings\n{run.stderr}")
        failed = True
    if found != expected:
        print(f"{title}: reported {sorted(found)}, expected {sorted(expected)}")
        failed = True
print("folder rule: FAILED" if failed else "folder rule: %d trees as expected" % len(CASES))
sys.exit(1 if failed else 0)
