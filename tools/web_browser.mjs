// Headless Chromium for the web page's test and measurement: Debian's chromium (on PATH, or
// QUINTRIX_CHROMIUM), with a fresh profile in the given folder and nothing reaching outside.
import {accessSync, constants} from 'node:fs';
import {delimiter, join} from 'node:path';
import puppeteer from 'puppeteer-core';

function findChromium() {
  if (process.env.QUINTRIX_CHROMIUM) return process.env.QUINTRIX_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      try {
        accessSync(join(dir, name), constants.X_OK);
        return join(dir, name);
      } catch {}
    }
  }
  throw new Error('Chromium not found: install chromium or set QUINTRIX_CHROMIUM');
}

export function launchBrowser(profile, viewport) {
  const options = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                   '--disable-background-networking', '--disable-component-update', '--disable-sync',
                   `--user-data-dir=${profile}`];
  // Chromium's sandbox cannot start as root; as anyone else it stays on.
  if (process.getuid?.() === 0) options.push('--no-sandbox');
  return puppeteer.launch({executablePath: findChromium(), headless: true, args: options,
                           defaultViewport: viewport});
}
