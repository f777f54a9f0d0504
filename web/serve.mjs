// node serve.mjs [DIR] [PORT]: serves the built page (DIR, by default dist/) on localhost with
// the two headers that make it cross-origin isolated, which SharedArrayBuffer needs:
//   Cross-Origin-Opener-Policy: same-origin
//   Cross-Origin-Embedder-Policy: require-corp
// and prints the address. PORT 0 (the default) takes any free port. The tests start the same
// server from serve() with an extra folder or two mounted beside the page, and one without the
// two headers, as a host that cannot send them.
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.svg': 'image/svg+xml',
    '.png': 'image/png',
    '.json': 'application/json',
    '.ico': 'image/x-icon',
};

// A path inside one of the roots, or nothing: no request reaches a file outside them.
function find_file(mounts, url_path) {
    let path;
    try {
        path = decodeURIComponent(url_path.split('?')[0]);
    } catch {
        return null;
    }
    for (const [prefix, root] of mounts) {
        if (!path.startsWith(prefix)) continue;
        let file = normalize(join(root, path.slice(prefix.length)));
        if (file !== root && !file.startsWith(root + sep)) return null;
        try {
            if (statSync(file).isDirectory()) file = join(file, 'index.html');
            if (statSync(file).isFile()) return file;
        } catch {
            // not under this mount; try the next one
        }
    }
    return null;
}

// mounts: { '/bench/': '/path/to/build' } beside the page at '/'.
export function serve(root, { port = 0, host = '127.0.0.1', mounts = {}, isolated = true } = {}) {
    const all = [
        ...Object.entries(mounts).map(([prefix, dir]) => [prefix, resolve(dir)]),
        ['/', resolve(root)],
    ];
    const server = createServer((request, response) => {
        if (isolated) {
            response.setHeader('Cross-Origin-Opener-Policy', 'same-origin');
            response.setHeader('Cross-Origin-Embedder-Policy', 'require-corp');
        }
        response.setHeader('Cache-Control', 'no-cache');
        const file =
            request.method === 'GET' || request.method === 'HEAD'
                ? find_file(all, request.url)
                : null;
        if (!file) {
            response.writeHead(404, { 'Content-Type': 'text/plain' });
            response.end('not found\n');
            return;
        }
        response.writeHead(200, {
            'Content-Type': types[extname(file)] || 'application/octet-stream',
        });
        if (request.method === 'HEAD') response.end();
        else createReadStream(file).pipe(response);
    });
    return new Promise((done, failed) => {
        server.once('error', failed);
        server.listen(port, host, () => {
            const address = `http://localhost:${server.address().port}/`;
            done({
                server,
                address,
                close: () =>
                    new Promise((closed) => {
                        server.close(closed);
                        server.closeAllConnections();
                    }),
            });
        });
    });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
    const here = fileURLToPath(new URL('.', import.meta.url));
    const root = process.argv[2] || join(here, 'dist');
    const port = Number(process.argv[3] || 0);
    try {
        statSync(join(root, 'index.html'));
    } catch {
        console.error(`serve: ${root} holds no built page (run the web build first)`);
        process.exit(1);
    }
    // localhost counts as a secure origin: the page is isolated there without HTTPS.
    const { address } = await serve(root, { port });
    console.log(`Quill is served at ${address}  (Ctrl-C ends)`);
}
