# Air rushing past: filtered noise swelling and falling.
tone "$TMP/n.wav" 0.55 pinknoise
sox -q "$TMP/n.wav" "$WAV" sinc 300-2500 fade q 0.25 0.55 0.3 tremolo 3 20
LEVEL=-9
