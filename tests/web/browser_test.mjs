// The web page in a real browser: headless Chromium or Firefox, driven by puppeteer-core (over
// CDP or WebDriver BiDi), plays the same input as quintrix-headless, and at every point the page's
// picture at the game's resolution must be the headless runner's screenshot, pixel for pixel.
// Then a reload must bring back the options and the game saved when the page was left, and the
// page must log no errors.
//
// node tests/web/browser_test.mjs --page build/web --headless QUINTRIX-HEADLESS --data FILE,...
//      [--browser chromium|firefox]
import {spawnSync} from 'node:child_process';
import {copyFileSync, cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {basename, join, resolve} from 'node:path';
import {inflateSync} from 'node:zlib';
import {servePage} from '../../tools/serve.mjs';
import {KnownDevices} from 'puppeteer-core';
import {browserNames, launchBrowser} from '../../tools/web_browser.mjs';

const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].slice(2)] = process.argv[i + 1];
args.browser ??= 'chromium';
if (!args.page || !args.headless || !args.data || !browserNames.includes(args.browser)) {
  console.error(`usage: browser_test.mjs --page FOLDER --headless PROGRAM --data FILE,... [--browser ${browserNames.join('|')}]`);
  process.exit(2);
}

// A PNG as 8-bit RGB: the headless runner's (RGB, unfiltered) and the browser's downloads
// (RGBA, any filter).
function readPng(file) {
  const png = readFileSync(file);
  const width = png.readUInt32BE(16), height = png.readUInt32BE(20), channels = png[25] === 6 ? 4 : 3;
  if (png[24] !== 8 || (png[25] !== 2 && png[25] !== 6) || png[28] !== 0) throw new Error(`${file}: unexpected PNG`);
  const packed = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at), type = png.toString('latin1', at + 4, at + 8);
    if (type === 'IDAT') packed.push(png.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(packed));
  const stride = width * channels, rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? rows[y * stride + i - channels] : 0, b = y > 0 ? rows[(y - 1) * stride + i] : 0;
      const c = i >= channels && y > 0 ? rows[(y - 1) * stride + i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predicted = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      rows[y * stride + i] = (raw[y * (stride + 1) + 1 + i] + predicted) & 255;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; ++i) rows.copy(rgb, i * 3, i * channels, i * channels + 3);
  return {width, height, rgb};
}

const failures = [];
let passed = 0;
function check(name, ok, detail = '') {
  if (ok) {
    ++passed;
    console.log(`ok: ${name}`);
  } else {
    failures.push(name);
    console.log(`FAILED: ${name} ${detail}`);
  }
}

const work = mkdtempSync(join(tmpdir(), 'quintrix-web-'));
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// The same input for both: the headless runner's script, and what the browser does for it.
// Pictures are taken with the pointer at the bottom edge, where the arrow's tip shows.
const firstVisit = [
  ['wait', 1], ['shot', 'boot'],
  ['key', '2'], ['wait', 3.5], ['shot', 'title'],
  ['click', 160, 100], ['wait', 1], ['shot', 'board'],
  // Players: human against human, player 1 in colour 10, OK.
  ['move', 100, 2], ['wait', 0.3], ['move', 100, 70], ['wait', 0.3], ['click', 100, 70], ['wait', 0.5],
  ['click', 55, 87], ['click', 115, 108], ['wait', 0.3], ['type', 'Z'], ['key', 'ENTER'], ['wait', 0.3],
  ['click', 215, 109], ['click', 160, 150], ['wait', 1.5],
  ['click', 55, 55], ['click', 75, 55], ['click', 95, 55], ['wait', 0.5], ['shot', 'moves'],
  ['screenshot', 'printscreen'],
];
const secondVisit = [
  ['wait', 1], ['key', '2'], ['wait', 3.5], ['click', 160, 100], ['wait', 1.5], ['shot', 'reloaded'],
];

