// A round recorded in the browser replays in the desktop program to the same end: the same dump
// lines at the same frames and the same saved record. So a bug met on a phone can be replayed and
// debugged on a desktop.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { webDir } from './lib/checkout.mjs';
import { Session, servePage } from './lib/fixture.mjs';
import { lines, missingNativeTools, runNative, storedRecord, tempDir } from './lib/native.mjs';
import { paths, playRound, seed } from './lib/round.mjs';

describe('a round recorded in the browser', () => {
  let server;
  let work;
  before(async () => {
    server = await servePage();
    work = tempDir('replay');
  });
  after(async () => {
    await server?.close();
    if (work) fs.rmSync(work, { recursive: true, force: true });
  });

  test('replays natively to the same dumps and the same saved record', { timeout: 60_000 }, async () => {
    assert.deepEqual(missingNativeTools(), [], 'needed to replay');
    const session = await Session.start(server);
    let record;
    let output;
    let saved;
    try {
      const { game } = session;
      await game.load(`seed=${seed}&record`);
      await game.until('the garage choice', () => game.takesTaps(paths.bid));
      await playRound(game);
      await game.quit();
      // The quit's save reaches the store after the quit itself.
      await game.page.waitForFunction(() => JSON.parse(window.ga.savedRecord() ?? '{}').showIntro === true, {
        timeout: 10_000,
      });
      record = await game.record();
      output = await game.output();
      saved = await game.savedRecord();
    } finally {
      await session.close();
    }
    assert.equal(typeof record, 'string', 'ga.record() with record on');
    assert.ok(output.length > 10, `the browser printed ${output.length} dump lines`);

    const file = path.join(work, 'browser.jsonl');
    fs.writeFileSync(file, record);
    const dataDir = path.join(work, 'data');
    fs.mkdirSync(dataDir);
    const replay = await runNative(['--replay', file, '--data-dir', dataDir]);
    assert.equal(replay.code, 0, `the replay failed: ${replay.stderr.slice(-2000)}`);
    const native = lines(replay.stdout);
    const first = native.findIndex((line, i) => line !== output[i]);
    if (first >= 0 || native.length !== output.length) {
      // Kept for whoever debugs it: the record replays by itself with --replay.
      const kept = path.join(webDir, 'replay');
      fs.mkdirSync(kept, { recursive: true });
      fs.writeFileSync(path.join(kept, 'browser.jsonl'), record);
      fs.writeFileSync(path.join(kept, 'browser-output.txt'), output.join('\n') + '\n');
      fs.writeFileSync(path.join(kept, 'native-output.txt'), replay.stdout);
      const at = first >= 0 ? first : Math.min(native.length, output.length);
      assert.fail(
        `the replay printed ${native.length} lines, the browser ${output.length}; first difference at line ${at + 1}:\n` +
          `browser: ${output[at]?.slice(0, 400)}\nnative:  ${native[at]?.slice(0, 400)}\n(all in ${kept})`,
      );
    }
    assert.equal(await storedRecord(dataDir), saved);
  });
});
