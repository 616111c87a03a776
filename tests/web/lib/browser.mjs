// Debian's Chromium, headless, drawing WebGL 2 with SwiftShader, emulating a phone in portrait.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { chromiumPath } from './checkout.mjs';

export const viewport = { width: 540, height: 960, deviceScaleFactor: 1, hasTouch: true, isMobile: true };

export function chromiumArgs(profileDir) {
  const args = [
    '--headless=new',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-quic',
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--enable-webgl',
    '--ignore-gpu-blocklist',
    `--user-data-dir=${profileDir}`,
    // No first-run extras, keyring prompts or sound device; colours left as the page drew them;
    // and frames keep coming even if Chromium thinks nobody looks at the tab.
    '--no-default-browser-check',
    '--disable-extensions',
    '--password-store=basic',
    '--use-mock-keychain',
    '--mute-audio',
    '--force-color-profile=srgb',
    '--disable-renderer-backgrounding',
    '--disable-background-timer-throttling',
    '--disable-backgrounding-occluded-windows',
    `--window-size=${viewport.width},${viewport.height}`,
  ];
  // Chromium's sandbox refuses to start as root; anyone else keeps it.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  args.push('about:blank');
  return args;
}

export function makeProfile() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'ga-web-profile-'));
}

export function removeProfile(profileDir) {
  fs.rmSync(profileDir, { recursive: true, force: true });
}

export async function launchBrowser(profileDir) {
  return puppeteer.launch({
    executablePath: chromiumPath(),
    ignoreDefaultArgs: true,
    args: chromiumArgs(profileDir),
    pipe: true,
    defaultViewport: null,
    protocolTimeout: 30_000,
    handleSIGINT: false,
    handleSIGTERM: false,
    handleSIGHUP: false,
  });
}

function profileProcesses(profileDir) {
  const pids = [];
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const cmdline = fs.readFileSync(`/proc/${entry}/cmdline`, 'utf8');
      if (cmdline.includes(`--user-data-dir=${profileDir}\0`)) pids.push(Number(entry));
    } catch {
      // gone meanwhile
    }
  }
  return pids;
}

// As a phone does to a tab it drops: no unload, no flush, the browser process gone at once.
// Its helpers (renderer, GPU, storage) notice and leave by themselves; the restart waits for them,
// since one still writing could otherwise hold the profile's lock or finish a write late.
export async function killBrowser(browser, profileDir) {
  const child = browser.process();
  const exited = new Promise(resolve => {
    if (child.exitCode !== null || child.signalCode !== null) resolve();
    else child.once('exit', resolve);
  });
  child.kill('SIGKILL');
  await exited;
  for (let tries = 0; tries < 100; tries++) {
    const left = profileProcesses(profileDir);
    if (left.length === 0) return;
    if (tries === 60) for (const pid of left) process.kill(pid, 'SIGKILL');
    await new Promise(resolve => setTimeout(resolve, 50));
  }
  throw new Error(`processes of the killed browser are still running: ${profileProcesses(profileDir).join(' ')}`);
}
