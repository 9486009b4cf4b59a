#!/usr/bin/env bash
# Runs one sound recipe and encodes the result as MP3.
#   make_sound.sh RECIPE OUT.mp3 WORKDIR
# A recipe is a bash fragment that writes "$WAV" (44.1 kHz mono) with the helpers below;
# it may set LEVEL (peak in dBFS after normalising, default -6).
set -euo pipefail
recipe=$1 out=$2 work=$3
mkdir -p "$work"
WAV="$work/out.wav"
TMP="$work"
LEVEL=-6
RATE=44100

# voice TEXT: a bright, child-like English voice.
voice() {
    espeak-ng -v en-us+f4 -p 78 -s 150 -a 100 -w "$TMP/voice.wav" "$1"
    sox -q -G "$TMP/voice.wav" -r $RATE -c 1 "$WAV" highpass 120 treble +3 reverb 12 pad 0.05 0.1
}

# tone FILE SECONDS SYNTH-ARGS...: one synthesised piece, mono at the common rate.
tone() {
    local f=$1 d=$2
    shift 2
    sox -q -n -r $RATE -c 1 "$f" synth "$d" "$@"
}

# Every recipe ends on silence, so nothing clicks; the level is set after the recipe.
# shellcheck source=/dev/null
source "$recipe"
sox -q "$WAV" "$TMP/norm.wav" gain -n "$LEVEL"
lame --quiet -m m -b 96 --resample 44.1 "$TMP/norm.wav" "$out.part"
mv "$out.part" "$out"
