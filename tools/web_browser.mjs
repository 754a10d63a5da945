// Headless browsers for the web page's test and measurement: Debian's chromium (on PATH, or
// QUINTRIX_CHROMIUM) and firefox-esr (on PATH, or QUINTRIX_FIREFOX), each with a fresh profile
// in the given folder and nothing reaching outside.
import {accessSync, constants} from 'node:fs';
import {delimiter, join} from 'node:path';
import puppeteer from 'puppeteer-core';

const programs = {
  chromium: {variable: 'QUINTRIX_CHROMIUM', names: ['chromium', 'chromium-browser'], package: 'chromium'},
  firefox: {variable: 'QUINTRIX_FIREFOX', names: ['firefox-esr', 'firefox'], package: 'firefox-esr'},
};
export const browserNames = Object.keys(programs);

function findProgram(browser) {
  const {variable, names} = programs[browser];
  if (process.env[variable]) return process.env[variable];
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of names) {
      try {
        accessSync(join(dir, name), constants.X_OK);
        return join(dir, name);
      } catch {}
    }
  }
  throw new Error(`${browser} not found: install ${programs[browser].package} or set ${variable}`);
}

// Firefox on top of puppeteer's own test preferences: nothing it would fetch on its own (updates,
// telemetry, safe browsing lists, captive portal and connectivity probes, plugins), and a proxy
// that leads nowhere for anything but this machine, so that whatever is left fails instead of
// reaching out. No sound card is needed (test machines have none): the page's audio runs into
// Firefox's stand-in for the device, as it runs into headless Chromium's. Downloads go to the
// given folder without asking.
function firefoxPreferences(downloads) {
  const nowhere = {host: '127.0.0.1', port: 9};
  return {
    'app.update.auto': false,
    'app.update.enabled': false,
    'browser.aboutwelcome.enabled': false,
    'browser.newtabpage.activity-stream.feeds.telemetry': false,
    'browser.newtabpage.activity-stream.telemetry': false,
    'browser.ping-centre.telemetry': false,
    'browser.safebrowsing.provider.google4.updateURL': '',
    'browser.safebrowsing.provider.mozilla.updateURL': '',
    'browser.topsites.contile.enabled': false,
    'captivedetect.canonicalURL': '',
    'datareporting.usage.uploadEnabled': false,
    'extensions.blocklist.enabled': false,
    'media.cubeb.force_mock_context': true,
    'media.gmp-gmpopenh264.enabled': false,
    'media.gmp-manager.url': '',
    'network.captive-portal-service.enabled': false,
    'network.connectivity-service.enabled': false,
    'network.dns.disablePrefetch': true,
    'network.prefetch-next': false,
    'network.proxy.type': 1,
    'network.proxy.http': nowhere.host,
    'network.proxy.http_port': nowhere.port,
    'network.proxy.ssl': nowhere.host,
    'network.proxy.ssl_port': nowhere.port,
    'network.proxy.socks': nowhere.host,
    'network.proxy.socks_port': nowhere.port,
    'network.trr.mode': 5,
    'toolkit.telemetry.enabled': false,
    'toolkit.telemetry.server': '',
    'toolkit.telemetry.unified': false,
    ...(downloads && {
      'browser.download.dir': downloads,
      'browser.download.folderList': 2,
      'browser.download.useDownloadDir': true,
      'browser.download.always_ask_before_handling_new_types': false,
      'browser.download.alwaysOpenPanel': false,
    }),
  };
}

// browser: 'chromium' or 'firefox'; downloads: a folder the page's downloads land in.
export function launchBrowser(profile, viewport, {browser = 'chromium', downloads} = {}) {
  if (browser === 'firefox') {
    // The profile is puppeteer's test profile in the given folder. Firefox keeps caches and
    // crash helper files in the home folder besides: it gets one inside the profile, so that
    // removing the profile leaves nothing behind.
    const home = join(profile, 'home');
    return puppeteer.launch({browser: 'firefox', protocol: 'webDriverBiDi', executablePath: findProgram('firefox'),
                             headless: true, userDataDir: profile, defaultViewport: viewport,
                             extraPrefsFirefox: firefoxPreferences(downloads),
                             env: {...process.env, HOME: home, XDG_CONFIG_HOME: join(home, '.config'),
                                   XDG_CACHE_HOME: join(home, '.cache'), XDG_DATA_HOME: join(home, '.local/share'),
                                   MOZ_CRASHREPORTER_DISABLE: '1'}});
  }
  if (browser !== 'chromium') throw new Error(`unknown browser ${browser}: use one of ${browserNames.join(', ')}`);
  const options = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                   '--disable-background-networking', '--disable-component-update', '--disable-sync',
                   `--user-data-dir=${profile}`];
  // Chromium's sandbox cannot start as root; as anyone else it stays on.
  if (process.getuid?.() === 0) options.push('--no-sandbox');
  return puppeteer.launch({executablePath: findProgram('chromium'), headless: true, args: options,
                           defaultViewport: viewport,
                           ...(downloads && {downloadBehavior: {policy: 'allow', downloadPath: downloads}})});
}
