#!/bin/bash
# Figures of the shared folder's lock files, counted rather than timed: records reported stored
# against records present, and stores refused, by stations (the tests' station program, each a
# program of its own) that stand for computers whose file times are off, or that run in a time
# namespace of their own beside an eraser. Run as root (time namespaces need it).
#   bench/shared_folder_figures.sh [BUILD_DIR] [STATIONS] [EACH]
# Prints one line per run: what, appends stored of tried, records present, erases refused.
set -u
build=${1:-build}
stations=${2:-16}
each=${3:-1000}
station="$build/tests/lumareth-station"
[ -x "$station" ] || { echo "no station program at $station" >&2; exit 2; }
folder=$(mktemp -d /dev/shm/lumareth-figures-XXXXXX)
trap 'rm -rf "$folder"' EXIT
tags=(a b c d e f g h i j k l m n o p q r s t u v w x y z)

# present TAG...: how many records of these tags the records file holds.
present() {
  python3 - "$folder/RECORDS.DAT" "$@" <<'EOF'
import sys
data = open(sys.argv[1], 'rb').read()
tags = set(t.encode() for t in sys.argv[2:])
print(sum(1 for at in range(0, len(data) - 24, 25) if data[at:at+1] in tags))
EOF
}

# run WHAT ERASER-OPTIONS -- STATION-OPTIONS-BY-INDEX: stations appending EACH records at once
# beside an eraser that again and again stores a record of its own and erases it (so that every
# erase puts a new file in place), calls that are counted together; station i gets the options
# the function `options i` prints.
run() {
  local what=$1
  rm -f "$folder"/*
  : > "$folder/RECORDS.DAT"
  local pids=() outs=() used=()
  for ((i = 0; i < stations; ++i)); do
    local tag=${tags[$((i % 26))]}
    used+=("$tag")
    local cmd=()
    for ((n = 0; n < each; ++n)); do
      [ $n -gt 0 ] && cmd+=(";")
      cmd+=(append-numbered "$folder/RECORDS.DAT" "$tag" 25 1)
    done
    # shellcheck disable=SC2046
    "$station" $(options "$i") --report "${cmd[@]}" \
      > "$folder/out.$i" 2>/dev/null &
    pids+=($!)
    outs+=("$folder/out.$i")
  done
  : > "$folder/erases"
  local eraser=""
  if [ "$(eraser_options)" != none ]; then
    # It erases until its standard input ends.
    mkfifo "$folder/input"
    # shellcheck disable=SC2046
    "$station" $(eraser_options) --loop --report append "$folder/RECORDS.DAT" \
      "ZZZZZZZZZZZZZZZZZZZZZZZZZ" ";" erase "$folder/RECORDS.DAT" 25 \
      "ZZZZZZZZZZZZZZZZZZZZZZZZZ" < "$folder/input" > "$folder/erases" 2>/dev/null &
    eraser=$!
    exec 3> "$folder/input"
  fi
  for pid in "${pids[@]}"; do wait "$pid"; done
  if [ -n "$eraser" ]; then
    exec 3>&-
    wait "$eraser"
  fi
  local stored=0 refused=0
  for out in "${outs[@]}"; do
    stored=$((stored + $(tr -cd '1' < "$out" | wc -c)))
    refused=$((refused + $(tr -cd '0' < "$out" | wc -c)))
  done
  local erases erasesRefused
  erases=$(($(tr -cd '01' < "$folder/erases" | wc -c) / 2))
  erasesRefused=$(tr -cd '0' < "$folder/erases" | wc -c)
  echo "$what: appends stored $stored of $((stations * each)) (refused $refused)," \
    "present $(present "${used[@]}"); eraser's stores and erases refused $erasesRefused of" \
    "$erases each"
}

offs=(-3600 -60 3600 0)
options() { echo "--no-fcntl --host station$1.example --file-times-off ${offs[$(($1 % 4))]}"; }
eraser_options() { echo "--no-fcntl --host eraser.example --file-times-off -3600"; }
run "$stations stations, file times an hour behind, a minute behind, an hour ahead and right"

options() { echo "--no-fcntl --time-space 86400"; }
eraser_options() { echo "--no-fcntl"; }
run "$stations stations in a time namespace of their own beside an eraser"

for locks in fcntl lockfiles neither; do
  case $locks in
    fcntl) options() { echo ""; } ;;
    lockfiles) options() { echo "--no-fcntl"; } ;;
    neither) options() { echo "--no-fcntl --no-lock-files"; } ;;
  esac
  eraser_options() { echo none; }
  run "$stations stations, $locks, no eraser"
done
