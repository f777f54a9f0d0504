// @ts-check
// Reading what a UCI engine writes: the options of its "uci" reply and its "info" lines. Lenient
// on purpose: words may be separated by several blanks, and unknown words are passed over.

/**
 * @typedef {object} Option
 * @property {string} name
 * @property {string} type
 * @property {string} default
 * @property {number} [min]
 * @property {number} [max]
 * @property {string[]} vars
 */
/**
 * @typedef {object} Info
 * @property {number} [depth]
 * @property {number} [seldepth]
 * @property {number} [multipv]
 * @property {{ cp: number, mate?: undefined } | { mate: number, cp?: undefined }} [score]
 * @property {'lowerbound' | 'upperbound'} [bound]
 * @property {number} [nodes]
 * @property {number} [nps]
 * @property {number} [time]
 * @property {number} [hashfull]
 * @property {number} [currmovenumber]
 * @property {number} [tbhits]
 * @property {string} [currmove]
 * @property {string[]} [pv]
 * @property {string} [string]
 */

// "option name Skill Level type spin default 20 min 0 max 20" -> { name, type, default, min,
// max, vars }. A name may hold blanks; it ends at the word "type".
/** @param {string} line @returns {Option | null} */
export function parse_option(line) {
    const words = line.trim().split(/\s+/);
    if (words[0] !== 'option' || words[1] !== 'name') return null;
    const keys = new Set(['type', 'default', 'min', 'max', 'var']);
    /** @type {Option} */
    const option = { name: '', type: '', default: '', vars: [] };
    let key = 'name';
    /** @type {string[]} */
    let value = [];
    const store = () => {
        const text = value.join(' ');
        if (key === 'var') option.vars.push(text);
        else if (key === 'min' || key === 'max') option[key] = Number(text);
        else if (key === 'name' || key === 'type' || key === 'default') option[key] = text;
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

const number_fields = new Set([
    'depth',
    'seldepth',
    'multipv',
    'nodes',
    'nps',
    'time',
    'hashfull',
    'currmovenumber',
    'tbhits',
]);

// An "info" line -> { depth, seldepth, multipv, score: { cp } | { mate }, bound, nodes, nps,
// pv: [uci moves], string }; only the fields present.
/** @param {string} line @returns {Info | null} */
export function parse_info(line) {
    const words = line.trim().split(/\s+/);
    if (words[0] !== 'info') return null;
    /** @type {Info & Record<string, unknown>} */
    const info = {};
    for (let i = 1; i < words.length; ++i) {
        const word = words[i];
        if (word === 'string') {
            info.string = line.slice(line.indexOf('string') + 'string'.length).trim();
            break;
        }
        if (word === 'pv') {
            info.pv = words
                .slice(i + 1)
                .filter((move) => /^[a-h][1-8][a-h][1-8][qrbn]?$/.test(move));
            break;
        }
        if (word === 'score') {
            const kind = words[i + 1];
            const value = Number(words[i + 2]);
            if ((kind === 'cp' || kind === 'mate') && Number.isFinite(value)) {
                info.score = kind === 'cp' ? { cp: value } : { mate: value };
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
/** @param {string} line @returns {{ move: string | null, ponder: string | null } | null} */
export function parse_bestmove(line) {
    const words = line.trim().split(/\s+/);
    if (words[0] !== 'bestmove') return null;
    const real = (/** @type {string | undefined} */ move) =>
        move && /^[a-h][1-8][a-h][1-8][qrbn]?$/.test(move) ? move : null;
    return { move: real(words[1]), ponder: words[2] === 'ponder' ? real(words[3]) : null };
}
