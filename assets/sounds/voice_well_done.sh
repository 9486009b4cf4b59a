# Voice: "Well done!"
voice "Well done!"
LEVEL=-3
