# Two-note ding.
tone "$TMP/a.wav" 0.09 square 988 fade q 0.002 0.09 0.02
tone "$TMP/b.wav" 0.35 square 1319 fade q 0.002 0.35 0.3
sox -q "$TMP/a.wav" "$TMP/b.wav" "$TMP/ab.wav"
sox -q "$TMP/ab.wav" "$WAV" lowpass 4000
LEVEL=-10
