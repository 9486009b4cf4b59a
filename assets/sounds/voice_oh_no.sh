# Voice: "Oh no!"
voice "Oh no!"
LEVEL=-3
