'use strict';
// The page around the demo: the download with its progress, the start and
// end screens, the canvas fitted to the viewport, full screen, the key queue
// the program takes its messages from, the animation frames that pace it,
// a lost WebGL context, the sound outputs it plays through, and three hooks
// for tests and screenshots (?capture=0,400 keeps the pixels of those
// frames, ?tap=SECONDS keeps the first samples handed to the browser,
// ?stop=N stops the pictures after frame N while the sound plays on; with
// the first and the last, every frame takes one step, so that those frames
// are drawn). Without them nothing differs in what is drawn or played.

const EVENT = { NONE: 0, QUIT: 1, ESCAPE: 2, CLOSE: 3, OTHER: 4 };
// How far ahead of the browser's playing the sound is handed over: enough
// to ride out a slow frame, far behind the player's filling.
const LEAD_FRAMES = 8192;
const REPORT_FRAMES = 1024;  // the browser says how much it has played this often
const BLOCK_FRAMES = 1024;   // the player's block: it refills one at a time

// Runs on the browser's sound thread: plays the frames handed to it in
// order, silence when there are none, and reports how many it has played.
const FEEDER = `
class Feed extends AudioWorkletProcessor {
  constructor() {
    super();
    this.chunks = [];
    this.offset = 0;
    this.played = 0;
    this.reported = 0;
    this.port.onmessage = (event) => this.chunks.push(event.data);
  }
  process(inputs, outputs) {
    const [left, right] = outputs[0];
    for (let i = 0; i < left.length; ++i) {
      const chunk = this.chunks[0];
      if (chunk === undefined) {
        left[i] = 0;
        right[i] = 0;
        continue;
      }
      left[i] = chunk[this.offset] / 32768;
      right[i] = chunk[this.offset + 1] / 32768;
      this.offset += 2;
      this.played += 1;
      if (this.offset === chunk.length) {
        this.chunks.shift();
        this.offset = 0;
      }
    }
    if (this.played - this.reported >= ${REPORT_FRAMES}) {
      this.reported = this.played;
      this.port.postMessage(this.played);
    }
    return true;
  }
}
registerProcessor('whitepine-feed', Feed);
`;
const UNSUPPORTED = 'This browser cannot play the demo: it needs WebGL and Web Audio.';
const NOT_DOWNLOADED = 'The demo could not be downloaded: reload the page to try again.';
const CONTEXT_GONE = 'The graphics device was lost and the picture cannot come back: reload the page.';
const CONTEXT_WAIT_MS = 5000;  // how long a lost picture may wait for the browser to restore it
const POINTER_SHOWN_MS = 2000;  // the cursor and the full-screen button after the pointer moves
const FILES = ['whitepine.wasm', 'whitepine.data', 'whitepine.js'];
// Browsers offer sound worklets only to pages from HTTPS or this computer.
const INSECURE = 'This page must be served over HTTPS (or from this computer) to play the demo.';

const params = new URLSearchParams(location.search);
const elements = {
  stage: document.getElementById('stage'),
  canvas: document.getElementById('canvas'),
  start: document.getElementById('start'),
  prompt: document.getElementById('prompt'),
  progress: document.getElementById('progress'),
  ended: document.getElementById('ended'),
  again: document.getElementById('again'),
  message: document.getElementById('message'),
  fullscreen: document.getElementById('fullscreen'),
};
// Touch screens are tapped.
const touch = window.matchMedia('(pointer: coarse)').matches;
const press = touch ? 'tap' : 'click';

function show(name) {
  for (const key of ['canvas', 'start', 'ended', 'message']) elements[key].hidden = key !== name;
  elements.fullscreen.hidden = name !== 'canvas' || !document.fullscreenEnabled;
  document.body.classList.toggle('running', name === 'canvas');
}

