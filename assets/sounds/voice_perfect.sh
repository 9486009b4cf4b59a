# Voice: "Perfect!"
voice "Perfect!"
LEVEL=-3
