# Voice: "Awesome!"
voice "Awesome!"
LEVEL=-3