const whitepinePage = {
  state: 'start',  // start, running, ended or failed
  loaded: false,  // the program is downloaded and running
  frameSize: 0,  // the backing store's largest side, the demo's window size
  canvasChanged: false,
  contextLost: false,
  contextRestored: false,
  animationFrameTime: -1,
  wakeForFrame: null,
  pointerTimer: 0,
  audio: null,
  feeder: null,  // resolves once the sound thread's code is loaded
  startAsked: false,
  events: [],
  outputs: new Map(),
  nextOutput: 1,
  // For tests and measurements.
  framesDrawn: 0,
  steps: 0,  // the scene's steps, drawn or not
  startedAt: 0,
  firstFrameAt: 0,
  captureAt: new Set((params.get('capture') || '').split(',').filter((s) => s !== '').map(Number)),
  frames: {},
  stopAfter: params.has('stop') ? Number(params.get('stop')) : Infinity,
  everyFrame: params.has('capture') || params.has('stop'),
  tapFrames: Math.round(Number(params.get('tap') || 0) * 48000),
  tapped: [],
  tappedFrames: 0,

  begin() {
    if (this.state !== 'start' && this.state !== 'ended') return;
    // Sound may start only inside the viewer's gesture.
    if (this.audio === null) {
      this.audio = new AudioContext({ sampleRate: 48000 });
      const source = URL.createObjectURL(new Blob([FEEDER], { type: 'text/javascript' }));
      this.feeder = this.audio.audioWorklet.addModule(source);
    } else {
      this.audio.resume();
    }
    this.state = 'running';
    this.events = [];
    this.framesDrawn = 0;
    this.steps = 0;
    this.firstFrameAt = 0;
    this.startedAt = performance.now();
    this.startAsked = true;
    // The start screen stays, with its progress, until the program opens the canvas.
    if (!this.loaded) elements.prompt.textContent = 'starting once loaded';
  },

  // Downloads the program and its pictures, showing how far it got, then runs it.
  async load() {
    const received = FILES.map(() => 0);
    const sizes = FILES.map(() => 0);
    const progress = () => {
      const total = sizes.reduce((a, b) => a + b, 0);
      if (total > 0) elements.progress.value = received.reduce((a, b) => a + b, 0) / total;
    };
    const download = async (name, index) => {
      const response = await fetch(name);
      if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
      sizes[index] = Number(response.headers.get('Content-Length')) || 0;
      const chunks = [];
      for (const reader = response.body.getReader(); ;) {
        const { done, value } = await reader.read();
        if (done) break;
        chunks.push(value);
        received[index] += value.length;
        progress();
      }
      return new Blob(chunks).arrayBuffer();
    };
    let files;
    try {
      files = await Promise.all(FILES.map(download));
    } catch {
      this.fail(NOT_DOWNLOADED);
      return;
    }
    const [wasm, data, script] = files;
    Module.instantiateWasm = (imports, receive) => {
      WebAssembly.instantiate(wasm, imports).then((result) => receive(result.instance, result.module),
        () => this.fail(UNSUPPORTED));
      return {};
    };
    Module.getPreloadedPackage = () => data;
    Module.onRuntimeInitialized = () => {
      this.loaded = true;
      elements.progress.hidden = true;
      if (this.state === 'start') elements.prompt.textContent = `${press} to start`;
    };
    const element = document.createElement('script');
    element.textContent = new TextDecoder().decode(script);
    document.body.appendChild(element);
  },

  toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else if (document.fullscreenEnabled) document.documentElement.requestFullscreen().catch(() => {});
  },

  // The backing store: the canvas's size in device pixels, at most the
  // demo's window size, so that a dense screen costs no more than the desktop.
  fitCanvas() {
    if (this.frameSize === 0) return;
    const side = elements.stage.getBoundingClientRect().width * (window.devicePixelRatio || 1);
    const pixels = Math.max(1, Math.min(this.frameSize, Math.round(side)));
    const canvas = elements.canvas;
    if (canvas.width === pixels && canvas.height === pixels) return;
    canvas.width = pixels;
    canvas.height = pixels;
    this.canvasChanged = true;
  },

  pointerMoved() {
    document.body.classList.add('pointing');
    clearTimeout(this.pointerTimer);
    this.pointerTimer = setTimeout(() => document.body.classList.remove('pointing'), POINTER_SHOWN_MS);
  },

  // The tab hidden or shown: the sound pauses with the pictures (which get
  // no animation frames while hidden) and both go on together.
  visibilityChanged(hidden) {
    if (this.audio === null || this.state !== 'running') return;
    if (hidden) this.audio.suspend();
    else this.audio.resume();
  },

  // Shows one sentence in place of the demo.
  fail(text) {
    this.state = 'failed';
    const sentence = text.charAt(0).toUpperCase() + text.slice(1);
    elements.message.textContent = /[.!?]$/.test(sentence) ? sentence : `${sentence}.`;
    show('message');
  },

  // ---- Asked by the program -------------------------------------------

  takeStart() {
    const asked = this.startAsked;
    this.startAsked = false;
    return asked ? 1 : 0;
  },

  openCanvas(title, width, height) {
    document.title = title;
    this.frameSize = Math.max(width, height);
    this.canvasChanged = false;
    this.contextRestored = false;
    show('canvas');
    this.fitCanvas();
  },

  takeCanvasChange() {
    const changed = this.canvasChanged;
    this.canvasChanged = false;
    return changed ? 1 : 0;
  },

  contextLostNow() {
    this.contextLost = true;
    setTimeout(() => {
      if (this.contextLost && this.state === 'running') this.contextUnusable();
    }, CONTEXT_WAIT_MS);
  },

  takeContextRestored() {
    const restored = this.contextRestored;
    this.contextRestored = false;
    return restored ? 1 : 0;
  },

  contextUnusable() {
    this.fail(CONTEXT_GONE);
  },

  stepsEveryFrame() {
    return this.everyFrame ? 1 : 0;
  },

  requestAnimationFrame() {
    this.animationFrameTime = -1;
    requestAnimationFrame((time) => {
      this.animationFrameTime = time;
      if (this.wakeForFrame !== null) this.wakeForFrame();
    });
  },

  // Resolves at the animation frame asked for, or after `milliseconds`
  // when not negative, whichever comes first.
  waitForAnimationFrame(milliseconds) {
    return new Promise((resolve) => {
      let timer = 0;
      const wake = () => {
        clearTimeout(timer);
        this.wakeForFrame = null;
        resolve();
      };
      this.wakeForFrame = wake;
      if (milliseconds >= 0) timer = setTimeout(wake, milliseconds);
    });
  },

  closeCanvas() {
    elements.canvas.hidden = true;
  },

  takeEvent() {
    return this.events.length > 0 ? this.events.shift() : EVENT.NONE;
  },

  postQuit() {
    this.events.push(EVENT.QUIT);
  },

  wantsPixels() {
    return this.captureAt.has(this.framesDrawn) ? 1 : 0;
  },

  keepPixels(pixels, width, height) {
    let text = '';
    for (let i = 0; i < pixels.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
    }
    this.frames[this.framesDrawn] = { width, height, rgbaBottomUp: btoa(text) };
  },

  holds() {
    return this.state === 'running' && this.framesDrawn > this.stopAfter ? 1 : 0;
  },

  framePresented(steps) {
    if (this.framesDrawn === 0) this.firstFrameAt = performance.now();
    this.framesDrawn += 1;
    this.steps = steps;
  },

  showEnded() {
    for (const output of this.outputs.values()) this.silence(output);
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    this.state = 'ended';
    show('ended');
  },

  pcmOpen(rate) {
    if (this.audio === null || this.audio.sampleRate !== rate) return 0;
    const id = this.nextOutput++;
    this.outputs.set(id, { node: null, buffer: 0, frames: 0, sent: 0, taken: 0, polled: 0, readyEnd: 0, stopped: false });
    return id;
  },

  pcmStart(id, buffer, bytes) {
    const output = this.outputs.get(id);
    output.buffer = buffer;
    output.frames = bytes / 4;
    output.readyEnd = output.frames;  // filled whole before the start
    this.feeder.then(() => {
      if (output.stopped) return;
      output.node = new AudioWorkletNode(this.audio, 'whitepine-feed', { numberOfInputs: 0, outputChannelCount: [2] });
      output.node.port.onmessage = (event) => {
        output.taken = event.data;
        this.feed(output);
      };
      output.node.connect(this.audio.destination);
      this.feed(output);
    });
    return 1;
  },

  // Bytes the browser has played since the start, modulo 2^32. The player
  // asks again only once it has refilled every block before the block of
  // its last answer; so from that block's start, one whole buffer length
  // holds the song's next frames, ready to hand over.
  pcmPosition(id) {
    const output = this.outputs.get(id);
    output.readyEnd = output.polled - (output.polled % BLOCK_FRAMES) + output.frames;
    output.polled = output.taken;
    this.feed(output);
    return (output.taken * 4) % 0x100000000;
  },

  pcmClose(id) {
    this.silence(this.outputs.get(id));
    this.outputs.delete(id);
  },

  silence(output) {
    output.stopped = true;
    if (output.node === null) return;
    output.node.port.onmessage = null;
    output.node.disconnect();
    output.node = null;
  },

  // Hands the browser the loop buffer's frames from where it stopped up to
  // LEAD_FRAMES ahead of what it has played, and never past what the
  // player has filled: when it falls behind, the browser plays silence
  // rather than stale sound.
  feed(output) {
    const wanted = Math.min(output.taken + LEAD_FRAMES, output.readyEnd) - output.sent;
    if (output.node === null || wanted <= 0) return;
    const chunk = new Int16Array(wanted * 2);
    const first = output.buffer >> 1;
    let frame = output.sent % output.frames;
    for (let i = 0; i < wanted; ++i) {
      chunk[i * 2] = Module.HEAP16[first + frame * 2];
      chunk[i * 2 + 1] = Module.HEAP16[first + frame * 2 + 1];
      frame = frame + 1 === output.frames ? 0 : frame + 1;
    }
    output.sent += wanted;
    if (this.tappedFrames < this.tapFrames) {
      this.tapped.push(chunk.slice());
      this.tappedFrames += wanted;
    }
    output.node.port.postMessage(chunk, [chunk.buffer]);
  },

  // The tapped samples as little-endian 16-bit stereo, base64.
  tappedBase64() {
    let text = '';
    for (const chunk of this.tapped) {
      const bytes = new Uint8Array(chunk.buffer);
      for (let i = 0; i < bytes.length; i += 0x8000) {
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      }
    }
    return btoa(text);
  },
};

