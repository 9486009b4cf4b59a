# A rising boing.
tone "$WAV" 0.42 sine 180-760 fade q 0.005 0.42 0.15 tremolo 18 45
LEVEL=-8
