# Voice: "Very good!"
voice "Very good!"
LEVEL=-3