function headlessScript(steps, ending) {
  const lines = [];
  for (const [command, ...rest] of steps) {
    if (command === 'shot') lines.push('move 160 200', 'wait 0.1', `view ${rest[0]}.png`);
    else if (command === 'screenshot') lines.push(`shot ${rest[0]}.png`);
    else lines.push([command, ...rest].join(' '));
  }
  return lines.concat(ending).join('\n') + '\n';
}

function runHeadless(name, steps, ending) {
  writeFileSync(join(work, `${name}.txt`), headlessScript(steps, ending));
  const run = spawnSync(resolve(args.headless), [`${name}.txt`], {cwd: work, encoding: 'utf8', timeout: 120000});
  if (run.status !== 0 && run.status !== 3) throw new Error(`quintrix-headless ${name}: ${run.status} ${run.stderr}`);
}

let browser, server;
try {
  // The reference pictures: the first visit ends as a closed window ends, the second comes back.
  for (const file of args.data.split(',')) copyFileSync(file, join(work, basename(file)));
  runHeadless('first', firstVisit, ['close']);
  runHeadless('second', secondVisit, []);

  server = await servePage(args.page, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  // PrintScreen downloads the screen as the window's PrintScreen saves it, without the pointer.
  const downloads = join(work, 'downloads');
  const launch = () => launchBrowser(join(work, 'profile'), {width: 1600, height: 1300}, {browser: args.browser, downloads});
  browser = await launch();
  let page = await browser.newPage();
  const errors = [];
  const outside = [];
  // The game's own reports of trouble reach the console as warnings, as they reach a terminal.
  const watch = (on) => {
    on.on('console', (message) => {
      if (message.type() === 'error' || /error|cannot|could not/i.test(message.text())) errors.push(message.text());
    });
    on.on('pageerror', (error) => errors.push(error.message));
    return on;
  };
  watch(page);
  // A listener beside the speakers: whatever the page sends to its audio output reaches it too.
  await page.evaluateOnNewDocument(() => {
    const connect = AudioNode.prototype.connect;
    AudioNode.prototype.connect = function(target, ...rest) {
      if (target instanceof AudioDestinationNode) {
        window.heard = window.heard || target.context.createAnalyser();
        connect.call(this, window.heard);
      }
      return connect.call(this, target, ...rest);
    };
  });
  page.on('request', (request) => { if (!request.url().startsWith(url)) outside.push(request.url()); });

  // A 1600 x 1300 page shows the 4:3 picture 1600 x 1200, with black bands above and below it
  // and the page's controls beneath; a 320 x 200 screen pixel is 5 x 6 page pixels.
  const PixelW = 5, PixelH = 6;
  // The canvas, in page pixels: the page's controls beneath it change their height with what
  // they show.
  const canvasRect = (on = page) => on.evaluate(() => {
    const rect = document.getElementById('screen').getBoundingClientRect();
    return {left: rect.left, top: rect.top, width: rect.width, height: rect.height};
  });
  await page.goto(url);
  let canvas = await canvasRect();
  check('the page\'s controls leave the whole picture free',
        canvas.width === 1600 && canvas.height >= 200 * PixelH, JSON.stringify(canvas));
  const pagePoint = async (x, y) => {
    canvas = await canvasRect();
    const top = Math.floor((canvas.height - 200 * PixelH) / 2);
    return [canvas.left + x * PixelW + PixelW / 2, canvas.top + top + y * PixelH + PixelH / 2];
  };
  async function play(step) {
    const [command, ...rest] = step;
    if (command === 'wait') await sleep(rest[0] * 1000);
    if (command === 'key') await page.keyboard.press({ENTER: 'Enter'}[rest[0]] || rest[0]);
    if (command === 'type') await page.keyboard.type(rest[0]);
    if (command === 'move') await page.mouse.move(...await pagePoint(rest[0], rest[1]));
    if (command === 'click') {
      await page.mouse.move(...await pagePoint(rest[0], rest[1]));
      await page.mouse.down();
      await sleep(50);
      await page.mouse.up();
      await sleep(50);
    }
  }
  const picture = (on = page) => on.evaluate(() => {
    const canvas = document.getElementById('picture');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let rgb = '';
    for (let i = 0; i < data.length; i += 4) rgb += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
    return {width: canvas.width, height: canvas.height, rgb: btoa(rgb)};
  });
  // The page draws in real time: the picture must become the reference within a few seconds.
  async function expectPicture(name, expected = readPng(join(work, `${name}.png`))) {
    // Firefox sends no move to where the pointer already is, yet the game may have put its
    // pointer elsewhere since: a step beside it first, on the same screen pixel.
    await page.mouse.move(801, canvas.top + canvas.height - 1);
    await page.mouse.move(800, canvas.top + canvas.height - 1);
    let differing = -1, got = null, where = [];
    for (const end = Date.now() + 8000; Date.now() < end; await sleep(100)) {
      got = await picture();
      const rgb = Buffer.from(got.rgb, 'base64');
      if (got.width !== expected.width || got.height !== expected.height) continue;
      differing = 0;
      where = [];
      for (let i = 0; i < rgb.length; i += 3) {
        if (rgb[i] === expected.rgb[i] && rgb[i + 1] === expected.rgb[i + 1] && rgb[i + 2] === expected.rgb[i + 2]) continue;
        if (++differing <= 5) where.push(`(${(i / 3) % got.width}, ${Math.floor(i / 3 / got.width)})`);
      }
      if (differing === 0) break;
    }
    check(`${name}: the page's picture is the ${expected.what || 'headless screenshot'}`, differing === 0,
          `(${got?.width}x${got?.height} against ${expected.width}x${expected.height}, ${differing} pixels differ, at ${where.join(' ')})`);
    await page.screenshot({path: join(work, `page-${name}.png`)});
  }
  async function expectDownload(name) {
    // WebDriver has no PrintScreen key: in Firefox the page is handed the key's release itself.
    if (args.browser === 'chromium') await page.keyboard.press('PrintScreen');
    else await page.evaluate(() => window.dispatchEvent(new KeyboardEvent('keyup', {key: 'PrintScreen', code: 'PrintScreen'})));
    let file = null;
    for (const end = Date.now() + 8000; !file && Date.now() < end; await sleep(100)) {
      try {
        file = readdirSync(downloads).find((f) => /^quintrix-\d{8}-\d{6}\.png$/.test(f));
      } catch {}
    }
    const expected = readPng(join(work, `${name}.png`));
    const got = file ? readPng(join(downloads, file)) : null;
    check('PrintScreen downloads the screen as the headless runner shoots it',
          got && got.width === expected.width && got.rgb.equals(expected.rgb), file || '(no download)');
  }
  async function visit(steps) {
    for (const step of steps) {
      if (step[0] === 'shot') await expectPicture(step[1]);
      else if (step[0] === 'screenshot') await expectDownload(step[1]);
      else await play(step);
    }
  }

  await visit(firstVisit);

  // What the page shows is the picture, scaled as the window scales it, in black borders.
  const Top = Math.floor((canvas.height - 200 * PixelH) / 2);
  const shown = await page.evaluate((top, w, h) => {
    const screen = document.getElementById('screen'), picture = document.getElementById('picture');
    const view = screen.getContext('2d').getImageData(0, 0, screen.width, screen.height).data;
    const own = picture.getContext('2d').getImageData(0, 0, picture.width, picture.height).data;
    let differing = 0, border = 0;
    for (let y = 0; y < picture.height; ++y)
      for (let x = 0; x < picture.width; ++x) {
        const v = ((top + y * h + (h >> 1)) * screen.width + x * w + (w >> 1)) * 4, o = (y * picture.width + x) * 4;
        if (view[v] !== own[o] || view[v + 1] !== own[o + 1] || view[v + 2] !== own[o + 2]) ++differing;
      }
    for (let y of [0, top - 1, screen.height - top, screen.height - 1])
      for (let x = 0; x < screen.width; ++x) if (view[(y * screen.width + x) * 4 + 0] || view[(y * screen.width + x) * 4 + 1] || view[(y * screen.width + x) * 4 + 2]) ++border;
    return {differing, border, width: screen.width, height: screen.height};
  }, Top, PixelW, PixelH);
  check('the page shows the picture 5 x 6 times enlarged, sharp', shown.differing === 0, JSON.stringify(shown));
  check('black bands above and below the 4:3 picture', shown.border === 0, JSON.stringify(shown));

  // Leaving the page ends the game as closing the window does; the next visit finds its files.
  await page.reload();
  await visit(secondVisit);

  // With music: the answer's key press starts the audio, and the first song plays after the
  // title picture.
  await page.reload();
  for (const step of [['wait', 1], ['key', '1'], ['wait', 3.5], ['click', 160, 100]]) await play(step);
  let music = null;
  for (const end = Date.now() + 10000; Date.now() < end && !(music?.loudest > 0.01); await sleep(200)) {
    music = await page.evaluate(() => {
      const m = window.quintrix?.quintrix?.music;
      const samples = new Float32Array(2048);
      if (window.heard) window.heard.getFloatTimeDomainData(samples);
      // The options' default plays the songs on the FM chip, through the page's worklet.
      return {audio: m?.context?.state, playing: !!m?.node && m.timer !== 0,
              loudest: samples.reduce((a, b) => Math.max(a, Math.abs(b)), 0)};
    });
  }
  check('music: the song plays and sounds', music?.playing && music.audio === 'running' &&
        music.loudest > 0.01, JSON.stringify(music));

  // Installable: a manifest with its icons, and the service worker. Only Chromium can tell.
  if (args.browser === 'chromium') {
    const installability = await (await page.createCDPSession()).send('Page.getInstallabilityErrors');
    check('Chromium finds the page installable', installability.installabilityErrors.length === 0,
          JSON.stringify(installability.installabilityErrors));
  }

  // Hidden, then killed: the page writes its files when it is hidden, and a new browser on the
  // same profile finds the game. Human against human, from the game kept above: two moves, then
  // the chess board grid, which only a close (or the page hidden) writes.
  await page.reload();
  for (const step of [['wait', 1], ['key', '2'], ['wait', 3.5], ['click', 160, 100], ['wait', 1.5],
                      ['click', 55, 75], ['click', 75, 75], ['wait', 0.5],
                      ['move', 120, 2], ['wait', 0.3], ['move', 120, 87], ['wait', 0.3], ['click', 120, 87], ['wait', 0.5],
                      ['click', 115, 93], ['wait', 0.8], ['click', 160, 132], ['wait', 1]]) await play(step);
  await page.mouse.move(800, canvas.top + canvas.height - 1);
  await sleep(300);
  const twoMoves = {...await picture(), what: 'game of before'};
  twoMoves.rgb = Buffer.from(twoMoves.rgb, 'base64');
  const other = await browser.newPage();
  await other.bringToFront();
  await sleep(1000);
  check('another tab in front hides the page', await page.evaluate(() => document.visibilityState) === 'hidden');
  const killed = new Promise((done) => browser.process().once('exit', done));
  browser.process().kill('SIGKILL');
  await killed;
  browser = await launch();
  page = watch(await browser.newPage());

  // Offline: the server stopped, the page starts from what the first visits kept.
  const port = server.address().port;
  server.closeAllConnections();
  await new Promise((done) => server.close(done));
  server = null;
  await page.goto(url);
  await expectPicture('boot');
  check('offline, the boot question offers its answers as buttons', await page.evaluate(() =>
    document.getElementById('answer-1')?.textContent === 'MIDI BACKGROUND MUSIC' &&
    document.getElementById('answer-2')?.textContent === 'NO MUSIC'));
  await page.screenshot({path: join(work, 'page-offline.png')});
  server = await servePage(args.page, port);
  await page.reload();
  for (const step of [['wait', 1], ['key', '2'], ['wait', 3.5], ['click', 160, 100], ['wait', 1.5]]) await play(step);
  await expectPicture('killed while hidden', twoMoves);

  // Two tabs: the second does not start while the first plays, and closed, it leaves the
  // first one's game alone; asked to, it takes the game over, which the first then stores.
  const elsewhere = (on) => on.evaluate(() => !document.getElementById('elsewhere').hidden &&
                                              document.getElementById('elsewhere-text').textContent);
  let second = watch(await browser.newPage());
  await second.goto(url);
  await sleep(1500);
  check('a second tab says that QUINTRIX is open in another tab',
        await elsewhere(second) === 'QUINTRIX is open in another tab.' &&
        await second.evaluate(() => window.quintrix === undefined));
  await second.close();
  await page.bringToFront();
  await page.reload();
  for (const step of [['wait', 1], ['key', '2'], ['wait', 3.5], ['click', 160, 100], ['wait', 1.5]]) await play(step);
  await expectPicture('first tab after a second one closed', twoMoves);
  second = watch(await browser.newPage());
  await second.goto(url);
  await sleep(1000);
  await second.click('#play-here');
  for (const end = Date.now() + 8000; Date.now() < end && !await elsewhere(page);) await sleep(100);
  check('the first tab stops when the second plays', await elsewhere(page) === 'QUINTRIX is now played in another tab.');
  page = second;
  for (const step of [['wait', 1], ['key', '2'], ['wait', 3.5], ['click', 160, 100], ['wait', 1.5]]) await play(step);
  await expectPicture('second tab taking over', twoMoves);

  // The settings panel: whole-pixel scaling shows at once and is written into quintrix.cfg.
  await page.click('#settings-button');
  await page.waitForFunction(() => document.getElementById('option-scaling').value === 'sharp', {timeout: 5000});
  await page.select('#option-scaling', 'pixel');
  await sleep(1000);
  const scaled = await page.evaluate(() => ({
    area: window.quintrix.quintrix.pictureArea(),
    file: window.quintrix.FS.readFile('/home/web_user/.local/share/quintrix/quintrix.cfg', {encoding: 'utf8'}),
  }));
  check('settings: whole pixels show at once and are kept in quintrix.cfg',
        scaled.area.w % 320 === 0 && scaled.area.h % 200 === 0 && /^scaling = pixel$/m.test(scaled.file),
        JSON.stringify(scaled.area));
  await page.screenshot({path: join(work, 'page-settings.png')});
  await page.select('#option-scaling', 'sharp');
  await page.click('#settings-button');
  await sleep(500);

  // Game, Exit, YES: after the farewell picture, Play again starts the program anew.
  for (const step of [['move', 40, 2], ['wait', 0.3], ['move', 40, 42], ['wait', 0.3], ['click', 40, 42],
                      ['wait', 1], ['click', 130, 110], ['wait', 2.5], ['click', 160, 100], ['wait', 1]]) await play(step);
  check('after the farewell picture the page offers Play again',
        await page.evaluate(() => !document.getElementById('ended').hidden));
  await page.click('#play-again');
  check('Play again starts the program anew',
        await page.waitForSelector('#answer-2', {visible: true, timeout: 15000}).then(() => true, () => false));

  // A phone, touch only, upright: the answer's button, a tap on the title picture and a tap on
  // a cell put a stone there. The page has a profile of its own.
  {
    const context = await browser.createBrowserContext();
    const phone = watch(await context.newPage());
    await phone.emulate(KnownDevices['Pixel 5']);
    await phone.goto(url);
    await phone.waitForSelector('#answer-2', {visible: true, timeout: 15000});
    await phone.tap('#answer-2');
    await sleep(3500);
    const rect = await canvasRect(phone);
    // Where the picture lies, in page pixels.
    const area = () => phone.evaluate(() => {
      const c = document.getElementById('screen'), r = c.getBoundingClientRect(), k = r.width / c.width;
      const a = window.quintrix.quintrix.pictureArea();
      return {x: r.left + a.x * k, y: r.top + a.y * k, w: a.w * k, h: a.h * k};
    });
    check('the answers go once the question is answered', await phone.evaluate(() => document.getElementById('answers').hidden));
    await phone.touchscreen.tap(rect.left + rect.width / 2, rect.top + rect.height / 2);
    await sleep(1500);
    const a = await area();
    const cellShows = async (c, r, colour) => {
      const shot = await picture(phone);
      const rgb = Buffer.from(shot.rgb, 'base64');
      for (let y = 10 * r + 1; y < 10 * r + 9; ++y)
        for (let x = 10 * c + 1; x < 10 * c + 9; ++x)
          if (rgb.readUIntBE((y * shot.width + x) * 3, 3) === colour) return true;
      return false;
    };
    const tapCell = (c, r) => phone.touchscreen.tap(a.x + (10 * c + 4.5) * a.w / 320, a.y + (10 * r + 4.5) * a.h / 200);
    await tapCell(17, 3);
    await sleep(1000);
    check('a phone: a tap on a cell puts the stone there', await cellShows(17, 3, 0xFF5555), JSON.stringify(a));
    // Above the first row of cells, a tap opens the menu bar with the menu under the finger:
    // its items show below the bar.
    const before = await picture(phone);
    await phone.touchscreen.tap(a.x + 120 * a.w / 320, a.y + 4 * a.h / 200);
    await sleep(1000);
    const menu = await picture(phone);
    let changed = 0;
    const was = Buffer.from(before.rgb, 'base64'), is = Buffer.from(menu.rgb, 'base64');
    for (let y = 20; y < 60; ++y)
      for (let x = 82; x < 158; ++x) changed += was.readUIntBE((y * 320 + x) * 3, 3) !== is.readUIntBE((y * 320 + x) * 3, 3);
    check('a phone: a tap at the picture\'s top opens the menu bar and its menu', changed > 500, `${changed} pixels changed`);
    await phone.screenshot({path: join(work, 'page-phone.png')});
    await context.close();
  }

  // A page whose quintrix.wasm is missing says so.
  {
    const broken = join(work, 'broken');
    cpSync(args.page, broken, {recursive: true});
    rmSync(join(broken, 'quintrix.wasm'));
    const brokenServer = await servePage(broken, 0);
    const context = await browser.createBrowserContext();
    try {
      const tab = await context.newPage();
      await tab.goto(`http://127.0.0.1:${brokenServer.address().port}/`);
      await tab.waitForSelector('#problem', {visible: true, timeout: 15000}).catch(() => {});
      const said = await tab.evaluate(() => !document.getElementById('problem').hidden &&
                                             document.getElementById('problem').textContent);
      check('a missing quintrix.wasm is named', /could not load quintrix\.wasm/.test(said || '') &&
            /404/.test(said), said);
    } finally {
      await context.close();
      brokenServer.close();
    }
  }

  check('the page fetched nothing from outside its folder', outside.length === 0, outside.join(' '));
  check('the page logged no errors', errors.length === 0, errors.join(' | '));
} catch (error) {
  failures.push(String(error.stack || error));
  console.log(`FAILED: ${error.stack || error}`);
} finally {
  if (browser) await browser.close();
  if (server) server.close();
  if (process.env.QUINTRIX_KEEP_WEB_TEST) console.log(`kept ${work}`);
  else rmSync(work, {recursive: true, force: true});
}
console.log(`${passed} passed, ${failures.length} failed`);
process.exit(failures.length === 0 ? 0 : 1);
