/*
 * Keeps the state of the loaded tables: the largest piece count, the settings and the folder of
 * links. Loading releases the old tables, checks the new path, opens what is usable and probes
 * each WDL table once. The search reads tablebases_in_search, which is worked out again after each
 * change to the tables or the settings.
 */
#include "tablebase/tablebases.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <system_error>

#include "tablebase/path_separator.h"
#include "tablebase/syzygy.h"
#include "tablebase/table_files.h"
#include "tablebase/warm_up.h"

namespace fs = std::filesystem;

Tablebase_settings tablebase_settings;
bool tablebases_in_search = false;

namespace {

int largest_table = 0;

// The folder of links that stands in for folders with damaged files, removed with the tables
// and at exit.
class Link_folder {
public:
    ~Link_folder() { remove(); }
    const fs::path& path() const { return folder; }
    void remove()
    {
        // An empty path means nothing was chosen, so a second call does nothing. Deleting links
        // leaves the tables they point to in place.
        if (folder.empty()) return;
        std::error_code error;
        fs::remove_all(folder, error);
        folder.clear();
    }
    // A name no other engine on the machine is using.
    void choose()
    {
        // Only picks a name; the folder is made when links are needed. It overwrites the old path,
        // so remove has to run before it.
        std::error_code error;
        fs::path base = fs::temp_directory_path(error);
        if (error) base = ".";
        std::random_device random;
        do {
            folder = base / ("quill-syzygy-" + std::to_string(random()) + std::to_string(random()));
        } while (fs::exists(folder, error));
    }

private:
    fs::path folder;
};

Link_folder link_folder;

void update_search_flag() { tablebases_in_search = tablebase_cardinality() > 0; }

// Sets up every WDL table now, while one thread runs (see warm_up.h).
void warm_up(const std::vector<std::string>& tables)
{
    Board board;
    // The results are dropped: the probe is made for its side effect, the prober setting up the
    // table on first use.
    for (const std::string& name : tables)
        if (position_of_table(name, board)) syzygy_probe_wdl(board);
}

std::string found_line(const Table_folders& folders, Table_check check)
{
    // Reads largest_table, so it must run after the new folders are opened.
    if (largest_table == 0) return "no Syzygy tables loaded";
    return "Syzygy tables loaded: " + std::to_string(folders.wdl_tables.size()) + " WDL and "
        + std::to_string(folders.dtz_tables.size()) + " DTZ, up to " + std::to_string(largest_table)
        + " pieces" + (check == Table_check::checksums ? ", each one's checksum verified" : "");
}

} // namespace

void set_tablebase_settings(const Tablebase_settings& settings)
{
    tablebase_settings = settings;
    update_search_flag();
}

Tablebase_report load_tablebases(const std::string& path, Table_check check)
{
    largest_table = syzygy_open("");
    // The links go only after the prober has been called, since its tables may have been opened
    // through them.
    link_folder.remove();
    Tablebase_report report;
    if (path.empty()) {
        update_search_flag();
        return report;
    }
    link_folder.choose();
    const Table_folders folders
        = check_table_folders(path, syzygy_path_separator, link_folder.path(), check);
    report.problems = folders.problems;
    if (!folders.usable.empty()) largest_table = syzygy_open(folders.usable);
    if (largest_table > 0) warm_up(folders.wdl_tables);
    report.found = found_line(folders, check);
    update_search_flag();
    return report;
}

bool tablebases_loaded() { return largest_table > 0; }

// With 5-piece tables a limit of 7 gives 5, and a limit of 0 turns probing in the search off while
// the tables stay loaded.
int tablebase_cardinality() { return std::min(largest_table, tablebase_settings.probe_limit); }
