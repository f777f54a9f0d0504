// Reading what a UCI engine writes: the options of its "uci" reply and its "info" lines. Lenient
// on purpose: words may be separated by several blanks, and unknown words are passed over.

// "option name Skill Level type spin default 20 min 0 max 20" -> { name, type, default, min,
// max, vars }. A name may hold blanks; it ends at the word "type".
export function parse_option(line) {
    const words = line.trim().split(/\s+/);
    if (words[0] !== 'option' || words[1] !== 'name') return null;
    const keys = new Set(['type', 'default', 'min', 'max', 'var']);
    const option = { name: '', type: '', default: '', vars: [] };
    let key = 'name';
    let value = [];
    const store = () => {
        const text = value.join(' ');
        if (key === 'var') option.vars.push(text);
        else if (key === 'min' || key === 'max') option[key] = Number(text);
        else option[key] = text;
        value = [];
    };
    for (const word of words.slice(2)) {
        if (keys.has(word) && !(key === 'name' && word !== 'type')) {
            store();
            key = word;
        } else {
            value.push(word);
        }
    }
    store();
    return option.name ? option : null;
}

const number_fields = new Set(['depth', 'seldepth', 'multipv', 'nodes', 'nps', 'time', 'hashfull',
    'currmovenumber', 'tbhits']);

// An "info" line -> { depth, seldepth, multipv, score: { cp } | { mate }, bound, nodes, nps,
// pv: [uci moves], string }; only the fields present.
export function parse_info(line) {
    const words = line.trim().split(/\s+/);
    if (words[0] !== 'info') return null;
    const info = {};
    for (let i = 1; i < words.length; ++i) {
        const word = words[i];
        if (word === 'string') {
            info.string = line.slice(line.indexOf('string') + 'string'.length).trim();
            break;
        }
        if (word === 'pv') {
            info.pv = words.slice(i + 1).filter((move) => /^[a-h][1-8][a-h][1-8][qrbn]?$/.test(move));
            break;
        }
        if (word === 'score') {
            const kind = words[i + 1];
            const value = Number(words[i + 2]);
            if ((kind === 'cp' || kind === 'mate') && Number.isFinite(value)) {
                info.score = { [kind]: value };
                i += 2;
            }
            continue;
        }
        if (word === 'lowerbound' || word === 'upperbound') {
            info.bound = word;
            continue;
        }
        if (word === 'currmove') {
            info.currmove = words[++i];
            continue;
        }
        if (number_fields.has(word)) {
            const value = Number(words[i + 1]);
            if (Number.isFinite(value)) info[word] = value;
            ++i;
        }
    }
    return info;
}

// "bestmove e2e4 ponder e7e5" -> { move, ponder }; "0000" or "(none)" -> move null.
export function parse_bestmove(line) {
    const words = line.trim().split(/\s+/);
    if (words[0] !== 'bestmove') return null;
    const real = (move) => (move && /^[a-h][1-8][a-h][1-8][qrbn]?$/.test(move) ? move : null);
    return { move: real(words[1]), ponder: words[2] === 'ponder' ? real(words[3]) : null };
}
