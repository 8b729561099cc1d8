#!/usr/bin/env bash
# Runs a command against a PulseAudio server of its own: one null sink, whose monitor the
# command can record, in a private runtime folder. The server lives exactly as long as the
# command. We run as root in CI, where pulseaudio warns but runs in per-user mode.
set -euo pipefail

fail() {
    echo "with-pulseaudio: $*" >&2
    exit 1
}

command -v pulseaudio >/dev/null || fail "pulseaudio is not installed (Debian package pulseaudio)"
command -v pactl >/dev/null || fail "pactl is not installed (Debian package pulseaudio-utils)"
(($#)) || fail "usage: $0 command [argument...]"

runtime=$(mktemp -d "${TMPDIR:-/tmp}/roulette-pulse.XXXXXX")
server=
stop_server() {
    if [ -n "$server" ] && kill -0 "$server" 2>/dev/null; then
        kill "$server"
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$runtime"
}
trap stop_server EXIT

socket=$runtime/native
# HOME and the XDG folders point into the private folder so that neither the server's cookie
# nor its state touch the user's own; -n skips the system's default.pa with its hardware.
HOME=$runtime XDG_RUNTIME_DIR=$runtime XDG_CONFIG_HOME=$runtime/config XDG_STATE_HOME=$runtime/state \
    pulseaudio -n --daemonize=no --use-pid-file=no --exit-idle-time=-1 --disallow-exit \
    --log-target=file:"$runtime/server.log" \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$socket" \
    -L "module-null-sink sink_name=roulette_test rate=44100 channels=2" &
server=$!

export PULSE_SERVER=unix:$socket
export XDG_RUNTIME_DIR=$runtime
for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
if ! pactl info >/dev/null 2>&1; then
    cat "$runtime/server.log" >&2 2>/dev/null || true
    fail "the PulseAudio server did not start"
fi
pactl set-default-sink roulette_test

"$@"
