#!/usr/bin/env bash
# The run on a board where everything overlaps (millions of conflicts), with
# --no-check, with the check, and with the check and --report, each in turn, as
# /usr/bin/time -v measures them: wall time and peak resident memory, best time
# and highest peak of the runs, and their ratios to --no-check.
#
#   bench/report_on_overlaps.sh [--runs K] [--keep-report] CLI GENERATOR [CLI...]
#
# CLI is coppervent-cli, GENERATOR bench/generate_board of any build; further
# CLIs (an earlier build's) are run in the same turns, on the same board. The
# board is 15 000 nets of one 20-segment trace scattered over 40 x 40 mm:
# 3.5 million pairs in 586 000 groups, a report of 1.8 GB.
set -euo pipefail
runs=3
keep=
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --keep-report) keep=1; shift ;;
    *) break ;;
  esac
done
[ $# -ge 2 ] || { sed -n 2,13p "$0"; exit 1; }
generator=$2
clis=("$1" "${@:3}")
work=$(mktemp -d "${TMPDIR:-/tmp}/report-on-overlaps.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$generator" --overlapping --nets 15000 --traces 1 --points 21 --shapes 0 --spread 40 --output "$work/board.xml"

# One run: prints "seconds kilobytes".
measure() {
  /usr/bin/time -v -o "$work/time" "$@" >/dev/null 2>"$work/stderr" || true
  awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + t[i] }
              /Maximum resident set size/ { kb = $2 } END { print s, kb }' "$work/time"
}

declare -A best peak
modes=(no-check check report)
for ((r = 0; r < runs; ++r)); do
  for c in "${!clis[@]}"; do
    for mode in "${modes[@]}"; do
      args=("${clis[$c]}" "$work/board.xml" -o "$work/out.xml" --region nets --swell 0.05 --units mm --yes --quiet)
      case $mode in
        no-check) args+=(--no-check) ;;
        report) args+=(--report "$work/report-$c.json") ;;
      esac
      read -r s kb < <(measure "${args[@]}")
      key="$c $mode"
      if [ -z "${best[$key]:-}" ] || awk "BEGIN { exit !($s < ${best[$key]}) }"; then best[$key]=$s; fi
      if [ -z "${peak[$key]:-}" ] || [ "$kb" -gt "${peak[$key]}" ]; then peak[$key]=$kb; fi
    done
  done
done

echo "board: $(du -h "$work/board.xml" | cut -f1), $runs runs each (best time, highest peak)"
for c in "${!clis[@]}"; do
  echo "${clis[$c]}"
  for mode in "${modes[@]}"; do
    key="$c $mode"
    awk -v m="$mode" -v s="${best[$key]}" -v kb="${peak[$key]}" -v s0="${best[$c no-check]}" -v kb0="${peak[$c no-check]}" \
      'BEGIN { printf "  %-9s %8.2f s %9.1f MB   %6.2fx time %6.2fx peak\n", m, s, kb / 1024, s / s0, kb / kb0 }'
  done
  [ -f "$work/report-$c.json" ] && echo "  report: $(du -h "$work/report-$c.json" | cut -f1)"
done
if [ ${#clis[@]} -gt 1 ] && [ -f "$work/report-0.json" ]; then
  for c in "${!clis[@]}"; do
    [ "$c" = 0 ] && continue
    cmp -s "$work/report-0.json" "$work/report-$c.json" && echo "report of CLI $c: the same bytes as the first's" \
      || echo "report of CLI $c: differs from the first's"
  done
fi
[ -n "$keep" ] && cp "$work/report-0.json" ./report-on-overlaps.json && echo "kept ./report-on-overlaps.json"
exit 0
