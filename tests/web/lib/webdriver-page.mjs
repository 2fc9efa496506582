// A WebDriver (classic) session seen through the part of puppeteer's Page that the browser
// tests use, so that one description of the walk drives Chromium, Firefox and the WebKits:
// evaluate, waiting for a function or a selector, mouse and keys as WebDriver actions, loads,
// history and screenshots. WebDriver cannot read the console: `errors` stays empty.
const KEYS = {Escape: '\uE00C', Enter: '\uE007', Tab: '\uE004', Backspace: '\uE003'};

function keyOf(name) {
  if (KEYS[name]) return KEYS[name];
  const letter = /^Key([A-Z])$/.exec(name);
  if (letter) return letter[1].toLowerCase();
  if (name.length === 1) return name;
  throw new Error(`no WebDriver key for ${name}`);
}

// A function of the page as WebDriver runs it: the body of a function called with the
// arguments. WebDriver waits for a returned promise.
function script(fn) {
  return `return (${fn.toString()}).apply(null, arguments);`;
}

export class WebDriverPage {
  constructor(session) {
    this.session = session;
    this.errors = [];
    this.at = {x: 0, y: 0};
    this.mouse = {
      move: (x, y, {steps = 1} = {}) => this.#moveMouse(x, y, steps),
      down: () => this.#pointer([{type: 'pointerDown', button: 0}]),
      up: () => this.#pointer([{type: 'pointerUp', button: 0}]),
      click: async (x, y) => {
        await this.#moveMouse(x, y, 1);
        await this.#pointer([{type: 'pointerDown', button: 0}, {type: 'pause', duration: 30},
                             {type: 'pointerUp', button: 0}]);
      },
    };
    this.keyboard = {
      press: (name) => {
        const value = keyOf(name);
        return this.session.performActions([{type: 'key', id: 'keys',
                                             actions: [{type: 'keyDown', value}, {type: 'keyUp', value}]}]);
      },
    };
  }

  // A whole drag as one sequence of actions, timed by the driver rather than by one round trip
  // per move: press at the first point, hold, move through the others in steps of about a
  // frame, release. The press is held until the touched piece's lift has ended (about 0.15 s):
  // during the lift the game drops the finger's moves until it has gone 35 units, so moves that
  // straddle the lift's end (a driver's are slower than CDP's) would leave the piece short of
  // where the planner puts it.
  async dragPath(points, {hold, stepsPerSegment, stepMs}) {
    const [start, ...rest] = points;
    const at = (p) => ({type: 'pointerMove', duration: 0, origin: 'viewport', x: Math.round(p.x), y: Math.round(p.y)});
    const actions = [at(start), {type: 'pointerDown', button: 0}, {type: 'pause', duration: Math.max(hold, 400)}];
    let last = start;
    for (const point of rest) {
      for (let i = 1; i <= stepsPerSegment; i++) {
        actions.push({...at({x: last.x + ((point.x - last.x) * i) / stepsPerSegment,
                             y: last.y + ((point.y - last.y) * i) / stepsPerSegment}), duration: stepMs});
      }
      last = point;
    }
    actions.push({type: 'pause', duration: 40}, {type: 'pointerUp', button: 0});
    this.at = last;
    await this.#pointer(actions);
  }

  #pointer(actions) {
    return this.session.performActions([{type: 'pointer', id: 'mouse', parameters: {pointerType: 'mouse'}, actions}]);
  }

  async #moveMouse(x, y, steps) {
    const from = this.at;
    const moves = [];
    for (let i = 1; i <= steps; i++) {
      moves.push({type: 'pointerMove', duration: 0, origin: 'viewport',
                  x: Math.round(from.x + ((x - from.x) * i) / steps), y: Math.round(from.y + ((y - from.y) * i) / steps)});
    }
    this.at = {x, y};
    await this.#pointer(moves);
  }

  evaluate(fn, ...args) {
    return this.session.execute(script(fn), ...args);
  }

  async waitForFunction(fn, {timeout = 30000} = {}, ...args) {
    const end = Date.now() + timeout;
    for (;;) {
      try {
        const value = await this.evaluate(fn, ...args);
        if (value) return value;
      } catch {
        // the page is between two documents
      }
      if (Date.now() > end) throw new Error(`waiting for ${fn.toString().slice(0, 80)} timed out`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }

  waitForSelector(selector, {timeout = 30000} = {}) {
    return this.waitForFunction((s) => document.querySelector(s) !== null, {timeout}, selector);
  }

  $eval(selector, fn) {
    return this.session.execute(`return (${fn.toString()})(document.querySelector(arguments[0]));`, selector);
  }

  async $(selector) {
    return (await this.evaluate((s) => document.querySelector(s) !== null, selector)) ? selector : null;
  }

  async click(selector) {
    const element = await this.session.$(selector);
    await element.click();
  }

  async goto(url) {
    await this.session.url(url);
  }

  async reload() {
    await this.session.refresh();
  }

  async goBack() {
    await this.session.back();
  }

  url() {
    return this.session.getUrl();
  }

  title() {
    return this.session.getTitle();
  }

  async screenshot({path}) {
    await this.session.saveScreenshot(path);
  }

  async close() {
    // one page per session: the session ends with the engine
  }
}
