# SPDX-License-Identifier: GPL-3.0-or-later
# Standard input that is not a terminal: a clear line on stderr and status 1, no screen.
qtprog=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
{ head -c 100 /dev/zero; printf '\x12\x34\x56'; head -c 25 /dev/zero; } > QT315P2.DAT

"$qtprog" --cradle empty < /dev/null > out.txt 2> err.txt
status=$?
[[ $status == 1 ]] || { echo "FAIL: status $status"; exit 1; }
grep -qF "standard input is not a terminal" err.txt || { echo "FAIL: stderr: $(cat err.txt)"; exit 1; }
[[ ! -s out.txt ]] || { echo "FAIL: wrote to stdout: $(od -c out.txt | head)"; exit 1; }
echo PASS
