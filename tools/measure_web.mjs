// node tools/measure_web.mjs [FOLDER[=SERVER.mjs] ...]: what the web page costs in headless
// Chromium, for each folder side by side (default build/web, served by tools/serve.mjs; another
// server module with the same servePage may be named after "=", to measure an older page with
// the server it had): the bytes the server sent on a first and a second visit, the time from
// asking for the page to the boot screen's question on the canvas, and while the game waits at
// that question and in the main loop, the CPU of the whole browser and of the page's main
// thread, and the memory of the tab's renderer. A measurement, not a test: the figures depend
// on the machine.
import {mkdtempSync, readdirSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {pathToFileURL} from 'node:url';
import {launchBrowser} from './web_browser.mjs';

const WaitSeconds = 10;
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const TicksPerSecond = 100;  // USER_HZ

// The processes of the browser's tree: parent, CPU ticks and command line of each.
function processTree(root) {
  const all = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      all.set(Number(entry), {parent: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]),
                              command: readFileSync(`/proc/${entry}/cmdline`, 'utf8')});
    } catch {}
  }
  const tree = [];
  for (const [pid, p] of all) {
    for (let q = pid; q > 1; q = all.get(q)?.parent ?? 0) {
      if (q === root) {
        tree.push({pid, ...p});
        break;
      }
    }
  }
  return tree;
}
const treeSeconds = (root) => processTree(root).reduce((sum, p) => sum + p.ticks, 0) / TicksPerSecond;
// Proportional set size of the renderers, in MiB: shared pages counted once between them.
function rendererMiB(root) {
  let kb = 0;
  for (const p of processTree(root)) {
    if (!p.command.includes('--type=renderer')) continue;
    try {
      kb += Number(/^Pss:\s+(\d+)/m.exec(readFileSync(`/proc/${p.pid}/smaps_rollup`, 'utf8'))[1]);
    } catch {}
  }
  return kb / 1024;
}

async function measure(folder, serverModule) {
  const {servePage} = await import(pathToFileURL(resolve(serverModule)).href);
  const work = mkdtempSync(join(tmpdir(), 'quintrix-measure-'));
  const server = await servePage(folder, 0);
  let sent = 0;
  const sockets = new Set();
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => {
      sent += socket.bytesWritten;
      sockets.delete(socket);
    });
  });
  const bytesSent = () => sent + [...sockets].reduce((sum, s) => sum + s.bytesWritten, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launchBrowser(join(work, 'profile'), {width: 1280, height: 960});
  const figures = {};
  try {
    const page = await browser.newPage();
    const session = await page.createCDPSession();
    await session.send('Performance.enable');
    const mainThread = async () => {
      const {metrics} = await session.send('Performance.getMetrics');
      return metrics.find((m) => m.name === 'TaskDuration').value;
    };
    const waiting = async (what) => {
      const cpu0 = treeSeconds(browser.process().pid), main0 = await mainThread();
      await sleep(WaitSeconds * 1000);
      figures[`CPU waiting ${what}, whole browser (% of a core)`] =
          ((treeSeconds(browser.process().pid) - cpu0) / WaitSeconds * 100).toFixed(2);
      figures[`CPU waiting ${what}, page's main thread (%)`] =
          (((await mainThread()) - main0) / WaitSeconds * 100).toFixed(2);
      figures[`memory waiting ${what}, renderers' PSS (MiB)`] = rendererMiB(browser.process().pid).toFixed(1);
    };
    const visit = async () => {
      const question = new Promise((done) => {
        const heard = (m) => {
          if (m.text().includes('[2] NO MUSIC')) {
            page.off('console', heard);
            done();
          }
        };
        page.on('console', heard);
      });
      const asked = Date.now();
      await page.goto(url);
      await question;
      // The picture reaches the canvas at the next poll and the browser shows it at its next frame.
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 20))));
      return Date.now() - asked;
    };
    await page.goto('about:blank');
    await sleep(1000);
    let before = bytesSent();
    figures['first visit: boot screen on the canvas (ms)'] = await visit();
    // What the page goes on fetching in the background (a service worker's files) counts too.
    await sleep(3000);
    figures['first visit: bytes sent by the server'] = bytesSent() - before;
    await waiting('at the boot question');
    await page.keyboard.press('2');
    await sleep(4000);
    await page.mouse.click(640, 480);
    await sleep(1500);
    await page.mouse.move(640, 700);
    await sleep(500);
    await waiting('in the main loop');
    await page.goto('about:blank');
    await sleep(1000);
    before = bytesSent();
    figures['second visit: boot screen on the canvas (ms)'] = await visit();
    await sleep(3000);
    figures['second visit: bytes sent by the server'] = bytesSent() - before;
  } finally {
    await browser.close();
    server.close();
    rmSync(work, {recursive: true, force: true});
  }
  return figures;
}

const pages = process.argv.slice(2).length ? process.argv.slice(2) : ['build/web'];
const columns = [];
for (const argument of pages) {
  const [folder, serverModule = new URL('./serve.mjs', import.meta.url).pathname] = argument.split('=');
  columns.push({name: folder, figures: await measure(folder, serverModule)});
}
const rows = Object.keys(columns[0].figures);
const width = Math.max(...rows.map((r) => r.length));
console.log(''.padEnd(width) + columns.map((c) => '  ' + c.name.padStart(14)).join(''));
for (const row of rows)
  console.log(row.padEnd(width) + columns.map((c) => '  ' + String(c.figures[row]).padStart(Math.max(14, c.name.length))).join(''));
