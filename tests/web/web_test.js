// Velmora's page in headless Chromium: the program as a user meets it in a
// browser, through the page's events and window.velmora only. Run by
// tests/web/run.sh with the page built (scripts/web.sh --build) and the
// native velmora-render built to compare with.
//
//   VELMORA_SITE    the page's folder (build-web/site)
//   VELMORA_RENDER  the native velmora-render
//   VELMORA_OUT     where pictures and measures are written
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const zlib = require('node:zlib');
const { chromium } = require('playwright-core');
const { movies, design } = require('./movies.js');
const { decodeIndexedPng } = require('./png.js');

const site = process.env.VELMORA_SITE;
const render = process.env.VELMORA_RENDER;
const out = process.env.VELMORA_OUT;
fs.mkdirSync(out, { recursive: true });

const benchMovie = design(2000, 20260101);
const served = { ...movies, BENCH: benchMovie };

// --- a static server for the page and the movies, one origin -------------------
const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
                '.wasm': 'application/wasm' };
let server, origin, browser;

before(async () => {
  server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://x');
    const movie = /^\/movies\/([A-Z]+)\.ANH$/.exec(url.pathname);
    if (movie && served[movie[1]]) {
      response.writeHead(200, { 'Content-Type': 'application/octet-stream' });
      response.end(served[movie[1]]);
      return;
    }
    const file = path.join(site, url.pathname === '/' ? 'index.html' : path.normalize(url.pathname));
    if (!file.startsWith(site) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    response.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  // Chromium's sandbox cannot start as root (CI containers).
  const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
  browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

// --- driving the page ------------------------------------------------------------
async function openPage(address = '/', contextOptions = {}) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 860 },
                                             acceptDownloads: true, ...contextOptions });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.errors = errors;
  await page.goto(origin + address);
  await page.evaluate(() => window.velmora.ready);
  return page;
}

async function until(page, what, predicate, timeoutMs = 15000, arg = null) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await page.evaluate(predicate, arg);
    if (value) return value;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await page.waitForTimeout(50);
  }
}

const screenOf = (page) =>
  page.evaluate(() => {
    const s = velmora.screen();
    return { width: s.width, height: s.height, indices: Array.from(s.indices), palette: s.palette };
  });
const movieOf = async (page) => Buffer.from(await page.evaluate(() => Array.from(velmora.movie())));
const recordCount = (page) => page.evaluate(() => velmora.recordCount());

// The pointer to a driver position (x 0..639, y 0..199): the canvas is
// exactly 4:3, so the picture fills it.
async function moveTo(page, x, y) {
  const box = await page.locator('#screen').boundingBox();
  await page.mouse.move(box.x + ((x + 0.5) * box.width) / 640, box.y + ((y + 0.5) * box.height) / 200);
}
// A click as quick as a user's: a right button held on draws the shape
// again at every poll.
async function click(page, x, y, button) {
  await moveTo(page, x, y);
  await page.waitForTimeout(60);
  await page.mouse.down({ button });
  await page.mouse.up({ button });
  await page.waitForTimeout(150);
}

// From the title screen into the line tool of `display`, the pointer left
// on the top row where no cross is shown.
async function chooseDisplay(page, display) {
  await page.focus('#screen');
  await page.keyboard.press(String(display));
  await until(page, 'display ' + display,
              (colours) => velmora.screen().palette.length === colours, 5000, [0, 4, 2, 16][display]);
  await page.waitForTimeout(200);
  await settle(page);
}
async function settle(page) {
  await moveTo(page, 638, 0);
  await page.waitForTimeout(150);
}

// The pixels of the menus' panel, (111, 44)-(205, 156) of the logical
// screen, row by row.
const kPanel = { left: 111, right: 206, top: 44, bottom: 157 };
const panelOf = (page) =>
  page.evaluate((panel) => {
    const s = velmora.screen();
    const scale = s.width / 320;
    const out = [];
    for (let y = panel.top; y < panel.bottom; y++) {
      for (let x = panel.left * scale; x < panel.right * scale; x++) out.push(s.indices[y * s.width + x]);
    }
    return out;
  }, kPanel);
