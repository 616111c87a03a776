// The seeded round the desktop's screenshots show (tools/screenshots.sh): seed 5 brings the
// suburban garage; a bot outbids the opening bid, the player's raise wins it, and three sales
// end in a profit. The figures are the money text as the desktop program shows it at each step.
export const seed = 5;
export const items = ['Safe', 'Television', 'Toolbox'];
export const money = { start: '1000', afterPass: '950', afterPurchase: '43', afterSales: ['1243', '1463', '1553'] };

export const paths = {
  introTap: 'Canvas/Intro/Content/Tap',
  bid: 'Canvas/Garage Choice/Content/Bid',
  pass: 'Canvas/Garage Choice/Content/Pass',
  raise: 'Canvas/Auction/Content/Raise',
  purchase: 'Canvas/Purchase/Content',
  selling: 'Canvas/Selling/Content',
  result: 'Canvas/Result/Content',
  headline: 'Canvas/Result/Content/Headline',
  item: name => `SuburbanGarage(Clone)/Items/${name}`,
};

// The intro shows only on a start after a normal quit, as on the desktop: a first start that
// quits after two frames leaves the flag saved, as the desktop screenshots' set-up does.
export async function primeIntro(game) {
  await game.load(`seed=${seed}&frames=2`);
  await game.page.waitForFunction(() => window.ga.state === 'quit', { timeout: 15_000 });
  await game.page.waitForFunction(() => JSON.parse(window.ga.savedRecord() ?? '{}').showIntro === true, {
    timeout: 15_000,
  });
}

// From the intro to the garage choice, by touch.
export async function tapThroughIntro(game) {
  await game.until('the intro to take a tap', () => game.takesTaps(paths.introTap));
  await game.tap(paths.introTap);
  await game.until('the garage choice after the tap on the intro', () => game.takesTaps(paths.bid));
}

// Bid, win against the bot, sell the three items: each step checked by the money it shows.
// Resolves with the money texts seen, in order, for the caller's own checks.
export async function playRound(game) {
  const seen = [await game.money()];
  await game.tap(paths.bid);
  await game.until('the bot to raise after the tap on BID', () => game.takesTaps(paths.raise));
  await game.tap(paths.raise);
  await game.until('the purchase after the tap on RAISE', () => game.shown(paths.purchase));
  await game.untilMoney(money.afterPurchase);
  seen.push(await game.money());
  await game.until('the sale', () => game.shown(paths.selling));
  for (const [index, name] of items.entries()) {
    await game.until(`${name} on screen`, () => game.screenPoint(paths.item(name)));
    await game.tap(paths.item(name));
    await game.untilMoney(money.afterSales[index]);
    seen.push(await game.money());
  }
  await game.until('the result', () => game.shown(paths.result));
  return seen;
}
