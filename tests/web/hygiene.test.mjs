// A page that keeps quiet and to itself: it logs no error but the analytics ping's expected
// failure, and fetches nothing but its own files and that ping.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { analyticsUrl } from './lib/checkout.mjs';
import { Session, servePage } from './lib/fixture.mjs';
import { money, paths, seed } from './lib/round.mjs';

// What the page may fetch from its own host; the browser asks for a favicon by itself.
const ownFiles = new Set(['/', '/index.html', '/garage-auction.js', '/garage-auction.wasm', '/garage-auction.data', '/favicon.ico']);

describe('what the page logs and fetches', () => {
  let server;
  let session;
  before(async () => {
    server = await servePage();
    session = await Session.start(server);
    // A round's opening, a save and a reload: loading, the store and the ping all had their turn.
    // The button is pressed by the game's own command: touch has tests of its own.
    const { game } = session;
    await game.load(`seed=${seed}`);
    await game.until('the garage choice', () => game.takesTaps(paths.pass));
    await game.command(`press ${paths.pass}`);
    await game.untilMoney(money.afterPass);
    await game.until('the save', async () => (await game.savedMoney()) === 950);
    // Leaving the page is the game's quit, so the start after the reload opens with the title.
    await game.reload();
    await game.until('the title after the reload', () => game.takesTaps(paths.introTap));
    await game.command(`press ${paths.introTap}`);
    await game.until('the garage choice after the reload', () => game.takesTaps(paths.pass));
  });
  after(async () => {
    await session?.close();
    await server?.close();
  });

  test('no console error but the analytics ping failing', { timeout: 10_000 }, () => {
    const url = analyticsUrl();
    assert.deepEqual(session.game.unexpectedErrors(), []);
    const warnings = session.game.messages.filter(m => m.type === 'warn' || m.type === 'warning');
    assert.deepEqual(warnings.filter(m => !m.text.includes(url)), [], 'warnings');
  });

  test('the game sends its analytics ping to the Settings Url', { timeout: 10_000 }, () => {
    const url = analyticsUrl();
    assert.ok(session.game.requests.some(r => r.startsWith(url)), `no request to ${url}`);
  });

  test("no request but the page's own files and the ping", { timeout: 10_000 }, () => {
    const url = analyticsUrl();
    const foreign = session.game.requests.filter(r => {
      if (r.startsWith('data:') || r.startsWith('blob:') || r.startsWith(url)) return false;
      const { origin, pathname } = new URL(r);
      return origin !== server.origin || !ownFiles.has(pathname);
    });
    assert.deepEqual(foreign, []);
    const served = server.requests.map(r => r.path).filter(p => !ownFiles.has(p));
    assert.deepEqual(served, [], 'paths asked of the server');
    assert.deepEqual(server.requests.filter(r => r.status !== 200 && r.path !== '/favicon.ico'), [], 'failed requests');
  });
});
