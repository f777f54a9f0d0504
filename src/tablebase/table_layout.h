#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// A Syzygy table's header and index read as the format lays them out, without the data: the
// pieces each part of the table encodes, how many positions that makes, and from the sizes of
// its blocks and indexes the length the whole file must have. A file cut at a whole number of
// blocks passes every simpler check and still leaves the prober reading past its end; this sees
// it. A changed byte inside the compressed data it cannot see: only the table's checksum does.

// What contradicts the layout of the table file (named as the prober names it, e.g.
// "KQvKR.rtbw", of `size` bytes, with the right magic bytes): its header against its name, a
// section that runs past the end, a size other than the one its header gives. Empty when the
// layout holds.
std::string table_layout_fault(const std::filesystem::path& file, std::uintmax_t size);
