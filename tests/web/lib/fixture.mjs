// What every browser test starts from: the page's files on a local server, and a browser with a
// profile of its own that a test may keep across a reload or a restart.
import { missingPageFiles, webDir } from './checkout.mjs';
import { killBrowser, launchBrowser, makeProfile, removeProfile } from './browser.mjs';
import { Game } from './game.mjs';
import { serveStatic } from './server.mjs';

export async function servePage() {
  const missing = missingPageFiles();
  if (missing.length) {
    throw new Error(`${webDir} lacks ${missing.join(', ')}: bash tools/web.sh --no-serve builds it`);
  }
  return serveStatic(webDir);
}

export class Session {
  constructor(server, profile, browser, game) {
    this.server = server;
    this.profile = profile;
    this.browser = browser;
    this.game = game;
  }

  // A browser on `profile` (a fresh one when none is given), one tab open on nothing yet.
  static async start(server, profile = makeProfile()) {
    const browser = await launchBrowser(profile);
    try {
      return new Session(server, profile, browser, await Game.open(browser, server.origin));
    } catch (error) {
      await browser.close();
      throw error;
    }
  }

  // Another browser on the same profile, as after the phone reopened the page.
  async restart() {
    await this.browser.close().catch(() => {});
    return Session.start(this.server, this.profile);
  }

  async kill() {
    await killBrowser(this.browser, this.profile);
  }

  async close({ keepProfile = false } = {}) {
    if (this.browser.connected) await this.browser.close().catch(() => {});
    if (!keepProfile) removeProfile(this.profile);
  }
}
