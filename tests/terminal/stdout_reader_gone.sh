# SPDX-License-Identifier: GPL-3.0-or-later
# `qtprog program ... | head -1`: a reader of stdout gone is a failed write that ends the batch
# with status 1 once the image file went on, never a SIGPIPE between a pager's line and the
# image file's rewrite.
qtprog=$(realpath "$1")
examples=$(dirname "$qtprog")/examples
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail() { echo "FAIL: $*" >&2; exit 1; }
cp "$examples"/QT315P2.DAT "$examples"/example.img . || fail "no example files in $examples"
cp "$examples"/pager.bin cradle.bin
mkfifo password
# The reader closes its end first, then gives the password: every line qtprog writes fails.
"$qtprog" program --cradle sim:cradle.bin --step 1 --password-fd 3 --link-delay-us 0 \
    example.img 3< password 2> err.txt | { exec 0<&-; echo 123456 > password; }
status=${PIPESTATUS[0]}
[[ $status == 1 ]] || fail "status $status: $(cat err.txt)"
grep -qF "standard output takes no more lines" err.txt || fail "stderr: $(cat err.txt)"
"$qtprog" show example.img | grep -q "^Capcode #1 .*1000001" ||
    fail "the image file did not go on: $("$qtprog" show example.img | head -1)"
grep -q '^[^,]*,program,complete,1000000,' qtprog-log.csv || fail "log: $(cat qtprog-log.csv)"
echo PASS
