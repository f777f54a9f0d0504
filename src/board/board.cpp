/*
 * Turns the text of a position command into the running thread's board record, and checks,
 * snapshots and counts the material of that record. fen_to_bitboard clears the record and passes
 * one text index from field reader to field reader. It leaves the hash key and the material fields
 * at zero, so reset_material_values and a key computation must follow before either is used. The
 * piece sets and the square tables are written side by side, and board_fault tells whether they
 * still agree.
 */
#include "board/board.h"

#include <bit>
#include <cstdio>
#include <sstream>

#include "board/side.h"

// Everything becomes 0 except the castling files, which their initialisers put back to e, a and h.
void reset_bitboard() { board_thread().bitboard = Board {}; }

namespace {

// Reads the FEN inside a command text; past the end of the text every character reads as
// '\0', so a cut-off text simply ends whatever field it is in.
class Fen_reader {
public:
    // Keeps a reference and no copy, so the text must outlive the reader.
    explicit Fen_reader(const std::string& text)
        : text_(text)
    {
    }

    char at(std::size_t p) const { return p < text_.size() ? text_[p] : '\0'; }
    bool ended(std::size_t p) const { return p >= text_.size(); }

private:
    const std::string& text_;
};

int piece_code(char ch)
{
    switch (ch) {
    case 'p':
        return pawn;
    case 'n':
        return knight;
    case 'b':
        return bishop;
    case 'r':
        return rook;
    case 'q':
        return queen;
    case 'k':
        return king;
    default:
        return no_piece;
    }
}

// Writes the colour set, the type set and the square table together, as board_fault expects them
// to agree. Needs a piece letter and a square from 0 to 63; all_piece is left to fen_to_bitboard.
void place_piece(Board& bitboard, char ch, int square)
{
    const bool is_white = ch >= 'A' && ch <= 'Z';
    const int type = piece_code(static_cast<char>(is_white ? ch - 'A' + 'a' : ch));
    const u64 bit = u64 { 1 } << square;
    if (is_white) {
        bitboard.all_white_piece |= bit;
        bitboard.white_piece[type] |= bit;
        bitboard.white_name_from_coord[square] = static_cast<std::uint8_t>(type);
    } else {
        bitboard.all_black_piece |= bit;
        bitboard.black_piece[type] |= bit;
        bitboard.black_name_from_coord[square] = static_cast<std::uint8_t>(type);
    }
}

bool is_piece_letter(char ch)
{
    const char lower = ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
    return piece_code(lower) != no_piece;
}

// Squares beyond the eighth file or the eighth rank are passed over: nothing is written
// outside the board.
std::size_t read_placement(Board& bitboard, const Fen_reader& fen, std::size_t p)
{
    // Ranks count from the top, as a FEN lists them: rank 0, file 0 goes to (7 - 0) * 8 + 0 = 56,
    // which is a8, and rank 7, file 4 to 4, which is e1.
    for (int rank = 0;; ++rank) {
        if (fen.at(p) == ' ' || fen.ended(p)) return p;
        int file = 0;
        for (;; ++p) {
            const char ch = fen.at(p);
            if (fen.ended(p) || ch == ' ') return p;
            if (ch == '/') {
                ++p;
                break;
            }
            if (is_piece_letter(ch)) {
                if (rank < 8 && file < 8) place_piece(bitboard, ch, (7 - rank) * 8 + file);
                file += 1;
            } else if (ch >= '1' && ch <= '8') {
                // The skipped squares are already empty on the cleared board: in "3p4" the pawn
                // lands on file 3.
                file += ch - '0';
            } else {
                // An unknown character takes up one square, so the pieces after it keep their
                // files.
                file += 1;
            }
        }
    }
}

std::size_t skip_blanks(const Fen_reader& fen, std::size_t p)
{
    while (!fen.ended(p) && fen.at(p) == ' ') ++p;
    return p;
}

// Takes the letter at its word without looking at the pieces; fen_is_chess960 relies on that to
// find rights that do not fit the standard squares.
void read_standard_right(Board& bitboard, char ch)
{
    switch (ch) {
    case 'K':
        bitboard.castling_K = 1;
        break;
    case 'Q':
        bitboard.castling_Q = 1;
        break;
    case 'k':
        bitboard.castling_k = 1;
        break;
    case 'q':
        bitboard.castling_q = 1;
        break;
    default:
        break;
    }
}

// One letter of a Chess960 castling field, already lower case: k or q names the outermost rook
// of its wing, a file letter the rook on that file, whichever wing of the king that is. Only a
// king on its back rank and a rook beside it on that rank make the right; any other letter, or
// a letter whose pieces are not there, is passed over.
template <Colour c> void read_chess960_right(Board& bitboard, char letter)
{
    using S = Side<c>;
    const u64 kings = S::pieces(bitboard)[king];
    if (kings == 0) return;
    const int k = std::countr_zero(kings);
    const int back_rank = rank_of(S::relative(0));
    if (rank_of(k) != back_rank) return;
    const int king_file = file_of(k);
    // Bit f: a rook of the side on file f of its back rank.
    const unsigned rooks
        = static_cast<unsigned>((S::pieces(bitboard)[rook] >> (8 * back_rank)) & 0xFF);
    // With the king on file 4, (2 << 4) - 1 = 31 masks out a to e and leaves f to h; on the next
    // line (1 << 4) - 1 = 15 keeps a to d. Rooks on a and h (0x81) give 0x80 and 0x01.
    const unsigned beyond_king = rooks & ~((2u << king_file) - 1);
    const unsigned short_of_king = rooks & ((1u << king_file) - 1);
    // -1 stands for no rook found. The outermost rook is the highest bit beyond the king (0x80 has
    // width 8, so file 7) or the lowest bit short of it (0x01 gives file 0).
    int rook_file = -1;
    if (letter == 'k' && beyond_king != 0)
        rook_file = std::bit_width(beyond_king) - 1;
    else if (letter == 'q' && short_of_king != 0)
        rook_file = std::countr_zero(short_of_king);
    else if (letter >= 'a' && letter <= 'h' && ((rooks >> (letter - 'a')) & 1) != 0)
        rook_file = letter - 'a';
    if (rook_file < 0 || rook_file == king_file) return;
    // The rook's place decides the wing, not the letter: with the king on b1, the letter c for a
    // rook on c1 gives the king-side right.
    const Wing wing = rook_file > king_file ? king_side : queen_side;
    castling_right<c>(bitboard, wing) = 1;
    // Later castling moves find their rook by these files. If two letters name the same wing, the
    // later rook replaces the earlier.
    bitboard.castling_king_file[c] = static_cast<std::uint8_t>(king_file);
    bitboard.castling_rook_file[c][wing] = static_cast<std::uint8_t>(rook_file);
}

void read_chess960_right(Board& bitboard, char ch)
{
    if (ch >= 'A' && ch <= 'Z')
        read_chess960_right<white>(bitboard, static_cast<char>(ch - 'A' + 'a'));
    else
        read_chess960_right<black>(bitboard, ch);
}

// Gives 0 to 7, or 255 for a character that names no file; the rank below works alike, so "e3"
// becomes 4 and 2.
std::uint8_t en_passant_file(char ch) { return ch >= 'a' && ch <= 'h' ? ch - 'a' : 255; }
std::uint8_t en_passant_rank(char ch) { return ch >= '1' && ch <= '8' ? ch - '1' : 255; }

// The half-move field: digits only, at most three of them (a count of 1000 or more is no game's),
// else 0.
int read_half_moves(const Fen_reader& fen, std::size_t p)
{
    int half_moves = 0;
    for (int digits = 0; fen.at(p) >= '0' && fen.at(p) <= '9'; ++p, ++digits) {
        // A fourth digit gives up: "999" reads as 999, "1000" as 0.
        if (digits == 3) return 0;
        half_moves = 10 * half_moves + (fen.at(p) - '0');
    }
    return half_moves;
}

} // namespace

