# Shell helpers for the end-to-end runs: counted checks, waiting for a
# condition with a time limit, and reading pixels of a picture.
# Source it; it keeps the counts in $passed and $failed.

passed=0
failed=0

check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $what" >&2
  fi
}

equals() { [ "$1" = "$2" ] || { echo "  got '$1', expected '$2'" >&2; return 1; }; }

# Runs COMMAND every 50 ms until it succeeds or SECONDS have passed.
wait_for() {  # wait_for SECONDS COMMAND...
  local limit=$(($(date +%s%N) + $1 * 1000000000))
  shift
  until "$@"; do
    [ "$(date +%s%N)" -lt "$limit" ] || return 1
    sleep 0.05
  done
}

# Waits up to SECONDS for process PID to end; sets status to its exit status
# ("timeout" when it did not end, and then it is killed).
wait_exit() {  # wait_exit PID SECONDS
  status=timeout
  if wait_for "$2" bash -c "! kill -0 $1 2>/dev/null"; then
    wait "$1"
    status=$?
  else
    kill "$1" 2>/dev/null
  fi
}

# R G B of one pixel of a picture.
pixel() { convert "$1" -format '%[fx:int(255*p{'"$2,$3"'}.r)] %[fx:int(255*p{'"$2,$3"'}.g)] %[fx:int(255*p{'"$2,$3"'}.b)]' info:; }

is_colour() {  # is_colour PICTURE X Y TEST-ON-R-G-B
  local r g b
  read -r r g b < <(pixel "$1" "$2" "$3")
  eval "$4" || { echo "  pixel ($2, $3) is $r $g $b" >&2; return 1; }
}

# Succeeds when two pictures differ in at least one pixel.
differ() {
  local n
  n=$(compare -metric AE "$1" "$2" null: 2>&1)
  [[ $n =~ ^[0-9]+$ ]] && [ "$n" -gt 0 ] || { echo "  compare says '$n'" >&2; return 1; }
}
