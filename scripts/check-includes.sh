#!/usr/bin/env bash
# Fails when a file of src/ includes a header of a layer above its own. The layers, lowest first:
# board, movegen, eval, hash, book, tablebase, search, uci; main.cpp and tools/ may include
# anything. The only upward edges allowed are the search's reads of the input and the reports
# (uci/input.h, uci/reports.h). The input module (uci/input.*), which the search reaches through
# the poll, includes nothing else of uci/ but its own header and its platform layer, so that no
# search node is an include away from the command loop.
#
#   scripts/check-includes.sh
set -euo pipefail
cd "$(dirname "$0")/.."

find src -mindepth 2 \( -name '*.h' -o -name '*.cpp' \) | sort | awk '
BEGIN {
    split("board movegen eval hash book tablebase search uci", names, " ")
    for (i in names) layer[names[i]] = i
    allowed["search uci/input.h"] = 1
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
        print "check-includes: the layering above is broken (see docs/DEVELOP.md, \"A map of the code\")"
        exit 1
    }
    print "check-includes: every include keeps to the layers"
}'

# No include circle between the compiled modules either (a module is a header with its source
# files, platform layers included): a circle ties the modules on it into one that cannot be read,
# tested or changed apart. A header without a source file stands for what it includes.
find src -mindepth 2 \( -name '*.h' -o -name '*.cpp' \) | sort | awk '
function module_of(path) {
    sub(/^src\//, "", path)
    sub(/\.(h|cpp)$/, "", path)
    sub(/_(posix|windows|web|threads_web|async_web|default)$/, "", path)
    return path
}
# The compiled modules that `m` reaches through its includes, header-only ones looked through.
function reach(m, from,    i, t) {
    for (i = 1; i <= count[m]; ++i) {
        t = includes[m, i]
        if (t == from || (from SUBSEP t) in seen) continue
        seen[from, t] = 1
        if (t in compiled) edge[from, t] = 1
        else reach(t, from)
    }
}
function visit(m, path,    t, n, i, on, circle) {
    state[m] = 1
    for (t in compiled) {
        if (!((m SUBSEP t) in edge)) continue
        if (state[t] == 1) {
            n = split(path, on, " -> ")
            circle = t
            for (i = n; on[i] != t; --i) circle = on[i] " -> " circle
            printf "include circle: %s -> %s\n", t, circle
            bad = 1
        } else if (state[t] == 0) {
            visit(t, path " -> " t)
        }
    }
    state[m] = 2
}
{
    file = $0
    m = module_of(file)
    if (file ~ /\.cpp$/) compiled[m] = 1
    while ((getline line < file) > 0) {
        if (line !~ /^[ \t]*#[ \t]*include[ \t]*"/) continue
        header = line
        sub(/^[^"]*"/, "", header)
        sub(/".*$/, "", header)
        if (header !~ /\//) continue
        t = module_of("src/" header)
        if (t == m) continue
        includes[m, ++count[m]] = t
    }
    close(file)
    modules[m] = 1
}
END {
    for (m in compiled) reach(m, m)
    for (m in compiled) if (state[m] == 0) visit(m, m)
    if (bad) {
        print "check-includes: the modules above include each other in a circle"
        exit 1
    }
    print "check-includes: no include circle between the modules"
}'
