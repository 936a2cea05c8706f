# The command line: help and version exit 0; a bad option or value is one line and the usage
# on stderr with status 1; start-up faults are one clear line with status 1.
qtprog=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail() { echo "FAIL: $*" >&2; exit 1; }

"$qtprog" --help > out.txt 2> err.txt || fail "--help exits $?"
grep -q '^usage: qtprog' out.txt || fail "--help shows no usage"
[[ -s err.txt ]] && fail "--help writes to stderr"
"$qtprog" --version | grep -qE '^qtprog [0-9]+\.[0-9]+' || fail "--version"

for args in "--bogus" "--default-pin 12345" "--default-pin" "--link-delay-us x" "stray"; do
    # shellcheck disable=SC2086
    "$qtprog" $args > out.txt 2> err.txt < /dev/null
    status=$?
    [[ $status == 1 ]] || fail "'$args' exits $status"
    [[ -s out.txt ]] && fail "'$args' writes to stdout"
    head -n 1 err.txt | grep -q '^qtprog: ' || fail "'$args': no error line: $(head -n 1 err.txt)"
    sed -n 2p err.txt | grep -q '^usage: qtprog' || fail "'$args': no usage after the error line"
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
{ head -c 96 /dev/zero; head -c 32 /dev/zero; } > zero.img
"$qtprog" diff zero.img zero.img > out.txt 2> err.txt < /dev/null
[[ $? == 0 && ! -s out.txt && ! -s err.txt ]] || fail "diff of a file with itself"
"$qtprog" show zero.img | grep -q '^Capcode #1 .* - 0$' || fail "show: no capcode line"
"$qtprog" probe --cradle empty > out.txt 2> err.txt < /dev/null
[[ $? == 1 ]] && grep -q '^no answer' out.txt || fail "probe of an empty cradle: $(cat out.txt)"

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
