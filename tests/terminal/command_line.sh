# SPDX-License-Identifier: GPL-3.0-or-later
# The command line: help and version exit 0; a usage error, of the program or of a subcommand,
# is one line and where the help is, on stderr, with status 2; start-up faults are one clear
# line with status 1.
qtprog=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail() { echo "FAIL: $*" >&2; exit 1; }

"$qtprog" --help > out.txt 2> err.txt || fail "--help exits $?"
grep -q '^usage: qtprog' out.txt || fail "--help shows no usage"
[[ -s err.txt ]] && fail "--help writes to stderr"
"$qtprog" --version | grep -qE '^qtprog [0-9]+\.[0-9]+' || fail "--version"

usage_error() {  # the error line expected, then the arguments
    local expected=$1
    shift
    "$qtprog" "$@" > out.txt 2> err.txt < /dev/null
    local status=$? command=qtprog
    [[ $1 =~ ^(show|diff|probe)$ ]] && command="qtprog $1"
    [[ $status == 2 ]] || fail "'$*' exits $status"
    [[ -s out.txt ]] && fail "'$*' writes to stdout"
    [[ $(wc -l < err.txt) == 2 ]] || fail "'$*': not two lines: $(cat err.txt)"
    [[ $(head -n 1 err.txt) == "$command: $expected" ]] || fail "'$*': $(head -n 1 err.txt)"
    [[ $(sed -n 2p err.txt) == "Try '$command --help' for more information." ]] ||
        fail "'$*': $(sed -n 2p err.txt)"
}
usage_error "unknown option '--bogus'" --bogus
usage_error "--default-pin takes four decimal digits, not '12345'" --default-pin 12345
usage_error "option --default-pin needs a value" --default-pin
usage_error "--link-delay-us takes microseconds from 0 to 1000000, not 'x'" --link-delay-us x
usage_error "unknown command 'stray'" stray
usage_error "unexpected argument 'extra' after --version" --version extra
usage_error "unexpected argument 'extra' after --help" --help extra
usage_error "no image file named" show
usage_error "unexpected argument 'extra' after --help" show --help extra
usage_error "two image files are compared, not 1" diff a.img
usage_error "unknown argument 'x'" probe x
for command in show diff probe; do
    "$qtprog" "$command" --help > out.txt 2> err.txt || fail "$command --help exits $?"
    grep -q "^usage: qtprog $command" out.txt && [[ ! -s err.txt ]] || fail "$command --help"
done

# No agent password file, and one too short: one line naming the file.
"$qtprog" --cradle empty > out.txt 2> err.txt < /dev/null
[[ $? == 1 ]] || fail "a missing QT315P2.DAT does not exit 1"
[[ $(wc -l < err.txt) == 1 ]] && grep -q 'QT315P2.DAT' err.txt || fail "missing file: $(cat err.txt)"
head -c 50 /dev/zero > QT315P2.DAT
"$qtprog" --cradle empty > out.txt 2> err.txt < /dev/null
[[ $? == 1 ]] && grep -q 'QT315P2.DAT.*too short' err.txt || fail "short file: $(cat err.txt)"

# A named cradle that cannot be used is an error before the screen starts.
head -c 128 /dev/zero > QT315P2.DAT
"$qtprog" --cradle /dev/parport97 > out.txt 2> err.txt < /dev/null
[[ $? == 1 ]] && grep -q '/dev/parport97' err.txt || fail "a missing named port: $(cat err.txt)"
# The subcommands start no screen and answer on stdout; a missing file is one stderr line.
"$qtprog" show missing.img > out.txt 2> err.txt < /dev/null
status=$?
[[ $status != 0 && ! -s out.txt && $(wc -l < err.txt) == 1 ]] && grep -q 'missing.img' err.txt ||
    fail "show of a missing file: status $status, $(cat err.txt)"
cp "$(dirname "$qtprog")/examples/example.img" .
"$qtprog" diff example.img example.img > out.txt 2> err.txt < /dev/null
[[ $? == 0 && ! -s out.txt && ! -s err.txt ]] || fail "diff of a file with itself"
# A file of no pager: shown all the same, after a warning.
{ head -c 96 /dev/zero; head -c 32 /dev/zero; } > zero.img
"$qtprog" show zero.img > out.txt 2> err.txt < /dev/null
[[ $? == 0 ]] && grep -q '^Capcode #1 .* - 0$' out.txt || fail "show: no capcode line"
grep -q '^qtprog show: zero.img: warning: no plausible pager image' err.txt ||
    fail "show: no warning: $(cat err.txt)"
"$qtprog" probe --cradle empty > out.txt 2> err.txt < /dev/null
[[ $? == 1 ]] && grep -q '^no answer' out.txt || fail "probe of an empty cradle: $(cat out.txt)"
# A cradle that cannot be opened is trouble: on stderr, the findings before it on stdout.
"$qtprog" probe --cradle sim:"$work" > out.txt 2> err.txt < /dev/null
[[ $? == 2 ]] && grep -q '^cradle: ' err.txt && ! grep -q 'cradle: ' out.txt ||
    fail "probe of a cradle that cannot be opened: $(cat out.txt err.txt)"

# Start-up files that are no regular files, and a port log onto the agent password file: one
# line and status 1 at once, before anything is written; nothing hangs on a FIFO.
starts_with_error() {  # expected text, then qtprog's arguments
    local expected=$1
    shift
    timeout 10 "$qtprog" "$@" > out.txt 2> err.txt < /dev/null
    local status=$?
    [[ $status == 1 && $(wc -l < err.txt) == 1 ]] && grep -qF -- "$expected" err.txt ||
        fail "qtprog $*: status $status: $(cat err.txt)"
}
mkfifo fifo
starts_with_error "pager file fifo: not a regular file" --cradle sim:fifo
ln -s /dev/zero zero
starts_with_error "pager file zero: not a regular file" --cradle sim:zero
ln QT315P2.DAT hard
cp QT315P2.DAT agent.bak
starts_with_error "agent password file" --cradle empty --port-log QT315P2.DAT
starts_with_error "agent password file" --cradle empty --port-log hard
cmp -s QT315P2.DAT agent.bak || fail "the port log wrote to the agent password file"
rm QT315P2.DAT hard
mkfifo QT315P2.DAT
starts_with_error "QT315P2.DAT: cannot read the agent password file: not a regular file" --cradle empty
rm QT315P2.DAT
ln -s /dev/zero QT315P2.DAT
starts_with_error "QT315P2.DAT: cannot read the agent password file: not a regular file" --cradle empty
echo PASS
