// The page's half of the web backend, inside the game's module: the canvas, the host's input,
// the player's files in the browser's storage, and the music. The page (index.html) gives the
// elements; library.js hands the C++ side what is here.
Module.quintrix = (function() {
  const screen = document.getElementById('screen');  // the page's view, as the window shows it
  const picture = document.getElementById('picture');  // the screen at the game's resolution
  const scaled = document.createElement('canvas');  // the same, blown up by whole pixels
  const pictureContext = picture.getContext('2d');
  const scaledContext = scaled.getContext('2d');
  const screenContext = screen.getContext('2d');
  let image = null;
  let area = {x: 0, y: 0, w: 1, h: 1};  // where the picture lies on the canvas
  const events = [];
  // Every event wakes the sleeping game at once, so that it answers without waiting out its
  // sleep.
  const push = (kind, numbers, text) => {
    events.push({kind: kind, numbers: numbers, text: text});
    const quintrix = Module.quintrix;
    if (quintrix && quintrix.wake) quintrix.wake();
  };

  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(screen.clientWidth * ratio));
    const height = Math.max(1, Math.round(screen.clientHeight * ratio));
    if (screen.width !== width || screen.height !== height) {
      screen.width = width;
      screen.height = height;
      push(5, []);
    }
  }

  // Sharp but even, as in the window: blown up by whole pixels, then filtered down to the
  // picture's size, so no pixel row comes out thicker than its neighbours.
  function present(pixels, width, height, x, y, w, h) {
    area = {x: x, y: y, w: w, h: h};
    if (picture.width !== width || picture.height !== height || !image) {
      picture.width = width;
      picture.height = height;
      image = pictureContext.createImageData(width, height);
    }
    const data = image.data;
    for (let i = 0, o = 0; i < pixels.length; ++i, o += 4) {
      const p = pixels[i];
      data[o] = (p >> 16) & 255;
      data[o + 1] = (p >> 8) & 255;
      data[o + 2] = p & 255;
      data[o + 3] = 255;
    }
    pictureContext.putImageData(image, 0, 0);
    const sw = width * Math.ceil(w / width), sh = height * Math.ceil(h / height);
    if (scaled.width !== sw || scaled.height !== sh) {
      scaled.width = sw;
      scaled.height = sh;
    }
    scaledContext.imageSmoothingEnabled = false;
    scaledContext.drawImage(picture, 0, 0, sw, sh);
    screenContext.fillStyle = '#000';
    screenContext.fillRect(0, 0, screen.width, screen.height);
    screenContext.imageSmoothingEnabled = true;
    screenContext.imageSmoothingQuality = 'high';
    screenContext.drawImage(scaled, x, y, w, h);
  }

  // The centre of the host pixel, in canvas pixels.
  function canvasPosition(e) {
    const rect = screen.getBoundingClientRect();
    return [(e.clientX - rect.left + 0.5) * screen.width / rect.width,
            (e.clientY - rect.top + 0.5) * screen.height / rect.height];
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  }

  function downloadPng(pixels, width, height) {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d');
    const shot = context.createImageData(width, height);
    for (let i = 0, o = 0; i < pixels.length; ++i, o += 4) {
      shot.data[o] = (pixels[i] >> 16) & 255;
      shot.data[o + 1] = (pixels[i] >> 8) & 255;
      shot.data[o + 2] = pixels[i] & 255;
      shot.data[o + 3] = 255;
    }
    context.putImageData(shot, 0, 0);
    const two = (n) => String(n).padStart(2, '0');
    const d = new Date();
    const name = 'quintrix-' + d.getFullYear() + two(d.getMonth() + 1) + two(d.getDate()) + '-' +
                 two(d.getHours()) + two(d.getMinutes()) + two(d.getSeconds()) + '.png';
    canvas.toBlob((blob) => {
      if (!blob) return;
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }, 'image/png');
  }

  function loadScript(source) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = source;
      script.onload = resolve;
      script.onerror = () => reject(new Error(source + ' could not be loaded'));
      document.head.appendChild(script);
    });
  }

  // The audio worklet that plays the synthesizers' frames as they come, and silence when none
  // has come in time.
  const pcmWorklet = `
    class PcmPlayer extends AudioWorkletProcessor {
      constructor() {
        super();
        this.chunks = [];
        this.at = 0;
        this.port.onmessage = (e) => {
          if (e.data === 'clear') {
            this.chunks = [];
            this.at = 0;
          } else {
            this.chunks.push(e.data);
          }
        };
      }
      process(inputs, outputs) {
        const [left, right] = outputs[0];
        for (let i = 0; i < left.length;) {
          const chunk = this.chunks[0];
          if (!chunk) {
            left.fill(0, i);
            right.fill(0, i);
            break;
          }
          const n = Math.min(left.length - i, chunk[0].length - this.at);
          left.set(chunk[0].subarray(this.at, this.at + n), i);
          right.set(chunk[1].subarray(this.at, this.at + n), i);
          i += n;
          this.at += n;
          if (this.at === chunk[0].length) {
            this.chunks.shift();
            this.at = 0;
          }
        }
        return true;
      }
    }
    registerProcessor('quintrix-pcm', PcmPlayer);
  `;

  // The music: FluidSynth for the web with the window's SoundFont and gain. The browser lets a
  // page sound only after the player has pressed something, so the first key or button opens
  // the audio; a song asked for before the SoundFont has arrived starts when it is there.
  const music = {
    context: null,
    synth: null,
    ready: null,
    wanted: null,    // the song to play once the synthesizer is ready
    starting: 0,     // songs on their way into the player
    generation: 0,   // grows with every start and stop, so a late start knows it is stale
    active: false,   // songs are asked for: the audio runs
    unlock() {
      const AudioContext = window.AudioContext || window.webkitAudioContext;
      if (!this.context && AudioContext) {
        try {
          this.context = new AudioContext({sampleRate: 44100});
        } catch (e) {
          this.context = new AudioContext();
        }
      }
      // Without music the audio rests: a running context costs the browser a few per cent of a
      // core even in silence. Allowed once, it may start again later without a key press.
      if (!this.context) return;
      if (this.active && this.context.state === 'suspended') this.context.resume();
      if (!this.active && this.context.state === 'running') this.context.suspend();
    },
    // FluidSynth and its SoundFont come only when a song is to be played on it: a player who
    // wants no music, or the FM chip, does not download them. The SoundFont is fetched at once,
    // beside the library.
    start(soundFont) {
      if (this.ready) return this.ready;
      const bank = fetch(soundFont).then((response) => {
        if (!response.ok) throw new Error(soundFont + ': ' + response.status);
        return response.arrayBuffer();
      });
      bank.catch(() => {});
      this.ready = loadScript('libfluidsynth-2.4.6.js')
                       .then(() => loadScript('js-synthesizer.min.js'))
                       .then(() => JSSynth.waitForReady())
                       .then(() => bank)
                       .then((sounds) => {
                         const synth = new JSSynth.Synthesizer();
                         synth.init(this.context.sampleRate, {initialGain: 0.5});
                         return synth.loadSFont(sounds).then(() => { this.synth = synth; });
                       });
      this.ready.catch((e) => {
        console.warn('Music: cannot load the SoundFont (' + e.message + '); the music stays silent.');
        this.wanted = null;
      });
      return this.ready;
    },
    play(bytes, soundFont, volume) {
      if (!this.context || !this.context.audioWorklet) return 0;
      this.active = true;
      if (this.context.state === 'suspended') this.context.resume();
      const generation = ++this.generation;
      this.wanted = bytes;
      this.start(soundFont).then(() => {
        if (generation !== this.generation) return;
        this.synth.setGain(0.5 * Math.min(100, Math.max(0, volume)) / 100);
        const synth = this.synth;
        this.stream((left, right) => synth.render([left, right]));
        const song = this.wanted;
        this.wanted = null;
        ++this.starting;
        return this.synth.resetPlayer()
            .then(() => generation === this.generation && this.synth.addSMFDataToPlayer(song))
            .then(() => generation === this.generation && this.synth.playPlayer())
            .finally(() => --this.starting);
      }).catch(() => {});
      return 1;
    },
    stop() {
      ++this.generation;
      this.wanted = null;
      if (!this.synth) return;
      this.synth.stopPlayer();
      this.synth.midiAllSoundsOff();
      this.synth.midiSystemReset();
    },
    playing() {
      if (this.wanted || this.starting) return 1;
      return this.synth && this.synth.isPlayerPlaying() ? 1 : 0;
    },
    close() {
      this.stop();
      this.stream(null);
      this.active = false;
      if (this.context && this.context.state === 'running') this.context.suspend();
    },

    // Both synthesizers render a little ahead of the audio, in blocks, from a timer between the
    // game's polls; one audio worklet plays what they rendered. (Rendering in the worklet in its
    // quanta of 128 frames cost FluidSynth about twice what these blocks cost.)
    node: null,
    nodeLoading: null,
    source: null,  // fills the next frames: (left, right) => ...
    timer: 0,
    until: 0,  // the audio time up to which the worklet has frames
    stream(source) {
      this.source = source;
      if (!source) {
        clearInterval(this.timer);
        this.timer = 0;
        if (this.node) this.node.port.postMessage('clear');
        return;
      }
      if (!this.nodeLoading) {
        const player = new Blob([pcmWorklet], {type: 'application/javascript'});
        this.nodeLoading = this.context.audioWorklet.addModule(URL.createObjectURL(player)).then(() => {
          this.node = new AudioWorkletNode(this.context, 'quintrix-pcm', {outputChannelCount: [2]});
          this.node.connect(this.context.destination);
        });
        this.nodeLoading.catch((e) => console.warn('Music: no audio worklet (' + e.message + ').'));
      }
      if (!this.timer) this.timer = setInterval(() => this.feed(), 50);
    },
    feed() {
      if (!this.node || !this.source || this.context.state !== 'running') return;
      const now = this.context.currentTime, frames = 4096;
      for (this.until = Math.max(this.until, now); this.until - now < 0.25;
           this.until += frames / this.context.sampleRate) {
        const left = new Float32Array(frames), right = new Float32Array(frames);
        this.source(left, right);
        this.node.port.postMessage([left, right], [left.buffer, right.buffer]);
      }
    },
    // The FM chip is the game's own code (synth.cpp): its frames come from the game's memory.
    fm(on) {
      if (!on) {
        this.stream(null);
        this.active = false;
        if (this.context && this.context.state === 'running') this.context.suspend();
        return 1;
      }
      if (!this.context || !this.context.audioWorklet) return 0;
      this.active = true;
      if (this.context.state === 'suspended') this.context.resume();
      this.stream((left, right) => {
        const at = Module['_quintrix_render_fm'](left.length) >> 1;
        for (let i = 0; i < left.length; ++i) {
          left[i] = HEAP16[at + 2 * i] / 32768;
          right[i] = HEAP16[at + 2 * i + 1] / 32768;
        }
      });
      return 1;
    },
  };

  // The boot question's answers (key, label, text row), while it waits for one of them.
  let answers = [];
  const answer = (key) => push(3, [0], key);
  const textRow = (y) => Math.floor((y - area.y) / area.h * 25);

  // On the game's screen a touch above the first row of cells, or above the picture, is a
  // finger reaching for the menu bar, which opens when the pointer touches the screen's top:
  // the pointer goes there without a press, which would close the bar at once. It goes to the
  // screen's second row: a pointer at rest on a whole driver position (the top row is one) keeps
  // the game's wait for a change waiting, and the bar would show its menu only once the finger
  // came back.
  const inMenuStrip = (y) => picture.width === 320 && picture.height === 200 && y < area.y + area.h * 10 / 200;
  let touchInStrip = false;
  let mouseButtons = 0;

  new ResizeObserver(fitCanvas).observe(screen);
  screen.addEventListener('pointerdown', (e) => {
    music.unlock();
    e.preventDefault();
    const [x, y] = canvasPosition(e);
    if (answers.length > 0 && picture.height === 400) {
      const row = textRow(y);
      for (const a of answers) {
        if (a.row === row) answer(a.key);
      }
    }
    if (e.pointerType === 'touch') {
      // A tap is a left click where the finger is; a second finger does nothing.
      if (!e.isPrimary) return;
      touchInStrip = inMenuStrip(y);
      if (touchInStrip) push(1, [x, area.y + 1.5 * area.h / 200]);
      else push(2, [1, x, y]);
      return;
    }
    // The mouse keeps its buttons and its moves while held, also outside the canvas.
    screen.setPointerCapture(e.pointerId);
    mouseButtons = e.buttons;
    push(2, [e.buttons, x, y]);
  });
  const release = (e) => {
    const [x, y] = canvasPosition(e);
    if (e.pointerType === 'touch') {
      if (e.isPrimary && !touchInStrip) push(2, [0, x, y]);
      touchInStrip = false;
      return;
    }
    mouseButtons = e.buttons;
    push(2, [e.buttons, x, y]);
  };
  screen.addEventListener('pointerup', release);
  screen.addEventListener('pointercancel', release);
  // Only the pointer over the picture reaches the game: the page's own controls beside it do
  // not open the menu bar.
  screen.addEventListener('pointermove', (e) => {
    if (e.pointerType === 'touch') return;
    const position = canvasPosition(e);
    if (e.buttons !== mouseButtons) {
      mouseButtons = e.buttons;
      push(2, [e.buttons].concat(position));
    } else {
      push(1, position);
    }
  });
  screen.addEventListener('contextmenu', (e) => e.preventDefault());
  window.addEventListener('keydown', (e) => {
    music.unlock();
    if (e.target instanceof HTMLInputElement || e.target instanceof HTMLSelectElement) return;
    // Windows reports AltGr as Ctrl+Alt: a key that makes a character with both held is typed,
    // as the window types it; Ctrl alone, and Ctrl+Alt without a character, stay the browser's.
    const altGraph = e.getModifierState && e.getModifierState('AltGraph') ||
                     e.ctrlKey && e.altKey && [...e.key].length === 1;
    if ((e.ctrlKey || e.metaKey) && !altGraph) return;
    e.preventDefault();
    if (e.key === 'Enter' && e.altKey && !altGraph) {
      if (!e.repeat) toggleFullscreen();
    } else if (e.key !== 'PrintScreen') {
      push(3, [e.altKey && !altGraph ? 1 : 0], e.key);
    }
  });
  // Some systems give PrintScreen to a page only as its release.
  window.addEventListener('keyup', (e) => {
    if (e.key === 'PrintScreen') push(4, []);
  });
  const fullscreenButton = document.getElementById('fullscreen');
  if (fullscreenButton) fullscreenButton.addEventListener('click', toggleFullscreen);
  const shotButton = document.getElementById('screenshot');
  if (shotButton) shotButton.addEventListener('click', () => push(4, []));
  // Leaving the page ends the game as closing the window does: it saves what would be lost.
  // A page that comes back from the browser's cache starts afresh.
  window.addEventListener('pagehide', () => push(6, []));
  window.addEventListener('pageshow', (e) => {
    if (e.persisted) location.reload();
  });
  // A hidden page may never come back: the browser can quit, be killed or discard the tab
  // without a pagehide. So hiding writes what a close would write, and the game plays on.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') push(7, []);
  });
  document.addEventListener('freeze', () => push(7, []));
  fitCanvas();

  const quintrix = {
    wake: null,  // wakes the sleeping game (library.js)
    screen: screen,
    picture: picture,
    events: events,
    present: present,
    downloadPng: downloadPng,
    music: music,
    answer: answer,
    pictureArea: () => area,
    // The settings panel: a change of one of the port's options, or "" to hear them.
    option: (key, value) => push(8, [], key === '' ? '' : key + '=' + value),
    close: () => push(6, []),
    offer: (offered) => {
      answers = offered;
      if (Module.onAnswers) Module.onAnswers(offered);
    },
    ended: (status) => {
      if (Module.onEnded) Module.onEnded(status, Module.quintrixStored());
    },
  };
  return quintrix;
})();

