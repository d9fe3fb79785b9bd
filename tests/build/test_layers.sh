#!/usr/bin/env bash
# Each layer sees the headers of the layers it includes and no others: an
# include that points up, or into a layer below that the layer does not use,
# does not build, and no folder of the sources includes from a folder that
# includes from it. The build compiles each layer, and the tests of its
# folder, with that layer's root alone.
#   test_layers.sh COMPILER LAYER_ROOTS SOURCES
set -u
compiler=$1 roots=$2 sources=$3
failures=0

# The layers each layer sees besides itself: exactly those its files include,
# directly or through the headers they include. Written out here, not read
# from the build, so that a permission granted or taken away in the build
# shows as a failure until this list agrees.
declare -A sees=(
  [model]=""
  [text]="model"
  [optics]="model"
  [glasses]="model text"
  [files]="model text optics"
  [console]="model text files"
  [dialogue]="model text files optics console glasses"
  [pictures]="model text optics"
  [analysis]="model text optics"
  [solve]="model text optics analysis"
  [prescription]="model text glasses"
  [commands]="model text files optics analysis pictures solve glasses prescription"
  [program]="model text files optics console dialogue commands"
)

# compiles LAYER SOURCE: succeeds when the text compiles in the layer's root.
compiles() {
  echo "$2" | "$compiler" -std=c++20 -fsyntax-only -x c++ -I "$roots/$1" - 2>/dev/null
}
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The headers of other folders that the files of LAYER include.
included_headers() {
  sed -n 's|^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z_]*/[^"]*\)".*|\1|p' \
    "$sources/$1"/*.h "$sources/$1"/*.cpp 2>/dev/null | grep -v "^$1/" | sort -u
}

# The headers of the sources the files of LAYER include, directly or through
# the headers they include.
reached_headers() {
  local -A seen=()
  local queue=($(included_headers "$1")) header
  while ((${#queue[@]})); do
    header=${queue[0]}
    queue=("${queue[@]:1}")
    [[ -v seen[$header] || ! -f "$sources/$header" ]] && continue
    seen[$header]=1
    queue+=($(sed -n 's|^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z_]*/[^"]*\)".*|\1|p' "$sources/$header"))
  done
  printf '%s\n' "${!seen[@]}"
}

folders=$(cd "$sources" && ls -d */ | tr -d /)
for layer in $folders; do
  [[ -v sees[$layer] ]] || { fail "layer $layer is not in this test's list"; continue; }
  # The include root holds the layer and what it sees, and nothing else.
  want=$(printf '%s\n' "$layer" ${sees[$layer]} | sort | tr '\n' ' ')
  have=$(ls "$roots/$layer" 2>/dev/null | sort | tr '\n' ' ')
  [[ "$want" == "$have" ]] || fail "layer $layer sees [${have% }], not [${want% }]"
  # Every header its files include compiles there, and so does each of its
  # own; each layer it sees is one of those it includes.
  included=$(included_headers "$layer")
  text=$(printf '#include "%s"\n' $included $(cd "$sources" && ls "$layer"/*.h))
  compiles "$layer" "$text" || fail "what the files of layer $layer include does not compile in its root"
  reached=$(reached_headers "$layer")
  for folder in ${sees[$layer]}; do
    grep -q "^$folder/" <<<"$reached" || fail "layer $layer sees $folder but includes none of it"
  done
  # No header of any other layer can be included.
  for folder in $folders; do
    [[ " $layer ${sees[$layer]} " == *" $folder "* ]] && continue
    header=$(cd "$sources" && ls "$folder"/*.h | head -n 1)
    compiles "$layer" "#include \"$header\"" && fail "layer $layer can include $header"
  done
done
for layer in "${!sees[@]}"; do
  [[ -d "$sources/$layer" ]] || fail "the list names a layer $layer that is not in the sources"
done

# The build compiles each layer's files, and the tests of its folder under
# tests/, with its own root alone: no other layer's root and not all of src/.
commands="$roots/../compile_commands.json"
if [[ -f "$commands" ]]; then
  python3 - "$commands" "$roots" "$sources" <<'PY' || failures=$((failures + 1))
import json, os, shlex, sys
commands, roots, sources = sys.argv[1:4]
roots, sources = os.path.realpath(roots), os.path.realpath(sources)
tests = os.path.join(os.path.dirname(sources), "tests")
layers = set(os.listdir(sources))
bad = 0
for entry in json.load(open(commands)):
    file = os.path.realpath(entry["file"])
    for base in (sources, tests):
        parts = os.path.relpath(file, base).split(os.sep)
        if len(parts) == 2 and parts[0] in layers:
            break
    else:
        continue
    layer = parts[0]
    words = shlex.split(entry["command"])
    dirs = [w[2:] or words[i + 1] for i, w in enumerate(words) if w.startswith("-I")]
    dirs = [os.path.realpath(d) for d in dirs]
    seen = [d for d in dirs if d == sources or d.startswith(roots + os.sep)]
    if seen != [os.path.join(roots, layer)]:
        print(f"FAIL: {os.path.relpath(file, os.path.dirname(sources))} is compiled with {seen}, "
              f"not the root of {layer} alone")
        bad += 1
sys.exit(bad > 0)
PY
else
  fail "no $commands to check the build's include roots against"
fi

# The folders whose headers the files of FOLDER include.
included_folders() {
  sed -n 's|^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z_]*\)/.*|\1|p' "$sources/$1"/*.h "$sources/$1"/*.cpp 2>/dev/null |
    sort -u
}
for a in $folders; do
  for b in $(included_folders "$a"); do
    [[ "$a" < "$b" && -d "$sources/$b" ]] || continue
    if included_folders "$b" | grep -qx "$a"; then
      echo "FAIL: $a and $b include from each other"
      failures=$((failures + 1))
    fi
  done
done
exit $((failures > 0))
