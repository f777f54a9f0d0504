/*
 * Answers the syzygy calls without a prober: no tables, failed probes, empty rankings.
 */
#include "tablebase/syzygy.h"

bool syzygy_built_in() { return false; }

int syzygy_open(const std::string&) { return 0; }

int syzygy_probe_wdl(const Board&) { return wdl_failed; }

std::vector<Root_rank> syzygy_rank_root(const Board&, int, bool) { return {}; }
