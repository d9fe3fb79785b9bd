#!/usr/bin/env bash
# Times the real binary, whole process (start-up, the dynamic linker and the
# exit included), on every command beside the dialogue run on a three-element
# lens: the Cooke triplet of docs/triplet.txt. Each command is started RUNS
# times (after one run not counted) and its median wall time printed, in ms;
# the script fails (status 1) when a command's median exceeds LIMIT ms
# (2 unless given), or when a command fails.
#
# The processes are started from python3 (os.posix_spawn, a monotonic clock
# read just before the start and just after the child is reaped), which costs
# less than a shell's fork; a program that does nothing (/bin/true) is timed
# the same way as a yardstick of what starting any process costs here.
#
# The files the commands write go to a directory in $TMPDIR (else /tmp), as
# the other benchmarks' do. A command writing a file waits for the disk to
# hold it (the file is synced before it replaces the old one), and that wait
# is the disk's, not the program's: point TMPDIR at a tmpfs (/dev/shm) to
# time the program alone.
#
# usage: bench/commands_wall.sh path/to/vitraro [runs [limit_ms]]
set -u
BINARY=$(realpath "${1:?usage: commands_wall.sh path/to/vitraro [runs [limit_ms]]}")
RUNS=${2:-21}
LIMIT=${3:-2}
HERE=$(cd "$(dirname "$0")" && pwd)
TRIPLET=$HERE/../docs/triplet.txt
WORK=$(mktemp -d "${TMPDIR:-/tmp}/vitraro-commands-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1

# The inputs: the triplet, its results file, its table, and the triplet with
# its last surface swept over eleven samples (for plot).
cp "$TRIPLET" triplet.txt
"$BINARY" sweep triplet.txt --ray 0,.001 -o results.txt || exit 1
"$BINARY" export triplet.txt -o triplet.json || exit 1
python3 - <<'EOF' || exit 1
import json
table = json.load(open("triplet.json"))
table["surfaces"][-1]["radius"] = {"range": [-0.0195, -0.0215]}
json.dump(table, open("swept.json", "w"))
EOF
"$BINARY" import swept.json -o swept.txt >/dev/null || exit 1
"$BINARY" sweep swept.txt --ray 0,.001 -o swept-results.txt || exit 1

python3 - "$BINARY" "$RUNS" "$LIMIT" <<'EOF'
import os, statistics, sys, time

binary, runs, limit = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
commands = [
    ["--version"],
    ["--help"],
    ["info", "triplet.txt"],
    ["info", "triplet.txt", "--ray", "0,.001"],
    ["sweep", "triplet.txt", "--ray", "0,.001", "-o", "out-results.txt"],
    ["table", "triplet.txt", "results.txt"],
    ["solve", "triplet.txt", "--vary", "surface:6", "--target", "efl=50mm", "-o", "out-solved.txt"],
    ["draw", "triplet.txt", "--stop", "3", "--epd", "12.5mm", "--field-angle", "20", "-o", "out-lens.svg"],
    ["plot", "swept.txt", "swept-results.txt", "-o", "out-plot.svg"],
    ["aberrations", "triplet.txt", "--epd", "10mm"],
    ["glasses", "N-BK7", "F2"],
    ["export", "triplet.txt"],
    ["import", "triplet.json", "-o", "out-imported.txt"],
]
null = os.open(os.devnull, os.O_RDWR)

def wall(argv):
    start = time.monotonic_ns()
    pid = os.posix_spawn(argv[0], argv, os.environ,
                         file_actions=[(os.POSIX_SPAWN_DUP2, null, 0), (os.POSIX_SPAWN_DUP2, null, 1),
                                       (os.POSIX_SPAWN_DUP2, null, 2)])
    _, status = os.waitpid(pid, 0)
    end = time.monotonic_ns()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("FAIL: %s ended with status %d" % (" ".join(argv), os.waitstatus_to_exitcode(status)))
    return (end - start) / 1e6

def median(argv):
    wall(argv)
    return statistics.median(wall(argv) for _ in range(runs))

print("%-72s %8s" % ("median of %d runs, wall" % runs, "ms"))
print("%-72s %8.3f" % ("/bin/true (starting a process)", median(["/bin/true"])))
slow = []
for arguments in commands:
    ms = median([binary] + arguments)
    print("%-72s %8.3f" % (" ".join(["vitraro"] + arguments), ms))
    if ms > limit:
        slow.append(arguments[0])
if slow:
    sys.exit("FAIL: over %g ms: %s" % (limit, ", ".join(slow)))
EOF
