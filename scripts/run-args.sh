# What ./run does with its arguments, sourced by it: run_plan ARGS... sets `run_banner` (empty:
# none) and `run_args`, the binary's arguments. With a display, or for --help, they go on as they
# are; without one the run is headless for 10 s with a screenshot in build/headless.png, unless
# the arguments say otherwise, and the banner says what this run will do.
run_plan() {
    local run_for="" screenshot="" help="" i
    local -a args=("$@")
    for ((i = 0; i < ${#args[@]}; ++i)); do
        case "${args[i]}" in
        --help | -h) help=1 ;;
        --run-for) run_for="${args[i + 1]:-}" ;;
        --run-for=*) run_for="${args[i]#--run-for=}" ;;
        --screenshot) screenshot="${args[i + 1]:-}" ;;
        --screenshot=*) screenshot="${args[i]#--screenshot=}" ;;
        esac
    done
    run_banner=""
    run_args=("$@")
    if [[ -n "$help" || -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
        return
    fi
    local -a defaults=(--headless)
    [[ -z "$run_for" ]] && run_for=10 && defaults+=(--run-for 10)
    [[ -z "$screenshot" ]] && screenshot=build/headless.png && defaults+=(--screenshot "$screenshot")
    run_banner="No display found: running headless for ${run_for} s, screenshot in ${screenshot}"
    run_args=("${defaults[@]}" "$@")
}
