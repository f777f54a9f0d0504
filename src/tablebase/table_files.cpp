/*
 * Turns a list of folders into one the prober can be given, leaving out files that fail a check.
 * Each folder is scanned for files with table names, and each of those goes through tests ordered
 * from cheap to costly. A folder without problems is handed on as it is; one with problems is
 * replaced by a folder of links to its sound tables, or dropped if the links cannot be made.
 * Problems, usable folders and table names gather in one Table_folders, in the order of the path.
 */
#include "tablebase/table_files.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <system_error>

#include "tablebase/table_checksum.h"
#include "tablebase/table_layout.h"

namespace fs = std::filesystem;

namespace {

// The first four bytes of every WDL and DTZ table, as the generator writes them.
constexpr std::array<unsigned char, 4> wdl_magic { 0x71, 0xe8, 0x23, 0x5d };
constexpr std::array<unsigned char, 4> dtz_magic { 0xd7, 0x66, 0x0c, 0xa5 };

bool has_suffix(const std::string& name, const std::string& suffix)
{
    // The name must be longer than the suffix, so a file called just ".rtbw" is no table and a
    // stem is never empty.
    return name.size() > suffix.size()
        && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool is_wdl(const std::string& name) { return has_suffix(name, ".rtbw"); }

// "K", then pieces in the order QRBNP, each piece type no more often than the one before.
bool is_side(const std::string& side)
{
    // A piece's place in this string is its rank, and places may repeat but not go back: "KRR"
    // passes, while "KNB" fails because B (3) comes after N (4). As the scan starts with last at
    // 1, a second K (0) fails too.
    static const std::string order = "KQRBNP";
    if (side.empty() || side[0] != 'K') return false;
    std::size_t last = 1;
    for (std::size_t i = 1; i < side.size(); ++i) {
        const std::size_t place = order.find(side[i]);
        if (place == std::string::npos || place < last) return false;
        last = place;
    }
    return true;
}

std::string table_stem(const std::string& file_name)
{
    // Both suffixes are five characters long. A name must have passed has_suffix first, or the
    // subtraction could wrap around.
    return file_name.substr(0, file_name.size() - 5);
}

std::string read_fault(const fs::path& file, std::uintmax_t size)
{
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 4> head {};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return "cannot be read";
    // The name decides which magic is expected, so a DTZ table renamed to .rtbw is reported here.
    const auto& magic = is_wdl(file.filename().string()) ? wdl_magic : dtz_magic;
    if (head != magic) return "is not a Syzygy table (wrong magic bytes)";
    // Every table is a whole number of 64-byte blocks and a 16-byte checksum, the smallest 80
    // bytes: anything else has been cut short or added to.
    if (size % 64 != 16 || size < 80)
        return "is damaged (" + std::to_string(size) + " bytes, not the size of a whole table)";
    return table_layout_fault(file, size);
}

struct Folder_scan {
    std::vector<fs::path> sound;
    std::vector<std::string> problems;
};

std::string file_fault(const fs::path& file, Table_check check)
{
    std::string fault = table_file_fault(file);
    // The checksum reads the whole file, so it is computed only when asked for and only for a file
    // that passed the other tests.
    if (fault.empty() && check == Table_check::checksums) fault = table_checksum_fault(file);
    return fault;
}

Folder_scan scan_folder(const fs::path& folder, Table_check check)
{
    Folder_scan scan;
    std::error_code error;
    // The error_code forms report a failure through error instead of throwing. A failure midway
    // ends the loop but keeps the files already found; the problem added below then makes
    // take_folder use links to them.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (!is_table_name(name)) continue;
        const std::string fault = file_fault(entry->path(), check);
        if (fault.empty())
            scan.sound.push_back(entry->path());
        else
            scan.problems.push_back(entry->path().string() + " " + fault);
    }
    if (error) scan.problems.push_back("cannot read the folder " + folder.string());
    // Directory order is unspecified; sorting makes the lists the same from run to run.
    std::sort(scan.sound.begin(), scan.sound.end());
    return scan;
}

// A link to the file: a symbolic one, or where the system refuses those (Windows without the
// right to make them) a hard one.
bool link_table(const fs::path& file, const fs::path& link)
{
    std::error_code error;
    // A relative target in a symbolic link is resolved from the link's own folder, not from the
    // working directory, so it has to be made absolute.
    const fs::path target = fs::absolute(file, error);
    if (error) return false;
    fs::create_symlink(target, link, error);
    if (!error) return true;
    fs::create_hard_link(target, link, error);
    return !error;
}

// A folder holding links to the sound tables only; empty when it cannot be made.
fs::path link_sound_tables(const std::vector<fs::path>& sound, const fs::path& links)
{
    std::error_code error;
    fs::create_directories(links, error);
    if (error) return {};
    for (const fs::path& file : sound)
        if (!link_table(file, links / file.filename())) return {};
    return links;
}

void add_names(std::vector<std::string>& names, const std::string& name)
{
    // The same table in two folders counts once, so the size of the list is the number of distinct
    // tables.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

void add_folder(Table_folders& result, const fs::path& folder, char separator)
{
    if (!result.usable.empty()) result.usable += separator;
    result.usable += folder.string();
}

void take_folder(Table_folders& result, const std::string& entry, char separator,
    const fs::path& link_folder, int number, Table_check check)
{
    const fs::path folder(entry);
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        result.problems.push_back(
            (fs::exists(folder, error) ? "not a folder: " : "no such folder: ") + entry);
        return;
    }
    Folder_scan scan = scan_folder(folder, check);
    result.problems.insert(result.problems.end(), scan.problems.begin(), scan.problems.end());
    if (scan.sound.empty()) {
        result.problems.push_back("no sound tables in " + entry);
        return;
    }
    fs::path handed = folder;
    // The prober finds files by name, so handing over the folder itself would expose the damaged
    // ones too. Each folder gets its own numbered subfolder, because two of them may hold a table
    // of the same name and a link cannot be made over an existing one.
    if (!scan.problems.empty()) {
        handed = link_sound_tables(scan.sound, link_folder / std::to_string(number));
        if (handed.empty()) {
            result.problems.push_back("the folder " + entry
                + " is left out: its damaged files "
                  "cannot be set aside");
            return;
        }
    }
    add_folder(result, handed, separator);
    // Reached only for a folder that is handed on, so the names of a folder left out are not
    // counted.
    for (const fs::path& file : scan.sound) {
        const std::string name = file.filename().string();
        add_names(is_wdl(name) ? result.wdl_tables : result.dtz_tables, table_stem(name));
    }
}

} // namespace