const samePixels = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);
// Whether the highlight band of `item` (pixel rows 48 + 8 item, 8 of them)
// differs between two panels.
function bandChanged(a, b, item) {
  const width = a.length / (kPanel.bottom - kPanel.top);
  const from = (48 + 8 * item - kPanel.top) * width, to = from + 8 * width;
  for (let i = from; i < to; i++) if (a[i] !== b[i]) return true;
  return false;
}
// The panel once it has changed from `from` (when given) and then held
// still for a while: a menu drawn, or put away and the next one drawn.
async function settledPanel(page, what, from = null) {
  const end = Date.now() + 15000;
  let last = await panelOf(page);
  while (from && samePixels(last, from)) {
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await page.waitForTimeout(50);
    last = await panelOf(page);
  }
  for (let stillSince = Date.now(); Date.now() - stillSince < 300;) {
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await page.waitForTimeout(50);
    const now = await panelOf(page);
    if (!samePixels(now, last)) [last, stillSince] = [now, Date.now()];
  }
  return last;
}
// A menu moves its highlight one item a pass, however far the pointer
// went in it: each step down waits for the highlight to reach its item, so
// that no two moves fall into one pass on a busy machine. Then the left
// button, held until a pass has surely seen it.
async function pickInMenu(page, item, pointerY, what) {
  let panel = await settledPanel(page, what);
  for (let i = 1; i <= item; i++) {
    await moveTo(page, 4, pointerY(i));
    const end = Date.now() + 15000;
    for (;;) {
      const now = await panelOf(page);
      if (bandChanged(panel, now, i)) {
        panel = now;
        break;
      }
      if (Date.now() > end) throw new Error(`timed out waiting for the highlight on item ${i} of ${what}`);
      await page.waitForTimeout(30);
    }
  }
  await page.mouse.down();
  await page.waitForTimeout(300);
  await page.mouse.up();
  return panel;
}
// The first menu in the corner, down to `item`, chosen with the left button
// (and through NEXT MENU to `second` of the second menu).
async function chooseMenuItem(page, item, second) {
  await moveTo(page, 4, 2);
  let panel = await pickInMenu(page, item, (i) => 2 + 10 * i, 'the first menu');
  if (second !== undefined) {
    await settledPanel(page, 'the second menu', panel);
    panel = await pickInMenu(page, second, (i) => 122 + 5 * i, 'the second menu');
  }
  await settledPanel(page, 'the menu put away', panel);
}

// Two lines drawn with the line tool's right button, each from where the
// last one ended.
async function drawTwoLines(page) {
  await click(page, 500, 150, 'right');
  await click(page, 200, 180, 'right');
  await until(page, 'two records', () => velmora.recordCount() === 2, 5000);
  await settle(page);
}

function differing(a, b, fromRow = 0) {
  let n = 0;
  for (let i = fromRow * a.width; i < a.indices.length; i++) if (a.indices[i] !== b.indices[i]) n++;
  return n;
}
function inked(s, fromRow = 0) {
  let n = 0;
  for (let i = fromRow * s.width; i < s.indices.length; i++) if (s.indices[i] !== 0) n++;
  return n;
}

function renderNative(name, display) {
  const dir = fs.mkdtempSync(path.join(out, 'render-'));
  fs.writeFileSync(path.join(dir, name + '.ANH'), served[name]);
  execFileSync(render, ['-d', String(display), '-o', path.join(dir, 'r.png'), path.join(dir, name + '.ANH')]);
  const png = decodeIndexedPng(fs.readFileSync(path.join(dir, 'r.png')));
  fs.rmSync(dir, { recursive: true, force: true });
  return png;
}

const measures = [];
function measure(line) {
  measures.push(line);
  console.log('measure: ' + line);
  fs.writeFileSync(path.join(out, 'measures.txt'), measures.join('\n') + '\n');
}

// --- the tests ---------------------------------------------------------------------

