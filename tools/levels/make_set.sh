#!/bin/bash
# Makes the candidates for the 40 slots of levels/levels.xsb. Each plan line:
# slot, boxes, inside width and height, fill, target layout, bands of pushes,
# revisits and risk, most solvable share, the source: "new", a level of
# SOURCE (its room and targets, with a start picked anew), "keep:N" (level N
# of SOURCE as it stands, its idle floor walled in), "hand" (a room drawn by
# hand in levels/rooms.xsb, its start found by the command levels/README.md
# gives for the slot); and a seed salt. Slots 3, 4, 5, 7, 9
# and 14 were run with AVOID set to a file of the other levels. Seeds come from the
# slot number and the salt, so a rerun gives the same candidates. The output is OUTDIR/NN.xsb with the
# measures in its first comment line; titles, ideas and the final order are
# set by hand in levels/levels.xsb. Slots of the second list below are tuned
# from a level instead.
# SOURCE is levels/sources.xsb, the set these levels replaced.
# usage: tools/levels/make_set.sh BUILD_DIR SOURCE OUTDIR [SLOT...]
set -u
tool="$1/pelmak-levels"
source_file="$2"
out="$3"
shift 3
want="$*"
mkdir -p "$out"
plan="
01 1  5  3 .60 corner    3-8    0    0-1   1.0  1                   0
02 2  5  4 .70 scattered 4-10   0    1-2   1.0  new                 0
03 2  6  4 .65 scattered 6-12   0    1-3   1.0  new                 0
04 2  6  5 .60 corner    8-14   0-1  2-4   1.0  hand                2
05 3  8  5 .55 corner    12-18  0    3-5   1.0  new                 1
06 2  6  5 .60 scattered 8-14   1    0-3   1.0  4                   0
07 3  7  5 .55 scattered 10-18  1    3-6   1.0  new                 2
08 3  7  6 .55 scattered 14-20  2-3  3-6   1.0  6                   0
09 3  7  6 .55 two       14-22  1-2  3-6   1.0  new                 0
10 3  9  6 .50 corner    16-24  1-2  3-6   1.0  hand                0
11 4  8  6 .55 two       18-28  2-3  5-9   1.0  new                 0
12 4  9  6 .50 corner    18-30  3    5-9   1.0  14                  0
13 4  9  6 .50 corner    20-30  2-4  7-11  1.0  11                  0
14 4  8  6 .55 scattered 18-28  4    7-11  1.0  new                 0
15 4  9  7 .50 scattered 24-36  3-5  8-12  1.0  hand                1
16 5 11  8 .45 corner    30-46  2-4  10-14 1.0  23                  1
17 5 11  8 .45 corner    35-48  5-6  9-14  1.0  22                  1
18 5 10  7 .50 two       30-45  4-5  10-14 1.0  new                 1
19 5  9  7 .50 scattered 25-45  4-6  12-16 1.0  new                 0
20 4  9  7 .50 corner    24-32  8-9  11-14 1.0  10                  1
21 4 10  7 .50 corner    25-35  6    16-20 1.0  12                  0
22 5 10  8 .45 corner    35-50  5    18-22 1.0  19                  0
23 6 12  9 .42 corner    45-60  4    15-18 1.0  28                  0
24 5 10  7 .50 two       40-60  5-6  15-20 1.0  new                 5
25 7 14 10 .40 corner    60-75  3    15-18 1.0  keep:39             0
26 6 14  9 .42 corner    55-70  6    16-20 1.0  keep:36             0
27 7 12  9 .45 corner    60-70  2-3  20-24 1.0  keep:27             0
28 6 10  8 .45 corner    35-50  2-4  20-24 1.0  keep:17             0
29 6 12  9 .45 corner    55-70  3-4  24-26 1.0  keep:32             0
30 6 14  9 .40 corner    55-70  4    24-26 1.0  keep:15             0
31 6 12  8 .42 scattered 45-60  6    20-24 1.0  24                  0
32 7 14 10 .45 corner    70-90  9    14-20 1.0  40                  0
33 6  9  7 .65 two       60-110 6-10 22-30 0.40 keep:33             0
34 7  0  0 0   -         60-110 6-10 22-30 0.40 hand                0
35 7  0  0 0   -         60-110 6-10 22-30 0.40 hand                0
36 6  0  0 0   -         60-110 6-10 22-30 0.40 hand                0
37 6  0  0 0   -         60-110 6-10 22-30 0.40 hand                0
38 6  0  0 0   -         60-110 6-10 22-30 0.40 hand                0
39 6  0  0 0   -         80-130 9+   26+   0.40 hand                0
40 7  0  0 0   -         90-150 10+  28+   0.25 hand                0
"
run_one() {
    local slot=$1 k=$2 w=$3 h=$4 fill=$5 layout=$6 pushes=$7 rev=$8 risk=$9 solv=${10} src=${11} salt=${12}
    local args=(--seed $((10#$slot * 7919 + 3 + 100003 * salt)) --boxes "$k" --pushes "$pushes" --revisits "$rev" --risk "$risk"
                --max-solvable "$solv" --title "Slot $slot" --verbose)
    case "$src" in
        hand) echo "slot $slot: drawn by hand, see levels/README.md" >&2; return ;;
        new) args+=(--width "$w" --height "$h" --fill "$fill" --layout "$layout" --tries 16 --starts 24) ;;
        keep:*) args+=(--from "$source_file" --level "${src#keep:}" --tries 1 --starts 0) ;;
        *) args+=(--from "$source_file" --level "$src" --tries 1 --starts 24) ;;
    esac
    # the big rooms of the set it replaces: the level as it stands and one
    # other start
    [ "$k" -ge 6 ] && [ "$src" != new ] && [ "${src#keep:}" = "$src" ] && args+=(--starts 1)
    [ -n "${AVOID:-}" ] && args+=(--avoid "$AVOID")
    (ulimit -v 6000000; nice -n 10 "$tool" generate "${args[@]}" --states 2000000 --positions "${POSITIONS:-1000000}" \
        > "$out/$slot.xsb" 2> "$out/$slot.log") || echo "slot $slot: nothing found" >&2
}
# Slots then brought into their bands by `pelmak-levels tune`: slot, start
# (set: the level of that slot in levels/levels.xsb as it stood before
# tuning, commit f6850a9; a number: that level of SOURCE; gen:SALT:TRIES:STARTS:
# a new room generated from the slot's plan line; prev: the output of the
# slot's line before), seed, tries,
# bands of pushes, revisits and risk, and further options. The output of a
# tuned slot takes the place of the generated one. The near-duplicate check
# is against levels/levels.xsb as shipped, less the slot itself.
# Slots 25, 27, 29 and 30 were reshaped after tuning by a search over rooms that is
# not in the toolkit: levels/README.md says how; they stand as shipped.
tuned="
05 set 1 200 12-18 0   3-5
13 set 1 300 20-30 2-4 7-11
14 set 1 300 18-28 4   7-11
18 set 21 1500 30-45 4-5 10-14 --wander 0.5
20 set 9 800 24-32 8-9 11-14 --wander 0.3
21 set 1 300 25-35 6   16-20
22 set 22 1500 35-50 5 18-22 --home-leaves --wander 0.5
22 prev 4 800 35-50 5 18-22 --home-leaves --wander 0.3
23 set 4 400 45-60 4   15-18 --wander 0.2
24 gen:5:6:12 1 300 40-60 5-6 15-20 --wander 0.2
26 set 3 20 55-70 6 16-20 --positions 4000000 --wander 0.2
31 24  1 200 45-60 6   20-24 --positions 4000000
32 40  1 150 70-90 9   14-20 --positions 4000000
"
tune_one() {
    local slot=$1 start=$2 seed=$3 tries=$4 pushes=$5 rev=$6 risk=$7
    shift 7
    local extra=("$@")
    local file="$source_file" level="$start"
    if [ "$start" = prev ]; then
        # on from the slot's line before
        file="$out/$slot-before.xsb"
        mv "$out/$slot.xsb" "$file"
        level=1
    elif [ "$start" = set ]; then
        file="$out/set-before-tuning.xsb"
        git -C "$(dirname "$0")" show f6850a9:levels/levels.xsb > "$file"
        level=$((10#$slot))
    elif [ "${start#gen:}" != "$start" ]; then
        # gen:SALT:TRIES:STARTS: a new room from the slot's plan line first
        local g=(${start//:/ })
        file="$out/$slot-generated.xsb"
        level=1
        set -- $(echo "$plan" | grep "^$slot ")
        (ulimit -v 6000000; nice -n 10 "$tool" generate --seed $((10#$slot * 7919 + 3 + 100003 * g[1])) --boxes "$2" \
            --width "$3" --height "$4" --fill "$5" --layout "$6" --tries "${g[2]}" --starts "${g[3]}" --pushes "$7" \
            --revisits "$8" --risk "$9" --states 1000000 --positions 1000000 \
            --avoid "$(dirname "$0")/../../levels/levels.xsb" --replaces $((10#$slot)) --title "Slot $slot" \
            > "$file" 2> "$out/$slot-generated.log")
    fi
    (ulimit -v 6000000; nice -n 10 "$tool" tune "$file" "$level" --seed "$seed" --tries "$tries" --pushes "$pushes" \
        --revisits "$rev" --risk "$risk" --avoid "$(dirname "$0")/../../levels/levels.xsb" --replaces $((10#$slot)) \
        --verbose "${extra[@]}" > "$out/$slot.xsb" 2> "$out/$slot.log") || echo "slot $slot: cannot tune" >&2
}
echo "$plan" | while read -r line; do
    [ -z "$line" ] && continue
    set -- $line
    if [ -n "${want:-}" ] && ! echo " $want " | grep -q " $1 "; then continue; fi
    if echo "$tuned" | grep -q "^$1 "; then
        echo "$tuned" | grep "^$1 " | while read -r step; do
            tune_one $step
        done
    else
        run_one "$@"
    fi
done
