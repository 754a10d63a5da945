// The page around the game: it downloads the game with a progress bar and says what failed
// when something does, lets one tab at a time play, keeps the page for offline play (sw.js) and
// asks the browser to keep the player's files. The game itself, with its canvas, input and
// files, is quintrix.js (pre.js and library.js inside it).
(function() {
  const $ = (id) => document.getElementById(id);
  let failed = false;

  // Trouble is shown where the picture is, with what the player can do about it. The first
  // trouble is the one shown: what follows from it says less.
  function fail(title, text) {
    console.warn(title + ' ' + text);
    if (failed) return;
    failed = true;
    $('loading').hidden = true;
    $('problem-title').textContent = title;
    $('problem-text').textContent = text;
    $('problem').hidden = false;
  }
  $('reload').addEventListener('click', () => location.reload());
  const Reload = 'Reload the page to play on; your options, statistics and the game kept when ' +
                 'the page was last hidden or left stay in this browser.';
  window.addEventListener('error', (e) => {
    const where = e.filename ? ' (' + e.filename.split('/').pop() + ':' + e.lineno + ')' : '';
    fail('QUINTRIX stopped because of an error in the page.', (e.message || 'Unknown error') + where + '. ' + Reload);
  });
  window.addEventListener('unhandledrejection', (e) => {
    fail('QUINTRIX stopped because of an error in the page.', String(e.reason && e.reason.message || e.reason) + '. ' + Reload);
  });

  const Incomplete = 'The page on this server is incomplete. If you serve it yourself, build it ' +
                     'again (make web) and reload; otherwise try again later.';
  const Damaged = 'Reload the page; if this happens again, the server holds a damaged build.';
  function unloadable(name, why, advice) {
    const error = new Error(name + ' ' + why);
    error.title = 'QUINTRIX could not load ' + name + '.';
    error.text = 'The file ' + why + '. ' + advice;
    return error;
  }

  // A file of the page, counted into the progress bar as it arrives; one that arrives shorter
  // or longer than this build made it is damaged.
  const progress = {done: new Map(), total: 0};
  function showProgress() {
    let done = 0;
    for (const n of progress.done.values()) done += n;
    const bar = $('progress');
    if (progress.total > 0) {
      bar.max = progress.total;
      bar.value = Math.min(done, progress.total);
    }
  }
  async function download(name, sizes) {
    let response;
    try {
      response = await fetch(name);
    } catch (e) {
      throw unloadable(name, 'cannot be downloaded: the server cannot be reached',
                       'Check the connection and reload the page.');
    }
    if (!response.ok) {
      throw unloadable(name, 'is not on the server (' + response.status + ' ' + response.statusText + ')', Incomplete);
    }
    const parts = [];
    let length = 0;
    if (response.body && response.body.getReader) {
      const reader = response.body.getReader();
      for (;;) {
        let chunk;
        try {
          chunk = await reader.read();
        } catch (e) {
          throw unloadable(name, 'stopped arriving half way', 'Check the connection and reload the page.');
        }
        if (chunk.done) break;
        parts.push(chunk.value);
        length += chunk.value.length;
        progress.done.set(name, length);
        showProgress();
      }
    } else {
      const whole = new Uint8Array(await response.arrayBuffer());
      parts.push(whole);
      length = whole.length;
    }
    const size = (await sizes)[name];
    if (size !== undefined && length !== size) {
      throw unloadable(name, 'arrived damaged: ' + length + ' bytes instead of ' + size, Damaged);
    }
    const bytes = new Uint8Array(length);
    let at = 0;
    for (const p of parts) {
      bytes.set(p, at);
      at += p.length;
    }
    return bytes;
  }

  function loadScript(name) {
    return new Promise((done, failing) => {
      const script = document.createElement('script');
      script.src = name;
      script.onload = done;
      script.onerror = () => failing(unloadable(name, 'could not be loaded', Incomplete));
      document.body.appendChild(script);
    });
  }

  // What the game's module hears from the page and tells it.
  const game = {
    module: null,
    running: false,
    handedOver: false,  // the game was closed for another tab
    finished: null,     // resolves once the program has ended and its files are stored
  };

  // The boot question's answers as buttons, for a player without a keyboard.
  function showAnswers(answers) {
    const box = $('answers');
    box.textContent = '';
    for (const answer of answers) {
      const button = document.createElement('button');
      button.id = 'answer-' + answer.key;
      button.textContent = answer.label;
      button.addEventListener('click', () => game.module && game.module.quintrix.answer(answer.key));
      box.appendChild(button);
    }
    box.hidden = answers.length === 0;
  }

  let storageSaid = false;
  function storageRefused() {
    if (storageSaid) return;
    storageSaid = true;
    $('storage').hidden = false;
  }

  // Loads and runs the game; resolves when it has ended.
  async function play() {
    $('elsewhere').hidden = true;
    $('loading').hidden = false;
    // The list of sizes comes beside the files, not before them; without it the files are
    // loaded all the same, without a check of their sizes.
    const wanted = ['quintrix.wasm', 'quintrix.data'];
    const sizes = fetch('files.json').then((list) => list.ok ? list.json() : {}).then((list) => {
      const known = list.sizes || {};
      progress.total = wanted.reduce((sum, name) => sum + (known[name] || 0), 0);
      showProgress();
      return known;
    }).catch(() => ({}));
    const [wasm, data] = await Promise.all(
        [...wanted.map((name) => download(name, sizes)), loadScript('quintrix.js')]);
    if (typeof QuintrixModule !== 'function') {
      throw unloadable('quintrix.js', 'arrived damaged: it does not start the game', Damaged);
    }
    let ended;
    game.finished = new Promise((done) => { ended = done; });
    const module = await QuintrixModule({
      // The two big files come from here, with the progress bar; Emscripten is handed them.
      instantiateWasm: (imports, receive) => {
        WebAssembly.instantiate(wasm, imports).then((result) => receive(result.instance, result.module),
                                                    (e) => fail('QUINTRIX could not load quintrix.wasm.',
                                                                'The file arrived damaged (' + e.message + '). ' + Damaged));
        return {};
      },
      getPreloadedPackage: () => data.buffer,
      onAbort: (what) => fail('QUINTRIX stopped because of an error in the game.', String(what) + '. ' + Reload),
      onRuntimeInitialized: () => {
        $('loading').hidden = true;
        game.running = true;
      },
      onAnswers: showAnswers,
      onOptions: showOptions,
      onStorageRefused: storageRefused,
      onEnded: (status, stored) => {
        game.running = false;
        showAnswers([]);
        stored.then(() => {
          if (game.handedOver) {
            $('elsewhere-text').textContent = 'QUINTRIX is now played in another tab.';
            $('elsewhere').hidden = false;
          } else if (!failed) {
            $('ended').hidden = false;
          }
          ended(status);
        });
      },
    });
    game.module = module;
    window.quintrix = module;
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
    return game.finished;
  }

  // The settings panel: the port's options that mean something in a page, written by the game
  // into its quintrix.cfg in the page's storage, and in effect at once.
  const Settings = [
    {key: 'synth', label: 'Music', choices: [['fm', 'FM chip'], ['soundfont', 'SoundFont']]},
    {key: 'volume', label: 'Volume', range: [0, 100, 1]},
    {key: 'scaling', label: 'Scaling', choices: [['sharp', 'Sharp 4:3'], ['pixel', 'Whole pixels']]},
    {key: 'mark_last_move', label: 'Mark the last move', flag: true},
    {key: 'keyboard_cursor', label: 'Keyboard cursor', flag: true},
    {key: 'computer_pace', label: 'Pause between computer moves (s)', range: [0, 10, 0.5]},
    {key: 'computer_level', label: 'Computer player', choices: [['classic', 'Classic'], ['master', 'Master']]},
    {key: 'master_seconds', label: 'Master thinks up to (s)', range: [0.1, 30, 0.1]},
  ];
  const settingsForm = $('settings');
  const controls = {};
  for (const setting of Settings) {
    const label = document.createElement('label');
    label.textContent = setting.label;
    label.htmlFor = 'option-' + setting.key;
    let control;
    if (setting.choices) {
      control = document.createElement('select');
      for (const [value, text] of setting.choices) control.add(new Option(text, value));
    } else {
      control = document.createElement('input');
      control.type = setting.flag ? 'checkbox' : 'range';
      if (setting.range) [control.min, control.max, control.step] = setting.range;
    }
    control.id = 'option-' + setting.key;
    // A slider says its value.
    const said = () => {
      if (setting.range) label.textContent = setting.label + ': ' + control.value;
    };
    control.addEventListener('input', said);
    setting.said = said;
    control.addEventListener('change', () => {
      const value = setting.flag ? (control.checked ? 'on' : 'off') : control.value;
      if (game.module && game.running) game.module.quintrix.option(setting.key, value);
    });
    controls[setting.key] = control;
    settingsForm.append(label, control);
  }
  const settingsProblem = document.createElement('div');
  settingsProblem.className = 'note';
  settingsProblem.style.gridColumn = '1 / 3';
  settingsForm.append(settingsProblem);
  settingsForm.addEventListener('submit', (e) => e.preventDefault());
  function showOptions(options, problem) {
    for (const setting of Settings) {
      const control = controls[setting.key], value = options[setting.key];
      if (value === undefined) continue;
      if (setting.flag) control.checked = value === 'on';
      else control.value = value;
      setting.said();
    }
    settingsProblem.textContent = problem ? 'Not changed: ' + problem + '.' : '';
  }
  $('settings-button').addEventListener('click', () => {
    const open = settingsForm.hidden;
    settingsForm.hidden = !open;
    $('settings-button').setAttribute('aria-expanded', String(open));
    if (open && game.module && game.running) game.module.quintrix.option('', '');
  });

  function run() {
    return play().catch((e) => fail(e.title || 'QUINTRIX could not start.', e.text || String(e.message || e)));
  }

  $('play-again').addEventListener('click', () => location.reload());

  // One tab at a time: each keeps the player's files in memory and writes them when it leaves,
  // so two at once would undo each other's games and results. The tab that plays holds the
  // lock; another one offers to take over, and the first then saves and stops as a close does.
  const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('quintrix') : null;
  if (channel) {
    channel.onmessage = (e) => {
      if (e.data === 'play-here' && game.running && game.module) {
        game.handedOver = true;
        game.module.quintrix.close();
      }
    };
  }
  // Granted once no other tab holds the game (a reload waits here for the page it replaces).
  let waiting = false;
  function waitForTheGame() {
    if (waiting) return;
    waiting = true;
    const said = setTimeout(() => {
      $('loading').hidden = true;
      $('elsewhere').hidden = false;
    }, 700);
    navigator.locks.request('quintrix', () => {
      clearTimeout(said);
      game.handedOver = false;
      return run();
    });
  }
  $('play-here').addEventListener('click', () => {
    if (game.running) return;
    if (game.module) {
      // This tab gave the game away and ran it to its end: a fresh start takes it back.
      sessionStorage.setItem('quintrix-play-here', '1');
      location.reload();
      return;
    }
    $('elsewhere').hidden = true;
    $('loading').hidden = false;
    if (channel) channel.postMessage('play-here');
    waitForTheGame();
  });

  if (navigator.locks) {
    if (sessionStorage.getItem('quintrix-play-here') === '1') {
      sessionStorage.removeItem('quintrix-play-here');
      if (channel) channel.postMessage('play-here');
      waitForTheGame();
    } else {
      navigator.locks.request('quintrix', {ifAvailable: true}, (lock) => {
        if (lock) return run();
        waitForTheGame();
      });
    }
  } else {
    run();
  }

  // Offline play and installation: the service worker keeps this build's files.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('sw.js').catch((e) => console.info('Offline play is not available: ' + e.message));
  }
})();
