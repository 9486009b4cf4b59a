# A sparkle chime: bright bell notes that tumble upwards.
i=0
for f in 1568 1976 2349 2637 3136; do
    tone "$TMP/s$i.wav" 0.6 sine $f fade l 0.002 0.6 0.58 pad "$(awk "BEGIN { print $i * 0.07 }")" 0
    i=$((i + 1))
done
sox -q -m "$TMP"/s?.wav "$TMP/mix.wav"
sox -q "$TMP/mix.wav" "$WAV" pad 0 0.4 reverb 30 fade q 0 1.28 0.3
LEVEL=-9
