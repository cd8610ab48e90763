# Shapes ctest's terminal output to fit 100 columns: ctest pads every name to the longest one,
# so here the start lines go, a result reads "COUNT STATUS TIME  NAME", and a passed test's name is
# cut to fit. Failures keep their whole name; every other line passes unchanged. The skipped tests
# are named afterwards, with their reasons (skip-reasons.awk), so ctest's own list of them goes.
BEGIN { width = 100 }

/^ +Start +[0-9]+: / { next }

/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: / {
    count = $1
    line = $0
    sub(/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: /, "", line)
    if (!match(line, / \.+ *(\*\*\*)?[A-Za-z]/)) { print; next }
    name = substr(line, 1, RSTART - 1)
    status = substr(line, RSTART)
    sub(/^ \.+ */, "", status)
    sub(/^\*\*\*/, "", status)
    gsub(/  +/, " ", status)
    sub(/ sec$/, " s", status)
    shown = sprintf("%9s %-14s ", count, status)
    room = width - length(shown)
    if (status ~ /^Passed/ && length(name) > room) name = substr(name, 1, room - 3) "..."
    print shown name
    next
}

/^The following tests did not run:$/ { notRunHeader = $0; next }
notRunHeader != "" && /^\t/ {
    if ($0 !~ /\(Skipped\)$/) notRun = notRun $0 "\n"
    next
}
notRunHeader != "" {
    if (notRun != "") printf "%s\n%s", notRunHeader, notRun
    notRunHeader = ""
    notRun = ""
}

{ print }

END { if (notRun != "") printf "%s\n%s", notRunHeader, notRun }
