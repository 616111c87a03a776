// The page draws each screen of the seeded round as the desktop window does. The two draw with
// different software rasterisers (SwiftShader in the browser, llvmpipe on the desktop), so edges
// may land a pixel apart; anything more, a missing label, a wrong colour or another screen, fails.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { webDir } from './lib/checkout.mjs';
import { Session, servePage } from './lib/fixture.mjs';
import { missingNativeTools, tempDir } from './lib/native.mjs';
import { comparePictures, decodePng, encodePng } from './lib/png.mjs';
import { primeIntro, seed } from './lib/round.mjs';
import { desktopPictures, learnItemTaps, roundScript, screens } from './lib/screens.mjs';

// A pixel differs when no pixel within two of its place in the other picture is within 40 of
// 255 in every channel (edges land a pixel apart between the rasterisers; a moving camera shifts
// them further between runs that draw in real time). Measured over runs of the round, on 15
// cores and on two: the still screens differ in at most 0.09% of their pixels, the sale (its
// coin burst) in 0.3%, the purchase in up to 2.8%, since its camera is still moving when the
// picture is taken and the page's frames come at other moments than the window's, and the
// result, whose confetti is still falling, in up to 2.3%. Two
// different screens of the round differ in 27% or more. The money and the labels are checked
// as text by the play tests; this one is for what the renderer draws.
const channelTolerance = 40;
const shift = 2;
const maxDifferingShare = { intro: 0.005, choice: 0.005, auction: 0.005, purchase: 0.05, selling: 0.01, result: 0.05 };

describe('the screens of the seeded round', () => {
  let work;
  let desktop;
  let taps;
  before(async () => {
    work = tempDir('screens');
    const missing = missingNativeTools({ display: true });
    if (missing.length === 0) {
      taps = await learnItemTaps(work);
      desktop = await desktopPictures(work, taps);
    } else {
      desktop = new Error(`the desktop pictures need ${missing.join(' and ')}`);
    }
  }, { timeout: 90_000 });
  after(() => {
    if (work) fs.rmSync(work, { recursive: true, force: true });
  });

  test('match the desktop window, and not a neighbouring screen', { timeout: 60_000 }, async t => {
    if (desktop instanceof Error) throw desktop;
    const server = await servePage();
    const session = await Session.start(server);
    const browser = {};
    try {
      const { game } = session;
      await primeIntro(game);
      const script = roundScript(taps, name => `/tmp/${name}.png`);
      await game.load(`seed=${seed}&script=${encodeURIComponent(script)}`);
      await game.page.waitForFunction(() => window.ga.state !== 'running', { timeout: 40_000, polling: 100 });
      assert.equal(await game.state(), 'quit', `the scripted round ended: ${game.errorSummary()}`);
      for (const name of screens) {
        const bytes = await game.readFile(`/tmp/${name}.png`);
        assert.ok(bytes, `the page wrote no ${name} picture`);
        browser[name] = bytes;
      }
    } finally {
      await session.close();
      await server.close();
    }

    // Only this run's pictures: a difference picture left from an earlier failure would mislead.
    const shown = path.join(webDir, 'screens');
    fs.rmSync(shown, { recursive: true, force: true });
    fs.mkdirSync(shown, { recursive: true });
    const failures = [];
    for (const [index, name] of screens.entries()) {
      fs.writeFileSync(path.join(shown, `${name}.png`), browser[name]);
      const page = decodePng(browser[name]);
      const tolerance = { channelTolerance, shift, maxDifferingShare: maxDifferingShare[name] };
      const same = comparePictures(page, decodePng(desktop[name]), tolerance);
      t.diagnostic(`${name}: ${same.reason}`);
      if (!same.matches) {
        failures.push(`${name}: ${same.reason}`);
        fs.writeFileSync(path.join(shown, `${name}-desktop.png`), desktop[name]);
        if (same.diff) fs.writeFileSync(path.join(shown, `${name}-difference.png`), encodePng(same.diff));
      }
      // The tolerance must still tell screens apart: the next screen of the round (the one
      // before, for the last) is what a late or lost tap would have shown instead.
      const other = screens[index + 1] ?? screens[index - 1];
      const wrong = comparePictures(page, decodePng(desktop[other]), tolerance);
      t.diagnostic(`${name} against the desktop's ${other}: ${wrong.reason}`);
      if (wrong.matches) failures.push(`${name} passes for the desktop's ${other}: ${wrong.reason}`);
    }
    assert.deepEqual(failures, [], `pictures in ${shown}`);
  });
});
