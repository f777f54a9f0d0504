// quill-perft DEPTH [FEN words...]: legal move paths per root move, then the total. A FEN whose
// castling field names rook files, or rights whose pieces stand off e, a and h, is a Chess960
// position: its castling is counted by those rules and written as the king taking its rook.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/board.h"
#include "movegen/perft.h"

namespace {

int usage()
{
    std::fputs("usage: quill-perft DEPTH [FEN words...]   (DEPTH 0..20)\n", stderr);
    return 2;
}

bool parse_depth(const char* text, int& depth)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 20) return false;
    depth = static_cast<int>(value);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int depth = 0;
    if (argc < 2 || !parse_depth(argv[1], depth)) return usage();

    std::string command = start_fen_text;
    if (argc > 2) {
        command = "position fen ";
        for (int i = 2; i < argc; ++i) command += std::string(i > 2 ? " " : "") + argv[i];
    }
    const bool chess960 = fen_is_chess960(command);
    fen_to_bitboard(command, chess960);

    u64 total = depth == 0 ? 1 : 0;
    if (depth > 0)
        perft_divide(depth, [&](Move m, u64 n) {
            const Move_text text = chess960 ? king_takes_rook_text(m) : move_text(m);
            std::printf("%s: %llu\n", text.c_str(), static_cast<unsigned long long>(n));
            total += n;
        });
    std::printf("\nNodes searched: %llu\n", static_cast<unsigned long long>(total));
    return 0;
}
