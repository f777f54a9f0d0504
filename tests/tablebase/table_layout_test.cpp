/*
 * Runs the file check and the checksum check over real tables, first as they are and then on
 * altered copies. For a copy, a committed table is read into memory, changed there and written to
 * a temporary folder under the name it is to be judged by, so the originals stay as they were. The
 * rows compare the exact fault text of the file check, and the last test changes data that this
 * check does not look at.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tablebase/table_checksum.h"
#include "tablebase/table_files.h"
#include "tablebase/table_layout.h"

// A table's header gives the size its file must have, and its checksum covers every byte: sound
// tables pass both, and each way a file is damaged is named.
namespace {

namespace fs = std::filesystem;

const fs::path committed_tables = fs::path(QUILL_SOURCE_DIR) / "tests/data/syzygy";
const fs::path shared_tables = fs::path(QUILL_SOURCE_DIR) / "../shared/syzygy";

// The error_code forms of the iterator do not throw: a folder that cannot be opened adds no files,
// and the search goes on with the next one, so shared_tables may be absent.
std::vector<fs::path> sound_tables()
{
    std::vector<fs::path> files;
    for (const fs::path& folder : { committed_tables, shared_tables }) {
        std::error_code error;
        for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
             entry.increment(error))
            if (is_table_name(entry->path().filename().string())) files.push_back(entry->path());
    }
    return files;
}

TEST(TableLayout, EverySoundTableHasTheSizeItsHeaderGivesAndItsChecksum)
{
    const std::vector<fs::path> files = sound_tables();
    // Without this floor, a wrong path would give an empty list and the loop below would pass
    // having checked nothing.
    ASSERT_GE(files.size(), 14U);
    for (const fs::path& file : files) {
        EXPECT_EQ(table_file_fault(file), "") << file;
        EXPECT_EQ(table_checksum_fault(file), "") << file;
    }
}

// Reads in binary so that no byte is translated. A file that cannot be opened gives an empty
// string, which the callers must rule out before they index into it.
std::string bytes_of(const std::string& table)
{
    std::ifstream in(committed_tables / table, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

// Each row: a committed table's bytes changed, written under a name, and what the check says.
struct Damage {
    const char* what;
    const char* table; // the committed table the bytes come from
    const char* name; // the name the damaged file takes
    std::function<void(std::string&)> change;
    const char* fault;
};

void PrintTo(const Damage& row, std::ostream* out) { *out << row.what; }

// Every size used in the rows leaves 16 over when divided by 64, as the whole tables do: 64 * 320
// + 16 is 20496, and 309008 - 64 is 308944. A check of that remainder alone would therefore miss
// these cuts; the size must be worked out from the header.
void cut_to(std::string& bytes, std::size_t size) { bytes.resize(size); }

class DamagedTable : public testing::TestWithParam<Damage> { };

TEST_P(DamagedTable, IsNamedForWhatIsWrong)
{
    const Damage& row = GetParam();
    // Each row its own folder: ctest runs the rows side by side.
    std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    // The name of a parameterised test holds a slash before the row's number, which would split
    // the folder name in two: "IsNamedForWhatIsWrong/0" becomes "IsNamedForWhatIsWrong-0".
    std::replace(test.begin(), test.end(), '/', '-');
    const fs::path folder = fs::temp_directory_path() / ("quill-table-layout-test-" + test);
    fs::create_directories(folder);
    const fs::path file = folder / row.name;
    std::string bytes = bytes_of(row.table);
    // The changes index fixed bytes or count back from the end, so they need a table that was
    // really read.
    ASSERT_FALSE(bytes.empty());
    row.change(bytes);
    // The unnamed stream is closed at the end of this statement, so the bytes are on file before
    // the check opens it.
    std::ofstream(file, std::ios::binary) << bytes;
    EXPECT_EQ(table_file_fault(file), row.fault);
    fs::remove_all(folder);
}

// KQvKR.rtbz is 309,008 bytes, KQvKR.rtbw 20,496, KQvKQ.rtbw 16,528 (one side, its two alike),
// KPvK.rtbz 4,176; KBvK.rtbw and KNvK.rtbw are 80 bytes each.
INSTANTIATE_TEST_SUITE_P(Rows, DamagedTable,
    testing::Values(Damage { "cut near the start", "KQvKR.rtbz", "KQvKR.rtbz",
                        [](std::string& b) { cut_to(b, 64 * 320 + 16); },
                        "is damaged (20496 bytes where its header gives 309008)" },
        Damage { "cut in the middle", "KQvKR.rtbw", "KQvKR.rtbw",
            [](std::string& b) { cut_to(b, 10192); },
            "is damaged (10192 bytes where its header gives 20496)" },
        Damage { "one block short", "KQvKR.rtbz", "KQvKR.rtbz",
            [](std::string& b) { cut_to(b, 309008 - 64); },
            "is damaged (308944 bytes where its header gives 309008)" },
        Damage { "one block too many", "KQvKQ.rtbw", "KQvKQ.rtbw",
            [](std::string& b) { b.insert(b.size() - 16, 64, '\0'); },
            "is damaged (16592 bytes where its header gives 16528)" },
        Damage { "cut inside the header", "KPvK.rtbz", "KPvK.rtbz",
            [](std::string& b) { cut_to(b, 80); },
            "is damaged (its header runs past the end of the file)" },
        Damage { "a piece of the header changed", "KQvKR.rtbw", "KQvKR.rtbw",
            [](std::string& b) { b[7] = static_cast<char>(0x22); },
            "is not the table its name says (its header gives other pieces)" },
        Damage { "the pawn flag changed", "KPvK.rtbz", "KPvK.rtbz",
            [](std::string& b) { b[4] = static_cast<char>(b[4] ^ 0x02); },
            "is not the table its name says (its header gives a table without pawns)" },
        Damage { "a table renamed as another of its size", "KNvK.rtbw", "KBvK.rtbw",
            [](std::string&) {}, "is not the table its name says (its header gives other pieces)" },
        Damage { "a table of like sides renamed", "KQvKQ.rtbw", "KQvKR.rtbw", [](std::string&) {},
            "is not the table its name says (its header gives a table of two like sides)" }));

TEST(TableChecksum, AChangedByteInsideTheDataIsSeenOnlyByTheChecksum)
{
    const fs::path folder = fs::temp_directory_path() / "quill-table-checksum-test";
    fs::create_directories(folder);
    const fs::path file = folder / "KQvKR.rtbz";
    std::string bytes = bytes_of("KQvKR.rtbz");
    ASSERT_EQ(bytes.size(), 309008U);
    // Flipping a bit with exclusive or changes the byte whatever it held, where storing a fixed
    // value might not. The size assertion above keeps the index inside the string.
    bytes[200000] = static_cast<char>(bytes[200000] ^ 0x10);
    std::ofstream(file, std::ios::binary) << bytes;
    EXPECT_EQ(table_file_fault(file), "");
    EXPECT_EQ(table_checksum_fault(file), "is damaged (its checksum does not match its contents)");
    fs::remove_all(folder);
}

} // namespace
