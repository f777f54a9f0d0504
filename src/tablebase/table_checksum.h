#pragma once

#include <filesystem>
#include <string>

// A Syzygy table's last 16 bytes are a checksum of all that comes before them, made by the
// generator: the one way to see a changed byte inside the compressed data. Reading every byte,
// it takes as long as the disk needs (the 5-piece set is about 1 GB, the 6-piece 150 GB), so it
// runs only when the user asks.

// The file's checksum fault ("is damaged (...)"), or an empty string when its checksum holds.
// For a file that already passed table_file_fault.
std::string table_checksum_fault(const std::filesystem::path& file);