int fen_to_bitboard(std::string text, bool chess960)
{
    Board& bitboard = board_thread().bitboard;
    // read_placement only adds pieces, and a text may end after any field; what is not read keeps
    // its cleared value.
    bitboard = Board {};
    const Fen_reader fen(text);
    std::size_t p = read_placement(bitboard, fen, 13);
    bitboard.all_piece = bitboard.all_white_piece | bitboard.all_black_piece;

    p = skip_blanks(fen, p);
    if (fen.ended(p)) return 0;
    if (fen.at(p) == 'w') bitboard.colour_move = white;
    if (fen.at(p) == 'b') bitboard.colour_move = black;
    // Passes the side letter and the blank behind it. The index may now lie beyond the text, which
    // the reader allows.
    p += 2;

    for (; !fen.ended(p) && fen.at(p) != ' '; ++p) {
        if (chess960)
            read_chess960_right(bitboard, fen.at(p));
        else
            read_standard_right(bitboard, fen.at(p));
    }

    p = skip_blanks(fen, p);
    if (fen.ended(p)) return 0;
    if (fen.at(p) != '-') {
        bitboard.taking_passage_yes = 1;
        bitboard.taking_passage_x = en_passant_file(fen.at(p));
        if (!fen.ended(p + 1)) bitboard.taking_passage_y = en_passant_rank(fen.at(p + 1));
    }
    while (!fen.ended(p) && fen.at(p) != ' ') ++p;
    return read_half_moves(fen, skip_blanks(fen, p));
}

