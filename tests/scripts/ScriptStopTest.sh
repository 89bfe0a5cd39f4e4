#!/usr/bin/env bash
# ScriptStopTest.sh SOURCE_DIR: runs each script of SOURCE_DIR/scripts that
# starts processes in the background in a copy of the project whose builds,
# test programs and tools are stand-ins that run until they are stopped; a
# test program or a tool has a child of its own, as theirs start X servers
# and the program. Once they all run, the script is interrupted as a Ctrl+C
# does (INT to its process group) or stopped as a log-out does (TERM to it
# alone); it must stop every one of them and end with 130 or 143.
set -euo pipefail
source_dir="$1"

# case: script, whom the signal goes to, the signal, the exit code, the
# stand-ins that run once the script is under way.
cases=(
    "test-shuffled  group   INT   130  2"
    "test-shuffled  script  TERM  143  2"
    # The release tests and, behind them, the sanitizer build.
    "test           group   INT   130  2"
    "test           script  TERM  143  2"
    # The three fuzzers.
    "fuzz           group   INT   130  3"
    "fuzz           script  TERM  143  3"
)

alive() { [ -e "/proc/$1" ] && ! grep -qs '^[0-9]* (.*) Z' "/proc/$1/stat"; }

# Run in a subshell of its own: its folder and whatever a failure left
# running go with it.
run_case() {
    local script="$1" target="$2" signal="$3" expected="$4" standins="$5"
    # Not local: the trap reads it as the subshell ends.
    work="$(mktemp -d)"
    trap 'for left in $(cat "$work/running" 2>/dev/null); do kill -KILL "$left" 2>/dev/null || true; done; rm -rf "$work"' EXIT

    mkdir -p "$work/project/scripts" "$work/project/build/fake/tests" "$work/bin"
    cp "$source_dir/scripts/$script" "$work/project/scripts/"

    # A stand-in records its id and its child's, then waits until stopped.
    printf '#!/usr/bin/env bash\nsleep 600 &\necho "$$ $!" >> "%s"\nwait\n' "$work/running" > "$work/bin/standin"
    chmod +x "$work/bin/standin"
    local arguments=()
    case "$script" in
        test-shuffled)
            cp "$work/bin/standin" "$work/project/build/fake/tests/one_tests"
            cp "$work/bin/standin" "$work/project/build/fake/tests/application_tests"
            arguments=(fake)
            ;;
        test)
            # Nothing to install; the release build ends at once, the
            # sanitizer build behind the tests runs on, and so do the tests
            # (xvfb-run without its options, then ctest).
            printf '#!/bin/sh\nexit 0\n' > "$work/project/scripts/setup"
            printf '#!/bin/sh\n[ "$1" = release ] && exit 0\nexec "%s"\n' "$work/bin/standin" > "$work/project/scripts/build"
            printf '#!/bin/sh\nwhile [ "${1#-}" != "$1" ]; do [ "$1" = -s ] && shift; shift; done\nexec "$@"\n' > "$work/bin/xvfb-run"
            cp "$work/bin/standin" "$work/bin/ctest"
            chmod +x "$work/project/scripts/setup" "$work/project/scripts/build" "$work/bin/xvfb-run"
            ;;
        fuzz)
            # Built at once; libFuzzer runs each fuzzer as one process, with
            # no child.
            printf '#!/bin/sh\nexit 0\n' > "$work/project/scripts/build"
            chmod +x "$work/project/scripts/build"
            mkdir -p "$work/project/build/fuzz/tests/fuzz"
            for fuzzer in user_unit_file_fuzzer preferences_fuzzer command_line_fuzzer; do
                printf '#!/bin/sh\necho $$ >> "%s"\nexec sleep 600\n' "$work/running" > "$work/project/build/fuzz/tests/fuzz/$fuzzer"
                chmod +x "$work/project/build/fuzz/tests/fuzz/$fuzzer"
            done
            ;;
    esac

    # A process group of its own, as a shell gives a command it starts.
    set -m
    PATH="$work/bin:$PATH" "$work/project/scripts/$script" "${arguments[@]}" > "$work/output" 2>&1 &
    local pid=$!
    set +m

    # Bounds for a hung script, not measured times.
    local started=0
    for _ in $(seq 300); do
        started="$(cat "$work/running" 2>/dev/null | wc -l)"
        [ "$started" -lt "$standins" ] || break
        sleep 0.1
    done
    if [ "$started" -lt "$standins" ]; then echo "the stand-ins never started"; cat "$work/output"; kill -KILL -- "-$pid"; return 1; fi

    if [ "$target" = group ]; then kill -s "$signal" -- "-$pid"; else kill -s "$signal" "$pid"; fi

    local status=0
    for _ in $(seq 300); do alive "$pid" || break; sleep 0.1; done
    if alive "$pid"; then echo "the script did not end"; cat "$work/output"; kill -KILL -- "-$pid"; return 1; fi
    wait "$pid" || status=$?

    local failed=0 left
    if [ "$status" -ne "$expected" ]; then echo "exit code $status, not $expected"; failed=1; fi
    # A signal ends a process soon, not at once.
    for left in $(cat "$work/running"); do
        for _ in $(seq 100); do alive "$left" || break; sleep 0.1; done
        if alive "$left"; then echo "still running: $(tr '\0' ' ' < "/proc/$left/cmdline")"; failed=1; fi
    done
    [ "$failed" -eq 0 ] || cat "$work/output"
    return "$failed"
}

failed_cases=0
for entry in "${cases[@]}"; do
    read -r -a fields <<< "$entry"
    echo "== scripts/${fields[0]}, ${fields[2]} to the ${fields[1]}"
    ( run_case "${fields[@]}" ) || failed_cases=1
done
exit "$failed_cases"
