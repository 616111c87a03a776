// How heavy the browser build is for a phone: the page's download, its start, its steady frame
// and its memory, each against its budget.
//
//     npm --prefix tests/web ci              # once: the browser driver
//     node bench/web/bench.mjs               # all the cores this machine lets it have
//     node bench/web/bench.mjs --cores2      # a phone-like budget: re-runs itself under taskset -c 0,1
//
// It serves build-web/ (or GA_WEB_DIR) and drives Debian's Chromium like the tests in tests/web/,
// in a 540x960 portrait viewport. Exits 1 when a figure is over its budget.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';
import { webDir } from '../../tests/web/lib/checkout.mjs';
import { launchBrowser, makeProfile, removeProfile, viewport } from '../../tests/web/lib/browser.mjs';
import { Game } from '../../tests/web/lib/game.mjs';
import { servePage } from '../../tests/web/lib/fixture.mjs';
import { paths, seed } from '../../tests/web/lib/round.mjs';

const MiB = 1024 * 1024;
const budgets = { gzipTotal: 2 * MiB, firstFrameMs: 1500, memory: 64 * MiB };
const loads = 5;
const steadySeconds = 5;

if (process.argv.includes('--cores2') && !process.env.GA_BENCH_PINNED) {
  const args = process.argv.slice(1).filter(a => a !== '--cores2');
  const run = spawnSync('taskset', ['-c', '0,1', process.execPath, ...args], {
    stdio: 'inherit',
    env: { ...process.env, GA_BENCH_PINNED: '1' },
  });
  process.exit(run.status ?? 1);
}

const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const mean = values => values.reduce((a, b) => a + b, 0) / values.length;
const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
};
const kib = bytes => `${(bytes / 1024).toFixed(1)} KiB`;
const mib = bytes => `${(bytes / MiB).toFixed(2)} MiB`;
const verdict = (value, budget) => (value <= budget ? 'ok' : 'OVER');

// One fresh profile per load, so neither the HTTP cache nor the compiled-code cache helps.
async function freshLoad(server) {
  const profile = makeProfile();
  const browser = await launchBrowser(profile);
  try {
    const game = await Game.open(browser, server.origin);
    await game.load(`seed=${seed}`);
    return { firstFrameAt: await game.page.evaluate(() => window.ga.firstFrameAt), browser, game, profile };
  } catch (error) {
    await browser.close();
    removeProfile(profile);
    throw error;
  }
}

async function steadyFrames(game) {
  await game.until('the garage choice', () => game.takesTaps(paths.bid));
  // Frames counted by the page itself over the window; the game's own frame times are its last
  // ones, so the window's share is the tail of as many as were drawn.
  const { intervals, work } = await game.page.evaluate(
    seconds =>
      new Promise(resolve => {
        const stamps = [];
        const end = performance.now() + seconds * 1000;
        const step = now => {
          stamps.push(now);
          if (now < end) requestAnimationFrame(step);
          else {
            const times = window.ga.frameTimes();
            resolve({
              intervals: stamps.slice(1).map((t, i) => t - stamps[i]),
              work: times.slice(-Math.min(times.length, stamps.length - 1)),
            });
          }
        };
        requestAnimationFrame(step);
      }),
    steadySeconds,
  );
  return { intervals, work };
}

async function memory(game) {
  const cdp = await game.page.createCDPSession();
  const heap = await cdp.send('Runtime.getHeapUsage');
  const wasm = await game.page.evaluate(() => {
    const m = window.Module;
    return m?.HEAP8?.length ?? m?.wasmMemory?.buffer?.byteLength ?? null;
  });
  return { jsUsed: heap.usedSize, jsTotal: heap.totalSize, wasm };
}

function sizes(fetched) {
  const rows = [];
  for (const name of fs.readdirSync(webDir).sort()) {
    const file = path.join(webDir, name);
    if (!fs.statSync(file).isFile()) continue;
    const raw = fs.readFileSync(file);
    rows.push({ name, raw: raw.length, gzip: zlib.gzipSync(raw, { level: 9 }).length, fetched: fetched.has(`/${name}`) });
  }
  return rows;
}

const server = await servePage();
const results = { loads: [] };
let last;
try {
  for (let i = 0; i < loads; i++) {
    const load = await freshLoad(server);
    results.loads.push(load.firstFrameAt);
    if (i < loads - 1) {
      await load.browser.close();
      removeProfile(load.profile);
    } else last = load;
  }
  results.steady = await steadyFrames(last.game);
  results.memory = await memory(last.game);
} finally {
  if (last) {
    await last.browser.close();
    removeProfile(last.profile);
  }
  await server.close();
}

const fetched = new Set(server.requests.filter(r => r.status === 200).map(r => (r.path === '/' ? '/index.html' : r.path)));
const files = sizes(fetched);
const page = files.filter(f => f.fetched);
const gzipTotal = page.reduce((sum, f) => sum + f.gzip, 0);
const rawTotal = page.reduce((sum, f) => sum + f.raw, 0);
const firstFrame = median(results.loads);
const { work, intervals } = results.steady;
const mem = results.memory;
const memoryTotal = (mem.wasm ?? 0) + mem.jsUsed;

const cores = os.availableParallelism?.() ?? os.cpus().length;
console.log(`garage-auction web bench: ${webDir}, ${viewport.width}x${viewport.height}, ${cores} cores usable` +
  `${process.env.GA_BENCH_PINNED ? ' (taskset -c 0,1)' : ''}, Chromium with SwiftShader`);
console.log('');
console.log('file                                raw          gzip -9');
for (const f of files) {
  console.log(`${(f.name + (f.fetched ? '' : ' (not fetched)')).padEnd(34)}  ${kib(f.raw).padStart(11)}  ${kib(f.gzip).padStart(11)}`);
}
console.log(`${'page total'.padEnd(34)}  ${kib(rawTotal).padStart(11)}  ${kib(gzipTotal).padStart(11)}   budget ${mib(budgets.gzipTotal)} gzip: ${verdict(gzipTotal, budgets.gzipTotal)}`);
console.log('');
console.log('measure                                 value          budget');
const row = (name, value, budget = '') => console.log(`${name.padEnd(38)}  ${value.padEnd(13)}  ${budget}`);
row(`navigation to first frame, median of ${loads}`, `${firstFrame.toFixed(0)} ms`,
  `${budgets.firstFrameMs} ms: ${verdict(firstFrame, budgets.firstFrameMs)}   (each: ${results.loads.map(v => v.toFixed(0)).join(', ')} ms)`);
row(`frame work, mean / p95 (${work.length} frames)`, `${mean(work).toFixed(2)} / ${percentile(work, 95).toFixed(2)} ms`);
row(`frame interval, mean / p95 (${intervals.length})`, `${mean(intervals).toFixed(2)} / ${percentile(intervals, 95).toFixed(2)} ms`);
row('wasm memory', mem.wasm === null ? 'not exposed' : mib(mem.wasm));
row('JS heap used / total', `${mib(mem.jsUsed)} / ${mib(mem.jsTotal)}`);
row('wasm + JS heap used', mib(memoryTotal), `${mib(budgets.memory)}: ${verdict(memoryTotal, budgets.memory)}`);

const over = gzipTotal > budgets.gzipTotal || firstFrame > budgets.firstFrameMs || memoryTotal > budgets.memory;
process.exitCode = over ? 1 : 0;
