// The page around the program: the canvas, the pointer, the keys, the
// tones, the buttons and window.velmora. Loaded before velmora.js, whose
// host (web_host.cpp through web_host.js) calls the methods of `page`
// below. The program runs only inside those calls and between the page's
// events; the events only leave input for the host to read and wake the
// program where it waits for input.
'use strict';
(function () {
  const files = window.VelmoraFiles;
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const message = document.getElementById('message');
  const link = document.getElementById('link');

  // The frame at its own size, and at a whole multiple of it: the sharp
  // scaling of the window (nearest-neighbour to the multiple, then smooth
  // to the picture's size).
  const native = document.createElement('canvas');
  const nativeContext = native.getContext('2d', { alpha: false });
  const sharp = document.createElement('canvas');
  const sharpContext = sharp.getContext('2d', { alpha: false });
  let image = null;
  let imageWords = null;

  const KEY_FUNCTION = 0x100, KEY_ENTER = 0x200, KEY_BACKSPACE = 0x201, KEY_ESCAPE = 0x202;
  const MAX_KEYS = 64;

  let host = 0;   // the host's address, for the program's answers
  let view = 0;   // address of its PageView
  let ended = false;
  let sleeper = null;
  const keys = [];
  const pointer = { clientX: 0, clientY: 0, seen: false, buttons: 0, pressedSinceRead: 0,
                    dx: 0, dy: 0 };
  let canvasGeneration = 0;
  let pendingOpen = null;
  let audio = null;
  let toneEnd = 0;
  const stats = { framesDrawn: 0, lastFrameAt: 0, readyAt: 0, inputAt: 0, tonesPlayed: 0 };

  let resolveReady;
  const ready = new Promise((resolve) => { resolveReady = resolve; });
  let resolveRuntime;
  const runtime = new Promise((resolve) => { resolveRuntime = resolve; });

  function say(text) {
    message.textContent = text;
  }

  // --- the host's calls -----------------------------------------------------
  const zeroDelay = new MessageChannel();  // a hand-over without the timers' 4 ms clamp
  let zeroDelayWake = null;
  zeroDelay.port1.onmessage = () => {
    const wake = zeroDelayWake;
    zeroDelayWake = null;
    if (wake) wake();
  };

  const page = {
    inputCount: 0,
    attach(hostAddress, viewAddress) {
      host = hostAddress;
      view = viewAddress;
    },
    sleep(ms, wakeOnInput, wakeUp) {
      let timer = null;
      const finish = () => {
        if (sleeper !== entry) return;
        sleeper = null;
        if (timer !== null) clearTimeout(timer);
        wakeUp();
      };
      const entry = { finish, wakeOnInput };
      sleeper = entry;
      if (ms <= 0) {
        zeroDelayWake = finish;
        zeroDelay.port2.postMessage(0);
      } else {
        timer = setTimeout(finish, ms);
      }
    },
    pointer(out) {
      const box = canvas.getBoundingClientRect();
      out[0] = Math.floor(pointer.clientX - box.left);
      out[1] = Math.floor(pointer.clientY - box.top);
      out[2] = Math.max(1, Math.round(box.width));
      out[3] = Math.max(1, Math.round(box.height));
      out[4] = canvas.width;
      out[5] = canvas.height;
      out[6] = pointer.buttons;
      out[7] = document.pointerLockElement === canvas ? 1 : 0;
      out[8] = pointer.dx;
      out[9] = pointer.dy;
      out[10] = pointer.seen ? 1 : 0;
      out[11] = pointer.pressedSinceRead;
      pointer.pressedSinceRead = 0;
      pointer.dx = pointer.dy = 0;
    },
    key() {
      return keys.length > 0 ? keys.shift() : -1;
    },
    canvasSize(out) {
      out[0] = canvas.width;
      out[1] = canvas.height;
      out[2] = canvasGeneration;
    },
    draw(pixels, width, height, rgb, x, y, pictureWidth, pictureHeight) {
      if (native.width !== width || native.height !== height || !image) {
        native.width = width;
        native.height = height;
        image = nativeContext.createImageData(width, height);
        imageWords = new Uint32Array(image.data.buffer);
      }
      const colours = new Uint32Array(16);
      for (let i = 0; i < 16; i++) {
        colours[i] = (0xff000000 | (rgb[3 * i + 2] << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i]) >>> 0;
      }
      for (let i = 0; i < pixels.length; i++) imageWords[i] = colours[pixels[i] & 15];
      nativeContext.putImageData(image, 0, 0);
      const across = Math.max(1, Math.floor(pictureWidth / width));
      const down = Math.max(1, Math.floor(pictureHeight / height));
      if (sharp.width !== width * across || sharp.height !== height * down) {
        sharp.width = width * across;
        sharp.height = height * down;
      }
      sharpContext.imageSmoothingEnabled = false;
      sharpContext.drawImage(native, 0, 0, sharp.width, sharp.height);
      context.fillStyle = '#000';
      context.fillRect(0, 0, canvas.width, canvas.height);
      context.imageSmoothingEnabled = true;
      context.imageSmoothingQuality = 'low';  // bilinear: only the rest of the multiple
      context.drawImage(sharp, x, y, pictureWidth, pictureHeight);
      stats.framesDrawn++;
      stats.lastFrameAt = performance.now();
      if (stats.readyAt === 0) {
        stats.readyAt = stats.lastFrameAt;
        enableButtons(true);
        resolveReady();
      }
    },
    tone(frequencyHz, seconds) {
      if (!audio || audio.state !== 'running' || !(frequencyHz >= 20 && frequencyHz <= 20000)) return;
      // Each tone after the last, ramped in and out over 3 ms (or a quarter
      // of a short tone) so that its ends do not click.
      const start = Math.max(audio.currentTime, toneEnd);
      const end = start + seconds;
      const ramp = Math.min(0.003, seconds / 4);
      const oscillator = audio.createOscillator();
      oscillator.type = 'square';
      oscillator.frequency.value = frequencyHz;
      const gain = audio.createGain();
      gain.gain.setValueAtTime(0, start);
      gain.gain.linearRampToValueAtTime(0.12, start + ramp);
      gain.gain.setValueAtTime(0.12, end - ramp);
      gain.gain.linearRampToValueAtTime(0, end);
      oscillator.connect(gain).connect(audio.destination);
      oscillator.start(start);
      oscillator.stop(end + 0.01);
      toneEnd = end;
      stats.tonesPlayed++;
    },
    takeOpen() {
      const open = pendingOpen;
      pendingOpen = null;
      return open;
    },
    ended() {
      ended = true;
      enableButtons(false);
  canvas.focus();  // the title screen's 1, 2 or 3 reach the program at once
      say('The program has ended. Reload the page to start it again.');
    },
  };

  function wakeForInput() {
    page.inputCount++;
    stats.inputAt = performance.now();
    if (sleeper && sleeper.wakeOnInput) sleeper.finish();
  }

  // --- the canvas at the screen's device pixels ------------------------------
  function resize(deviceWidth, deviceHeight) {
    if (deviceWidth < 1 || deviceHeight < 1) return;
    if (canvas.width === deviceWidth && canvas.height === deviceHeight) return;
    canvas.width = deviceWidth;
    canvas.height = deviceHeight;
    canvasGeneration++;
    // The frame is drawn again at the new size by the host, at once.
    if (sleeper) sleeper.finish();
  }
  // The canvas's CSS size at the screen's device pixel ratio (read again
  // when the ratio changes: a zoom, another monitor).
  function fitCanvas() {
    const box = canvas.getBoundingClientRect();
    resize(Math.round(box.width * devicePixelRatio), Math.round(box.height * devicePixelRatio));
  }
  new ResizeObserver(fitCanvas).observe(canvas);
  (function watchRatio() {
    matchMedia(`(resolution: ${devicePixelRatio}dppx)`).addEventListener('change', () => {
      fitCanvas();
      watchRatio();
    }, { once: true });
  })();

  // --- the pointer -----------------------------------------------------------
  const bitOf = (button) => (button === 0 ? 1 : button === 2 ? 2 : 0);
  function startAudio() {
    if (!audio) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (Context) audio = new Context();
    }
    if (audio && audio.state === 'suspended') audio.resume();
  }
  canvas.addEventListener('pointermove', (e) => {
    pointer.clientX = e.clientX;
    pointer.clientY = e.clientY;
    pointer.seen = true;
    if (document.pointerLockElement === canvas) {
      pointer.dx += e.movementX;
      pointer.dy += e.movementY;
    }
    wakeForInput();
  });
  canvas.addEventListener('pointerdown', (e) => {
    startAudio();
    canvas.focus();
    pointer.clientX = e.clientX;
    pointer.clientY = e.clientY;
    pointer.seen = true;
    const bit = bitOf(e.button);
    if (bit === 0) return;
    e.preventDefault();
    if (document.pointerLockElement !== canvas) canvas.setPointerCapture(e.pointerId);
    pointer.buttons |= bit;
    pointer.pressedSinceRead |= bit;  // for the mouse driver, which shows a quick click once
    wakeForInput();
  });
  canvas.addEventListener('pointerup', (e) => {
    pointer.buttons &= ~bitOf(e.button);
    wakeForInput();
  });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  window.addEventListener('blur', () => {
    pointer.buttons = 0;  // a button let go outside the page is not seen
    wakeForInput();
  });
  document.addEventListener('pointerlockchange', () => {
    const captured = document.pointerLockElement === canvas;
    if (!captured) pointer.buttons = 0;
    pointer.dx = pointer.dy = 0;
    document.getElementById('capture').textContent =
      captured ? 'Esc releases the mouse' : 'Capture the mouse';
    wakeForInput();
  });

  // --- the keys, while the canvas has the focus --------------------------------
  canvas.addEventListener('keydown', (e) => {
    startAudio();
    if (e.ctrlKey || e.metaKey || e.altKey) return;  // the browser's own shortcuts
    let code = -1;
    const fn = /^F([1-9]|10)$/.exec(e.key);
    if (fn) code = KEY_FUNCTION + Number(fn[1]);
    else if (e.key === 'Enter') code = KEY_ENTER;
    else if (e.key === 'Backspace') code = KEY_BACKSPACE;
    else if (e.key === 'Escape') code = KEY_ESCAPE;
    else if (e.key.length === 1 && e.key.charCodeAt(0) >= 32 && e.key.charCodeAt(0) <= 126) {
      code = e.key.charCodeAt(0);
    }
    if (code < 0) return;
    e.preventDefault();  // F5 does not reload, F1 opens no help, Space does not scroll
    if (keys.length < MAX_KEYS) keys.push(code);
    wakeForInput();
  });

  // --- opening files -------------------------------------------------------------
  // The program loads the file at its next poll of the pointer, as LOAD
  // MOVIE does; a design the page was opened with stays as loaded until
  // the user moves or types.
  async function openBytes(name, bytes, untilInput) {
    try {
      let movie = bytes;
      if (files.isPng(bytes)) {
        movie = await files.movieOfPng(bytes);
        if (!movie) {
          say(name + ' is a PNG that carries no design.');
          return;
        }
      }
      await runtime;
      if (ended) return;
      const base = name.replace(/\.[^.]*$/, '').replace(/[^A-Za-z0-9_-]/g, '').slice(0, 32);
      const path = Module.velmoraFiles.writeOpened((base || 'OPENED').toUpperCase() + '.ANH',
                                                   movie);
      pendingOpen = { path, untilInput };
      say('');
      wakeForInput();
    } catch (error) {
      say(name + ' cannot be opened: ' + error.message);
    }
  }
  async function openFile(file) {
    openBytes(file.name, new Uint8Array(await file.arrayBuffer()), false);
  }

  document.getElementById('open').addEventListener('click', () => {
    document.getElementById('open-file').click();
  });
  document.getElementById('open-file').addEventListener('change', (e) => {
    const file = e.target.files[0];
    e.target.value = '';
    if (file) openFile(file);
    canvas.focus();
  });
  document.addEventListener('dragover', (e) => e.preventDefault());
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    const file = e.dataTransfer && e.dataTransfer.files[0];
    if (file) openFile(file);
  });

  // --- the design out of the page ----------------------------------------------
  function stamp() {
    const d = new Date();
    const two = (n) => String(n).padStart(2, '0');
    return `${d.getFullYear()}${two(d.getMonth() + 1)}${two(d.getDate())}-` +
           `${two(d.getHours())}${two(d.getMinutes())}${two(d.getSeconds())}`;
  }
  function download(bytes, name, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }
  // The display a frame shows: 1 four colours, 2 black and white, 3
  // sixteen colours, 0 the title screen.
  function displayShown() {
    const s = velmora.screen();
    if (s.width === 320 && s.palette.length === 4) return 1;
    if (s.width === 640 && s.palette.length === 2) return 2;
    if (s.width === 320 && s.palette.length === 16) return 3;
    return 0;
  }

  document.getElementById('save-movie').addEventListener('click', () => {
    download(velmora.movie(), `velmora-${stamp()}.ANH`, 'application/octet-stream');
  });
  document.getElementById('save-picture').addEventListener('click', () => {
    // What the canvas shows, at the screen's own size, carrying the design.
    native.toBlob(async (blob) => {
      try {
        const png = new Uint8Array(await blob.arrayBuffer());
        download(await files.pngWithMovie(png, velmora.movie()), `velmora-${stamp()}.png`,
                 'image/png');
      } catch (error) {
        say('The picture cannot be made: ' + error.message);
      }
    }, 'image/png');
  });
  document.getElementById('copy-link').addEventListener('click', async () => {
    const display = displayShown();
    const value = await files.linkOfMovie(velmora.movie());
    const url = new URL(location.href);
    url.search = '';
    url.hash = 'movie=' + value + (display ? '&display=' + display : '');
    link.value = url.href;
    link.hidden = false;
    try {
      await navigator.clipboard.writeText(url.href);
      say('The link is copied.');
    } catch (error) {
      link.select();
      say('Copy the link from the box.');
    }
  });
  document.getElementById('capture').addEventListener('click', () => {
    startAudio();
    if (canvas.requestPointerLock) canvas.requestPointerLock();
    canvas.focus();
  });
  function enableButtons(on) {
    for (const id of ['save-movie', 'save-picture', 'copy-link', 'open', 'capture']) {
      document.getElementById(id).disabled = !on;
    }
  }
  enableButtons(false);

  // --- what the page's address asks for ------------------------------------------
  async function openFromAddress() {
    const search = new URLSearchParams(location.search);
    const hash = new URLSearchParams(location.hash.replace(/^#/, ''));
    const display = hash.get('display') || search.get('display');
    if (display === '1' || display === '2' || display === '3') keys.push(display.charCodeAt(0));
    try {
      if (hash.get('movie')) {
        openBytes('LINK', await files.movieOfLink(hash.get('movie')), true);
      } else if (search.get('movie')) {
        const url = new URL(search.get('movie'), location.href);
        if (url.origin !== location.origin) {
          say('Only a movie from this site can be opened from the address.');
          return;
        }
        const response = await fetch(url);
        if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
        const name = url.pathname.split('/').pop() || 'MOVIE';
        openBytes(name, new Uint8Array(await response.arrayBuffer()), true);
      }
    } catch (error) {
      say('The movie in the address cannot be opened: ' + error.message);
    }
  }
  openFromAddress();
  window.addEventListener('hashchange', async () => {
    const hash = new URLSearchParams(location.hash.replace(/^#/, ''));
    if (!hash.get('movie')) return;
    try {
      openBytes('LINK', await files.movieOfLink(hash.get('movie')), false);
    } catch (error) {
      say('The link cannot be opened: ' + error.message);
    }
  });

  // --- window.velmora: the page's interface for tests ------------------------------
  const velmora = {
    ready,
    screen() {
      const heap = Module.HEAPU8;
      const words = new Int32Array(heap.buffer, view, 4);
      const pixels = words[0] >>> 0, width = words[1], height = words[2], colours = words[3];
      const palette = [];
      for (let i = 0; i < colours; i++) {
        palette.push([heap[view + 16 + 3 * i], heap[view + 17 + 3 * i], heap[view + 18 + 3 * i]]);
      }
      return { width, height, indices: heap.slice(pixels, pixels + width * height), palette };
    },
    recordCount() {
      return ended ? 0 : Module._velmora_record_count(host);
    },
    movie() {
      if (ended) return new Uint8Array(0);
      const size = Module._malloc(4);
      const at = Module._velmora_movie(host, size);
      const bytes = Module.HEAPU8.slice(at, at + new Int32Array(Module.HEAPU8.buffer, size, 1)[0]);
      Module._free(size);
      return bytes;
    },
    // For measuring, not part of the stable interface: the page's counts
    // (frames drawn, tones played) and times (performance.now()), and one render of a movie in a
    // display as velmora-render --bench times it, in milliseconds.
    stats() {
      return Object.assign({}, stats, { inputCount: page.inputCount });
    },
    bench(movie, display) {
      const at = Module._malloc(movie.length);
      Module.HEAPU8.set(movie, at);
      const ms = Module._velmora_bench(host, at, movie.length, display);
      Module._free(at);
      return ms;
    },
  };
  window.velmora = velmora;

  window.Module = {
    velmoraPage: page,
    onRuntimeInitialized: resolveRuntime,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => say('The program stopped: ' + what),
  };
})();
