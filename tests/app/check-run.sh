#!/usr/bin/env bash
# Runs a command and checks what a user of it sees: its exit status and its output (stdout and
# stderr together).
#   check-run.sh [--status N] [--expect REGEX]... [--reject REGEX]... [--png FILE WxH]...
#                [--unset NAME]... [--set NAME=VALUE]... -- COMMAND [ARGS...]
# REGEX is an extended regular expression (grep -E) matched against the whole output; --png checks
# that FILE is a PNG of that size once the command has run. ARGS of the form '' stay empty.
set -uo pipefail
status=0
expect=()
reject=()
pngs=()
while [ $# -gt 0 ]; do
  case "$1" in
    --status) status=$2; shift 2 ;;
    --expect) expect+=("$2"); shift 2 ;;
    --reject) reject+=("$2"); shift 2 ;;
    --png) pngs+=("$2" "$3"); shift 3 ;;
    --unset) unset "$2"; shift 2 ;;
    --set) export "${2?}"; shift 2 ;;
    --) shift; break ;;
    *) echo "check-run.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
args=()
for a in "$@"; do
  if [ "$a" = "''" ]; then args+=(""); else args+=("$a"); fi
done
out=$("${args[@]}" 2>&1)
rc=$?
printf '%s\n' "$out"
failed=0
if [ "$rc" != "$status" ]; then
  echo "check-run.sh: exit status $rc, expected $status" >&2
  failed=1
fi
for re in ${expect[@]+"${expect[@]}"}; do
  if ! grep -qE -- "$re" <<< "$out"; then
    echo "check-run.sh: nothing in the output matches: $re" >&2
    failed=1
  fi
done
for re in ${reject[@]+"${reject[@]}"}; do
  if grep -qE -- "$re" <<< "$out"; then
    echo "check-run.sh: the output must not match: $re" >&2
    failed=1
  fi
done
set -- ${pngs[@]+"${pngs[@]}"}
while [ $# -gt 0 ]; do
  file=$1 size=$2
  shift 2
  # The header's IHDR chunk holds the width and the height as big-endian 32-bit numbers.
  read -r -a b < <(od -An -tu1 -j16 -N8 "$file" 2>/dev/null)
  if [ "${#b[@]}" != 8 ]; then
    echo "check-run.sh: $file is no PNG" >&2
    failed=1
    continue
  fi
  w=$(( (b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3] ))
  h=$(( (b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7] ))
  if [ "${w}x${h}" != "$size" ]; then
    echo "check-run.sh: $file is ${w}x${h}, expected $size" >&2
    failed=1
  fi
done
exit $failed
