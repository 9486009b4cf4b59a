# A rounder, bubbly pop for items.
tone "$TMP/a.wav" 0.12 sine 420-1200 fade q 0.003 0.12 0.08
tone "$TMP/b.wav" 0.12 sine 210-600 fade q 0.003 0.12 0.09
sox -q -m "$TMP/a.wav" "$TMP/b.wav" "$WAV"
LEVEL=-8