namespace {

// A right that is not set needs no pieces, so a side without rights passes wherever its king and
// rooks stand.
template <Colour c> bool rights_in_standard_places(const Board& bitboard)
{
    using S = Side<c>;
    const u64 kings = S::pieces(bitboard)[king];
    const u64 rooks = S::pieces(bitboard)[rook];
    const bool king_home = (kings & (u64 { 1 } << S::king_home)) != 0;
    if (S::castling_queen(bitboard) != 0
        && (!king_home || (rooks & (u64 { 1 } << S::queen_rook)) == 0))
        return false;
    if (S::castling_king(bitboard) != 0
        && (!king_home || (rooks & (u64 { 1 } << S::king_rook)) == 0))
        return false;
    return true;
}

} // namespace

// A file letter settles the answer at once; otherwise the FEN is loaded by the standard rules and
// its rights are compared with the pieces. The thread's own board serves as workspace and is put
// back before the return.
bool fen_is_chess960(const std::string& text)
{
    Board& bitboard = board_thread().bitboard;
    // substr throws when its start lies beyond the end, hence the length test; a text that short
    // sets no right and yields false.
    std::istringstream fields(text.size() > 13 ? text.substr(13) : std::string());
    std::string placement, side, castling;
    fields >> placement >> side >> castling;
    for (char ch : castling)
        if ((ch >= 'a' && ch <= 'h') || (ch >= 'A' && ch <= 'H')) return true;
    const Board saved = bitboard;
    // The standard reading keeps a right even when its pieces are elsewhere; the Chess960 one
    // could drop it and hide the mismatch. King on f1 with "KQ": the rights are set, the king is
    // not at home, so the answer is true.
    fen_to_bitboard(text);
    const bool standard
        = rights_in_standard_places<white>(bitboard) && rights_in_standard_places<black>(bitboard);
    bitboard = saved;
    return !standard;
}

// The rook's file comes from the running thread's board, which must hold the game the move belongs
// to. White castling from e1 with the rook on h1 gives 8 * 0 + 7 = 7; Black from e8 with the rook
// on h8 gives 8 * 7 + 7 = 63.
int king_takes_rook_destination(Move m)
{
    const Board& bitboard = board_thread().bitboard;
    const int kind = move_kind(m);
    if (kind != castle_queen_side && kind != castle_king_side) return move_to(m);
    // Castling starts on the mover's back rank, which names the side.
    const int from = move_from(m);
    const Colour side = rank_of(from) == 0 ? white : black;
    return 8 * rank_of(from) + bitboard.castling_rook_file[side][castling_wing(kind)];
}

