#!/usr/bin/env bash
# Fails when a file of src/ includes a header of a layer above its own. The layers, lowest first:
# board, movegen, eval, hash, book, tablebase, search, uci; main.cpp and tools/ may include anything. The only
# upward edges allowed are the search's reads of the input poll, the game history and the
# reports (uci/input.h, uci/position.h, uci/reports.h). The input module (uci/input.*), which the
# search reaches through the poll, includes nothing else of uci/ but its own header and its
# platform layer, so that no search node is an include away from the command loop.
#
#   scripts/check-includes.sh
set -euo pipefail
cd "$(dirname "$0")/.."

find src -mindepth 2 \( -name '*.h' -o -name '*.cpp' \) | sort | awk '
BEGIN {
    split("board movegen eval hash book tablebase search uci", names, " ")
    for (i in names) layer[names[i]] = i
    allowed["search uci/input.h"] = 1
    allowed["search uci/position.h"] = 1
    allowed["search uci/reports.h"] = 1
    own["uci/input.h"] = 1
    own["uci/standard_input.h"] = 1
}
{
    file = $0
    split(file, parts, "/")
    from = parts[2]
    if (!(from in layer)) {
        printf "%s: folder %s is not one of the layers; add it to scripts/check-includes.sh\n", file, from
        bad = 1
        next
    }
    is_input = file ~ /^src\/uci\/input\.(h|cpp)$/
    n = 0
    while ((getline line < file) > 0) {
        ++n
        if (line !~ /^[ \t]*#[ \t]*include[ \t]*"/) continue
        header = line
        sub(/^[^"]*"/, "", header)
        sub(/".*$/, "", header)
        to = header
        sub(/\/.*$/, "", to)
        if (!(to in layer)) continue
        if (layer[to] > layer[from] && !((from " " header) in allowed)) {
            printf "%s:%d: includes %s: %s/ lies above %s/\n", file, n, header, to, from
            bad = 1
        }
        if (is_input && to == "uci" && !(header in own)) {
            printf "%s:%d: the input module includes %s; of uci/ it may include only its platform layer, uci/standard_input.h\n", file, n, header
            bad = 1
        }
    }
    close(file)
}
END {
    if (bad) {
        print "check-includes: the layering above is broken (see README.md, \"A map of the code\")"
        exit 1
    }
    print "check-includes: every include keeps to the layers"
}'
