#!/usr/bin/env bash
# Log files that cannot be written: the names taken by folders, and a read-only working folder
# for an unprivileged user. The game runs, nothing is reported, the six lines still reach
# standard output and the exit status is 0. Log names that are links are refused the same way,
# with one message each.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh" "$@"  # sets binary and data
enter_window_test "$data"
work=$WORK

check_stdout_only() {  # $1: the case
  [ "$(crlf_lines stdout.txt)" -eq 6 ] || fail "$1: standard output has $(crlf_lines stdout.txt) lines"
  ! grep -qi -e 'log' -e 'ログ' stderr.txt || fail "$1: the logs were reported: $(head -c 300 stderr.txt)"
}

# The names taken by folders (works as root too, which ignores permission bits).
mkdir 全ログ.txt 問題発生ログ.txt
status=0
run_then_term "$binary" press-c || status=$?
[ "$status" -eq 0 ] || fail "folders: exit status $status"
check_stdout_only folders
{ [ -d 全ログ.txt ] && [ -z "$(ls -A 全ログ.txt)" ]; } || fail "folders: the log folder was touched"
rmdir 全ログ.txt 問題発生ログ.txt

# Names another user could prepare in a shared folder: a link to one of the player's files and a
# link to a file not there yet. Neither is followed: the player's file keeps its lines, nothing
# is created, each refused log is named once on standard error, and the game plays as above.
printf '%s\n' "the player's own settings" >precious
ln -s precious 全ログ.txt
ln -s planted 問題発生ログ.txt
status=0
run_then_term "$binary" press-c || status=$?
[ "$status" -eq 0 ] || fail "links: exit status $status"
[ "$(crlf_lines stdout.txt)" -eq 6 ] || fail "links: standard output has $(crlf_lines stdout.txt) lines"
[ "$(cat precious)" = "the player's own settings" ] || fail "links: the linked file was changed"
[ ! -e planted ] || fail "links: a file was created through a link"
for log in 全ログ.txt 問題発生ログ.txt; do
  [ "$(grep -c "$log.*symbolic link" stderr.txt)" -eq 1 ] || fail "links: $log not named: $(head -c 300 stderr.txt)"
done
[ "$(grep -c 'log file' stderr.txt)" -eq 2 ] || fail "links: messages: $(head -c 300 stderr.txt)"
rm 全ログ.txt 問題発生ログ.txt precious

# A read-only folder for an unprivileged user (when this runs as root and can switch users).
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  ro=$work/read-only
  mkdir "$ro" && cp -r "$work/data" "$ro/data" && chmod -R a+rX "$ro" && chmod a-w "$ro"
  # exec, so that the process started is the game itself.
  printf '#!/bin/sh\nexec setpriv --reuid=nobody --regid=nogroup --clear-groups "%s"\n' \
    "$binary" >as-nobody.sh
  chmod a+rx "$work" as-nobody.sh
  (
    cd "$ro"
    status=0
    run_then_term "$work/as-nobody.sh" || status=$?
    [ "$status" -eq 0 ] || fail "read-only folder: exit status $status"
  )
  mv "$ro/stdout.txt" "$ro/stderr.txt" . 2>/dev/null || true
  [ -e "$ro/全ログ.txt" ] && fail "read-only folder: a log was created"
  check_stdout_only "read-only folder"
fi
echo "unwritable logs (folders in the way, links, read-only folder): six lines on standard output, status 0"
