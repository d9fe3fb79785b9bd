#!/usr/bin/env bash
# The README's shell examples give what it shows. In a scratch folder holding
# the first session's lens.txt, swept.txt and results.txt, every "$ " line of
# its indented blocks is run (a line ended by "\" goes on on the next), a
# "$ cat FILE" writes the file it shows instead, and the lines shown under a
# command, "..." aside, must appear in its standard output in their order.
#   test_readme.sh VITRARO SOURCE_DIR
set -u
vitraro=$(realpath "$1") source=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
# The first session's design as entry 8 saves it, and what it runs.
printf '1,3,2,1,3,1,0\r\n1\r\n.1\r\n1\r\n-.1\r\n1\r\n.01\r\n1\r\n1.5\r\n1\r\n.00000055\r\n' >lens.txt
"$vitraro" sweep lens.txt --ray 0,.001 -o results.txt || exit 1
printf '%s\n' '{"wavelengths_nm": [550], "input": "vacuum", "option": 1, "surfaces": [' \
  '{"radius": 0.1, "thickness": 0.01, "medium": 1.5},' \
  '{"radius": {"range": [-0.2, -0.05]}, "medium": "vacuum"}]}' >first-swept.json
"$vitraro" import first-swept.json -o swept.txt >/dev/null || exit 1
mkdir bin && ln -s "$vitraro" bin/vitraro
PATH="$work/bin:$PATH" checkout="$source" python3 - "$source/README.md" <<'PY'
import os, subprocess, sys

blocks, block = [], None
for line in open(sys.argv[1], encoding="utf-8").read().split("\n"):
    if line.startswith("    "):
        block = block if block is not None else []
        block.append(line[4:])
    elif line.strip() == "" and block is not None:
        block.append("")
    else:
        if block: blocks.append(block)
        block = None
if block: blocks.append(block)

failures = ran = 0
for block in blocks:
    k = 0
    while k < len(block):
        if not block[k].startswith("$ "):
            k += 1
            continue
        command = block[k][2:]
        while command.endswith("\\") and k + 1 < len(block):
            k += 1
            command = command[:-1] + " " + block[k].strip()
        shown = []
        k += 1
        while k < len(block) and not block[k].startswith("$ "):
            shown.append(block[k].rstrip())
            k += 1
        while shown and shown[-1] == "":
            shown.pop()
        if command.startswith("cat ") and len(command.split()) == 2:
            with open(command.split()[1], "w", encoding="utf-8") as f:
                f.write("\n".join(shown) + "\n")
            continue
        ran += 1
        run = subprocess.run(["bash", "-c", command], capture_output=True, text=True)
        got = [l.rstrip() for l in run.stdout.split("\n")]
        at = 0
        missing = None
        for want in shown:
            if want == "...":
                continue
            while at < len(got) and got[at] != want:
                at += 1
            if at == len(got):
                missing = want
                break
            at += 1
        if run.returncode != 0 or missing is not None:
            failures += 1
            print(f"FAIL: $ {command}\n  exit status {run.returncode}" +
                  (f", does not show: {missing!r}" if missing is not None else "") +
                  "\n  stdout:\n" + run.stdout + "  stderr:\n" + run.stderr)
if ran == 0:
    print("FAIL: no example found in the README")
    failures += 1
sys.exit(1 if failures else 0)
PY
status=$?
[ "$status" = 0 ] && echo ok
exit "$status"
