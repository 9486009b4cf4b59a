# A two-second jingle: a rising arpeggio landing on a bright chord.
n=0
for f in 523 659 784 1047; do
    tone "$TMP/n$n.wav" 0.16 pluck $f fade q 0.002 0.16 0.05
    n=$((n + 1))
done
tone "$TMP/c.wav" 1.36 pluck 523 pluck 659 pluck 784 pluck 1047 remix - fade q 0.002 1.36 1.0
sox -q "$TMP"/n?.wav "$TMP/c.wav" "$TMP/j.wav"
sox -q "$TMP/j.wav" "$WAV" reverb 25 fade q 0 2.0 0.2 trim 0 2.0
LEVEL=-6
