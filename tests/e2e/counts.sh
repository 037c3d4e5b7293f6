# SPDX-License-Identifier: MIT
# Sourced by the shell tests: counts what passed, failed and was skipped, and ends with one line
# that says so ("5 passed, 0 failed, 1 skipped"). A run in which nothing passed but something was
# skipped exits with 77, CTest's skip; one in which nothing was checked at all fails.
passed=0
failed=0
skipped=0

pass() {
    passed=$((passed + 1))
    echo "PASS: $*"
}

skip() {
    skipped=$((skipped + 1))
    echo "SKIP: $*" >&2
}

# A failure the test goes on after.
failure() {
    failed=$((failed + 1))
    echo "FAIL: $*" >&2
}

counts() {
    echo "$passed passed, $failed failed, $skipped skipped"
}

# A failure that ends the test; said on stderr, which a command substitution leaves alone.
fail() {
    failed=$((failed + 1))
    echo "FAIL: $*" >&2
    counts >&2
    exit 1
}

finish() {
    counts
    ((failed == 0)) || exit 1
    ((passed > 0)) && exit 0
    ((skipped > 0)) && exit 77
    echo "FAIL: nothing was checked" >&2
    exit 1
}