function supported() {
  const probe = document.createElement('canvas');
  return typeof AudioWorkletNode === 'function' && probe.getContext('webgl') !== null;
}

function pressedStart(event) {
  return event.key === 'Enter' || event.key === ' ';
}

elements.prompt.textContent = `${press} to start`;
elements.again.textContent = `${press} to start again`;
if (!window.isSecureContext) {
  whitepinePage.fail(INSECURE);
} else if (!supported()) {
  whitepinePage.fail(UNSUPPORTED);
} else {
  elements.start.addEventListener('click', () => whitepinePage.begin());
  elements.ended.addEventListener('click', () => whitepinePage.begin());
  elements.fullscreen.addEventListener('click', () => whitepinePage.toggleFullscreen());
  elements.canvas.addEventListener('dblclick', () => whitepinePage.toggleFullscreen());
  // Left alone, a lost context stays lost; the program rebuilds it once restored.
  elements.canvas.addEventListener('webglcontextlost', (event) => {
    event.preventDefault();
    whitepinePage.contextLostNow();
  });
  elements.canvas.addEventListener('webglcontextrestored', () => {
    whitepinePage.contextLost = false;
    whitepinePage.contextRestored = true;
  });
  window.addEventListener('resize', () => whitepinePage.fitCanvas());
  window.addEventListener('pointermove', () => whitepinePage.pointerMoved());
  document.addEventListener('visibilitychange', () => whitepinePage.visibilityChanged(document.hidden));
  whitepinePage.load();
}

