// A phone may drop the tab at any moment, in the middle of a save too. Whatever moment it is,
// the page opens again on the same profile with the money before the PASS or the money after
// it, never a broken or half-written save.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { setTimeout as delay } from 'node:timers/promises';
import { Session, servePage } from './lib/fixture.mjs';
import { paths, seed } from './lib/round.mjs';

// Milliseconds between the finger's lift and the kill: at once, while the store writes, after.
const killDelays = [0, 20, 50, 100, 200, 400];

describe('the browser killed around a save', () => {
  const outcomes = new Map(); // kill delay -> saved money after the restart
  let server;
  before(async () => {
    server = await servePage();
  });
  after(async () => {
    await server?.close();
  });

  for (const killDelay of killDelays) {
    test(`killed ${killDelay} ms after PASS, the page reopens with 1000 or 950`, { timeout: 45_000 }, async t => {
      let session = await Session.start(server);
      try {
        let { game } = session;
        await game.load(`seed=${seed}`);
        await game.until('the garage choice', () => game.takesTaps(paths.pass));
        const before = await game.savedMoney();
        assert.ok(before === null || before === 1000, `saved before the PASS: ${before}`);
        await game.tap(paths.pass);
        // The one wall-clock wait in the suite: the kill has to land at a moment of real time.
        if (killDelay > 0) await delay(killDelay);
        await session.kill();

        session = await session.restart();
        game = session.game;
        await game.load(`seed=${seed}`);
        assert.equal(await game.state(), 'running');
        const saved = await game.savedRecord();
        const savedMoney = saved === null ? null : JSON.parse(saved)._moneyCount;
        assert.ok([null, 1000, 950].includes(savedMoney), `saved record after the restart: ${saved}`);
        await game.until('the garage choice after the restart', () => game.takesTaps(paths.pass));
        assert.equal(await game.money(), String(savedMoney ?? 1000));
        assert.deepEqual(game.unexpectedErrors(), []);
        outcomes.set(killDelay, savedMoney);
        t.diagnostic(`saved money after the restart: ${savedMoney}`);
      } finally {
        await session.close();
      }
    });
  }

  // Otherwise the kills above could all have come before the PASS took effect, and tested nothing.
  test('at least the later kills find the PASS saved', () => {
    assert.equal(outcomes.size, killDelays.length, 'every kill ran');
    assert.ok([...outcomes.values()].includes(950), `no restart found the PASS saved (did the tap reach the game?): ${JSON.stringify([...outcomes])}`);
  });
});
