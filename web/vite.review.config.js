import { defineConfig } from 'vite';

// quill-review as the Linux packages carry it (cmake/quill-review.cmake gives the folder): one
// file for Node.js with the page's modules, chessops and the openings table in it, so that it
// runs where it is installed without node_modules. CommonJS, because a file without the .mjs
// name is read as CommonJS by the Node.js of Debian 12, and it is installed as plain
// "quill-review"; not minified, so that a user can read what runs.
export default defineConfig({
    publicDir: false,
    logLevel: 'warn',
    ssr: { noExternal: true },
    build: {
        ssr: 'cli/quill-review.mjs',
        outDir: 'dist-review',
        emptyOutDir: true,
        target: 'node18',
        minify: false,
        rollupOptions: {
            output: { format: 'cjs', entryFileNames: 'quill-review', codeSplitting: false },
        },
    },
});
