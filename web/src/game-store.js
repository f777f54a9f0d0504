// @ts-check
// The file of games and its finished reviews in the browser's own database (IndexedDB), so that
// a closed tab loses nothing: the file's text and name, whether a run was going on, and each
// game's review as it completes (the engine's view of every position; the marks, sentences and
// accuracy are worked out again from it by game-review.js, so they never go stale).

/** @typedef {import('./game-review.js').Scored} Scored */
/**
 * @typedef {{ name: string, text: string, running: boolean, paused?: boolean, go?: string, games?: number[] }} Stored_file
 *   go and games: the search and the games (by place in the file) of its run
 */
/** @typedef {{ index: number, scored: Scored[], go: string }} Stored_review */

const database = 'quill-file-review';
const version = 1;

/** @returns {Promise<IDBDatabase>} */
function open() {
    return new Promise((resolve, reject) => {
        const request = indexedDB.open(database, version);
        request.onupgradeneeded = () => {
            request.result.createObjectStore('file');
            request.result.createObjectStore('reviews', { keyPath: 'index' });
        };
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
    });
}

/**
 * @template T
 * @param {'file' | 'reviews'} store @param {IDBTransactionMode} mode
 * @param {(store: IDBObjectStore) => IDBRequest<T> | void} work
 * @returns {Promise<T | undefined>}
 */
async function run(store, mode, work) {
    const db = await open();
    try {
        return await new Promise((resolve, reject) => {
            const transaction = db.transaction(store, mode);
            const request = work(transaction.objectStore(store));
            transaction.oncomplete = () => resolve(request ? request.result : undefined);
            transaction.onerror = () => reject(transaction.error);
            transaction.onabort = () => reject(transaction.error);
        });
    } finally {
        db.close();
    }
}

export const store = {
    /** @returns {Promise<Stored_file | undefined>} */
    file: () => run('file', 'readonly', (files) => files.get('current')),
    /** @param {Stored_file} file */
    save_file: (file) => run('file', 'readwrite', (files) => void files.put(file, 'current')),
    /** @returns {Promise<Stored_review[]>} */
    reviews: async () => (await run('reviews', 'readonly', (reviews) => reviews.getAll())) ?? [],
    /** @param {Stored_review} review */
    save_review: (review) => run('reviews', 'readwrite', (reviews) => void reviews.put(review)),
    // A new file, or "forget this file": nothing of the last one stays.
    clear: async () => {
        await run('file', 'readwrite', (files) => void files.clear());
        await run('reviews', 'readwrite', (reviews) => void reviews.clear());
    },
};
