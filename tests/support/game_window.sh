# Sourced by the scripts that drive the game's window in a virtual display.

# Prints the id of the game's visible window once it appears (within about 10 s), or nothing.
game_window() {
    local window=""
    for _ in $(seq 100); do
        window="$(xdotool search --onlyvisible --name '^Quenbrook$' 2>/dev/null | head -n 1 || true)"
        [[ -n "$window" ]] && break
        sleep 0.1
    done
    echo "$window"
}
