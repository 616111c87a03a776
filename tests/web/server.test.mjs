// The tests' static server: it must serve the page as a real host would (streaming compilation
// of the wasm needs its MIME type), keep to its folder, and write down every request.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { serveStatic } from './lib/server.mjs';

function get(origin, rawPath, method = 'GET') {
  return new Promise((resolve, reject) => {
    const request = http.request(`${origin}${rawPath}`, { method }, response => {
      const chunks = [];
      response.on('data', chunk => chunks.push(chunk));
      response.on('end', () =>
        resolve({ status: response.statusCode, type: response.headers['content-type'], body: Buffer.concat(chunks) }),
      );
    });
    request.on('error', reject);
    request.end();
  });
}

describe('the static server', () => {
  let root;
  let server;
  before(async () => {
    const base = fs.mkdtempSync(path.join(os.tmpdir(), 'ga-web-server-'));
    root = path.join(base, 'site');
    fs.mkdirSync(root);
    fs.writeFileSync(path.join(base, 'secret.txt'), 'outside');
    fs.writeFileSync(path.join(root, 'index.html'), '<!doctype html>');
    fs.writeFileSync(path.join(root, 'garage-auction.js'), '//');
    fs.writeFileSync(path.join(root, 'garage-auction.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d]));
    fs.writeFileSync(path.join(root, 'garage-auction.data'), Buffer.alloc(3));
    server = await serveStatic(root);
  });
  after(async () => {
    await server?.close();
    fs.rmSync(path.dirname(root), { recursive: true, force: true });
  });

  const cases = [
    ['/index.html?seed=5', 200, 'text/html; charset=utf-8'],
    ['/', 200, 'text/html; charset=utf-8'],
    ['/garage-auction.js', 200, 'text/javascript; charset=utf-8'],
    ['/garage-auction.wasm', 200, 'application/wasm'],
    ['/garage-auction.data', 200, 'application/octet-stream'],
    ['/favicon.ico', 404],
    ['/..%2fsecret.txt', 404],
    ['/%2e%2e/secret.txt', 404],
    ['/%E0%A4%A', 404],
  ];
  for (const [rawPath, status, type] of cases) {
    test(`GET ${rawPath} answers ${status}`, async () => {
      const response = await get(server.origin, rawPath);
      assert.equal(response.status, status);
      if (type) assert.equal(response.type, type);
      assert.ok(!response.body.toString().includes('outside'));
    });
  }

  test('refuses writes and records every request with its answer', async () => {
    assert.equal((await get(server.origin, '/index.html', 'POST')).status, 405);
    assert.deepEqual(server.requests.at(-1), { method: 'POST', path: '/index.html', status: 405 });
    assert.deepEqual(
      server.requests.slice(0, 2).map(r => [r.path, r.status]),
      [['/index.html', 200], ['/', 200]],
    );
  });
});