// The player's files (OPTIONS.QDX, STATS.QDX, MOVELIST.QDX, quintrix.cfg) live in the
// browser's IndexedDB through IDBFS, mounted on the user folder that the game, installed in the
// page, keeps them in ($HOME/.local/share/quintrix; Emscripten's HOME is /home/web_user). They
// are read in before the game starts, and every file the game replaces or deletes there is
// stored at once, in a transaction begun before the call returns: the forced end at pagehide
// writes its files too, and the page may be gone a moment later. A browser that refuses the
// storage is said once (Module.onStorageRefused); the game then plays without keeping anything.
Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
  const folder = '/home/web_user/.local/share/quintrix';
  let pending = 0, settled = [];
  const refused = (error) => {
    console.warn('The game cannot keep its files in this browser:', error);
    if (Module.onStorageRefused) Module.onStorageRefused();
  };
  // Resolves when every file handed to the database so far is in it (or has failed).
  Module.quintrixStored = () => pending === 0 ? Promise.resolve() : new Promise((done) => settled.push(done));
  const finish = () => {
    if (--pending > 0) return;
    const waiting = settled;
    settled = [];
    for (const done of waiting) done();
  };
  FS.mkdirTree(folder);
  FS.mount(IDBFS, {}, folder);
  addRunDependency('quintrix-files');
  FS.syncfs(true, (error) => {
    if (error) refused(error);
    // Emscripten makes every folder 0777, and the game keeps nothing in a user folder that
    // others may write in; in the page there are no others.
    FS.chmod(folder, 0o700);
    const database = IDBFS.dbs[folder];
    const inFolder = (path) => typeof path === 'string' && path.startsWith(folder + '/');
    const store = (change) => {
      ++pending;
      try {
        const transaction = database.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
        transaction.oncomplete = finish;
        transaction.onabort = finish;
        transaction.onerror = (e) => {
          refused(transaction.error);
          e.preventDefault();
        };
        change(transaction.objectStore(IDBFS.DB_STORE_NAME));
        // At once: the page may be on its way out.
        if (transaction.commit) transaction.commit();
      } catch (e) {
        refused(e);
        finish();
      }
    };
    if (database) {
      const rename = FS.rename, unlink = FS.unlink;
      FS.rename = function(from, to) {
        rename.call(FS, from, to);
        const path = PATH_FS.resolve(to);
        if (!inFolder(path)) return;
        IDBFS.loadLocalEntry(path, (e, entry) => {
          if (!e) store((files) => files.put(entry, path));
        });
      };
      FS.unlink = function(path) {
        unlink.call(FS, path);
        const absolute = PATH_FS.resolve(path);
        if (inFolder(absolute)) store((files) => files.delete(absolute));
      };
    }
    removeRunDependency('quintrix-files');
  });
});