Move_text king_takes_rook_text(Move m)
{
    Move_text t = move_text(m);
    const int to = king_takes_rook_destination(m);
    t.chars[2] = static_cast<char>('a' + file_of(to));
    t.chars[3] = static_cast<char>('1' + rank_of(to));
    return t;
}

// saved_enemy_piece and the castling files are not part of the snapshot.
void save_test_bitboard(Test_bitboard& snapshot)
{
    const Board& b = board_thread().bitboard;
    snapshot.test_all_piece = b.all_piece;
    snapshot.test_all_white_piece = b.all_white_piece;
    snapshot.test_all_black_piece = b.all_black_piece;
    for (int n = 0; n < 7; ++n) {
        snapshot.test_white_piece[n] = b.white_piece[n];
        snapshot.test_black_piece[n] = b.black_piece[n];
    }
    for (int k = 0; k < 64; ++k) {
        snapshot.test_white_name_from_coord[k] = b.white_name_from_coord[k];
        snapshot.test_black_name_from_coord[k] = b.black_name_from_coord[k];
    }
    snapshot.test_colour_move = b.colour_move;
    snapshot.test_taking_passage_yes = b.taking_passage_yes;
    snapshot.test_taking_passage_x = b.taking_passage_x;
    snapshot.test_taking_passage_y = b.taking_passage_y;
    snapshot.test_castling_Q = b.castling_Q;
    snapshot.test_castling_K = b.castling_K;
    snapshot.test_castling_q = b.castling_q;
    snapshot.test_castling_k = b.castling_k;
    snapshot.test_hash_key = b.hash_key;
    snapshot.test_value_white_material = b.value_white_material;
    snapshot.test_value_black_material = b.value_black_material;
}

namespace {

template <typename T> void report_if_differs(const T& saved, const T& live, const char* message)
{
    if (saved != live) std::printf("%s\n", message);
}

template <typename T>
void report_indexed_if_differs(const T& saved, const T& live, const char* message, int index)
{
    if (saved != live) std::printf("%s%d\n", message, index);
}

} // namespace

// Must run on the thread whose board was saved. It goes through the whole snapshot instead of
// stopping at the first difference, so no output means that nothing in it differs.
void test_bitboard(const Test_bitboard& s)
{
    const Board& b = board_thread().bitboard;
    report_if_differs(s.test_all_piece, b.all_piece, "white test_all_piece != bitboard->all_piece");
    report_if_differs(s.test_all_white_piece, b.all_white_piece,
        "white test_all_white_piece != bitboard->all_white_piece");
    report_if_differs(s.test_all_black_piece, b.all_black_piece,
        "white test_all_black_piece != bitboard->all_black_piece");
    report_if_differs(
        s.test_colour_move, b.colour_move, "white test_colour_move != bitboard->colour_move");
    report_if_differs(s.test_taking_passage_yes, b.taking_passage_yes,
        "white test_taking_passage_yes != bitboard->taking_passage_yes");
    report_if_differs(s.test_taking_passage_x, b.taking_passage_x,
        "white test_taking_passage_x != bitboard->taking_passage_x");
    report_if_differs(s.test_taking_passage_y, b.taking_passage_y,
        "white test_taking_passage_y != bitboard->taking_passage_y");
    report_if_differs(
        s.test_castling_Q, b.castling_Q, "white test_castling_Q != bitboard->castling_Q");
    report_if_differs(
        s.test_castling_K, b.castling_K, "white test_castling_K != bitboard->castling_K");
    report_if_differs(
        s.test_castling_q, b.castling_q, "white test_castling_q != bitboard->castling_q");
    report_if_differs(
        s.test_castling_k, b.castling_k, "white test_castling_k != bitboard->castling_k");
    report_if_differs(s.test_hash_key, b.hash_key, "white test_hash_key !=  bitboard->hash_key");
    report_if_differs(s.test_value_white_material, b.value_white_material,
        "white test_value_white_material != bitboard->value_white_material");
    report_if_differs(s.test_value_black_material, b.value_black_material,
        "white test_value_black_material != bitboard->value_black_material");
    for (int n = 0; n < 7; ++n) {
        report_indexed_if_differs(s.test_white_piece[n], b.white_piece[n],
            "white test_white_piece[n] = bitboard->white_piece[n]", n);
        report_indexed_if_differs(s.test_black_piece[n], b.black_piece[n],
            "white test_black_piece[n] = bitboard->black_piece[n]", n);
    }
    for (int k = 0; k < 64; ++k) {
        report_indexed_if_differs(s.test_white_name_from_coord[k], b.white_name_from_coord[k],
            "white test_white_name_from_coord[k] = bitboard->white_name_from_coord[k]", k);
        report_indexed_if_differs(s.test_black_name_from_coord[k], b.black_name_from_coord[k],
            "white test_black_name_from_coord[k] = bitboard->black_name_from_coord[k]", k);
    }
}