window.addEventListener('keydown', (event) => {
  const page = whitepinePage;
  if (page.state === 'running') {
    // Every key goes to the demo, which swallows all but Escape; the
    // browser's own shortcuts (with a modifier, or F1 to F12) still work.
    const shortcut = event.ctrlKey || event.metaKey || event.altKey || /^F\d+$/.test(event.key);
    if (!shortcut) event.preventDefault();
    if (!shortcut && !event.repeat && (event.key === 'f' || event.key === 'F')) page.toggleFullscreen();
    page.events.push(event.key === 'Escape' ? EVENT.ESCAPE : EVENT.OTHER);
  } else if ((page.state === 'start' || page.state === 'ended') && pressedStart(event)) {
    event.preventDefault();
    page.begin();
  }
});

window.addEventListener('keyup', (event) => {
  if (whitepinePage.state === 'running') whitepinePage.events.push(EVENT.OTHER);
});

window.addEventListener('pagehide', () => {
  if (whitepinePage.state === 'running') whitepinePage.events.push(EVENT.CLOSE);
});

// The program's settings: its canvas, and its one-line failure reports
// shown on the page rather than in the console.
var Module = {
  canvas: elements.canvas,
  printErr: (text) => whitepinePage.fail(text.replace(/^whitepine: /, '')),
};
