# What the shell tests share; source it.
#
# A virtual X server (Xvfb) on a display it picks itself:
#   virtual_display_start DIR       starts it (DIR keeps its display number), exports
#                                   DISPLAY, sets virtual_display_pid; false when it did not start
#
# A PulseAudio server of a test's own, for the tests that hear the programs
# play: one null sink, which consumes sound at the pace of a sound card and
# whose monitor a recorder can record, and nothing else (no configuration
# files, no idle exit). Its socket and state live in a runtime folder of the
# test's, away from any other server. Root may run it so. The sink does not
# rewind: a null sink that rewinds to mix in a stream that has just begun
# drops what its monitor had not yet passed on, and a recording would lack
# the first fraction of a second of the sound.
#   sound_server_folder DIR         the runtime folder (exports what the clients read)
#   sound_server_start SINK LOG [COMMAND...]
#                                   starts it (through COMMAND, e.g. nice -n -10),
#                                   waits until it answers, makes SINK the default;
#                                   sets sound_server_pid; false when it did not start
#   first_sound FILE                byte offset of the first frame of raw 16-bit stereo
#                                   with a nonzero sample, or nothing
virtual_display_start() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$1/display" >/dev/null 2>&1 &
  virtual_display_pid=$!
  local _
  for _ in $(seq 50); do
    [ -s "$1/display" ] && break
    sleep 0.2
  done
  [ -s "$1/display" ] || return 1
  export DISPLAY=":$(head -n1 "$1/display")"
}

sound_server_folder() {
  export XDG_RUNTIME_DIR="$1" PULSE_RUNTIME_PATH="$1/pulse"
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
}

sound_server_start() {
  local sink=$1 log=$2
  shift 2
  "$@" pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --high-priority=yes --realtime=yes \
    --log-target=file:"$log" \
    -L "module-null-sink sink_name=$sink rate=48000 channels=2 format=s16le norewinds=1" \
    -L "module-native-protocol-unix" >/dev/null 2>&1 &
  sound_server_pid=$!
  local _
  for _ in $(seq 50); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.2
  done
  pactl info >/dev/null 2>&1 && pactl set-default-sink "$sink"
}

first_sound() {
  local byte
  # cmp's report: "A B differ: byte N, line M" (older versions say "char").
  byte=$({ LC_ALL=C cmp "$1" /dev/zero 2>/dev/null || true; } | awk '/differ/ { sub(",", "", $5); print $5 }')
  [ -z "$byte" ] || echo $((((byte - 1) / 4) * 4))
}
