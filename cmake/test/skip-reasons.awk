# Reads ctest's LastTest.log and says once which test cases were skipped, grouped by the reason
# their output gave: the first line after GoogleTest's "Skipped" (the test's GTEST_SKIP message).
# A case is taken from GoogleTest's own "[  SKIPPED ]" lines, so a suite run as one ctest test
# (the browser build's) names its cases too.
/^[0-9]+\/[0-9]+ Testing: / { reason = ""; next }
wantReason { reason = $0; wantReason = 0; next }
/: Skipped$/ { wantReason = 1; next }
/^\[  SKIPPED \] [0-9]+ tests?, listed below:$/ { next }
/^\[  SKIPPED \] / {
    name = $0
    sub(/^\[  SKIPPED \] /, "", name)
    # A case's own line carries its time; the list at the end of a run repeats the names.
    timed = sub(/ \([0-9]+ ms\)$/, "", name)
    why = timed && reason != "" ? reason : "no reason given"
    reason = ""
    if (name in seen) next
    seen[name] = 1
    if (!(why in tests)) order[++reasons] = why
    tests[why] = tests[why] "    " name "\n"
    ++total
}
END {
    if (!total) exit
    printf "\n%d test%s skipped:\n", total, total == 1 ? " was" : "s were"
    for (i = 1; i <= reasons; ++i) printf "  %s:\n%s", order[i], tests[order[i]]
}
