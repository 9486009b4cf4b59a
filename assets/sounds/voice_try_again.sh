# Voice: "Oops, try again!"
voice "Oops, try again!"
LEVEL=-3