bool is_table_name(const std::string& file_name)
{
    if (!is_wdl(file_name) && !has_suffix(file_name, ".rtbz")) return false;
    const std::string stem = table_stem(file_name);
    const std::size_t v = stem.find('v');
    // Four to eight characters, the "v" included, means three to seven pieces: "KQvK" is the
    // shortest form and "KvK" is refused. A second "v" fails in is_side, which does not know the
    // letter.
    return v != std::string::npos && stem.size() >= 4 && stem.size() <= 8
        && is_side(stem.substr(0, v)) && is_side(stem.substr(v + 1));
}

std::string table_file_fault(const fs::path& file)
{
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (error) return "cannot be read";
    // Folders and special files are sorted out before the size is asked for, as a size means
    // something only for a regular file.
    if (fs::is_directory(status)) return "is a folder, not a table";
    if (!fs::is_regular_file(status)) return "is not a regular file";
    const std::uintmax_t size = fs::file_size(file, error);
    if (error) return "cannot be read";
    if (size == 0) return "is empty (0 bytes)";
    return read_fault(file, size);
}

Table_folders check_table_folders(
    const std::string& path, char separator, const fs::path& link_folder, Table_check check)
{
    Table_folders result;
    std::size_t start = 0;
    int number = 0;
    // With ';' as separator, "a;;b" gives "a" as number 0, skips the empty entry and gives "b" as
    // number 1. The last entry sets start to one past the path's size, which ends the loop.
    while (start <= path.size()) {
        std::size_t end = path.find(separator, start);
        if (end == std::string::npos) end = path.size();
        if (end > start)
            take_folder(
                result, path.substr(start, end - start), separator, link_folder, number++, check);
        start = end + 1;
    }
    return result;
}