namespace {

// Kings are left out, as their value is 0. The start position gives 8 * 100 + 2 * 400 + 2 * 400 +
// 2 * 600 + 1200 = 4800 a side.
std::int32_t material_of(const u64 (&pieces)[7])
{
    std::int32_t sum = 0;
    for (int type : { queen, rook, bishop, knight, pawn })
        sum += piece_value[type] * std::popcount(pieces[type]);
    return sum;
}

} // namespace

std::int32_t material_white() { return material_of(board_thread().bitboard.white_piece); }
std::int32_t material_black() { return material_of(board_thread().bitboard.black_piece); }

// Makes and take-backs only add and subtract from here on, so an error in these start values would
// stay. A sum must fit 16 bits.
void reset_material_values()
{
    Board& bitboard = board_thread().bitboard;
    bitboard.value_white_material = static_cast<std::uint16_t>(material_of(bitboard.white_piece));
    bitboard.value_black_material = static_cast<std::uint16_t>(material_of(bitboard.black_piece));
}

namespace {

const char* side_fault(u64 all, const u64 (&sets)[7], const std::uint8_t (&names)[64])
{
    if (sets[0] != 0) return "type set 0 is filled";
    u64 union_of_types = 0;
    for (int type = 1; type <= 6; ++type) {
        // Has to come before the merge, which would hide the overlap.
        if ((union_of_types & sets[type]) != 0) return "type sets overlap";
        union_of_types |= sets[type];
    }
    if (union_of_types != all) return "type sets do not make up the colour set";
    for (int square = 0; square < 64; ++square) {
        const u64 bit = u64 { 1 } << square;
        const int name = names[square];
        // Checked before the name is used as an index into the 7 sets.
        if (name > 6) return "square table holds no piece type";
        if ((name == 0) != ((all & bit) == 0)) return "square table disagrees with colour set";
        if (name != 0 && (sets[name] & bit) == 0) return "square table disagrees with type set";
    }
    return nullptr;
}

} // namespace

const char* board_fault()
{
    const Board& b = board_thread().bitboard;
    if ((b.all_white_piece & b.all_black_piece) != 0) return "colour sets overlap";
    if (b.all_piece != (b.all_white_piece | b.all_black_piece)) return "all_piece";
    if (const char* fault = side_fault(b.all_white_piece, b.white_piece, b.white_name_from_coord))
        return fault;
    if (const char* fault = side_fault(b.all_black_piece, b.black_piece, b.black_name_from_coord))
        return fault;
    if (b.colour_move > 1) return "side to move";
    if (b.taking_passage_yes > 1) return "en-passant flag";
    // A file above 7 would put a castling square on another rank, so the files must hold even when
    // no right is set.
    for (int side : { black, white }) {
        if (b.castling_king_file[side] > 7 || b.castling_rook_file[side][queen_side] > 7
            || b.castling_rook_file[side][king_side] > 7)
            return "castling file";
    }
    return nullptr;
}
