// @ts-check
// What a rating means to someone choosing an opponent.
const bands = [
    { below: 1000, name: 'beginner' },
    { below: 1400, name: 'casual player' },
    { below: 1800, name: 'club player' },
    { below: Infinity, name: 'strong club player' },
];

/** @param {number} elo */
export function level_band(elo) {
    return /** @type {{ name: string }} */ (bands.find((band) => elo < band.below)).name;
}
