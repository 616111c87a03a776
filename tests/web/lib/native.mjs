// The desktop program, run beside the page: to learn where things show, to draw the same round
// in a real window, and to replay what the page recorded.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { checkout, nativeBinary } from './checkout.mjs';

export function missingNativeTools({ display = false } = {}) {
  const missing = [];
  try {
    fs.accessSync(nativeBinary, fs.constants.X_OK);
  } catch {
    missing.push(`the desktop program ${nativeBinary} (build it, or set GA_BINARY)`);
  }
  if (display && spawnSync('sh', ['-c', 'command -v xvfb-run'], { stdio: 'ignore' }).status !== 0) {
    missing.push('xvfb-run (apt-get install xvfb xauth)');
  }
  return missing;
}

export function tempDir(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `ga-web-${name}-`));
}

// Runs the program (under `wrapper` when given) and resolves with its exit code and output.
export function runNative(args, { wrapper = [], env = {}, timeoutMs = 60_000 } = {}) {
  const command = [...wrapper, nativeBinary, ...args];
  return new Promise((resolve, reject) => {
    const child = spawn(command[0], command.slice(1), {
      cwd: checkout,
      env: { ...process.env, SDL_AUDIODRIVER: 'dummy', ...env },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let stdout = '';
    let stderr = '';
    child.stdout.on('data', chunk => (stdout += chunk));
    child.stderr.on('data', chunk => (stderr += chunk));
    const timer = setTimeout(() => child.kill('SIGKILL'), timeoutMs);
    child.on('error', reject);
    child.on('close', (code, signal) => {
      clearTimeout(timer);
      resolve({ code, signal, stdout, stderr });
    });
  });
}

export function lines(text) {
  return text.split('\n').filter(line => line !== '');
}

// The stored player record of a data folder, as the program itself reports it: a session's
// record starts with the store's record as it found it. Run on a copy, since a start and its
// quit write the store again.
export async function storedRecord(dataDir) {
  const scratch = tempDir('store');
  try {
    fs.cpSync(dataDir, path.join(scratch, 'data'), { recursive: true });
    const record = path.join(scratch, 'session.jsonl');
    const run = await runNative(['--headless', '--data-dir', path.join(scratch, 'data'), '--frames', '1', '--record', record]);
    if (run.code !== 0) throw new Error(`reading the store failed (${run.code}): ${run.stderr}`);
    return JSON.parse(fs.readFileSync(record, 'utf8').split('\n', 1)[0]).savedRecord;
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
}
