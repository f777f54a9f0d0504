// node run-tool.mjs BUILD/quill-bench.js [ARGUMENTS...]
// Runs one of the tools built for WebAssembly (quill-bench, quill-perft, quill-eval) as its
// native twin runs, its output on our standard output and its exit status ours.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { resolve } from 'node:path';

if (process.argv.length < 3) {
    process.stderr.write('usage: node run-tool.mjs BUILD/TOOL.js [ARGUMENTS...]\n');
    process.exit(2);
}
const module_path = resolve(process.argv[2]);
const create = createRequire(import.meta.url)(module_path);
let status = 0;
await create({
    arguments: process.argv.slice(3),
    // Read here rather than fetched: Node's own fetch does not open files.
    wasmBinary: readFileSync(module_path.replace(/\.js$/, '.wasm')),
    print: (line) => process.stdout.write(line + '\n'),
    printErr: (line) => process.stderr.write(line + '\n'),
    onExit: (code) => {
        status = code;
    },
}).catch((reason) => {
    if (!reason || reason.name !== 'ExitStatus') throw reason;
});
process.exit(status);
