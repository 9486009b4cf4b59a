# A gentle looping tune of 30 s: 15 bars at 120 beats a minute, a plucked melody over a soft
# bass. The game plays music at a low volume, so it is mastered loud. Every note fades out
# inside its own length, so the loop point falls on silence.
BEAT=0.5
# melody: note:beats, "r" is a rest
MELODY="C5:1 E5:1 G5:1 E5:1  F5:1 A5:1 G5:2  E5:1 G5:1 C6:1 G5:1  F5:1 E5:1 D5:2
        C5:1 E5:1 G5:1 E5:1  F5:1 A5:1 G5:2  A5:1 G5:1 F5:1 E5:1  D5:2 C5:2
        E5:1 F5:1 G5:2  A5:1 G5:1 E5:2  F5:1 E5:1 D5:1 C5:1  D5:2 G4:2
        C5:1 E5:1 G5:1 C6:1  A5:1 F5:1 D5:2  E5:1 D5:1 C5:1 r:1"
BASS="C3:2 G3:2  F3:2 C3:2  C3:2 E3:2  F3:2 G3:2
      C3:2 G3:2  F3:2 C3:2  F3:2 C3:2  G3:2 C3:2
      C3:2 E3:2  F3:2 C3:2  F3:2 G3:2  G3:2 G3:2
      C3:2 E3:2  F3:2 G3:2  C3:2 C3:2"

# chain VOICE NOTES...: sox effect chains, one per note, played one after another.
chain() {
    local kind=$1 vol=$2
    shift 2
    local args=() first=1
    for item in "$@"; do
        local note=${item%%:*} beats=${item#*:}
        local d
        d=$(awk "BEGIN { print $beats * $BEAT }")
        [[ $first -eq 0 ]] && args+=(":")
        first=0
        if [[ $note == r ]]; then
            args+=(synth "$d" sine 100 vol 0)
        else
            args+=(synth "$d" "$kind" "$note" fade q 0.005 "$d" "$(awk "BEGIN { print $d * 0.6 }")" vol "$vol")
        fi
    done
    printf '%s\n' "${args[@]}"
}
mapfile -t mel < <(chain pluck 0.8 $MELODY)
mapfile -t bas < <(chain sine 0.35 $BASS)
sox -q -n -r $RATE -c 1 "$TMP/mel.wav" "${mel[@]}"
sox -q -n -r $RATE -c 1 "$TMP/bas.wav" "${bas[@]}"
sox -q -m "$TMP/mel.wav" "$TMP/bas.wav" "$TMP/mix.wav"
sox -q "$TMP/mix.wav" "$WAV" lowpass 5000 trim 0 30
LEVEL=-3
