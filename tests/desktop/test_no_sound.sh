#!/usr/bin/env bash
# No sound device: an audio driver that does not exist, and ALSA with a configuration that has
# no card. The game runs silently, says so on standard error, and ends with six lines and 0.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh" "$@"  # sets binary and data
enter_window_test "$data"
work=$WORK
printf 'pcm.!default { type hw card 99 }\nctl.!default { type hw card 99 }\n' >no-card.conf

cases=(
  "SDL_AUDIODRIVER=no-such-driver"
  "SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH=$work/no-card.conf"
)
for setting in "${cases[@]}"; do
  rm -f 全ログ.txt 問題発生ログ.txt
  status=0
  # shellcheck disable=SC2086,SC2163 # the setting is a list of words, each NAME=VALUE
  (export $setting; run_then_term "$binary" press-c) || status=$?
  [ "$status" -eq 0 ] || fail "$setting: exit status $status"
  check_six_lines "$setting"
  grep -q 'no sound device' stderr.txt || fail "$setting: nothing said about the sound device"
done
echo "no sound device (unknown driver, ALSA without a card): silent, six lines, status 0"