test('the title screen, key 3 and a right click give one record and a changed screen', async () => {
  const page = await openPage('/');
  const title = await page.evaluate(() => ({ at: velmora.stats().readyAt, s: velmora.screen() }));
  measure(`page load to the title screen: ${title.at.toFixed(0)} ms`);
  assert.equal(title.s.width, 640, 'the title screen is the 80-column text screen');
  await page.screenshot({ path: path.join(out, 'title.png') });
  await chooseDisplay(page, 3);
  const empty = await screenOf(page);
  assert.equal(empty.width, 320);
  assert.equal(empty.palette.length, 16);
  assert.equal(inked(empty, 8), 0, 'nothing below the status line yet');
  await moveTo(page, 400, 120);
  await page.waitForTimeout(100);
  await page.mouse.down({ button: 'right' });  // a click, no longer than a user's
  await page.mouse.up({ button: 'right' });
  await page.waitForTimeout(300);
  await settle(page);
  assert.equal(await recordCount(page), 1);
  const drawn = await screenOf(page);
  assert.ok(inked(drawn, 8) > 50, 'the line is on the screen');
  await page.screenshot({ path: path.join(out, 'one-line.png') });
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('F5, F7 and F10 reach the program and the page is not reloaded', async () => {
  const page = await openPage('/');
  await chooseDisplay(page, 1);
  await page.evaluate(() => { window.notReloaded = true; });
  await click(page, 300, 100, 'right');
  await settle(page);
  assert.equal(await recordCount(page), 1);
  const before = await screenOf(page);

  await page.focus('#screen');
  await page.keyboard.press('F7');  // the dot grid
  await page.waitForTimeout(300);
  const grid = await screenOf(page);
  assert.ok(inked(grid, 8) >= inked(before, 8) + 300, 'F7 drew the dot grid');

  await page.keyboard.press('F5');  // the colour choice: its strip along the top
  await page.waitForTimeout(300);
  const strip = await screenOf(page);
  assert.ok(differing(strip, grid) > 100, 'F5 showed the colour strip');
  await click(page, 2 * 45, 4, 'left');  // swatch 2
  await settle(page);

  await page.keyboard.press('F10');  // undo the one record
  await until(page, 'the undo', () => velmora.recordCount() === 0, 5000);
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => window.notReloaded), true, 'the page was not reloaded');
  await page.screenshot({ path: path.join(out, 'after-f-keys.png') });
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('SAVE MOVIE, a reload and LOAD MOVIE give back the same design', async () => {
  const context = await browser.newContext({ viewport: { width: 1024, height: 860 } });
  const errors = [];
  // In CI the pick in the second menu once landed one item off, when two
  // moves fell into one pass of the menu (chooseMenuItem now waits for each
  // step). Should the file still not appear, the miss leaves its picture
  // and the design is drawn and saved again on a fresh page, up to three
  // times.
  let page, saved;
  for (let attempt = 1; ; attempt++) {
    page = await context.newPage();
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(origin + '/');
    await page.evaluate(() => velmora.ready);
    await chooseDisplay(page, 1);
    await drawTwoLines(page);
    saved = await movieOf(page);
    await chooseMenuItem(page, 12, 7);  // NEXT MENU, SAVE MOVIE
    await page.keyboard.type('KEEP');
    await page.keyboard.press('Enter');
    // The file takes its name once its data is synced to IndexedDB, which
    // a busy machine can take seconds to do.
    try {
      await until(page, 'the saved file', () => Module.velmoraFiles.list().includes('KEEP.ANH'));
      break;
    } catch (e) {
      await page.screenshot({ path: path.join(out, `save-missed-${attempt}.png`) });
      const files = await page.evaluate(() => Module.velmoraFiles.list());
      console.log(`# save, attempt ${attempt}: ${e.message}; files ${JSON.stringify(files)}`);
      if (attempt === 3) throw e;
      await page.close();
    }
  }
  // The first click started the page's audio: the menu's tones sounded.
  assert.ok((await page.evaluate(() => velmora.stats().tonesPlayed)) > 0, 'the menu played its tones');
  await page.waitForTimeout(500);  // its sync to IndexedDB

  await page.reload();
  await page.evaluate(() => velmora.ready);
  assert.ok(await page.evaluate(() => Module.velmoraFiles.list().includes('KEEP.ANH')),
            'the folder lasted across the reload');
  await chooseDisplay(page, 1);
  assert.equal(await recordCount(page), 0);
  await chooseMenuItem(page, 12, 8);  // NEXT MENU, LOAD MOVIE
  await page.screenshot({ path: path.join(out, 'load-prompt.png') });
  await page.keyboard.type('KEEP');
  await page.keyboard.press('Enter');
  await until(page, 'the loaded design', () => velmora.recordCount() === 2, 5000);
  assert.deepEqual(await movieOf(page), saved);
  await page.waitForTimeout(500);
  await page.screenshot({ path: path.join(out, 'loaded.png') });
  assert.deepEqual(errors, []);
  await context.close();
});

test('ZOOM draws the design again through the rectangle dragged, and the tools go on', async () => {
  const page = await openPage('/');
  await chooseDisplay(page, 1);
  await drawTwoLines(page);
  const before = await screenOf(page);
  await chooseMenuItem(page, 12, 10);  // NEXT MENU, ZOOM: its pause, then the first corner
  await moveTo(page, 300, 120);
  await page.waitForTimeout(150);
  await page.mouse.down();
  for (let i = 1; i <= 10; i++) {  // the drag, its outline drawn and taken away
    await moveTo(page, 300 + 20 * i, 120 + 5 * i);
    await page.waitForTimeout(30);
  }
  await page.mouse.up();
  await page.waitForTimeout(500);
  await settle(page);
  const zoomed = await screenOf(page);
  assert.ok(differing(zoomed, before, 8) > 200, 'the lines are drawn anew, larger');
  assert.equal(await recordCount(page), 2, 'the zoom adds no record');
  await page.screenshot({ path: path.join(out, 'zoomed.png') });
  await click(page, 100, 100, 'right');  // the line tool, through the zoomed window
  await until(page, 'a line after the zoom', () => velmora.recordCount() === 3, 5000);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a movie in the address gives the screen of velmora-render, pixel for pixel', async () => {
  for (const name of Object.keys(movies).concat(['BENCH'])) {
    for (const display of [1, 2, 3]) {
      const expected = renderNative(name, display);
      const page = await openPage(`/?movie=/movies/${name}.ANH&display=${display}`);
      const records = served[name].toString('latin1').split('\r\n').length - 1;
      await until(page, name + ' loaded', (n) => velmora.recordCount() === n, 20000, records)
        .catch(() => {});
      let actual, diff;
      const end = Date.now() + 30000;
      do {  // the redraw runs at the load's speed: until it is over
        await page.waitForTimeout(200);
        actual = await screenOf(page);
        diff = actual.width === expected.width ? differing(actual, expected) : -1;
      } while (diff !== 0 && Date.now() < end);
      if (diff !== 0) {
        await page.screenshot({ path: path.join(out, `${name}-d${display}-ACTUAL.png`) });
      }
      assert.equal(await recordCount(page), records, `${name} in display ${display}: records`);
      assert.equal(diff, 0, `${name} in display ${display}: pixels that differ from velmora-render`);
      assert.deepEqual(actual.palette, expected.palette.slice(0, actual.palette.length));
      if (display === 3 && name === 'MIRROR') await page.screenshot({ path: path.join(out, 'mirror-d3.png') });
      await page.context().close();
    }
  }
});

test('Copy link opened in a fresh page gives the same design', async () => {
  const page = await openPage('/');
  await chooseDisplay(page, 2);
  await drawTwoLines(page);
  const movie = await movieOf(page);
  await page.click('#copy-link');
  const link = await until(page, 'the link', () => document.getElementById('link').value, 5000);
  assert.match(link, /#movie=[A-Za-z0-9_-]+&display=2$/);
  await page.context().close();

  const fresh = await openPage(link.slice(origin.length));
  await until(fresh, 'the linked design', () => velmora.recordCount() === 2, 10000);
  assert.deepEqual(await movieOf(fresh), movie);
  assert.equal((await screenOf(fresh)).width, 640, 'the display the link was made in');
  await fresh.context().close();
});

test('Open and a drop load a .ANH and a PNG, and Save picture carries the design', async () => {
  const dir = fs.mkdtempSync(path.join(out, 'open-'));
  fs.writeFileSync(path.join(dir, 'M.ANH'), movies.MIRROR);
  execFileSync(render, ['-o', path.join(dir, 'M.png'), path.join(dir, 'M.ANH')]);
  const png = fs.readFileSync(path.join(dir, 'M.png'));
  const page = await openPage('/?display=3');
  await settle(page);
  let expected = 0;
  const each = movies.MIRROR.toString('latin1').split('\r\n').length - 1;
  const cases = [
    ['Open of a .ANH', 'open', 'M.ANH', movies.MIRROR],
    ['Open of a PNG', 'open', 'M.png', png],
    ['a drop of a .ANH', 'drop', 'M.ANH', movies.MIRROR],
    ['a drop of a PNG', 'drop', 'M.png', png],
  ];
  for (const [what, how, name, bytes] of cases) {
    if (how === 'open') {
      await page.setInputFiles('#open-file', { name, mimeType: 'application/octet-stream', buffer: bytes });
    } else {
      await page.evaluate(([name, data]) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([new Uint8Array(data)], name));
        document.getElementById('screen').dispatchEvent(
          new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
      }, [name, Array.from(bytes)]);
    }
    expected += each;  // behind the records already in the log, as LOAD MOVIE
    await until(page, what, (n) => velmora.recordCount() === n, 10000, expected).catch(() => {});
    assert.equal(await recordCount(page), expected, what);
    await page.waitForTimeout(1000);
  }
  assert.deepEqual(await movieOf(page), Buffer.concat([movies.MIRROR, movies.MIRROR, movies.MIRROR, movies.MIRROR]));

  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-picture')]);
  const picture = path.join(dir, 'saved.png');
  await download.saveAs(picture);
  execFileSync(render, ['--extract', path.join(dir, 'back.ANH'), picture]);
  assert.deepEqual(fs.readFileSync(path.join(dir, 'back.ANH')), await movieOf(page),
                   'velmora-render takes the design back out of the page\'s PNG');
  const [movieDownload] = await Promise.all([page.waitForEvent('download'), page.click('#save-movie')]);
  await movieDownload.saveAs(path.join(dir, 'saved.ANH'));
  assert.deepEqual(fs.readFileSync(path.join(dir, 'saved.ANH')), await movieOf(page));
  await page.screenshot({ path: path.join(out, 'opened.png') });
  fs.rmSync(dir, { recursive: true, force: true });
  await page.context().close();
});

test('the canvas is drawn at the screen\'s device pixels', async () => {
  const page = await openPage('/?display=1', { deviceScaleFactor: 2 });
  const sizes = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const box = c.getBoundingClientRect();
    return { width: c.width, height: c.height, css: [box.width, box.height] };
  });
  assert.ok(Math.abs(sizes.width - sizes.css[0] * 2) <= 1, JSON.stringify(sizes));
  assert.ok(Math.abs(sizes.height - sizes.css[1] * 2) <= 1, JSON.stringify(sizes));
  await page.context().close();
});

