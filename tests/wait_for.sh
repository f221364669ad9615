# shellcheck shell=bash
# Sourced by the tests on an X server: waits for a state, never for a time.
#
# wait_for SECONDS COMMAND...: waits for what COMMAND... tells to come true, looking ten times a
# second: true once it has, false when it has not within SECONDS. Nothing waited for takes long
# on an idle machine; the bound only ends a wait for what never comes, on a machine busy with
# other builds.
wait_for() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}
