import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { defineConfig } from 'vite';

// The engines (quill.js and quill.wasm from the web preset's build, the threaded one with the
// script of its helpers' workers, and the message-fed one for a page that is not isolated) go into the built page as they are, beside the worker
// script: they are loaded by the worker, never bundled, and a visit loads only one of them.
const engine_build = resolve(import.meta.dirname, process.env.QUILL_WEB_BUILD || '../build-web');

function quill_engine() {
    return {
        name: 'quill-engine',
        generateBundle() {
            for (const file of [
                'quill.js',
                'quill.wasm',
                'quill-threads.js',
                'quill-threads.wasm',
                'quill-threads.worker.js',
                'quill-async.js',
                'quill-async.wasm',
            ]) {
                let source;
                try {
                    source = readFileSync(resolve(engine_build, file));
                } catch {
                    this.error(
                        `${engine_build}/${file} is missing: build the engine first (cmake --workflow --preset web)`,
                    );
                }
                this.emitFile({ type: 'asset', fileName: file, source });
            }
        },
    };
}

export default defineConfig({
    // Relative addresses, so the built folder works from any path on any static host.
    base: './',
    plugins: [quill_engine()],
    build: { outDir: 'dist', emptyOutDir: true, chunkSizeWarningLimit: 1200 },
});
