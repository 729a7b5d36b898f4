# Sourced (by sh or bash) where a script needs the stand-in service.
# shellcheck shell=sh

# launch_standin OUTPUT COMMAND [ARG]...
# Runs COMMAND (the stand-in, or a command that execs it, such as
# "ip netns exec NS STANDIN") in the background with its output in OUTPUT and
# waits, 10 s at most, for its line "listening on ADDRESS:PORT". Sets
# standin_pid at once and standin_port once it listens. Returns 1, with
# standin_port empty, when the stand-in ends or says nothing in time; the
# caller reports that, and stops standin_pid as it would anyway.
launch_standin() {
    standin_output=$1
    shift
    "$@" >"$standin_output" 2>&1 &
    standin_pid=$!
    standin_port=
    for _ in $(seq 200); do
        # Alive before the look, so that a report just before the end counts.
        standin_alive=yes
        kill -0 "$standin_pid" 2>/dev/null || standin_alive=no
        standin_port=$(sed -n 's/^listening on [0-9.]*:\([0-9][0-9]*\)$/\1/p' "$standin_output" | head -n 1)
        [ -n "$standin_port" ] && return 0
        [ "$standin_alive" = yes ] || return 1
        sleep 0.05
    done
    return 1
}
