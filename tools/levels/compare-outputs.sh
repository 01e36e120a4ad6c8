#!/bin/bash
# Runs a fixed list of seeded toolkit commands and keeps what each printed,
# so that a change that should not alter behaviour can show it does not.
# usage: tools/levels/compare-outputs.sh TOOL INPUTS OUT [REFERENCE]
#   TOOL       the pelmak-levels binary
#   INPUTS     a folder with the level files the commands read; made from
#              this checkout when it does not exist yet (keep one copy for a
#              before and an after, so a change to the shipped levels does not
#              show as a change of the tool)
#   OUT        where each command's output, errors and exit status go
#   REFERENCE  an OUT folder of an earlier run: each command is compared with
#              it, and the exit status is 1 when any differs
# Seconds in solve's output are blanked; everything else must match byte for
# byte. Takes a few minutes; runs under nice.
set -u
if [ $# -lt 3 ]; then
    sed -n '4,14p' "$0" >&2
    exit 2
fi
tool=$(realpath "$1")
in="$2"
out="$3"
ref="${4:-}"
here=$(cd "$(dirname "$0")/../.." && pwd)
if [ ! -d "$in" ]; then
    mkdir -p "$in"
    cp "$here/media/mapy30.txt" "$here/levels/levels.xsb" "$here/levels/rooms.xsb" "$here/levels/sources.xsb" \
        "$here/levels/solutions.txt" "$in/"
fi
in=$(realpath "$in")
rm -rf "$out"
mkdir -p "$out"
out=$(realpath "$out")
names=()

# run NAME ARGS...: one command, its output kept as NAME.out, NAME.err, NAME.rc
run() {
    local name=$1
    shift
    names+=("$name")
    local started=$SECONDS
    (cd "$out" && nice -n 10 "$tool" "$@" > "$name.out" 2> "$name.err"; echo $? > "$name.rc")
    echo "$name $((SECONDS - started)) s" >> "$out/seconds.txt"
    sed -i -E 's/[0-9]+\.[0-9]+ s\b/#.## s/g' "$out/$name.out"
}

m="$in/mapy30.txt"
x="$in/levels.xsb"

run help --help
run check-file check "$m"
run check-xsb check "$x"
run check-sources check "$in/sources.xsb"
run solve-1 solve "$m" 1
run solve-6 solve "$m" 6 --time 20
run solve-11 solve "$m" 11 --time 20
run solve-sources-3 solve "$in/sources.xsb" 3
run verify verify "$m" "$in/solutions.txt"
run import import "$x" imported.dat
run import-strict import --strict "$x" imported-strict.dat
run import-list import --list "$in/sources.xsb"
run import-rooms import "$in/rooms.xsb" rooms.dat
run export export "$m"
run export-file export "$m" exported.xsb
run collection import --collection "$in/sources.xsb" data --volume 1

run analyze-all-capped analyze "$m" --cap 30000
run analyze-all-capped-json analyze "$m" --cap 30000 --json
run analyze-3 analyze "$m" 3
run analyze-25-full analyze "$m" 25
run analyze-9-json analyze "$m" 9 --json
run analyze-17 analyze "$m" 17 --threads 1
run analyze-xsb-12 analyze "$x" 12 --json
run analyze-sources-capped analyze "$in/sources.xsb" --cap 20000

run generate-help generate --help
run generate-bad-layout generate --layout round
run generate-new generate --seed 5 --width 6 --height 5 --boxes 2 --tries 4 --starts 8 --pushes 6-12 --verbose
run generate-layouts generate --seed 9 --width 8 --height 6 --boxes 3 --fill .55 --layout two --tries 3 \
    --starts 10 --pushes 12-20 --revisits 1-2 --risk 3-6 --states 300000 --positions 200000
run generate-mirror generate --mirror --seed 3 --width 7 --height 5 --boxes 3 --tries 4 --starts 10 --pushes 8-16 \
    --states 300000 --positions 200000 --verbose
run generate-from generate --from "$in/sources.xsb" --level 4 --tries 2 --starts 12 --walks 3 --walk-steps 30 \
    --pushes 8-14 --revisits 0-1 --risk 2-4 --states 300000 --positions 200000 --title "From four" --verbose
run generate-walks generate --from "$in/sources.xsb" --level 9 --tries 2 --starts 6 --walks 4 --walk-steps 20 \
    --pushes 4-8 --positions 200000 --verbose
run generate-rules generate --seed 11 --width 7 --height 5 --boxes 3 --tries 3 --starts 8 --pushes 10-18 \
    --least-risk 1-3 --revisits-any 0-2 --choices 2 --motifs "$x" --avoid "$x" --replaces 5 --home-leaves \
    --max-solvable 0.8 --states 300000 --positions 200000

run tune-help tune --help
run tune-bad-level tune "$x" 0
run tune-5 tune "$x" 5 --seed 2 --tries 30 --pushes 12-18 --revisits 1 --risk 5-6 --avoid "$x" --verbose
run tune-wander tune "$x" 8 --seed 3 --tries 25 --pushes 14-20 --revisits 2-3 --risk 3-6 --keep-going --wander 0.4 \
    --title Wandered
run tune-rules tune "$x" 6 --seed 4 --tries 20 --pushes 8-14 --revisits 1 --risk 0-3 --least-risk 0-2 \
    --revisits-any 0-1 --choices 2 --motifs "$x" --avoid "$x" --replaces 6 --max-solvable 0.9 --home-leaves
run tune-rooms tune "$x" 4 --seed 6 --tries 8 --rooms --pushes 8-14 --revisits 0-1 --risk 2-4 --verbose

run sweep-help sweep --help
run sweep-bad sweep "$x"
run sweep-8 sweep "$x" 8 --pushes 14-20 --revisits 2-3 --risk 3-6 --verbose
run sweep-measured sweep "$in/sources.xsb" 9 --pushes 14-22 --revisits 1-2 --risk 3-6 --measured 3 --avoid "$x"
run sweep-low-band sweep "$x" 12 --pushes 10-16 --revisits 1-3 --risk 2-8 --measured 12 --verbose
run sweep-capped sweep "$x" 14 --pushes 18-28 --states 2000 --verbose
run sweep-mirror sweep "$in/rooms.xsb" 7 --mirror --pushes 40-80 --revisits 4-9 --risk 10-30 --positions 300000 \
    --states 3000000 --measured 2 --verbose
run sweep-plausible sweep "$x" 12 --pushes 18-30 --revisits 3 --risk 5-9 --plausible-first 2 --verbose
run sweep-rules sweep "$x" 10 --pushes 16-24 --revisits 1-2 --risk 3-6 --least-risk 1-3 --revisits-any 0-2 \
    --choices 2 --motifs "$x" --avoid "$x" --replaces 10 --title Swept

echo "${#names[@]} commands run into $out"
[ -z "$ref" ] && exit 0
same=0
differ=()
for name in "${names[@]}"; do
    if diff -q "$ref/$name.out" "$out/$name.out" > /dev/null && diff -q "$ref/$name.err" "$out/$name.err" > /dev/null &&
        diff -q "$ref/$name.rc" "$out/$name.rc" > /dev/null; then
        same=$((same + 1))
    else
        differ+=("$name")
    fi
done
# the files the commands wrote
files_same=yes
diff -r -q -x '*.out' -x '*.err' -x '*.rc' -x seconds.txt "$ref" "$out" > /dev/null || files_same=no
echo "$same of ${#names[@]} commands print the same; written files the same: $files_same"
for name in "${differ[@]}"; do echo "differs: $name"; done
[ ${#differ[@]} -eq 0 ] && [ $files_same = yes ]
