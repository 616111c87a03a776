// The page's files served the way a plain static host would, on a port of the system's choosing,
// with every request written down so a test can tell what the page fetched.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const mimeTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', // streaming compilation refuses anything else
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.svg': 'image/svg+xml',
  '.txt': 'text/plain; charset=utf-8',
};

export function mimeType(file) {
  return mimeTypes[path.extname(file).toLowerCase()] ?? 'application/octet-stream';
}

// Resolves with { origin, requests, close }. `requests` holds { method, path, status } in order.
export function serveStatic(root) {
  const base = path.resolve(root);
  const requests = [];
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    let file = null;
    try {
      file = path.join(base, decodeURIComponent(url.pathname));
    } catch {
      // a malformed escape: answered as not found below
    }
    if (file && url.pathname.endsWith('/')) file = path.join(file, 'index.html');
    const inside = file && (file === base || file.startsWith(base + path.sep));
    let status = 404;
    let stat = null;
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      status = 405;
    } else if (inside) {
      try {
        stat = fs.statSync(file);
        if (stat.isFile()) status = 200;
      } catch {
        // missing: 404
      }
    }
    requests.push({ method: req.method, path: url.pathname, status });
    if (status !== 200) {
      res.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8' });
      res.end(status === 405 ? 'method not allowed\n' : 'not found\n');
      return;
    }
    res.writeHead(200, {
      'Content-Type': mimeType(file),
      'Content-Length': stat.size,
      'Cache-Control': 'no-cache',
    });
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      resolve({
        origin: `http://127.0.0.1:${port}`,
        requests,
        close: () =>
          new Promise(done => {
            server.closeAllConnections?.();
            server.close(() => done());
          }),
      });
    });
  });
}
