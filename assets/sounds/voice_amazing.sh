# Voice: "Amazing!"
voice "Amazing!"
LEVEL=-3
