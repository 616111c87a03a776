// The page played by touch, as on a phone: the game's own dumps say where it is, and its saved
// record what it kept.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { Session, servePage } from './lib/fixture.mjs';
import { viewport } from './lib/browser.mjs';
import { money, paths, playRound, primeIntro, seed, tapThroughIntro } from './lib/round.mjs';

describe('playing the page by touch', () => {
  let server;
  before(async () => {
    server = await servePage();
  });
  after(async () => {
    await server?.close();
  });

  test('the canvas fills the phone-sized viewport, one CSS pixel to a screen pixel', { timeout: 30_000 }, async () => {
    const session = await Session.start(server);
    try {
      const { game } = session;
      await game.load(`seed=${seed}`);
      // Without a viewport meta tag a mobile browser lays the page out 980 pixels wide and every
      // touch lands elsewhere than the player meant.
      const layout = await game.page.evaluate(() => {
        const canvas = document.querySelector('canvas');
        const box = canvas.getBoundingClientRect();
        return { innerWidth, innerHeight, box: { x: box.x, y: box.y, width: box.width, height: box.height } };
      });
      assert.equal(layout.innerWidth, viewport.width);
      assert.equal(layout.innerHeight, viewport.height);
      assert.deepEqual(layout.box, { x: 0, y: 0, width: viewport.width, height: viewport.height });
      const pass = await game.screenPoint(paths.pass);
      assert.ok(pass && pass.x > 0 && pass.x < viewport.width && pass.y > 0 && pass.y < viewport.height, JSON.stringify(pass));
    } finally {
      await session.close();
    }
  });

  // The session record says where the game saw the pointer go down and up, in the game's
  // reference pixels (1080x1920, origin top left) over the canvas the finger or mouse hit.
  const pointers = [
    ['a touch', (game, x, y) => game.touch(x, y)],
    ['a mouse click', (game, x, y) => game.page.mouse.click(x, y)],
  ];
  for (const [name, press] of pointers) {
    test(`${name} reaches the game where it landed`, { timeout: 30_000 }, async () => {
      const session = await Session.start(server);
      try {
        const { game } = session;
        await game.load(`seed=${seed}&record`);
        await game.until('the garage choice', () => game.takesTaps(paths.pass));
        const at = { x: 123, y: 456 }; // on no button: only where it lands matters here
        const box = await game.page.evaluate(() => {
          const { left, top, width, height } = document.querySelector('canvas').getBoundingClientRect();
          return { left, top, width, height };
        });
        const expected = [((at.x - box.left) * 1080) / box.width, ((at.y - box.top) * 1920) / box.height];
        await press(game, at.x, at.y);
        await game.nextFrames(3);
        const pointer = (await game.record())
          .split('\n')
          .filter(line => line !== '')
          .map(line => JSON.parse(line))
          .filter(entry => entry.press || entry.release);
        assert.deepEqual(
          pointer.map(entry => (entry.press ? ['press', ...entry.press] : ['release', ...entry.release])),
          [['press', ...expected], ['release', ...expected]],
        );
      } finally {
        await session.close();
      }
    });
  }

  // A fresh profile whose last run quit normally, the seeded round's title tapped away.
  async function pastTheTitle(play) {
    const session = await Session.start(server);
    try {
      const { game } = session;
      await primeIntro(game);
      await game.load(`seed=${seed}`);
      await tapThroughIntro(game);
      await play(game);
    } finally {
      await session.close();
    }
  }

  test('after the intro a PASS costs 50 and the save keeps 950', { timeout: 45_000 }, () =>
    pastTheTitle(async game => {
      assert.equal(await game.money(), money.start);
      await game.tap(paths.pass);
      await game.untilMoney(money.afterPass);
      let saved;
      await game.until('the save', async () => (saved = await game.savedMoney()) === 950, {
        describe: () => `saved money ${saved}`,
      });
    }));

  test('a won round sold item by item ends in profit, and a reload shows its money', { timeout: 60_000 }, () =>
    pastTheTitle(async game => {
      const seen = await playRound(game);
      assert.deepEqual(seen, [money.start, money.afterPurchase, ...money.afterSales]);
      assert.equal(await game.text(paths.headline), 'PROFIT!');
      const final = Number(money.afterSales.at(-1));
      // The game keeps a round's sales at its next save: NEXT GARAGE, a pass, or the quit that
      // leaving the page is. The reload is that quit.
      await game.reload();
      assert.equal(await game.savedMoney(), final);
      // A start after a quit opens with the title; the next garage shows the money kept.
      await tapThroughIntro(game);
      assert.equal(await game.money(), String(final));
    }));
});
