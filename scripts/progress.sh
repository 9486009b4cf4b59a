# Progress of a long script, sourced by scripts/*.sh. On a terminal, one line redrawn in place
# ("120 of 1480 cases, 3.1 cases/s, 7 min 18 s left"); elsewhere nothing, so logs stay plain.

progress_on_terminal() { [[ -t 2 ]]; }

# progress_show DONE TOTAL UNIT STARTED (seconds since the epoch)
progress_show() {
    progress_on_terminal || return 0
    local line
    line=$(awk -v done="$1" -v total="$2" -v unit="$3" -v started="$4" -v now="$(date +%s)" '
        function span(s) { return s >= 60 ? sprintf("%d min %d s", s / 60, s % 60) : sprintf("%d s", s) }
        BEGIN {
            elapsed = now - started
            rate = elapsed > 0 ? done / elapsed : 0
            line = sprintf("%d of %d %s", done, total, unit)
            if (rate > 0) {
                line = line sprintf(", %.1f %s/s", rate, unit)
                if (total >= done) line = line ", " span(int((total - done) / rate)) " left"
            }
            print line
        }')
    printf '\r\033[K%s' "$line" >&2
}

# progress_watch COUNT_FUNCTION UNIT STARTED: redraws every second while background jobs run.
# COUNT_FUNCTION prints "DONE TOTAL".
progress_watch() {
    progress_on_terminal || return 0
    local counts
    while [[ -n "$(jobs -rp)" ]]; do
        read -r -a counts < <("$1")
        progress_show "${counts[0]:-0}" "${counts[1]:-0}" "$2" "$3"
        sleep 1
    done
    printf '\r\033[K' >&2
}
