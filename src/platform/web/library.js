// The page's services that the web backend calls (see web.h). The state they share lives in
// Module.quintrix, set up by pre.js.
mergeInto(LibraryManager.library, {
  // The poll's sleep: the browser runs meanwhile. Leaving the page wakes the game at once, so
  // that it ends there and then, as a closed window ends it inside a poll.
  quintrix_sleep__deps: ['$Asyncify'],
  quintrix_sleep: function(ms) {
    Asyncify.handleSleep(function(wakeUp) {
      const quintrix = Module.quintrix;
      let timer = 0;
      quintrix.wake = () => {
        quintrix.wake = null;
        clearTimeout(timer);
        wakeUp();
      };
      timer = setTimeout(quintrix.wake, ms);
    });
  },
  // A file's bytes reach the browser's database when the game renames it into place (pre.js),
  // so fsync has nothing to wait for; and it must not sleep, or the forced end at pagehide
  // would not finish before the page is gone.
  fd_sync__sig: 'ii',
  fd_sync: function(fd) {
    return 0;
  },
  quintrix_present: function(frame, width, height, x, y, w, h) {
    Module.quintrix.present(HEAPU32.subarray(frame >> 2, (frame >> 2) + width * height),
                            width, height, x, y, w, h);
  },
  quintrix_output_size: function(size) {
    const canvas = Module.quintrix.screen;
    HEAP32[size >> 2] = Math.max(1, canvas.width);
    HEAP32[(size >> 2) + 1] = Math.max(1, canvas.height);
  },
  quintrix_take_event: function(numbers, text, textSize) {
    const event = Module.quintrix.events.shift();
    if (!event) return 0;
    for (let i = 0; i < 3; ++i) HEAPF64[(numbers >> 3) + i] = event.numbers[i] || 0;
    stringToUTF8(event.text || '', text, textSize);
    return event.kind;
  },
  quintrix_show_host_cursor: function(shown) {
    Module.quintrix.screen.style.cursor = shown ? 'default' : 'none';
  },
  quintrix_download_png: function(pixels, width, height) {
    Module.quintrix.downloadPng(HEAPU32.subarray(pixels >> 2, (pixels >> 2) + width * height),
                                width, height);
  },
  quintrix_ms_since_midnight: function() {
    const now = new Date();
    return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 +
           now.getMilliseconds();
  },
  quintrix_offer_answers: function(answers) {
    const offered = [];
    for (const line of UTF8ToString(answers).split('\n')) {
      const [key, row, text] = line.split('\t');
      if (text !== undefined) offered.push({key: key, row: Number(row), label: text});
    }
    Module.quintrix.offer(offered);
  },
  quintrix_show_options: function(values, problem) {
    const options = {};
    for (const line of UTF8ToString(values).split('\n')) {
      const equals = line.indexOf(' = ');
      if (equals > 0) options[line.slice(0, equals)] = line.slice(equals + 3);
    }
    if (Module.onOptions) Module.onOptions(options, UTF8ToString(problem));
  },
  quintrix_program_ended: function(status) {
    Module.quintrix.ended(status);
  },
  quintrix_synth_play: function(data, size, soundFont, volume) {
    return Module.quintrix.music.play(HEAPU8.slice(data, data + size), UTF8ToString(soundFont),
                                      volume);
  },
  quintrix_synth_stop: function() {
    Module.quintrix.music.stop();
  },
  quintrix_synth_playing: function() {
    return Module.quintrix.music.playing();
  },
  quintrix_synth_close: function() {
    Module.quintrix.music.close();
  },
  quintrix_fm_audio: function(on) {
    return Module.quintrix.music.fm(on);
  },
});
