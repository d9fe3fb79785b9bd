#!/usr/bin/env bash
# The JSON tables export writes are valid against docs/prescription.schema.json,
# and the schema refuses what import refuses.
#   test_prescription_schema.sh VITRARO SCHEMA
set -u
vitraro=$1 schema=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

validate() { # FILE: succeeds when the file is valid against the schema
  python3 - "$schema" "$1" <<'PY'
import json, sys
import jsonschema
schema = json.load(open(sys.argv[1]))
jsonschema.Draft202012Validator.check_schema(schema)
errors = list(jsonschema.Draft202012Validator(schema).iter_errors(json.load(open(sys.argv[2]))))
for e in errors:
    print("  ", "/".join(str(p) for p in e.absolute_path), e.message[:200])
sys.exit(1 if errors else 0)
PY
}

cat >"$work/ranges.json" <<'JSON'
{"units": "mm", "wavelengths_nm": [656.3, "yellow", 486.1], "option": 3, "comment": "three varied",
 "surfaces": [
  {"radius": {"range": [40, 60]}, "thickness": 4, "medium": "BK 7"},
  {"radius": -45.71, "spacing": 0, "medium": "air"},
  {"radius": -45.71, "thickness": {"range": [2, 3]}, "medium": [1.67, 1.6727, 1.68]},
  {"radius": {"samples": [-130, -129, -128, -127, -126, -125, -124, -123, -122, -121, -120]}, "spacing": 5, "medium": 1},
  {"radius": "flat", "thickness": 1, "medium": "water"},
  {"radius": "inf", "medium": "vacuum"}]}
JSON
"$vitraro" import "$work/ranges.json" -o "$work/ranges.txt" >/dev/null || { echo "FAIL: the example does not import"; exit 1; }
for units in m mm um; do
  "$vitraro" export "$work/ranges.txt" --units "$units" -o "$work/export-$units.json" || { echo "FAIL: export"; exit 1; }
  if ! validate "$work/export-$units.json"; then
    echo "FAIL: the export in $units is not valid against the schema"; failures=$((failures + 1))
  fi
done
validate "$work/ranges.json" || { echo "FAIL: the typed example is not valid"; failures=$((failures + 1)); }

# The lens as its designer keeps it: every setting, a conic and semi-diameters.
cat >"$work/settings.json" <<'JSON'
{"units": "mm", "wavelengths_nm": [486.1, 587.6, 656.3], "primary": 2,
 "stop": {"surface": 3, "offset": -1.5}, "aperture": {"fno": 4.5}, "fields": {"angles_deg": [0, 14, 20]},
 "object_distance": null,
 "surfaces": [
  {"radius": 21.48, "thickness": 2, "medium": 1.6204, "semi_diameter": 13},
  {"radius": -124.1, "spacing": 5.26, "medium": "air", "conic": -1.25},
  {"radius": -19.1, "thickness": 1.25, "medium": 1.62},
  {"radius": 22, "medium": "air", "semi_diameter": 11.5}]}
JSON
validate "$work/settings.json" || { echo "FAIL: the example with settings is not valid"; failures=$((failures + 1)); }
"$vitraro" import "$work/settings.json" -o "$work/settings.txt" >/dev/null ||
  { echo "FAIL: the example with settings does not import"; failures=$((failures + 1)); }

# What import refuses, the schema refuses too.
refused() { # NAME JSON
  printf '%s' "$2" >"$work/bad.json"
  if validate "$work/bad.json" >/dev/null; then echo "FAIL: the schema takes $1"; failures=$((failures + 1)); fi
  if "$vitraro" import "$work/bad.json" -o "$work/bad.txt" 2>/dev/null >&2; then
    echo "FAIL: import takes $1"; failures=$((failures + 1))
  fi
}
one='{"radius": 0.1, "thickness": 0.01, "medium": 1.5}'
refused "no wavelengths" '{"surfaces": ['"$one"', {"radius": 1, "medium": 1}]}'
refused "a radius of 0" '{"wavelengths_nm": [550], "surfaces": ['"$one"', {"radius": 0, "medium": 1}]}'
refused "an unknown key" '{"wavelengths_nm": [550], "lens": 1, "surfaces": ['"$one"', {"radius": 1, "medium": 1}]}'
refused "a radius flatt" '{"wavelengths_nm": [550], "surfaces": ['"$one"', {"radius": "flatt", "medium": 1}]}'
refused "four wavelengths" '{"wavelengths_nm": [1, 2, 3, 4], "surfaces": ['"$one"', {"radius": 1, "medium": 1}]}'
refused "an index of 0" '{"wavelengths_nm": [550], "surfaces": ['"$one"', {"radius": 1, "medium": 0}]}'
refused "option 4" '{"wavelengths_nm": [550], "option": 4, "surfaces": ['"$one"', {"radius": 1, "medium": 1}]}'
refused "12 samples" '{"wavelengths_nm": [550], "surfaces": ['"$one"', {"radius": {"samples": [1,2,3,4,5,6,7,8,9,10,11,12]}, "medium": 1}]}'
refused "units nm" '{"units": "nm", "wavelengths_nm": [550], "surfaces": ['"$one"', {"radius": 1, "medium": 1}]}'
refused "two apertures" '{"wavelengths_nm": [550], "aperture": {"epd": 1, "fno": 4}, "surfaces": ['"$one"', {"radius": 1, "medium": 1}]}'
refused "an f-number of 0" '{"wavelengths_nm": [550], "aperture": {"fno": 0}, "surfaces": ['"$one"', {"radius": 1, "medium": 1}]}'
refused "primary 0" '{"wavelengths_nm": [550], "primary": 0, "surfaces": ['"$one"', {"radius": 1, "medium": 1}]}'
refused "a stop without its surface" '{"wavelengths_nm": [550], "stop": {"offset": 1}, "surfaces": ['"$one"', {"radius": 1, "medium": 1}]}'
refused "a field angle of 90" '{"wavelengths_nm": [550], "fields": {"angles_deg": [0, 90]}, "surfaces": ['"$one"', {"radius": 1, "medium": 1}]}'
refused "no field" '{"wavelengths_nm": [550], "fields": {"heights": []}, "surfaces": ['"$one"', {"radius": 1, "medium": 1}]}'
refused "a semi-diameter of 0" '{"wavelengths_nm": [550], "surfaces": ['"$one"', {"radius": 1, "medium": 1, "semi_diameter": 0}]}'
refused "an object distance in words" '{"wavelengths_nm": [550], "object_distance": "far", "surfaces": ['"$one"', {"radius": 1, "medium": 1}]}'
exit $((failures > 0))
