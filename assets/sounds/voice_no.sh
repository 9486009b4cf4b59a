# Voice: "No!"
voice "No!"
LEVEL=-3
