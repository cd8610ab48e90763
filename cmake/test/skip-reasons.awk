# Reads ctest's LastTest.log and says once which test cases were skipped, grouped by the reason
# their output gave: the line after GoogleTest's "FILE:LINE: Skipped" (the GTEST_SKIP message).
# A case is named by GoogleTest's "[  SKIPPED ] NAME (N ms)" line; a suite run whole in brief
# mode (the browser build's) prints none, so its skips are named by suite and place instead.
function record(name, why) {
    if (name in seen) return
    seen[name] = 1
    if (why == "") why = "no reason given"
    if (!(why in tests)) order[++reasons] = why
    tests[why] = tests[why] "    " name "\n"
    ++total
}
function recordPending() {
    if (pending) record(suite " at " place, reason)
    pending = 0
}

/^[0-9]+\/[0-9]+ Testing: / {
    suite = $0
    sub(/^[0-9]+\/[0-9]+ Testing: /, "", suite)
    pending = 0
    next
}
wantReason && !/^\[  SKIPPED \] / { reason = $0; wantReason = 0; next }
/: Skipped$/ {
    recordPending()
    place = $0
    sub(/: Skipped$/, "", place)
    sub(/^(\.\.\/)+/, "", place)
    reason = ""
    wantReason = 1
    pending = 1
    next
}
/^\[  SKIPPED \] .* \([0-9]+ ms\)$/ {
    name = $0
    sub(/^\[  SKIPPED \] /, "", name)
    sub(/ \([0-9]+ ms\)$/, "", name)
    record(name, reason)
    wantReason = 0
    pending = 0
    next
}
/^<end of output>$/ { recordPending() }

END {
    if (!total) exit
    printf "\n%d test%s skipped:\n", total, total == 1 ? " was" : "s were"
    for (i = 1; i <= reasons; ++i) printf "  %s:\n%s", order[i], tests[order[i]]
}
