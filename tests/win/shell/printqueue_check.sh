#!/usr/bin/env bash
# Runs the print-queue Wine tests (test_printqueue_win.cpp) against a print scheduler of their
# own: a cupsd with its configuration, spool and socket in a private folder, one raw queue
# "QvTest" whose backend copies every job into a folder, and CUPS_SERVER naming its socket for
# Wine. Works as root and as any user; the scheduler stops with this script.
# Exits 77 (skipped) only when the scheduler cannot run on this machine.
# usage: printqueue_check.sh <wintest_shell.exe> [gtest arguments...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
[ $# -ge 1 ] || { echo "usage: $0 <wintest_shell.exe> [gtest arguments...]" >&2; exit 2; }
exe=$1
shift

skip() {
  echo "SKIPPED: the print scheduler cannot run here: $*"
  exit 77
}

# The scheduler and lpadmin live in sbin, which a user's PATH may lack.
PATH=$PATH:/usr/sbin
for tool in cupsd lpadmin gs; do
  command -v "$tool" >/dev/null 2>&1 ||
    skip "$tool is not installed (tools/bootstrap installs cups-daemon, cups-client and ghostscript)"
done
[ -x /usr/lib/cups/daemon/cups-exec ] || skip "/usr/lib/cups/daemon/cups-exec is missing"

# A short folder name: a Unix socket's path must stay under 108 bytes.
dir=$(mktemp -d /tmp/qvprint.XXXXXX)
chmod 700 "$dir"
scheduler=""
cleanup() {
  if [ -n "$scheduler" ]; then
    kill "$scheduler" 2>/dev/null || true
    wait "$scheduler" 2>/dev/null || true
  fi
  if [ -n "${QV_KEEP_SHOTS:-}" ]; then echo "the scheduler's folder is kept: $dir"; else rm -rf "$dir"; fi
}
trap cleanup EXIT

mkdir -p "$dir/bin/backend" "$dir/spool" "$dir/tmp" "$dir/cache" "$dir/state" "$dir/log" "$dir/jobs"
ln -s /usr/lib/cups/daemon "$dir/bin/daemon"
cat >"$dir/bin/backend/capture" <<'EOF'
#!/bin/sh
# capture:<folder>: each job's data becomes <folder>/job-<id>.ps, complete when it appears.
[ $# -eq 0 ] && { echo 'direct capture "Unknown" "Jobs into a folder"'; exit 0; }
out=${DEVICE_URI#capture:}
if [ $# -ge 6 ]; then cat "$6"; else cat; fi >"$out/job-$1.part" || exit 1
chmod 644 "$out/job-$1.part"
mv "$out/job-$1.part" "$out/job-$1.ps"
EOF
# Mode 0700: a scheduler running as root runs the backend as root, not as its unprivileged user.
chmod 700 "$dir/bin/backend/capture"

cat >"$dir/cups-files.conf" <<EOF
ServerRoot $dir
ServerBin $dir/bin
DataDir /usr/share/cups
RequestRoot $dir/spool
TempDir $dir/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
Printcap $dir/printcap
SystemGroup $(id -gn)
EOF
cat >"$dir/cupsd.conf" <<EOF
Listen $dir/cups.sock
LogLevel info
Browsing Off
WebInterface No
DefaultAuthType None
<Location />
Order allow,deny
Allow all
</Location>
<Policy default>
<Limit All>
Order allow,deny
Allow all
</Limit>
</Policy>
EOF

export CUPS_SERVER="$dir/cups.sock"
cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" </dev/null >"$dir/log/cupsd.out" 2>&1 &
scheduler=$!
for _ in $(seq 100); do
  [ -S "$CUPS_SERVER" ] && break
  kill -0 "$scheduler" 2>/dev/null || break
  sleep 0.1
done
if [ ! -S "$CUPS_SERVER" ]; then
  cat "$dir/log/cupsd.out" "$dir/log/error_log" 2>/dev/null | tail -20
  skip "cupsd did not open its socket within 10 s"
fi
# Raw queues still work; lpadmin only warns that they are deprecated.
if ! timeout 20 lpadmin -p QvTest -E -v "capture:$dir/jobs" -m raw 2>"$dir/log/lpadmin.out" ||
  ! timeout 20 lpadmin -d QvTest 2>>"$dir/log/lpadmin.out"; then
  cat "$dir/log/lpadmin.out" "$dir/log/error_log" 2>/dev/null | tail -20
  skip "the queue QvTest could not be made"
fi
echo "print scheduler at $CUPS_SERVER, jobs into $dir/jobs"

rc=0
QV_PRINT_JOBS="$dir/jobs" "$root/tools/winetest" "$exe" --gtest_filter='PrintQueueTest.*' "$@" || rc=$?
if [ "$rc" -ne 0 ]; then
  echo "---- the scheduler's log"
  tail -30 "$dir/log/error_log" 2>/dev/null || true
fi
exit "$rc"
