# Reads ctest's LastTest.log and says once which tests were skipped, grouped by the reason their
# output gave: the first line after GoogleTest's "Skipped" (the test's GTEST_SKIP message).
/^[0-9]+\/[0-9]+ Testing: / {
    name = $0
    sub(/^[0-9]+\/[0-9]+ Testing: /, "", name)
    reason = ""
    skipped = 0
    next
}
wantReason { reason = $0; wantReason = 0; next }
/: Skipped$/ { wantReason = 1; next }
/^\[  SKIPPED \] / { skipped = 1; next }
/^<end of output>$/ {
    if (!skipped) next
    if (reason == "") reason = "no reason given"
    if (!(reason in tests)) order[++reasons] = reason
    tests[reason] = tests[reason] "    " name "\n"
    ++total
}
END {
    if (!total) exit
    printf "\n%d test%s skipped:\n", total, total == 1 ? " was" : "s were"
    for (i = 1; i <= reasons; ++i) printf "  %s:\n%s", order[i], tests[order[i]]
}