test('an idle page uses under 2 % of a core', async () => {
  const page = await openPage('/?display=3');
  await settle(page);
  await page.waitForTimeout(1000);  // the user is idle after half a second
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const busy = async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    const get = (name) => metrics.find((m) => m.name === name).value;
    return { task: get('TaskDuration'), time: get('Timestamp') };
  };
  const start = await busy();
  await page.waitForTimeout(5000);
  const end = await busy();
  const share = (end.task - start.task) / (end.time - start.time);
  measure(`idle page: ${(share * 100).toFixed(2)} % of one core over ${(end.time - start.time).toFixed(1)} s`);
  assert.ok(share < 0.02, `idle CPU ${share}`);
  await page.context().close();
});

test('measures: the redraw of 2000 records and the input latency', async () => {
  const page = await openPage('/?display=1');
  await settle(page);
  fs.writeFileSync(path.join(out, 'bench.ANH'), benchMovie);
  // The browser compiles the program's hot code again, optimised, after
  // its first runs: the first render is timed apart, then the median of
  // the renders after a warm-up.
  const runs = 9;
  const { first, pageMs } = await page.evaluate(([data, runs]) => {
    const movie = new Uint8Array(data);
    const first = velmora.bench(movie, 1);
    for (let i = 0; i < 10; i++) velmora.bench(movie, 1);
    const times = [];
    for (let i = 0; i < runs; i++) times.push(velmora.bench(movie, 1));
    times.sort((a, b) => a - b);
    return { first, pageMs: times[Math.floor(runs / 2)] };
  }, [Array.from(benchMovie), runs]);
  const native = execFileSync(render, ['--bench', String(runs), '-d', '1', path.join(out, 'bench.ANH')]).toString();
  const nativeMs = Number(/median ([0-9.]+) ms/.exec(native)[1]);
  measure(`2000-record redraw, display 1, median of ${runs}: page ${pageMs.toFixed(1)} ms ` +
          `(the first, before the browser optimised it: ${first.toFixed(1)} ms), ` +
          `native velmora-render --bench ${nativeMs.toFixed(1)} ms, ${(pageMs / nativeMs).toFixed(2)} times`);

  // Mouse event to the frame with the moved cross drawn on the canvas.
  const latencies = [];
  for (let i = 0; i < 20; i++) {
    await moveTo(page, 200 + 10 * i, 100);
    await page.waitForTimeout(120);
    const s = await page.evaluate(() => velmora.stats());
    if (s.lastFrameAt >= s.inputAt) latencies.push(s.lastFrameAt - s.inputAt);
  }
  latencies.sort((a, b) => a - b);
  measure(`input latency, pointer event to the changed frame drawn: median ` +
          `${latencies[Math.floor(latencies.length / 2)].toFixed(1)} ms, worst ` +
          `${latencies[latencies.length - 1].toFixed(1)} ms (${latencies.length} moves)`);
  await page.context().close();
});
