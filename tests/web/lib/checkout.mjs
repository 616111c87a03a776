// Where the pieces the browser tests use live: the checkout, its web build, the desktop program
// and the analytics address the page may call.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const checkout = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');

// GA_WEB_DIR points the tests at another copy of the page (a build kept elsewhere).
export const webDir = path.resolve(process.env.GA_WEB_DIR ?? path.join(checkout, 'build-web'));

export const nativeBinary = path.resolve(checkout, process.env.GA_BINARY ?? 'build/garage-auction');

export const pageFiles = ['index.html', 'garage-auction.js', 'garage-auction.wasm', 'garage-auction.data'];

export function missingPageFiles() {
  return pageFiles.filter(f => !fs.existsSync(path.join(webDir, f)));
}

// The analytics ping's address, as the game reads it from its Settings asset.
export function analyticsUrl() {
  const settings = JSON.parse(fs.readFileSync(path.join(checkout, 'assets/Resources/Settings.json'), 'utf8'));
  const url = settings.fields?.Url;
  if (typeof url !== 'string' || url === '') throw new Error('assets/Resources/Settings.json has no Url');
  return url;
}

// Debian's Chromium: CHROMIUM names it, else the first `chromium` on PATH.
export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error('no chromium on PATH (apt-get install chromium, or set CHROMIUM)');
}
