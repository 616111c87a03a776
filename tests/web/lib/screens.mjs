// The round of tools/screenshots.sh as one script that both the desktop window and the page run:
// buttons tapped at their places on the 1080x1920 reference screen, the items where a headless
// run says they show, and a picture of each screen at the same moment of game time.
import fs from 'node:fs';
import path from 'node:path';
import { items, seed } from './round.mjs';
import { runNative } from './native.mjs';

export const screens = ['intro', 'choice', 'auction', 'purchase', 'selling', 'result'];

// Where the items show, as the desktop program's tap-at reports it on the same round.
export async function learnItemTaps(work) {
  const dataDir = path.join(work, 'learn');
  await runNative(['--headless', '--seed', String(seed), '--data-dir', dataDir, '--frames', '2']);
  const script = path.join(work, 'learn.txt');
  fs.writeFileSync(
    script,
    [
      'wait 0.5', 'press Canvas/Intro/Content/Tap', 'wait 2.5',
      'press Canvas/Garage Choice/Content/Bid', 'wait 2.2',
      'press Canvas/Auction/Content/Raise', 'wait 3.3',
      ...items.map(item => `tap-at SuburbanGarage(Clone)/Items/${item}`),
    ].join('\n') + '\n',
  );
  const run = await runNative(['--headless', '--seed', String(seed), '--data-dir', dataDir, '--script', script]);
  const taps = [...run.stderr.matchAll(/ tap-at .* taps (\d+) (\d+)$/gm)].map(m => `${m[1]} ${m[2]}`);
  if (taps.length !== items.length) throw new Error(`could not find the items on screen: ${run.stderr.slice(-2000)}`);
  return taps;
}

// `picture(name)` names the file each screenshot goes to.
export function roundScript(taps, picture) {
  return [
    'wait 1.0', `screenshot ${picture('intro')}`,
    'tap 540 1400', 'wait 2.4', `screenshot ${picture('choice')}`,
    'tap 540 1500', 'wait 2.3', `screenshot ${picture('auction')}`,
    'tap 540 1520', 'wait 2.6', `screenshot ${picture('purchase')}`,
    'wait 1.0', `tap ${taps[0]}`, 'wait 0.3', `screenshot ${picture('selling')}`,
    `tap ${taps[1]}`, 'wait 0.3', `tap ${taps[2]}`, 'wait 2.5', `screenshot ${picture('result')}`,
    'quit',
  ].join('\n');
}

// The desktop window's pictures of the round, drawn in a virtual display by llvmpipe.
export async function desktopPictures(work, taps) {
  const dataDir = path.join(work, 'play');
  await runNative(['--headless', '--seed', String(seed), '--data-dir', dataDir, '--frames', '2']);
  const out = path.join(work, 'desktop');
  fs.mkdirSync(out);
  const script = path.join(work, 'round.txt');
  fs.writeFileSync(script, roundScript(taps, name => path.join(out, `${name}.png`)) + '\n');
  const run = await runNative(['--seed', String(seed), '--data-dir', dataDir, '--script', script], {
    wrapper: ['xvfb-run', '-a', '-s', '-screen 0 1280x1024x24'],
  });
  if (run.code !== 0 || !run.stderr.includes('State changed to Result!')) {
    throw new Error(`the desktop round failed (${run.code}): ${run.stderr.slice(-2000)}`);
  }
  return Object.fromEntries(screens.map(name => [name, fs.readFileSync(path.join(out, `${name}.png`))]));
}
