// Searches a fixed set of positions to a fixed depth through the engine's own commands and
// prints the total node count, the engine's signature: any change to what the search does
// shows up in it.
#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "search/control.h"
#include "search/search_thread.h"
#include "uci/dispatch.h"

namespace {

constexpr int default_depth = 11;

constexpr std::array<const char*, 30> bench_positions {
    // Openings.
    "position startpos",
    "position startpos moves e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6",
    "position startpos moves d2d4 d7d5 c2c4 e7e6 b1c3 g8f6 c1g5 f8e7",
    "position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1",
    // Middlegames.
    "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 10",
    "position fen r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "position fen rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "position fen r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "position fen 4rrk1/pp1n3p/3q2pQ/2p1pb2/2PP4/2P3N1/P2B2PP/4RRK1 b - - 7 19",
    "position fen rq3rk1/ppp2ppp/1bnpb3/3N2B1/3NP3/7P/PPPQ1PP1/2KR3R w - - 7 14",
    "position fen r1bq1r1k/1pp1n1pp/1p1p4/4p2Q/4Pp2/1BNP4/PPP2PPP/3R1RK1 w - - 2 14",
    "position fen r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - - 2 15",
    "position fen 2rqkb1r/ppp2p2/2npb1p1/1N1Nn2p/2P1PP2/8/PP2B1PP/R1BQK2R b KQ - 0 11",
    "position fen 3r1rk1/p5pp/bpp1pp2/8/q1PP1P2/b3P3/P2NQRPP/1R2B1K1 b - - 6 22",
    "position fen 2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1",
    // Endgames.
    "position fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 11",
    "position fen 8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - - 0 1",
    "position fen 2K5/p7/7P/5pR1/8/5k2/r7/8 w - - 0 1",
    "position fen 8/2p5/8/2kPKp1p/2p4P/2P5/3P4/8 w - - 0 1",
    "position fen 5k2/7R/4P2p/5K2/p1r2P1p/8/8/8 b - - 0 1",
    "position fen 6k1/6p1/P6p/r1N5/5p2/7P/1b3PP1/4R1K1 w - - 0 1",
    "position fen 8/pp2r1k1/2p1p3/3pP2p/1P1P1P1P/P5KR/8/8 w - - 0 1",
    // Mates, a mated and a stalemated side to move.
    "position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "position fen 1r4k1/8/8/8/8/8/5PPP/6K1 b - - 0 1",
    "position fen r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    "position fen R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1",
    "position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",
    // Promotions.
    "position fen 1r5k/P7/8/8/8/8/8/K7 w - - 0 1",
    "position fen 8/8/8/8/8/6K1/1p6/4k3 b - - 0 1",
    "position fen 8/5P1k/8/8/8/8/6p1/K7 w - - 0 1",
};

// The C library's descriptor calls go by other names on Windows.
#ifdef _WIN32
int duplicate(int fd) { return ::_dup(fd); }
void duplicate_onto(int fd, int target) { ::_dup2(fd, target); }
void close_descriptor(int fd) { ::_close(fd); }
bool make_pipe(int ends[2]) { return ::_pipe(ends, 4096, _O_BINARY) == 0; }
int open_null_device() { return ::_open("NUL", _O_RDWR); }
#else
int duplicate(int fd) { return ::dup(fd); }
void duplicate_onto(int fd, int target) { ::dup2(fd, target); }
void close_descriptor(int fd) { ::close(fd); }
bool make_pipe(int ends[2]) { return ::pipe(ends) == 0; }
int open_null_device() { return ::open("/dev/null", O_RDWR); }
#endif

constexpr int standard_input = 0;
constexpr int standard_output = 1;

// The engine polls standard input during the search: for the whole run it is a pipe whose
// writing end we hold open, so the poll never finds a line or the end of input. One pipe for the
// whole run, because on Windows the poll keeps the input handle it found first.
class Silent_input {
public:
    Silent_input()
    {
        int ends[2];
        if (!make_pipe(ends)) std::abort();
        duplicate_onto(ends[0], standard_input);
        close_descriptor(ends[0]);
        held_open = ends[1];
    }
    ~Silent_input() { close_descriptor(held_open); }
    Silent_input(const Silent_input&) = delete;
    Silent_input& operator=(const Silent_input&) = delete;

private:
    int held_open;
};

// The engine writes its reports straight to standard output; for the bench they go nowhere.
class Quiet_output {
public:
    Quiet_output()
    {
        std::fflush(stdout);
        saved_out = duplicate(standard_output);
        const int null_device = open_null_device();
        duplicate_onto(null_device, standard_output);
        close_descriptor(null_device);
    }
    ~Quiet_output()
    {
        std::fflush(stdout);
        duplicate_onto(saved_out, standard_output);
        close_descriptor(saved_out);
    }
    Quiet_output(const Quiet_output&) = delete;
    Quiet_output& operator=(const Quiet_output&) = delete;

private:
    int saved_out;
};

int parse_depth(int argc, char** argv)
{
    if (argc < 2) return default_depth;
    char* end = nullptr;
    const long depth = std::strtol(argv[1], &end, 10);
    if (argc > 2 || *end != '\0' || depth < 1 || depth > 50) return 0;
    return static_cast<int>(depth);
}

} // namespace

int main(int argc, char** argv)
{
    Search_thread& thread = search_thread();
    const int depth = parse_depth(argc, argv);
    if (depth == 0) {
        std::fputs("usage: quill-bench [DEPTH]   (DEPTH 1 to 50)\n", stderr);
        return 1;
    }
    const std::string go_line = "go depth " + std::to_string(depth);

    const Silent_input silent_input;
    {
        Quiet_output quiet;
        uci_dispatch("uci");
    }
    nodes_searched = 0;
    u64 positions = 0;
    std::int64_t total_ms = 0;
    int number = 0;
    for (const char* position : bench_positions) {
        const u64 nodes_before = nodes_searched;
        std::int64_t ms = 0;
        {
            Quiet_output quiet;
            // A fresh table for every position, so no position's result depends on another's.
            uci_dispatch("setoption name Hash value 16");
            uci_dispatch("ucinewgame");
            uci_dispatch(position);
            const std::int64_t start = clock_ms();
            uci_dispatch(go_line);
            ms = clock_ms() - start;
        }
        positions += thread.search_control.positions_visited;
        total_ms += ms;
        std::printf("Position %2d: %12" PRIu64 " nodes %8" PRId64 " ms\n", ++number,
            nodes_searched - nodes_before, ms);
    }

    const std::int64_t divisor = total_ms > 0 ? total_ms : 1;
    std::printf("Total time (ms) : %" PRId64 "\n", total_ms);
    std::printf("Nodes searched  : %" PRIu64 "\n", nodes_searched);
    std::printf("Nodes/second    : %" PRIu64 "\n", nodes_searched * 1000 / divisor);
    std::printf("Positions/second: %" PRIu64 "\n", positions * 1000 / divisor);
    return 0;
}
