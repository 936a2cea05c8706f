#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every option and subcommand that --help names is in the manual page, and the other way round.
set -euo pipefail
qtprog=$1 manual=$2
help_opts=$("$qtprog" --help | grep -oE -- '--[a-z][a-z-]+' | sort -u)
man_opts=$(sed 's/\\-/-/g' "$manual" | grep -oE -- '--[a-z][a-z-]+' | sort -u)
if [ "$help_opts" != "$man_opts" ]; then
  echo "--help and the manual name different options:"
  diff <(echo "$help_opts") <(echo "$man_opts") || true
  exit 1
fi
help_cmds=$("$qtprog" --help | sed -nE 's/^ +qtprog ([a-z]+).*/\1/p' | sort -u)
man_cmds=$(sed -nE 's/^\.B qtprog ([a-z]+)$/\1/p' "$manual" | sort -u)
if [ -z "$help_cmds" ] || [ "$help_cmds" != "$man_cmds" ]; then
  echo "--help and the manual name different subcommands:"
  diff <(echo "$help_cmds") <(echo "$man_cmds") || true
  exit 1
fi
# Every cradle back-end that --help lists (each "NAME (what it is)" of --cradle) is in the manual.
cradles=$("$qtprog" --help | sed -n '/^  --cradle /,/^  --[a-z]/p' | sed '$d' |
  sed 's/^  --cradle DEVICE//' | tr -s ' \n' ' ' | grep -oE '[^ ,(]+ \(' | sed 's/ ($//')
[ -n "$cradles" ] || { echo "--help lists no cradle"; exit 1; }
plain_manual=$(sed -E 's/\\f[BIRP]//g; s/\\-/-/g' "$manual")
for cradle in $cradles; do
  if ! grep -qF -- "$cradle" <<<"$plain_manual"; then
    echo "the manual does not name the cradle $cradle"
    exit 1
  fi
done
"$qtprog" --version | grep -q "^qtprog [0-9]"
# qtprog pool's subcommands: each answers --help, and the manual and the README name each.
readme=${3:-}
man_text=$(sed 's/\\-/-/g' "$manual")
pool_subs=$("$qtprog" pool --help | sed -nE 's/^qtprog pool ([a-z]+).*/\1/p')
[ -n "$pool_subs" ] || { echo "qtprog pool --help names no subcommand"; exit 1; }
for sub in $pool_subs; do
  sub_help=$("$qtprog" pool "$sub" --help)
  grep -q "^usage: qtprog pool $sub" <<<"$sub_help" ||
    { echo "qtprog pool $sub --help gives no usage"; exit 1; }
  grep -qE "^(\.B $sub|\\\\fB$sub\\\\fR)" "$manual" ||
    { echo "the manual has no entry for qtprog pool $sub"; exit 1; }
  for opt in $(grep -oE -- '--[a-z][a-z-]+' <<<"$sub_help" | sort -u); do
    grep -q -- "$opt" <<<"$man_text" || { echo "manual lacks $opt of pool $sub"; exit 1; }
  done
  if [ -n "$readme" ] && ! grep -q "qtprog pool $sub" "$readme"; then
    echo "the README does not name qtprog pool $sub"; exit 1
  fi
done
