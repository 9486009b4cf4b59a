# A small electric click: a tick with a short buzz.
tone "$TMP/t.wav" 0.03 whitenoise fade q 0 0.03 0.025
tone "$TMP/b.wav" 0.07 square 120 fade q 0.002 0.07 0.05
sox -q "$TMP/b.wav" "$TMP/b2.wav" lowpass 2000 vol 0.4
sox -q -m "$TMP/t.wav" "$TMP/b2.wav" "$WAV"
LEVEL=-10
