# A short soft pop: a quick downward sine blip.
tone "$WAV" 0.09 sine 900-260 fade q 0.004 0.09 0.06
LEVEL=-9
