# Voice: "Good job!"
voice "Good job!"
LEVEL=-3
