// One tab of the game's page, driven as a player would: real touches where `ga.screenPoint` says
// an object shows, and the game's own `dump` lines to see where it is. The page runs in real
// time, so waiting is polling the game frame by frame until a state shows, never a fixed sleep.
import { viewport } from './browser.mjs';
import { analyticsUrl } from './checkout.mjs';

const loadTimeoutMs = 30_000;
const commandTimeoutMs = 15_000;

export class Game {
  constructor(page, cdp, origin) {
    this.page = page;
    this.cdp = cdp;
    this.origin = origin;
    this.messages = []; // { type, text, url } of everything the page logged, browser lines included
    this.requests = []; // every URL the tab asked for
    page.on('console', message => {
      this.messages.push({ type: message.type(), text: message.text(), url: message.location()?.url ?? '' });
    });
    page.on('pageerror', error => this.messages.push({ type: 'error', text: `uncaught: ${error.message}`, url: '' }));
    page.on('request', request => this.requests.push(request.url()));
  }

  static async open(browser, origin) {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    const cdp = await page.createCDPSession();
    return new Game(page, cdp, origin);
  }

  url(query = '') {
    return `${this.origin}/index.html${query ? `?${query}` : ''}`;
  }

  // Opens the page and resolves once the game has drawn its first frame.
  async load(query = '') {
    await this.page.goto(this.url(query), { waitUntil: 'load', timeout: loadTimeoutMs });
    await this.ready();
  }

  async reload() {
    await this.page.reload({ waitUntil: 'load', timeout: loadTimeoutMs });
    await this.ready();
  }

  async ready() {
    await this.page.waitForFunction(() => window.ga?.ready instanceof Promise, { timeout: loadTimeoutMs });
    const outcome = await this.page.evaluate(
      timeout =>
        Promise.race([
          window.ga.ready.then(() => 'ready'),
          new Promise(resolve => {
            const started = performance.now();
            const check = () => {
              if (window.ga.state === 'error') resolve('error');
              else if (performance.now() - started > timeout) resolve('timeout');
              else requestAnimationFrame(check);
            };
            check();
          }),
        ]),
      loadTimeoutMs,
    );
    if (outcome !== 'ready') throw new Error(`the game did not draw its first frame (${outcome}): ${this.errorSummary()}`);
  }

  // Errors but the expected one: the analytics ping fails here (the game's line and the browser's
  // net::ERR line for it), and a page without an icon makes the browser log its 404.
  unexpectedErrors() {
    const url = analyticsUrl();
    const expected = m =>
      m.text.includes(url) ||
      (m.url.startsWith(url) && /net::ERR_/.test(m.text)) ||
      (m.url.endsWith('/favicon.ico') && /404/.test(m.text));
    return this.messages.filter(m => m.type === 'error' && !expected(m));
  }

  errorSummary() {
    const errors = this.messages.filter(m => m.type === 'error').map(m => m.text);
    return errors.length ? errors.join(' | ') : 'no error logged';
  }

  state() {
    return this.page.evaluate(() => window.ga.state);
  }

  // Runs one script command before the next frame; throws with the game's own words if it failed.
  async command(line) {
    // A game that no longer runs frames would never answer.
    const result = await this.page.evaluate(
      (l, timeout) =>
        window.ga.state !== 'running'
          ? { ok: false, error: `the game is ${window.ga.state}`, output: [] }
          : Promise.race([
              window.ga.command(l).then(r => ({ ok: r.ok, error: r.error ?? null, output: Array.from(r.output ?? []) })),
              new Promise(resolve =>
                setTimeout(
                  () => resolve({ ok: false, error: `no answer in ${timeout} ms (the game is ${window.ga.state})`, output: [] }),
                  timeout,
                ),
              ),
            ]),
      line,
      commandTimeoutMs,
    );
    if (!result.ok) throw new Error(`command "${line}" failed: ${result.error}`);
    return result.output;
  }

  // The quit's answer may never come once the frames stop, so it is not waited for: the state is.
  async quit() {
    await this.page.evaluate(() => void window.ga.command('quit'));
    await this.page.waitForFunction(() => window.ga.state !== 'running', { timeout: 10_000, polling: 50 });
    const state = await this.state();
    if (state !== 'quit') throw new Error(`the game ended as ${state}, not quit: ${this.errorSummary()}`);
  }

  async dump(path) {
    const output = await this.command(`dump ${path}`);
    if (output.length !== 1) throw new Error(`dump ${path} printed ${output.length} lines, not one`);
    return JSON.parse(output[0]);
  }

  async text(path) {
    const text = component(await this.dump(path), 'Text')?.fields.text;
    if (typeof text !== 'string') throw new Error(`${path} has no Text`);
    return text;
  }

  money() {
    return this.text('Canvas/Money/Amount');
  }

  async shown(path) {
    return (await this.dump(path)).activeInHierarchy === true;
  }

  // Whether a button would take a tap now: shown and interactable.
  async takesTaps(path) {
    const object = await this.dump(path);
    return object.activeInHierarchy === true && component(object, 'Button')?.fields.interactable === true;
  }

  // Asks `probe` once a frame (its dumps pace it) until it gives something truthy.
  async until(what, probe, { frames = 600, describe = last => JSON.stringify(last) } = {}) {
    let last;
    for (let frame = 0; frame < frames; frame++) {
      last = await probe();
      if (last) return last;
      const state = await this.state();
      if (state !== 'running') throw new Error(`the game stopped (${state}) while waiting for ${what}`);
    }
    throw new Error(`gave up on ${what} after ${frames} frames (last seen: ${describe(last)})`);
  }

  async untilMoney(expected) {
    let shown;
    await this.until(`the money to show ${expected}`, async () => (shown = await this.money()) === expected, {
      describe: () => JSON.stringify(shown),
    });
  }

  screenPoint(path) {
    return this.page.evaluate(p => window.ga.screenPoint(p), path);
  }

  // A finger down and up where the object shows. The lift waits for a frame so the game sees a
  // press and a release, as from a hand; the game takes the first touch only.
  async tap(path) {
    const point = await this.screenPoint(path);
    if (!point) throw new Error(`${path} is not on screen`);
    await this.touch(point.x, point.y);
    return point;
  }

  async touch(x, y) {
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
    await this.nextFrames(2);
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  nextFrames(count) {
    return this.page.evaluate(
      n => new Promise(resolve => {
        const step = () => (--n <= 0 ? resolve() : requestAnimationFrame(step));
        requestAnimationFrame(step);
      }),
      count,
    );
  }

  savedRecord() {
    return this.page.evaluate(() => window.ga.savedRecord());
  }

  async savedMoney() {
    const text = await this.savedRecord();
    return text === null ? null : JSON.parse(text)._moneyCount;
  }

  output() {
    return this.page.evaluate(() => Array.from(window.ga.output));
  }

  record() {
    return this.page.evaluate(() => window.ga.record());
  }

  async readFile(path) {
    // Base64 across the protocol: a picture as a JSON array of numbers would be four times larger.
    const base64 = await this.page.evaluate(p => {
      const data = window.ga.readFile(p);
      if (data === null) return null;
      let binary = '';
      for (let i = 0; i < data.length; i += 0x8000) binary += String.fromCharCode(...data.subarray(i, i + 0x8000));
      return btoa(binary);
    }, path);
    return base64 === null ? null : Buffer.from(base64, 'base64');
  }
}

export function component(object, type) {
  return object.components?.find(c => c.type === type);
}
