import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { defineConfig } from 'vite';

// The engine (quill.js and quill.wasm from the web preset's build) goes into the built page as
// it is, beside the worker script: it is loaded by the worker, never bundled.
const engine_build = resolve(import.meta.dirname, process.env.QUILL_WEB_BUILD || '../build-web');

function quill_engine() {
    return {
        name: 'quill-engine',
        generateBundle() {
            for (const file of ['quill.js', 'quill.wasm']) {
                let source;
                try {
                    source = readFileSync(resolve(engine_build, file));
                } catch {
                    this.error(`${engine_build}/${file} is missing: build the engine first (cmake --workflow --preset web)`);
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
    build: { outDir: 'dist', emptyOutDir: true, chunkSizeWarningLimit: 1000 },
});
