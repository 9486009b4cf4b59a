# Voice: "Excellent!"
voice "Excellent!"
LEVEL=-3
