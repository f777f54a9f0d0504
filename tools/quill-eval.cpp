// quill-eval [FEN words...]: prints the positional evaluation (White's view, no material) of the
// position, or of the start position when no FEN is given.
#include <cstdio>
#include <string>

#include "board/board.h"
#include "eval/evaluate.h"

int main(int argc, char** argv)
{
    Board& bitboard = board_thread().bitboard;
    std::string text = start_fen_text;
    if (argc > 1) {
        text = "position fen ";
        for (int i = 1; i < argc; ++i) {
            if (i > 1) text += ' ';
            text += argv[i];
        }
    }
    reset_bitboard();
    fen_to_bitboard(text);
    // The evaluation's phase switch reads these, and the loader leaves them 0.
    bitboard.value_white_material = static_cast<std::uint16_t>(material_white());
    bitboard.value_black_material = static_cast<std::uint16_t>(material_black());
    std::printf("%d\n", static_cast<int>(evaluate()));
    return 0;
}
