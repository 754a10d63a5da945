# Sourced by the shell tests. check WHAT COMMAND... runs the command quietly and counts it as
# passed or, naming WHAT, failed; finish prints the closing "N passed, N failed" line and ends
# with status 1 after any failure.
passed=0
failed=0
check() {
  what=$1
  shift
  if "$@" >/dev/null 2>&1; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL $what"; fi
}
finish() {
  echo "$passed passed, $failed failed"
  [ $failed -eq 0 ]
}
